/*
 * Takes the justification text for one error code and stores it on the way out. The button, Escape
 * and the window's close box all lead to Fechar(), which closes only if podeFechar() agrees.
 * m_gravou records that a row was written and becomes the dialog result, while m_fechando lets the
 * closing calls through without asking again.
 */
#include "justification/ui/fjust.h"

#include "base/help_topics.h"
#include "base/messages.h"
#include "critique/justification.h"
#include "critique/message_format.h"
#include "data/dmquestionario.h"
#include "entry/ui/memo_limit.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qov
{

TfrmJust::TfrmJust(const QString &codigo, const QString &legenda, QWidget *parent)
    : QDialog(parent), m_codigo(codigo), m_legenda(legenda)
{
    setObjectName("frmJust");
    setWindowTitle(QStringLiteral("Justificativa do Erro: ") + codigo);
    help::setAnchor(this, help::kJustificativa);
    setModal(true);
    auto *v = new QVBoxLayout(this);
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName("Memo1");
    m_memo->setTabChangesFocus(true);
    limitaMemo(m_memo, kTamanhoJustificativa);
    v->addWidget(m_memo, 1);
    auto *h = new QHBoxLayout;
    h->addStretch(1);
    m_fechar = new QPushButton(QStringLiteral("Fechar"), this);
    m_fechar->setObjectName("btnFechar");
    // Keeps Enter from pressing the button and closing the dialog.
    m_fechar->setAutoDefault(false);
    h->addWidget(m_fechar);
    v->addLayout(h);
    connect(m_fechar, &QPushButton::clicked, this, [this] { Fechar(); });
    resize(420, 200);
}

// The memo starts empty at showing, so text placed in it beforehand is lost.
void TfrmJust::showEvent(QShowEvent *event)
{
    m_memo->clear();
    m_memo->setFocus();
    QDialog::showEvent(event);
}

// Blank text needs only a confirmation and stores nothing. Other text must be valid and written
// without error before the dialog may close.
bool TfrmJust::podeFechar()
{
    const QString texto = m_memo->toPlainText();
    if (TrimTexto(texto).isEmpty())
        return CaixaConfirmacao(QStringLiteral("O Erro: ") + m_codigo +
                                QStringLiteral(" não foi justificado. Confirma?")) == ResultYes;
    TDmquestionario *dm = Dmquestionario();
    if (!dm)
        return true;
    if (!JustificativaValida(texto, dm->DbQov.directory())) {
        CaixaErro(QStringLiteral("A justificativa informada é inválida!!"));
        m_memo->setFocus();
        return false;
    }
    try {
        GravaJustificativa(dm->DbQov, dm->QryCad->asString(QStringLiteral("ANOPESQ")),
                           dm->QryCad->asString(QStringLiteral("EMPRESA")), m_codigo, texto,
                           MensagemDaLegenda(m_legenda));
    } catch (const DbError &) {
        // Nothing was stored: the text stays so that it can be saved again.
        CaixaErro(QStringLiteral("Erro de gravação na tabela InfJust"));
        m_memo->setFocus();
        return false;
    }
    // Reached only after the write succeeded, so Fechar() reports Accepted just for a stored text.
    m_gravou = true;
    dm->AbreJustificativas();
    return true;
}

bool TfrmJust::Fechar()
{
    if (!podeFechar())
        return false;
    // Set before done(), because a reject() or close event from here on must not repeat the
    // questions or the write.
    m_fechando = true;
    done(m_gravou ? QDialog::Accepted : QDialog::Rejected);
    return true;
}

void TfrmJust::reject()
{
    // Escape closes as "Fechar" does.
    if (m_fechando)
        QDialog::reject();
    else
        Fechar();
}

// Ignoring the event keeps the window open when the text was refused or the confirmation denied.
void TfrmJust::closeEvent(QCloseEvent *event)
{
    if (m_fechando || Fechar())
        event->accept();
    else
        event->ignore();
}

} // namespace qov
