/*
 * A message dialog of fixed size whose buttons are chosen by a bit mask. The constructor creates
 * all icons and buttons hidden; prepara then shows those asked for, places them and picks the
 * default, and executa runs the dialog. A click passes the button's result to done, which makes it
 * the return value of exec. prepara has to come before executa, since without it no button is
 * visible.
 */
#include "app/ui/msg_box_dlg.h"

#include "app/ui/icones.h"
#include "base/messages.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>

namespace qov {

namespace {
// One row per button, at the same index as in m_botoes. The texts hold UTF-8, as in "&Não", and
// must be read with fromUtf8.
struct DefBotao {
    const char *nome;
    const char *texto;
    int resultado;
    int bitVisivel;
    int bitPadrao; // shows the button and makes it the default
};
// In placing order.
const DefBotao kBotoes[TMsgBoxDlg::NumBotoes] = {
    {"btnYes", "&Sim", ResultYes, 0x8, 0},
    {"btnNo", "&Não", ResultNo, 0x4, 0x4000},
    {"btnOk", "&Ok", ResultOk, 0x2, 0},
    {"btnRetry", "&Novamente", ResultRetry, 0x20, 0x2000},
    {"btnCancel", "&Cancelar", ResultCancel, 0x10, 0x8000},
    {"btnAbort", "&Abortar", ResultAbort, 0x40, 0x10000},
    {"btnCustom1", "C1", ResultCustom1, 0x80, 0x400},
    {"btnCustom2", "C2", ResultCustom2, 0x100, 0x800},
    {"btnCustom3", "C3", ResultCustom3, 0x200, 0x1000},
};

// Parallel to kTitulos: a message of kind 1 to 4 uses index kind - 1 in both.
const char *const kIcones[4] = {"dialog-warning", "dialog-question", "dialog-information",
                                "dialog-error"};
const char *const kTitulos[4] = {"Atenção", "Confirmação", "Informação", "ERRO"};

constexpr int kLargura = 467;
constexpr int kAltura = 143;
constexpr int kAlturaPainel = 30;
} // namespace

TMsgBoxDlg::TMsgBoxDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("MsgBoxDlg"));
    setWindowTitle(QStringLiteral("Mensagem"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(kLargura, kAltura);

    auto *quadro = new QFrame(this);
    quadro->setFrameShape(QFrame::StyledPanel);
    quadro->setGeometry(4, 4, kLargura - 8, kAltura - kAlturaPainel - 8);

    for (int i = 0; i < 4; ++i) {
        m_icones[i] = new QLabel(quadro);
        m_icones[i]->setObjectName(QStringLiteral("imgIcone%1").arg(i + 1));
        m_icones[i]->setGeometry(12, 14, 32, 32);
        m_icones[i]->setPixmap(imagemDialogo(QLatin1String(kIcones[i])));
        m_icones[i]->hide();
    }
    m_lblCaption = new QLabel(quadro);
    m_lblCaption->setObjectName(QStringLiteral("lblCaption"));
    m_lblCaption->setGeometry(56, 6, quadro->width() - 64, 18);
    QFont bold = m_lblCaption->font();
    bold.setBold(true);
    m_lblCaption->setFont(bold);

    m_lblMsg = new QPlainTextEdit(quadro);
    m_lblMsg->setObjectName(QStringLiteral("lblMsg"));
    m_lblMsg->setReadOnly(true);
    m_lblMsg->setFrameShape(QFrame::NoFrame);
    // Keeps the keyboard on the buttons; the message text never takes the focus.
    m_lblMsg->setFocusPolicy(Qt::NoFocus);
    m_lblMsg->setGeometry(56, 26, quadro->width() - 64, quadro->height() - 32);
    m_lblMsg->viewport()->setAutoFillBackground(false);
    m_lblMsg->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));

    m_pnlBtn = new QWidget(this);
    m_pnlBtn->setObjectName(QStringLiteral("pnlBtn"));
    m_pnlBtn->setGeometry(0, kAltura - kAlturaPainel, kLargura, kAlturaPainel);
    for (int i = 0; i < NumBotoes; ++i) {
        auto *b = new QPushButton(QString::fromUtf8(kBotoes[i].texto), m_pnlBtn);
        b->setObjectName(QLatin1String(kBotoes[i].nome));
        b->setGeometry(0, 2, 70, 25);
        // Push buttons in a QDialog are auto-default, which would let the focused one take over
        // the default role; here it stays with prepara's choice.
        b->setAutoDefault(false);
        b->hide();
        // Copied for the lambda, which outlives the loop variable.
        const int resultado = kBotoes[i].resultado;
        connect(b, &QPushButton::clicked, this, [this, resultado] { done(resultado); });
        m_botoes[i] = b;
    }
}

