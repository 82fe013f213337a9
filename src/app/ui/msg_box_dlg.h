#pragma once
// TMsgBoxDlg: the configurable message dialog behind MostraMensagem: a heading,
// the message, one of four icons and up to nine buttons chosen by a bit set.
#include <QDialog>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace qov {

class TMsgBoxDlg : public QDialog {
    Q_OBJECT
public:
    // The buttons in placing order (Yes, No, OK, Retry, Cancel, Abort, C1, C2, C3).
    enum Botao { Sim, Nao, Ok, Novamente, Cancelar, Abortar, C1, C2, C3, NumBotoes };

    explicit TMsgBoxDlg(QWidget *parent = nullptr);

    // Steps 1 to 3 of MostraMensagem: buttons of the bit set placed and the
    // default chosen, kind applied, texts filled.
    void prepara(const QString &heading, const QString &message, int kind, int buttons);
    // Sounds the beep, shows the dialog modally and answers the button's result.
    int executa();

    QPushButton *botao(Botao b) const { return m_botoes[b]; }
    QPushButton *botaoPadrao() const { return m_padrao; }
    QWidget *pnlBtn() const { return m_pnlBtn; }
    QLabel *lblCaption() const { return m_lblCaption; }
    QPlainTextEdit *lblMsg() const { return m_lblMsg; }
    // The icon shown (0 none, 1 warning, 2 confirmation, 3 information, 4 error).
    int iconeVisivel() const;

    static constexpr int kEspaco = 75; // distance between the left edges of two buttons

protected:
    void showEvent(QShowEvent *event) override;

private:
    QPushButton *m_botoes[NumBotoes] = {};
    QPushButton *m_padrao = nullptr;
    QWidget *m_pnlBtn = nullptr;
    QLabel *m_lblCaption = nullptr;
    QPlainTextEdit *m_lblMsg = nullptr;
    QLabel *m_icones[4] = {};
};

} // namespace qov
