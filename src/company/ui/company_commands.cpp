/*
 * Connects the company dialogs, the registry procedures and the questionnaire window. Registering
 * and opening both end with one window on screen, its heading filled from QryCad and the commands
 * for another company disabled. A null result tells the caller that no company was opened by the
 * command.
 */
#include "company/ui/company_commands.h"

#include "base/main_window_host.h"
#include "company/company_registry.h"
#include "company/ui/abre_cnpj_dialog.h"
#include "company/ui/novo_cnpj_dialog.h"
#include "data/dmquestionario.h"
#include "entry/ui/mform.h"

namespace qov
{

TmForm *abreJanelaQuestionario(IMainWindowHost &host)
{
    // At most one questionnaire window is used: an existing one is returned as it is, whichever
    // company it shows.
    if (TmForm *open = TmForm::instance())
        return open;
    auto *form = new TmForm(host);
    TmForm::present(form);
    return form;
}

TmForm *registerNewCompany(QWidget *parent, IMainWindowHost &host)
{
    TfrmNovoCnpj dialog(host, parent);
    // The dialog can be accepted without a created CNPJ, when the previous-year import took over;
    // then there is no new company to show.
    if (dialog.exec() != QDialog::Accepted || dialog.cnpjCriado().isEmpty())
        return nullptr;
    const QString cnpj = dialog.cnpjCriado();
    TmForm *form = abreJanelaQuestionario(host);
    TDmquestionario *dm = Dmquestionario();
    form->setCabecalho(cnpj,
                       dm && dm->QryCad->isOpen() ? dm->QryCad->asString("RAZAO") : QString());
    // The first 8 of the 14 digits are the root: "12345678000195" gives "12345678".
    host.setEmpresaAtual(cnpj.left(8));
    host.setCommandEnabled(MainCommand::Cadastrar, false);
    host.setCommandEnabled(MainCommand::Abrir, false);
    host.setCommandEnabled(MainCommand::Transmitir, true);
    return form;
}

TmForm *openCompany(IMainWindowHost &host, const QString &raiz)
{
    TDmquestionario *dm = Dmquestionario();
    if (raiz.isEmpty() || !dm)
        return nullptr;
    TmForm *form = abreJanelaQuestionario(host);
    if (!abreEmpresaCadastrada(*dm, host, raiz))
        return nullptr;
    host.setCommandEnabled(MainCommand::Cadastrar, false);
    host.setCommandEnabled(MainCommand::Abrir, false);
    // Read only after the load succeeded, since the heading comes from QryCad's current row.
    form->setCabecalho(dm->QryCad->asString("EMPRESA") + dm->QryCad->asString("SEDE") +
                           dm->QryCad->asString("DVCNPJ"),
                       dm->QryCad->asString("RAZAO"));
    return form;
}

TmForm *openCompanyDialog(QWidget *parent, IMainWindowHost &host)
{
    TFrmAbreCnpj dialog(host, parent);
    dialog.setModoAbertura(TFrmAbreCnpj::ModoAbrir);
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    return TmForm::instance();
}

int pickCompanies(QWidget *parent, IMainWindowHost &host, int mode, QStringList *companies)
{
    TFrmAbreCnpj dialog(host, parent);
    dialog.setModoAbertura(mode);
    // The dialog appends to `companies` without clearing it, so roots already there remain.
    dialog.setListaEmpresas(companies);
    return dialog.exec();
}

bool closeCompany(IMainWindowHost &host)
{
    TDmquestionario *dm = Dmquestionario();
    if (!dm)
        return false;
    return fechaEmpresa(*dm, host, [] {
        TmForm *form = TmForm::instance();
        // With no window on screen there is nothing to refuse, and the closing goes on.
        return !form || form->fecha();
    });
}

} // namespace qov
