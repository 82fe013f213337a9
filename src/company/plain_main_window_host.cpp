/*
 * Keeps the main window's command states in a plain array and moves them between two fixed sets,
 * one for a questionnaire on screen and one for none. Showing or closing a questionnaire also sets
 * or clears the current company in the search context. A critique saves the datasets, fills the
 * context's error list and derives the error focus flags from its count; closing empties that list
 * and resets those flags.
 */
#include "company/plain_main_window_host.h"

#include "base/contexto_pesquisa.h"
#include "base/error_focus.h"
#include "base/messages.h"
#include "critique/motor_critica.h"
#include "data/dmquestionario.h"

namespace qov
{

PlainMainWindowHost::PlainMainWindowHost()
{
    for (bool &e : m_enabled)
        e = true;
}

void PlainMainWindowHost::setCommandEnabled(MainCommand command, bool enabled)
{
    m_enabled[int(command)] = enabled;
}

bool PlainMainWindowHost::isCommandEnabled(MainCommand command) const
{
    return m_enabled[int(command)];
}

void PlainMainWindowHost::executaCritica()
{
    // Edits are saved before the critique runs, so it can judge the current values. Without a data
    // module this step is skipped, but a run given to setCritique still takes place.
    if (TDmquestionario *dm = Dmquestionario()) {
        for (Query *q : {dm->QryCad, dm->QryEmp, dm->QryReg, dm->QryJust})
            dm->GravaDataSet(q);
    }
    ErrorFocusState &f = errorFocus();
    if (m_critique) {
        m_critique();
    } else if (TDmquestionario *dm = Dmquestionario()) {
        dm->QryJust->close();
        try {
            executaMotorCritica(*dm);
        } catch (const DbError &e) {
            CaixaErro(e.message());
        }
    }
    // Counted after either kind of run, and also after a DbError, so errors listed before the
    // failure still raise the flags.
    const bool any = contexto().ListaErros().count() > 0;
    f.ListaAtiva = any;
    f.HaErros = any;
    f.ModoFocoErro = false;
}

void PlainMainWindowHost::limpaListaErros()
{
    contexto().ListaErros().clear();
    errorFocus().PainelVisivel = false;
}

void PlainMainWindowHost::setEmpresaAtual(const QString &empresa)
{
    if (auto *plain = dynamic_cast<ContextoPesquisa *>(&contexto()))
        plain->setEmpresaAtual(empresa);
}

void PlainMainWindowHost::questionarioExibido(const QString &empresa)
{
    setEmpresaAtual(empresa);
    for (MainCommand c : {MainCommand::VerPendencia, MainCommand::Fechar, MainCommand::QuestPre,
                          MainCommand::Transmitir})
        setCommandEnabled(c, true);
    for (MainCommand c :
         {MainCommand::Cadastrar, MainCommand::Abrir, MainCommand::Backup, MainCommand::QuestBranco,
          MainCommand::Restore, MainCommand::Importar, MainCommand::Reparar})
        setCommandEnabled(c, false);
}

void PlainMainWindowHost::questionarioFechado()
{
    setEmpresaAtual(QString());
    limpaListaErros();
    ErrorFocusState &f = errorFocus();
    f.ListaAtiva = f.HaErros = false;
    f.clearNavigation();
    for (MainCommand c : {MainCommand::VerPendencia, MainCommand::Fechar, MainCommand::QuestPre,
                          MainCommand::VerErros})
        setCommandEnabled(c, false);
    // Transmitir is enabled here and in questionarioExibido alike, so it stays on across opening
    // and closing.
    for (MainCommand c : {MainCommand::Backup, MainCommand::QuestBranco, MainCommand::Restore,
                          MainCommand::Importar, MainCommand::Reparar, MainCommand::Transmitir,
                          MainCommand::Abrir, MainCommand::Cadastrar})
        setCommandEnabled(c, true);
}

} // namespace qov
