#include "app/ui/shell_features.h"

#include "app/ui/frm_qov_inf.h"
#include "company/ui/shell_integration.h"
#include "data/dmquestionario.h"
#include "entry/ui/mcad004.h"
#include "import/ui/frm_importa_quest.h"

namespace qov {

// Each subsystem plugs its windows into the main window's commands here.
void installFeatures(ShellFeatures &features)
{
    installCompanyFeatures(features);
    installActivityChapter(features);
    features.importarArquivo = [](TFrmQovInf &window, const QString &arquivo) {
        if (TDmquestionario *dm = Dmquestionario())
            TfrmImportaQuest::ImportaQuestionario(&window, dm->DbQov, arquivo);
    };
}

} // namespace qov