// Sets visibility, default and texts afresh, so one dialog can be prepared again for another
// message.
void TMsgBoxDlg::prepara(const QString &heading, const QString &message, int kind, int buttons)
{
    // 1. visible buttons and the default one
    m_padrao = nullptr;
    QList<QPushButton *> visiveis;
    for (int i = 0; i < NumBotoes; ++i) {
        const DefBotao &d = kBotoes[i];
        // A default bit is enough to show its button: 0x4008 shows Sim by 0x8 and Não by 0x4000,
        // with Não as default. If several default bits are set, the last one in table order wins.
        const bool padrao = d.bitPadrao != 0 && (buttons & d.bitPadrao);
        const bool visivel = padrao || (buttons & d.bitVisivel);
        m_botoes[i]->setVisible(visivel);
        m_botoes[i]->setDefault(false);
        if (padrao)
            m_padrao = m_botoes[i];
        if (visivel)
            visiveis << m_botoes[i];
    }
    // With no default bit the first visible button serves: 0xA shows Sim and Ok, and Sim becomes
    // the default.
    if (!m_padrao && !visiveis.isEmpty())
        m_padrao = visiveis.first();
    if (m_padrao)
        m_padrao->setDefault(true);

    // 2. left to right, 75 pixels apart, the group centred on the panel
    const int inicio = (m_pnlBtn->width() - int(visiveis.size()) * kEspaco + 5) / 2;
    // Each button is 70 wide plus a gap of 5, and the + 5 above takes the last gap off the group.
    // Two buttons on 467 pixels start at (467 - 150 + 5) / 2 = 161 and 236, and end at 306,
    // leaving 161 on the right as well.
    for (int i = 0; i < visiveis.size(); ++i)
        visiveis[i]->move(inicio + i * kEspaco, visiveis[i]->y());

    // 3. kind, heading and message
    for (QLabel *icone : m_icones)
        icone->hide();
    // Any other kind leaves the icons hidden and the window title as it was.
    if (kind >= 1 && kind <= 4) {
        setWindowTitle(QString::fromUtf8(kTitulos[kind - 1]));
        m_icones[kind - 1]->show();
    }
    m_lblCaption->setText(heading);
    m_lblMsg->setPlainText(message);
    // Counts lines by their breaks, not by wrapping: three breaks make four lines and no scroll
    // bar, a fourth break brings it up.
    m_lblMsg->setVerticalScrollBarPolicy(message.split(QLatin1Char('\n')).size() > 4
                                             ? Qt::ScrollBarAlwaysOn
                                             : Qt::ScrollBarAlwaysOff);
}

// Gives back the kind from 1 to 4 whose icon is on, or 0 for none. isHidden is asked because
// isVisible would be false for every icon until the dialog itself is shown.
int TMsgBoxDlg::iconeVisivel() const
{
    for (int i = 0; i < 4; ++i)
        if (!m_icones[i]->isHidden())
            return i + 1;
    return 0;
}

void TMsgBoxDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    raise();
    activateWindow();
    // Focus goes to the default button at each showing, whatever had it before.
    if (m_padrao)
        m_padrao->setFocus(Qt::OtherFocusReason);
}

int TMsgBoxDlg::executa()
{
    QApplication::beep();
    return exec();
}

} // namespace qov
