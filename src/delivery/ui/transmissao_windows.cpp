/*
 * Two dialogs gather what the transmitter program needs and start it with an argument list. In the
 * sending window, ticking the declaration unlocks the file choice and choosing a file unlocks the
 * transmit button; unticking drops the choice, so a path is held only while the box is ticked. The
 * receipt window checks the typed CNPJ before it starts anything. Both end in the same helper,
 * which shows a failed start as an error box.
 */
#include "delivery/ui/transmissao_windows.h"

#include "base/help_topics.h"
#include "base/messages.h"
#include "base/settings.h"
#include "base/text_utils.h"
#include "delivery/transmissor.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace qov
{

namespace
{
// Returns nothing to the caller: a failed start ends in the message box, and the window keeps its
// state so the user can press the button again.
void iniciaOuAvisa(const QStringList &argumentos, const QString &programa)
{
    QString erro;
    if (!iniciaTransmissor(programa, argumentos, &erro))
        CaixaErro(erro);
}
} // namespace

// Builds the controls and wiring only; the starting enabled states come from showEvent, which runs
// on each opening.
TfrmEnviarQuestionario::TfrmEnviarQuestionario(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEnviarQuestionario"));
    setWindowTitle(QStringLiteral("Transmitir Questionário via Internet"));
    help::setAnchor(this, help::kTransmissao);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Selecione o questionário a ser enviado:"), this));
    auto *linha = new QHBoxLayout;
    m_arquivo = new QLineEdit(this);
    m_arquivo->setObjectName(QStringLiteral("EdtArquivo"));
    m_arquivo->setReadOnly(true);
    m_arquivo->setMinimumWidth(420);
    m_selecionar = new QPushButton(QStringLiteral("..."), this);
    m_selecionar->setObjectName(QStringLiteral("BtnSelecionar"));
    m_selecionar->setToolTip(QStringLiteral("Selecionar questionário"));
    // Push buttons in a QDialog are auto-default, so without this Enter could open the file
    // dialog.
    m_selecionar->setAutoDefault(false);
    m_selecionar->setFixedWidth(32);
    linha->addWidget(m_arquivo, 1);
    linha->addWidget(m_selecionar);
    layout->addLayout(linha);

    // The declaration wraps in a label beside its box; a click on the text ticks the box too.
    auto *declaracao = new QHBoxLayout;
    m_ciente = new QCheckBox(this);
    m_ciente->setObjectName(QStringLiteral("ChkCiente"));
    m_declaracao = new QLabel(
        QStringLiteral("Ciente de que as informações preenchidas no questionário do ZUNK são "
                       "verdadeiras e que, no caso de declaração falsa, estarei sujeito às sanções "
                       "previstas em lei."),
        this);
    m_declaracao->setWordWrap(true);
    m_declaracao->installEventFilter(this);
    // The box has no text of its own, so assistive tools get the declaration from here.
    m_ciente->setAccessibleName(m_declaracao->text());
    declaracao->addWidget(m_ciente, 0, Qt::AlignTop);
    declaracao->addWidget(m_declaracao, 1);
    layout->addLayout(declaracao);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    m_transmitir = new QPushButton(QStringLiteral("Transmitir"), this);
    m_transmitir->setObjectName(QStringLiteral("BtnTransmitir"));
    m_transmitir->setToolTip(QStringLiteral("Transmitir Questionário"));
    m_transmitir->setAutoDefault(false);
    botoes->addWidget(m_transmitir);
    layout->addLayout(botoes);

    // The default chooser, modal over this window; ExistingFile limits the answer to one file that
    // exists.
    escolheArquivo = [this] {
        QFileDialog dlg(this, QStringLiteral("Transmitir questionário via internet"),
                        settings::dataFolder(), QStringLiteral("PCK (*.pck)"));
        dlg.setDefaultSuffix(QStringLiteral("pck"));
        dlg.setFileMode(QFileDialog::ExistingFile);
        dlg.setAcceptMode(QFileDialog::AcceptOpen);
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
            return QString();
        return dlg.selectedFiles().first();
    };

    // Ticking enables only the selection button. Unticking also forgets the file, so ticking again
    // requires a new choice before transmitting.
    connect(m_ciente, &QCheckBox::toggled, this, [this](bool marcado) {
        m_selecionar->setEnabled(marcado);
        if (!marcado)
            limpa();
    });
    connect(m_selecionar, &QPushButton::clicked, this, &TfrmEnviarQuestionario::BtnSelecionarClick);
    connect(m_transmitir, &QPushButton::clicked, this, &TfrmEnviarQuestionario::BtnTransmitirClick);
}

// Paths, displayed text and transmit button change together, so the button is not left enabled
// without a file. The tick is not touched.
void TfrmEnviarQuestionario::limpa()
{
    m_arquivo->clear();
    m_caminhoTransmissor.clear();
    m_caminhoArquivo.clear();
    m_transmitir->setEnabled(false);
}

void TfrmEnviarQuestionario::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as a restore after minimizing;
    // resetting then would lose the chosen file.
    if (event->spontaneous())
        return;
    m_selecionar->setEnabled(m_ciente->isChecked());
    limpa();
}

