/*
 * Ties two memos to fields of the QryReg dataset, using each memo's object name as the field name.
 * Typing goes into the dataset at once, and field or record changes in the dataset come back
 * through mostraCampo(). m_escrevendo marks a transfer under way so that one direction does not
 * set off the other. Writing the row out is a separate step, taken when the focus leaves the
 * observations memo.
 */
#include "justification/ui/mobs.h"

#include "data/dmquestionario.h"
#include "entry/ui/memo_limit.h"

#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace qov
{

namespace
{

QLabel *rotulo(const QString &text, QWidget *parent, bool negrito)
{
    auto *l = new QLabel(text, parent);
    l->setWordWrap(true);
    if (negrito) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

// Field names are compared without regard to case; -1 means the dataset has no such field.
int indiceCampo(const Query &q, const QString &nome)
{
    for (int i = 0; i < q.fieldCount(); ++i)
        if (q.field(i).name().compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

TmdiObs::TmdiObs(QWidget *parent) : ChapterWindow(QStringLiteral("TmdiObs"), QString(), parent)
{
    setWindowTitle(QStringLiteral("Observações"));
    // Must precede the memos, since criaMemo() reads their first text from the dataset. Without a
    // data module they stay empty and typing is not stored.
    if (TDmquestionario *dm = Dmquestionario())
        m_dataset = dm->QryReg;
    QWidget *content =
        buildFrame({QStringLiteral("Observações")}, {}, QStringLiteral("ScrollBox1"));
    auto *v = new QVBoxLayout(content);
    v->setContentsMargins(24, 16, 24, 16);
    v->setSpacing(6);

    v->addWidget(rotulo(QStringLiteral("OBSERVAÇÕES"), content, true));
    m_obsGeral = criaMemo(QStringLiteral("OBSGERAL"), content);
    v->addWidget(m_obsGeral);
    v->addWidget(contadorMemo(m_obsGeral, kTamanhoMemo, content));
    v->addSpacing(12);
    v->addWidget(rotulo(QStringLiteral("COMENTÁRIOS E/OU SUGESTÕES"), content, true));
    v->addWidget(rotulo(QStringLiteral("Que comentários sobre a pesquisa e sugestões de melhorias "
                                       "o(a) senhor(a) teria a fazer?"),
                        content, false));
    m_sugestao = criaMemo(QStringLiteral("SUGESTAO"), content);
    v->addWidget(m_sugestao);
    v->addWidget(contadorMemo(m_sugestao, kTamanhoMemo, content));
    v->addSpacing(16);
    for (const char *linha :
         {"Obrigado pelo esforço e dedicação em preencher este questionário.",
          "Por favor, retenha uma cópia para seu controle.",
          "Os resultados finais da Qovaria serão divulgados na home page do ZUNK."}) {
        QLabel *l = rotulo(QString::fromUtf8(linha), content, true);
        l->setAlignment(Qt::AlignHCenter);
        v->addWidget(l);
    }
    v->addStretch(1);

    m_obsGeral->installEventFilter(this);
    if (m_dataset) {
        // The signal carries a field position, so each memo's name is turned into an index to find
        // the one affected. Changes made by the memos themselves are skipped.
        connect(m_dataset, &Query::fieldChanged, this, [this](int index) {
            if (m_escrevendo)
                return;
            for (QPlainTextEdit *memo : {m_obsGeral, m_sugestao})
                if (indiceCampo(*m_dataset, memo->objectName()) == index)
                    mostraCampo(memo);
        });
        connect(m_dataset, &Query::recordChanged, this, [this] {
            mostraCampo(m_obsGeral);
            mostraCampo(m_sugestao);
        });
    }
}

QPlainTextEdit *TmdiObs::criaMemo(const QString &campo, QWidget *parent)
{
    auto *memo = new QPlainTextEdit(parent);
    memo->setObjectName(campo);
    memo->setTabChangesFocus(true);
    memo->setContextMenuPolicy(Qt::NoContextMenu);
    memo->setFixedHeight(120);
    limitaMemo(memo, kTamanhoMemo);
    // Loaded before textChanged is connected, so showing the stored text does not put the row into
    // edit mode.
    mostraCampo(memo);
    connect(memo, &QPlainTextEdit::textChanged, this, [this, memo] {
        if (!m_dataset || !m_dataset->isOpen() || m_escrevendo)
            return;
        const QString text = memo->toPlainText();
        // While this is set, the fieldChanged signal from setValue() is ignored, which keeps the
        // memo from being refilled under the user's cursor.
        m_escrevendo = true;
        try {
            // A row that is only being browsed has to enter edit mode before a value can be set;
            // one already being edited or inserted is left as it is.
            if (m_dataset->state() == Query::State::Browse)
                m_dataset->edit();
            if (m_dataset->asString(memo->objectName()) != text)
                m_dataset->setValue(memo->objectName(), text);
        } catch (const DbError &) {
            // A row that cannot be edited keeps its stored text; saving reports it.
        }
        m_escrevendo = false;
    });
    return memo;
}

// Does nothing when the dataset is closed or lacks the field, so the memo keeps its text.
void TmdiObs::mostraCampo(QPlainTextEdit *memo)
{
    if (!m_dataset || !m_dataset->isOpen() || !m_dataset->findField(memo->objectName()))
        return;
    const QString text = m_dataset->asString(memo->objectName());
    // setPlainText() would move the cursor to the start and drop the undo history, so equal text
    // is left alone.
    if (memo->toPlainText() == text)
        return;
    // The earlier value is restored instead of false, because this can run while an outer write
    // still needs the flag.
    const bool previous = m_escrevendo;
    m_escrevendo = true;
    memo->setPlainText(text);
    m_escrevendo = previous;
}

bool TmdiObs::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving the observations saves the regional row.
    if (watched == m_obsGeral && event->type() == QEvent::FocusOut && m_dataset)
        if (TDmquestionario *dm = Dmquestionario())
            dm->GravaDataSet(m_dataset);
    return ChapterWindow::eventFilter(watched, event);
}

} // namespace qov
