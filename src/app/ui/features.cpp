/*
 * Connects the subsystems to the main window: one function fills the hook table it is given and
 * hands two other subsystems callbacks that reach the main window. Those callbacks look the window
 * up when they run, not when they are installed, and do nothing if it is not of the expected type.
 */
#include "app/ui/features.h"

#include "activity/ui/mcad004.h"
#include "app/ui/frm_qov_inf.h"
#include "backup/ui/backup_commands.h"
#include "base/ui/shell.h"
#include "company/ui/shell_integration.h"
#include "data/dmquestionario.h"
#include "delivery/ui/delivery_features.h"
#include "import/ui/frm_importa_quest.h"
#include "justification/ui/justification_windows.h"
#include "office/ui/office_features.h"
#include "registration/ui/registration_chapters.h"
#include "reports/ui/frm_print_cap.h"

namespace qov {

// Each subsystem plugs its windows into the main window's commands here.
void installFeatures(ShellFeatures &features)
{
    installCompanyFeatures(features);
    installBackupFeatures(features); // after the company hooks: wraps the new-company one
    installJustificationWindows([](IJanelaJustificativa *j) {
        if (auto *w = dynamic_cast<TFrmQovInf *>(shell()))
            w->setJanelaJustificativa(j);
    });
    installReportFeatures(features);
    installDeliveryFeatures(features);
    installRegistrationChapters([](QWidget *w, bool lock) {
        if (auto *main = qobject_cast<TFrmQovInf *>(w->window()))
            main->setBloqueioSede(lock);
    });
    installActivityChapter(features);
    installOfficeFeatures(features);
    // Without a data module the import ends silently, since there is no database to import into.
    features.importarArquivo = [](IShell &window, const QString &arquivo) {
        if (TDmquestionario *dm = Dmquestionario())
            TfrmImportaQuest::ImportaQuestionario(window.janelaPrincipal(), dm->DbQov, arquivo);
    };
}

} // namespace qov