bool TfrmEnviarQuestionario::eventFilter(QObject *watched, QEvent *event)
{
    // Toggling through the box emits its toggled signal, so a click on the text has the same
    // effects as one on the box. Returning true ends the event here.
    if (watched == m_declaracao && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        m_ciente->toggle();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmEnviarQuestionario::BtnSelecionarClick()
{
    const QString arquivo = escolheArquivo ? escolheArquivo() : QString();
    // A cancelled dialog, or an unset chooser, keeps the earlier choice.
    if (arquivo.isEmpty())
        return;
    // The transmitter's path is taken at selection time and reused by each later press of the
    // transmit button.
    m_caminhoTransmissor = caminhoTransmissor();
    m_caminhoArquivo = arquivo;
    m_arquivo->setText(QDir::toNativeSeparators(arquivo));
    m_transmitir->setEnabled(true);
}

void TfrmEnviarQuestionario::BtnTransmitirClick()
{
    // The method is public and can be called before any file is chosen.
    if (m_caminhoTransmissor.trimmed().isEmpty() || m_caminhoArquivo.trimmed().isEmpty())
        return;
    iniciaOuAvisa(argumentosEnvio(m_caminhoArquivo), m_caminhoTransmissor);
}

// The three strings are kept as given for the receipt arguments. All are QString, so the compiler
// would not notice a swapped order, and argumentosRecibo takes them in a different one.
TfrmObterRecibo::TfrmObterRecibo(const QString &pesquisa, const QString &tipo, const QString &ano,
                                 QWidget *parent)
    : QDialog(parent), m_pesquisa(pesquisa), m_tipo(tipo), m_ano(ano)
{
    setObjectName(QStringLiteral("frmObterRecibo"));
    setWindowTitle(QStringLiteral("Obter Recibo de Entrega"));
    help::setAnchor(this, help::kTransmissao);
    auto *layout = new QVBoxLayout(this);
    auto *prompt =
        new QLabel(QStringLiteral("Informe o CNPJ para obter o Recibo de Entrega:"), this);
    layout->addWidget(prompt);
    m_cnpj = new QLineEdit(this);
    m_cnpj->setObjectName(QStringLiteral("EdtCnpj"));
    m_cnpj->setInputMask(QStringLiteral("99.999.999/9999-99"));
    prompt->setBuddy(m_cnpj);
    auto *linha = new QHBoxLayout;
    linha->addWidget(m_cnpj, 1);
    m_obter = new QPushButton(QStringLiteral("Obter Recibo"), this);
    m_obter->setObjectName(QStringLiteral("BtnObterRecibo"));
    m_obter->setDefault(true);
    linha->addWidget(m_obter);
    layout->addLayout(linha);
    connect(m_obter, &QPushButton::clicked, this, &TfrmObterRecibo::BtnObterReciboClick);
}

void TfrmObterRecibo::BtnObterReciboClick()
{
    // With an input mask, text() keeps the separators: an empty field reads "../-", hence the
    // reduction to digits before the check.
    const QString cnpj = ApenasDigitos(m_cnpj->text());
    // An empty answer means the number is accepted; otherwise it is the message to show, and the
    // focus returns to the field.
    const QString erro = verificaCnpjRecibo(cnpj);
    if (!erro.isEmpty()) {
        CaixaErro(erro);
        m_cnpj->setFocus();
        return;
    }
    // Here the transmitter's path is looked up at each press, unlike in the sending window.
    iniciaOuAvisa(argumentosRecibo(m_ano, cnpj, m_pesquisa, m_tipo), caminhoTransmissor());
}

} // namespace qov
