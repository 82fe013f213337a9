#pragma once
// The desktop program's message boxes: the four standard boxes with their fixed
// titles, icons and Portuguese buttons, the plain message dialog, TMsgBoxDlg
// for MostraMensagem, and PerguntaUsuario.
#include "base/messages.h"

class QWidget;

namespace qov {

class QtMessages : public IMessages {
public:
    void aviso(const QString &text) override;
    void informacao(const QString &text) override;
    bool confirmacao(const QString &text) override;
    bool confirmacaoPadraoNao(const QString &text) override;
    void erro(const QString &text) override;
    int mostraMensagem(const QString &heading, const QString &text, int kind, int buttons) override;
    void mensagem(const QString &text) override;
};

// Asks with the title "Aviso ao Usuário". Kind "SN": Yes focuses `campo` and
// answers true; No gives the focus back to where it was and answers false (no
// field: false without asking). Kind "OK": shows the message, answers true.
// Any other kind: true without showing anything.
bool PerguntaUsuario(const QString &mensagem, const QString &tipo, QWidget *campo);

} // namespace qov
