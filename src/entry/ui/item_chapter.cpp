#include "entry/ui/item_chapter.h"

#include "base/contexto_pesquisa.h"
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
    // A grid's column headers stand in a strip above the scrolling rows, so
    // they stay in view while the rows scroll (chapters 14 and 15 have 28 rows).
    // A chapter with a caption above its columns (05, "Ano de ...") keeps
    // them together among its few rows.
    const bool stickyHeaders =
        !listMode && !m_def.columns.isEmpty() && m_def.heading.text.isEmpty();
    const int headerRows = m_def.columns.isEmpty() || stickyHeaders ? 0 : 1;
    if (stickyHeaders) {
        m_headerStrip = new QWidget(this);
        m_headerStrip->setObjectName(QStringLiteral("PanelCabecalho"));
        m_headerStrip->setAutoFillBackground(true);
        m_layout->insertWidget(m_layout->indexOf(m_scrollBox), m_headerStrip);
    }
    // The headers and a balloon follow the rows when they move or the window resizes.
    m_content = content;
    content->installEventFilter(this);

    for (int c = 0; c < m_def.columns.size(); ++c) {
        auto *box = new QWidget(m_headerStrip ? m_headerStrip : content);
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
        else if (!stickyHeaders)
            grid->addWidget(box, 0, codeCol(c), 1, 2, Qt::AlignBottom);
        else
            m_headers.append({box, nullptr, nullptr});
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
    for (int c = 0; c < m_headers.size(); ++c)
        for (const ChapterItem &it : m_def.items)
            if (it.column == c && !m_headers[c].field) {
                m_headers[c].field = m_edits.value(it.variable.toUpper());
                m_headers[c].code =
                    content->findChild<QLabel *>(QStringLiteral("lblItem") + it.code);
                // The column is at least as wide as its header's unbroken lines.
                const int header = m_headers[c].box->minimumSizeHint().width();
                const int code = m_headers[c].code ? m_headers[c].code->sizeHint().width() : 0;
                grid->setColumnMinimumWidth(editCol(c), header - code - grid->horizontalSpacing());
            }
    // The strip takes its height at once, so a field brought into view when
    // the chapter opens is not pushed out of it when the headers are placed.
    if (m_headerStrip) {
        int height = 0;
        for (const Header &h : m_headers) {
            const int span = (h.code ? h.code->sizeHint().width() : 0) + grid->horizontalSpacing() +
                             h.field->minimumWidth();
            height =
                qMax(height, h.box->heightForWidth(qMax(span, h.box->minimumSizeHint().width())));
        }
        m_headerStrip->setFixedHeight(height);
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
    m_balloonField = field;
    const QRect f(field->mapTo(this, QPoint()), field->size());
    // Beside the field, pointing at it, so that the field being typed into
    // and the column of values with its totals stay in view: left of the
    // field where the text fits there (the values stand at the right),
    // otherwise right of it.
    m_balloon->setPointerSide(BalloonHint::PointerSide::Right);
    m_balloon->setLines(hint.lines);
    const int roomLeft = f.left() - 2;
    const int roomRight = width() - f.right() - 3;
    if (m_balloon->width() > roomLeft && roomRight > roomLeft) {
        m_balloon->setPointerSide(BalloonHint::PointerSide::Left);
        m_balloon->setLines(hint.lines);
    }
    const int room =
        m_balloon->pointerSide() == BalloonHint::PointerSide::Left ? roomRight : roomLeft;
    // The note's own size where there is room for it, never less than its text.
    m_balloon->resize(qBound(m_balloon->width(), hint.width, qMax(m_balloon->width(), room)),
                      qMax(m_balloon->height(), qMin(hint.height, height())));
    m_balloon->showBeside(f, rect());
}

void ItemChapterWindow::placeHeaders()
{
    if (!m_headerStrip)
        return;
    // Each header spans its column's code and field, wherever the rows
    // stand in the scroll box; the strip is as tall as the tallest header.
    QVector<QRect> spans;
    int height = 0;
    for (const Header &h : m_headers) {
        QRect cells = h.field->geometry();
        if (h.code)
            cells = cells.united(h.code->geometry());
        cells.setWidth(qMax(cells.width(), h.box->minimumSizeHint().width()));
        const QPoint left = m_headerStrip->mapFrom(this, m_content->mapTo(this, cells.topLeft()));
        spans.append(QRect(left.x(), 0, cells.width(), 0));
        height = qMax(height, h.box->heightForWidth(cells.width()));
    }
    m_headerStrip->setFixedHeight(height);
    for (int i = 0; i < m_headers.size(); ++i) {
        QRect r = spans[i];
        const int own = m_headers[i].box->heightForWidth(r.width());
        r.setTop(height - own); // headers sit on the rows, as they did above them
        r.setHeight(own);
        m_headers[i].box->setGeometry(r);
    }
}

bool ItemChapterWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_content &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Move ||
         event->type() == QEvent::LayoutRequest) &&
        !m_followPending) {
        // The grid places its cells after the event, so they follow once it has.
        m_followPending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_followPending = false;
                placeHeaders();
                auto it = m_hintOf.constFind(m_balloonField);
                if (m_balloon && m_balloon->isVisible() && it != m_hintOf.constEnd())
                    mostraBalao(m_balloonField, m_def.hints[*it]);
            },
            Qt::QueuedConnection);
    }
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
