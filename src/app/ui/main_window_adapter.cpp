/*
 * Lets code that knows only IMainWindowHost drive the main window. The adapter keeps no state
 * beyond its reference to the window: calls are forwarded, with MainCommand values translated by
 * comandoDe on the way. TFrmQovInf::host hands out the adapter, and executaQuandoHabilitado uses
 * the same translation.
 */
#include "app/ui/main_window_adapter.h"

#include "app/ui/frm_qov_inf.h"
#include "entry/ui/mform.h"

#include <QAction>
#include <QTimer>

namespace qov
{

namespace
{

// The names do not match throughout: Transmitir becomes Gravar. A new MainCommand needs a case
// here, or it falls through to NumCmds, which stands for no command.
TFrmQovInf::Cmd comandoDe(MainCommand command)
{
    switch (command) {
    case MainCommand::Cadastrar:
        return TFrmQovInf::Cadastrar;
    case MainCommand::Abrir:
        return TFrmQovInf::Abrir;
    case MainCommand::Fechar:
        return TFrmQovInf::Fechar;
    case MainCommand::VerPendencia:
        return TFrmQovInf::VerPendencia;
    case MainCommand::VerErros:
        return TFrmQovInf::VerErros;
    case MainCommand::QuestBranco:
        return TFrmQovInf::QuestBranco;
    case MainCommand::QuestPre:
        return TFrmQovInf::QuestPre;
    case MainCommand::Transmitir:
        return TFrmQovInf::Gravar;
    case MainCommand::Backup:
        return TFrmQovInf::Backup;
    case MainCommand::Restore:
        return TFrmQovInf::Restore;
    case MainCommand::Importar:
        return TFrmQovInf::Importar;
    case MainCommand::Reparar:
        return TFrmQovInf::Reparar;
    }
    return TFrmQovInf::NumCmds;
}

} // namespace

void MainWindowAdapter::setCommandEnabled(MainCommand command, bool enabled)
{
    m_window.setComandoHabilitado(comandoDe(command), enabled);
}

bool MainWindowAdapter::isCommandEnabled(MainCommand command) const
{
    const TFrmQovInf::Cmd cmd = comandoDe(command);
    // QuestBranco is queried without estado's second argument, every other command with true.
    return command == MainCommand::QuestBranco ? m_window.estado(cmd) : m_window.estado(cmd, true);
}

void MainWindowAdapter::marcaGravada(const QString &empresa, const QString &marca)
{
    // The callback is optional; when it is not set, the call does nothing.
    if (m_window.features().marcaGravada)
        m_window.features().marcaGravada(empresa, marca);
}

void MainWindowAdapter::executaCritica()
{
    m_window.spcriticaClick();
}
bool MainWindowAdapter::guardaJustificativa()
{
    return m_window.GuardaJustificativa();
}
void MainWindowAdapter::limpaListaErros()
{
    m_window.limpaListaErros();
}
QString MainWindowAdapter::legendaErroSelecionada() const
{
    return m_window.legendaErroSelecionada();
}
void MainWindowAdapter::setEmpresaAtual(const QString &empresa)
{
    m_window.setEmpresaAtual(empresa);
}
void MainWindowAdapter::questionarioExibido(const QString &empresa)
{
    m_window.questionarioExibido(TmForm::instance(), empresa);
}
void MainWindowAdapter::questionarioFechado()
{
    m_window.questionarioFechado();
}

MainWindowFields MainWindowAdapter::campos()
{
    // The values are matched by position, so their order must follow MainWindowFields.
    return {m_window.EmpresaSelecionada, m_window.RazaoAtual, m_window.ImportaDoCadastro,
            m_window.ResultadoSelecao, m_window.SelecaoUnica};
}

} // namespace qov

namespace qov
{

IMainWindowHost &TFrmQovInf::host()
{
    // Created at the first request and kept, so later calls return the same object.
    if (!m_host)
        m_host = std::make_unique<MainWindowAdapter>(*this);
    return *m_host;
}

// The enabled state is tested now, but the command runs from the event loop after the caller has
// returned. With the window as the timer's context, a window destroyed meanwhile cancels the run.
void TFrmQovInf::executaQuandoHabilitado(MainCommand command)
{
    const Cmd cmd = comandoDe(command);
    if (QAction *item = menuItem(cmd); item && item->isEnabled())
        QTimer::singleShot(0, this, [this, cmd] { executa(cmd); });
}

} // namespace qov
