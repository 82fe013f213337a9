#include "entry/ui/item_chapter.h"

#include "app/contexto_pesquisa.h"
#include "data/dmquestionario.h"
#include "entry/ui/balloon_hint.h"
#include "entry/ui/field_binding.h"
#include "entry/ui/input_rules.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>

namespace qov
{

namespace
{

QFont boldOf(const QFont &f)
{
    QFont b = f;
    b.setBold(true);
    return b;
}

} // namespace

ItemChapterWindow *createItemChapter(const QString &code, QWidget *parent)
{
    const ChapterDef *def = chapterDef(code);
    return def ? new ItemChapterWindow(*def, parent) : nullptr;
}

ItemChapterWindow::ItemChapterWindow(const ChapterDef &def, QWidget *parent)
    : ChapterWindow(def.className, def.code, parent), m_def(def)
{
    setWindowTitle(def.formCaption);
    if (TDmquestionario *dm = Dmquestionario())
        m_dataset = def.source == ChapterSource::Emp ? dm->QryEmp : dm->QryReg;
    build();
}

QLineEdit *ItemChapterWindow::edit(const QString &variable) const
{
    return m_edits.value(variable.toUpper());
}

QLineEdit *ItemChapterWindow::makeEdit(const ChapterItem &item, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(chapterFieldName(m_def.code, item.variable));
    e->setMaxLength(item.width);
    e->setProperty("larguraEntrada", item.width);
    if (item.rule == InputRule::Letters) {
        const QFontMetrics fm(e->font());
        e->setMinimumWidth(fm.averageCharWidth() * (item.width + 2) + 14);
    } else {
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Room for the digits and the thousands separators of the display
        // form, in bold as the totals show them, so a column keeps one width.
        const QFontMetrics fm(boldOf(e->font()));
        const int shown = item.width + (item.width - 1) / 3;
        e->setFixedWidth(fm.horizontalAdvance(QString(shown, QLatin1Char('0'))) + 20);
    }
    if (item.total) {
        e->setEnabled(false);
        e->setFocusPolicy(Qt::NoFocus);
        QPalette pal = e->palette();
        pal.setColor(QPalette::Disabled, QPalette::Text, Qt::black);
        pal.setColor(QPalette::Disabled, QPalette::Base, QColor(0xEE, 0xEE, 0xEE));
        e->setPalette(pal);
        e->setFont(boldOf(e->font()));
    }
    installInputRule(e, item.rule);
    m_edits.insert(item.variable.toUpper(), e);
    return e;
}

void ItemChapterWindow::build()
{
    const QString year = contexto().AnoReferencia();
    QWidget *content = buildFrame(m_def.title, m_def.notes);
    auto *outer = new QVBoxLayout(content);
    outer->setContentsMargins(12, 10, 12, 10);
    outer->setSpacing(6);
    if (!m_def.heading.text.isEmpty()) {
        auto *h = new QLabel(chapterText(m_def.heading.text, year), content);
        h->setObjectName(m_def.heading.name);
        h->setFont(boldOf(h->font()));
        h->setAlignment(Qt::AlignHCenter);
        outer->addWidget(h);
    }
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    outer->addLayout(grid);

    // A chapter with at most one value column lists one item per row with
    // its code in front; the others show a code beside every field.
    const bool listMode = m_def.columns.size() <= 1;
    const int valueColumns = qMax(1, int(m_def.columns.size()));
    auto codeCol = [listMode](int c) { return listMode ? 0 : 2 + 2 * c; };
    auto editCol = [listMode](int c) { return listMode ? 2 : 3 + 2 * c; };
    const int lastCol = editCol(valueColumns - 1);
    const int headerRows = m_def.columns.isEmpty() ? 0 : 1;

    for (int c = 0; c < m_def.columns.size(); ++c) {
        auto *box = new QWidget(content);
        auto *bv = new QVBoxLayout(box);
        bv->setContentsMargins(0, 0, 0, 4);
        bv->setSpacing(0);
        auto *h = new QLabel(chapterText(m_def.columns[c].text, year), box);
        h->setObjectName(m_def.columns[c].name);
        h->setFont(boldOf(h->font()));
        h->setAlignment(Qt::AlignCenter);
        h->setWordWrap(true);
        bv->addWidget(h);
        if (c < m_def.columnNotes.size()) {
            auto *n = new QLabel(m_def.columnNotes[c], box);
            n->setAlignment(Qt::AlignCenter);
            bv->addWidget(n);
        }
        if (listMode)
            grid->addWidget(box, 0, editCol(c), Qt::AlignBottom);
        else
            grid->addWidget(box, 0, codeCol(c), 1, 2, Qt::AlignBottom);
    }

    QVector<bool> rowHasItems(m_def.rows.size(), false);
    for (const ChapterItem &it : m_def.items)
        rowHasItems[it.row] = true;
    for (int r = 0; r < m_def.rows.size(); ++r) {
        const ChapterText &row = m_def.rows[r];
        auto *label = new QLabel(chapterText(row.text, year), content);
        if (!row.name.isEmpty())
            label->setObjectName(row.name);
        const int gr = headerRows + r;
        if (!rowHasItems[r]) {
            label->setFont(boldOf(label->font()));
            label->setContentsMargins(0, 8, 0, 0);
            grid->addWidget(label, gr, 0, 1, lastCol + 1);
            continue;
        }
        label->setWordWrap(true);
        if (m_def.totalRows.contains(r))
            label->setFont(boldOf(label->font()));
        grid->addWidget(label, gr, 1);
    }

    for (const ChapterItem &it : m_def.items) {
        QLineEdit *e = makeEdit(it, content);
        const int gr = headerRows + it.row;
        if (it.column < 0) {
            // A typed description replaces the row's label; the label moves to the code place.
            if (QLayoutItem *li = grid->itemAtPosition(gr, 1)) {
                QWidget *old = li->widget();
                grid->removeWidget(old);
                grid->addWidget(old, gr, 0, Qt::AlignRight | Qt::AlignVCenter);
            }
            grid->addWidget(e, gr, 1);
            continue;
        }
        if (!it.code.isEmpty()) {
            auto *code = new QLabel(it.code, content);
            code->setObjectName(QStringLiteral("lblItem") + it.code);
            if (it.total)
                code->setFont(boldOf(code->font()));
            grid->addWidget(code, gr, codeCol(it.column), Qt::AlignRight | Qt::AlignVCenter);
        }
        // In a grid the field stays beside its code; in a list the values align right.
        grid->addWidget(e, gr, editCol(it.column),
                        (listMode ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    grid->setColumnStretch(1, 1);
    if (!listMode)
        grid->setColumnMinimumWidth(1, 180);

    for (const QString &f : m_def.footnotes) {
        auto *l = new QLabel(f, content);
        l->setWordWrap(true);
        outer->addSpacing(8);
        outer->addWidget(l);
    }
    outer->addStretch(1);

    if (m_dataset && m_dataset->isOpen()) {
        m_binder = new FieldBinder(m_dataset, this);
        for (const ChapterItem &it : m_def.items)
            m_binder->bind(m_edits.value(it.variable.toUpper()), it.variable, it.width);
    }

    if (!m_def.hints.isEmpty()) {
        m_balloon = new BalloonHint(this);
        m_balloon->setObjectName(m_def.hintName);
        for (int i = 0; i < m_def.hints.size(); ++i)
            if (QLineEdit *e = m_edits.value(m_def.hints[i].variable.toUpper())) {
                m_hintOf.insert(e, i);
                e->installEventFilter(this);
            }
    }
}

void ItemChapterWindow::mostraBalao(QWidget *field, const ChapterHint &hint)
{
    m_balloon->setLines(hint.lines);
    // The balloon's own size, at least the note's, at most the chapter's width.
    m_balloon->resize(qBound(m_balloon->width(), hint.width, qMax(m_balloon->width(), width())),
                      qMax(m_balloon->height(), hint.height));
    const QRect f(field->mapTo(this, QPoint()), field->size());
    // Above the field with the pointer at its left end, kept inside the
    // chapter; below the field when there is no room above.
    m_balloon->showAt(QPoint(f.left() + 8, f.top() + 2));
    const int x = qBound(0, m_balloon->x(), qMax(0, width() - m_balloon->width()));
    int y = m_balloon->y();
    if (y < 0)
        y = qMax(0, qMin(f.bottom() + 4, height() - m_balloon->height()));
    m_balloon->move(x, y);
}

bool ItemChapterWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (m_balloon && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut ||
                      event->type() == QEvent::MouseButtonPress)) {
        auto it = m_hintOf.constFind(watched);
        if (it != m_hintOf.constEnd()) {
            if (event->type() == QEvent::FocusOut) {
                m_balloon->hide();
            } else {
                mostraBalao(static_cast<QWidget *>(watched), m_def.hints[*it]);
            }
        }
    }
    return ChapterWindow::eventFilter(watched, event);
}

} // namespace qov
