#include "company/ui/shell_integration.h"

#include "app/ui/frm_qov_inf.h"
#include "app/ui/shell_features.h"
#include "company/ui/company_commands.h"
#include "entry/ui/mform.h"

#include <QHash>
#include <QMdiSubWindow>
#include <memory>

namespace qov
{

namespace
{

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

void usaAreaMdi(TFrmQovInf &window)
{
    QPointer<TFrmQovInf> frame(&window);
    TmForm::setPresenter([frame](TmForm *form) {
        if (!frame) {
            form->showMaximized();
            return;
        }
        QMdiSubWindow *sub = frame->mdiArea()->addSubWindow(
            form, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                      Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(form, &TmForm::fechado, sub, &QMdiSubWindow::close);
        sub->showMaximized();
    });
}

void MainWindowAdapter::setCommandEnabled(MainCommand command, bool enabled)
{
    m_window.setComandoHabilitado(comandoDe(command), enabled);
}

bool MainWindowAdapter::isCommandEnabled(MainCommand command) const
{
    const TFrmQovInf::Cmd cmd = comandoDe(command);
    return command == MainCommand::QuestBranco ? m_window.estado(cmd) : m_window.estado(cmd, true);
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
    return {m_window.EmpresaSelecionada, m_window.RazaoAtual, m_window.ImportaDoCadastro,
            m_window.ResultadoSelecao, m_window.SelecaoUnica};
}

IMainWindowHost &hostDe(TFrmQovInf &window)
{
    static QHash<TFrmQovInf *, std::shared_ptr<MainWindowAdapter>> adapters;
    auto &a = adapters[&window];
    if (!a)
        a = std::make_shared<MainWindowAdapter>(window);
    return *a;
}

void installCompanyFeatures(ShellFeatures &features)
{
    features.novoCnpj = [](TFrmQovInf &w) {
        usaAreaMdi(w);
        registerNewCompany(&w, hostDe(w));
    };
    features.abrirCnpj = [](TFrmQovInf &w) {
        usaAreaMdi(w);
        openCompanyDialog(&w, hostDe(w));
    };
    features.fecharCnpj = [](TFrmQovInf &w) { closeCompany(hostDe(w)); };
}

} // namespace qov
