/*
 * Fills the shell's company hooks with lambdas that capture nothing and work on the shell they are
 * handed. The hooks that can open a questionnaire first register a presenter with TmForm, which
 * then places the forms it is given into the MDI area.
 */
#include "company/ui/shell_integration.h"

#include "base/main_window_host.h"
#include "base/ui/shell.h"
#include "base/ui/shell_features.h"
#include "company/ui/company_commands.h"
#include "entry/ui/mform.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace qov
{

void usaAreaMdi(IShell &shell)
{
    QPointer<QMdiArea> frame(shell.areaMdi());
    TmForm::setPresenter([frame](TmForm *form) {
        // The guarded pointer turns null when the MDI area is destroyed, so a presenter that
        // outlives it shows the form directly.
        if (!frame) {
            form->showMaximized();
            return;
        }
        QMdiSubWindow *sub = frame->addSubWindow(
            form, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                      Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        // The frame closes when the form emits fechado, and WA_DeleteOnClose then deletes it.
        QObject::connect(form, &TmForm::fechado, sub, &QMdiSubWindow::close);
        sub->showMaximized();
    });
}

void installCompanyFeatures(ShellFeatures &features)
{
    features.novoCnpj = [](IShell &w) {
        usaAreaMdi(w);
        registerNewCompany(w.janelaPrincipal(), w.host());
    };
    features.abrirCnpj = [](IShell &w) {
        usaAreaMdi(w);
        openCompanyDialog(w.janelaPrincipal(), w.host());
    };
    features.fecharCnpj = [](IShell &w) { closeCompany(w.host()); };
    features.abrirEmpresa = [](IShell &w, const QString &empresa) {
        // As "&Abrir CNPJ": only while no company is open.
        if (!w.host().isCommandEnabled(MainCommand::Abrir))
            return;
        usaAreaMdi(w);
        openCompany(w.host(), empresa);
    };
}

} // namespace qov
