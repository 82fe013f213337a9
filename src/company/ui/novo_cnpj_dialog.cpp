/*
 * Takes a CNPJ in three digit-only fields and creates the company's rows, or hands the root to the
 * previous-year import. Focus moves by itself as each field fills up, and a complete, valid number
 * moves it to the OK button, which presses itself on receiving it. The enabled state of OK is only
 * a convenience: btnokClick runs the registry's checks again before anything is created. The
 * caller reads the created CNPJ after the dialog closes; it stays empty when the import was used.
 */
#include "company/ui/novo_cnpj_dialog.h"

#include "base/help_topics.h"
#include "base/key_filters.h"
#include "base/main_window_host.h"
#include "base/messages.h"
#include "base/settings.h"
#include "base/text_utils.h"
#include "company/company_registry.h"
#include "data/dmquestionario.h"
#include "entry/ui/field_navigation.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace qov
{

namespace
{
// Shared by all instances of the dialog. While it is empty, the question about the previous year
// is not asked.
std::function<bool(const QString &)> s_previousYearImport;

// Accepts ASCII digits only; QChar::isDigit would also let in the digits of other scripts.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}
} // namespace

// The base class handles the event first, so the button already has its focus state when the click
// runs. That click may open message boxes or close the dialog.
void FocusPressButton::focusInEvent(QFocusEvent *event)
{
    QPushButton::focusInEvent(event);
    // Coming back from a message box is no new arrival of the focus.
    if (isEnabled() && event->reason() != Qt::ActiveWindowFocusReason &&
        event->reason() != Qt::PopupFocusReason)
        click();
}

void TfrmNovoCnpj::setPreviousYearImport(std::function<bool(const QString &)> import)
{
    s_previousYearImport = std::move(import);
}

TfrmNovoCnpj::TfrmNovoCnpj(IMainWindowHost &host, QWidget *parent) : QDialog(parent), m_host(host)
{
    setObjectName("frmNovoCnpj");
    setWindowTitle(QStringLiteral("Novo Questionário"));
    help::setAnchor(this, help::kNovoCnpj);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(8, 6, 8, 8);
    m_group = new QGroupBox(QStringLiteral("Informe o CNPJ  da Sede da Empresa "), this);
    m_group->setFixedHeight(64);
    auto *g = new QGridLayout(m_group);
    g->setContentsMargins(8, 2, 8, 6);
    g->setVerticalSpacing(1);
    auto field = [this, g](const char *name, const QString &caption, int width, int col) {
        auto *l = new QLabel(caption, m_group);
        auto *e = new QLineEdit(m_group);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(width);
        // Room for one digit more than the field takes, plus 14 pixels for frame and margins: the
        // root field is measured with nine zeros.
        e->setFixedWidth(e->fontMetrics().horizontalAdvance(QString(width + 1, '0')) + 14);
        // The filter sees keys before the field does, which lets filtraTecla swallow them.
        e->installEventFilter(this);
        l->setBuddy(e);
        g->addWidget(l, 0, col);
        g->addWidget(e, 1, col);
        return e;
    };
    m_raiz = field("mskraiz", QStringLiteral("CNPJ Raiz"), 8, 0);
    m_sufixo = field("msksufixo", QStringLiteral("Sufixo"), 4, 1);
    m_dv = field("mskdv", QStringLiteral("Dv    "), 2, 2);
    g->addWidget(new QLabel(QStringLiteral("Status"), m_group), 0, 3);
    m_status = new QLabel(QStringLiteral("Aguardando CNPJ..."), m_group);
    m_status->setObjectName("lblstatus");
    m_status->setMinimumWidth(
        m_status->fontMetrics().horizontalAdvance("Questionário já existente") + 8);
    QFont bold = m_status->font();
    bold.setBold(true);
    m_status->setFont(bold);
    g->addWidget(m_status, 1, 3);
    g->setColumnStretch(3, 1);
    v->addWidget(m_group);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_ok = new FocusPressButton(QStringLiteral("&OK"), this);
    m_ok->setObjectName("btnok");
    m_ok->setEnabled(false);
    // Keeps the dialog from pressing OK on Enter by itself; filtraTecla decides what Enter does in
    // each field.
    m_ok->setAutoDefault(false);
    m_cancela = new QPushButton(QStringLiteral("&Cancelar"), this);
    m_cancela->setObjectName("btncancela");
    m_cancela->setAutoDefault(false);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancela);
    v->addLayout(buttons);

    connect(m_raiz, &QLineEdit::textChanged, this, &TfrmNovoCnpj::raizChange);
    connect(m_sufixo, &QLineEdit::textChanged, this, &TfrmNovoCnpj::sufixoChange);
    connect(m_dv, &QLineEdit::textChanged, this, &TfrmNovoCnpj::dvChange);
    connect(m_ok, &QPushButton::clicked, this, &TfrmNovoCnpj::btnokClick);
    connect(m_cancela, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(qMax(sizeHint().width(), 430), 142);
}

void TfrmNovoCnpj::setStatus(const QString &text)
{
    m_status->setText(text);
}

// A disabled or hidden widget is skipped and the focus stays where it was. This matters for the
// suffix, which raizChange disables when the company already exists.
void TfrmNovoCnpj::focaSepuder(QWidget *w)
{
    if (w->isEnabled() && w->isVisible())
        w->setFocus();
}

// Answers true when the key is used up here and must not reach the field. Digits, backspace and
// keys without a character pass through.
bool TfrmNovoCnpj::filtraTecla(QLineEdit *field, QKeyEvent *key)
{
    const QChar c = keyPressChar(key->key(), key->modifiers(), key->text());
    if (c.isNull() || c == kKeyBackspace || isDigit(c))
        return false;
    // Enter goes on only from a complete field; in a shorter one it is swallowed without a
    // message.
    if (c == kKeyEnter) {
        if (field == m_raiz) {
            if (m_raiz->text().size() == 8)
                focaSepuder(m_sufixo);
        } else if (field == m_sufixo) {
            if (m_sufixo->text().size() == 4) {
                if (m_sufixo->text() != QLatin1String("0000")) {
                    focaSepuder(m_dv);
                    m_ok->setEnabled(true);
                } else {
                    CaixaErro(QStringLiteral("Sufixo da sede inválido!"));
                    m_sufixo->setFocus();
                }
            }
        } else if (m_dv->text().size() == 2) {
            // The Dv can be complete while an earlier field is not, so both lengths are checked
            // before OK is pressed.
            if (m_raiz->text().size() == 8 && m_sufixo->text().size() == 4) {
                m_ok->setEnabled(true);
                m_ok->click();
            } else {
                CaixaErro(QStringLiteral("CNPJ Incompleto!!"));
                m_raiz->setFocus();
            }
        }
        return true;
    }
    if (c == kKeyCtrlV) {
        // Only the digits are pasted, so a formatted number fits the field.
        field->insert(ApenasDigitos(ui::clipboardText().value_or(QString())));
        return true;
    }
    const QString message = field == m_raiz     ? QStringLiteral("Raiz deve ser numérica!")
                            : field == m_sufixo ? QStringLiteral("Sufixo deve ser numérico!")
                                                : QStringLiteral("Dv deve ser numérico!");
    CaixaErro(message);
    field->setFocus();
    return true;
}

bool TfrmNovoCnpj::eventFilter(QObject *watched, QEvent *event)
{
    auto *field = qobject_cast<QLineEdit *>(watched);
    if (field && event->type() == QEvent::KeyPress)
        return filtraTecla(field, static_cast<QKeyEvent *>(event));
    // Runs before the field handles the focus itself, and the event is then passed on. dvEnter may
    // move the focus back to the suffix.
    if (watched == m_dv && event->type() == QEvent::FocusIn) {
        // Coming back from a message box is no new entry into the field.
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            dvEnter();
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmNovoCnpj::raizChange()
{
    const QString text = m_raiz->text();
    const QString digits = ApenasDigitos(text);
    if (digits != text) {
        // setText emits textChanged at once, so a nested call does the work and this one must
        // stop. "1234a" comes back as "1234", which passes the test and ends the recursion.
        m_raiz->setText(digits); // comes back here with the digits
        return;
    }
    setStatus(QStringLiteral("Pesquisando"));
    // Each change of the root cancels an earlier approval. OK comes back below only for eight
    // digits that match no company.
    m_ok->setEnabled(false);
    if (digits.size() != 8)
        return;
    TDmquestionario *dm = Dmquestionario();
    if (!dm)
        return;
    // The lookup also leaves the four datasets on this root, so its rows can be tested through
    // QryCad.
    reabreTabelasEmpresa(*dm, digits, {"InfCad", "InfEmp", "InfReg", "InfJust"});
    if (dm->QryCad->isEmpty()) {
        m_sufixo->setEnabled(true);
        m_dv->setEnabled(true);
        m_ok->setEnabled(true);
        setStatus(QStringLiteral("Nada Feito"));
        m_sufixo->setFocus();
    } else {
        setStatus(QStringLiteral("Questionário já existente"));
        // Typing another root that is not registered enables the suffix again.
        m_sufixo->setEnabled(false);
    }
}

void TfrmNovoCnpj::sufixoChange()
{
    const QString text = m_sufixo->text();
    const QString digits = ApenasDigitos(text);
    if (digits != text) {
        m_sufixo->setText(digits);
        return;
    }
    if (digits.size() != 4)
        return;
    // Suffix 0000 is refused as soon as its fourth digit is typed. Any other one sends the focus
    // to the Dv, which runs dvEnter through the event filter.
    if (digits == QLatin1String("0000")) {
        CaixaErro(QStringLiteral("Sufixo da sede inválido!"));
        m_sufixo->setFocus();
    } else {
        focaSepuder(m_dv);
    }
}

void TfrmNovoCnpj::dvEnter()
{
    // Only a complete root with a short suffix is sent back here. An incomplete root gets through
    // and is reported by dvChange once the Dv has two digits.
    if (m_raiz->text().size() == 8 && m_sufixo->text().size() < 4) {
        CaixaErro(QStringLiteral(
            "É obrigatório o preenchimento dos quatro dígitos para o sufixo da sede."));
        m_sufixo->setFocus();
    } else if (m_sufixo->text() == QLatin1String("0000")) {
        CaixaErro(QStringLiteral("Sufixo da sede inválido!!"));
        m_sufixo->setFocus();
    } else {
        m_ok->setEnabled(true);
    }
}

void TfrmNovoCnpj::dvChange()
{
    const QString text = m_dv->text();
    const QString digits = ApenasDigitos(text);
    if (digits != text) {
        m_dv->setText(digits);
        return;
    }
    if (digits.size() != 2)
        return;
    if (m_raiz->text().size() < 8 || m_sufixo->text().size() < 4) {
        CaixaErro(QStringLiteral("CNPJ Incompleto!!"));
        // The root is the first field to correct, even when only the suffix is short.
        m_raiz->setFocus();
    } else if (CnpjValido(m_raiz->text() + m_sufixo->text() + digits)) {
        // OK must be enabled before it gets the focus, since a disabled button cannot take it and
        // would not press itself. The status is set first too, because the press runs btnokClick
        // within setFocus.
        m_ok->setEnabled(true);
        setStatus(QStringLiteral("Nada Feito!!"));
        m_ok->setFocus(); // receiving the focus presses it
    } else {
        setStatus(QStringLiteral("CNPJ Inválido!!"));
        CaixaErro(QStringLiteral("CNPJ Inválido!!"));
        m_raiz->setFocus();
    }
}

void TfrmNovoCnpj::btnokClick()
{
    TDmquestionario *dm = Dmquestionario();
    if (!dm)
        return;
    const QString raiz = m_raiz->text().trimmed();
    const QString sufixo = m_sufixo->text().trimmed();
    const QString dv = m_dv->text().trimmed();
    const VerificacaoCnpj v = verificaNovoCnpj(*dm, raiz, sufixo, dv);
    // The cases share their endings by falling through: a registered root sets the status,
    // disables OK, shows the message and returns to the root. An invalid number joins at the
    // disabling, and an incomplete one at the message, which leaves OK as it was.
    switch (v.recusa) {
    case RecusaCnpj::Nenhuma:
        break;
    case RecusaCnpj::SufixoInvalido:
        CaixaErro(v.mensagem);
        m_sufixo->setFocus();
        return;
    case RecusaCnpj::JaCadastrado:
        setStatus(v.mensagem);
        [[fallthrough]];
    case RecusaCnpj::Invalido:
        m_ok->setEnabled(false);
        [[fallthrough]];
    case RecusaCnpj::Incompleto:
        CaixaErro(v.mensagem);
        m_raiz->setFocus();
        return;
    }
    setStatus(QStringLiteral("Nada Feito!!!"));
    if (s_previousYearImport) {
        const int anterior = QString::fromLatin1(settings::AnoReferencia).toInt() - 1;
        if (CaixaConfirmacao(QStringLiteral("Deseja recuperar as informações cadastrais, receita "
                                            "total e informações regionalizadas do ano de ") +
                             QString::number(anterior) + QStringLiteral("?")) == ResultYes) {
            // Tells a company picker opened during the import that it works for this dialog.
            // done() resets the flag when this dialog closes.
            m_host.campos().ImportaDoCadastro = true;
            // A failed import leaves the dialog open. Either way the method ends without creating
            // rows or setting m_criado; only a refusal of the question goes on to criaEmpresa.
            if (s_previousYearImport(raiz))
                accept();
            return;
        }
    }
    if (!criaEmpresa(*dm, raiz, sufixo, dv))
        return;
    // Set only after the rows exist and before accept(), because callers take a non-empty value as
    // proof of a created company.
    m_criado = raiz + sufixo + dv;
    m_host.campos().EmpresaSelecionada = raiz;
    accept();
}

void TfrmNovoCnpj::done(int result)
{
    m_host.campos().ImportaDoCadastro = false;
    QDialog::done(result);
}

} // namespace qov
