#include "app/ui/shell_features.h"

#include "company/ui/shell_integration.h"

namespace qov {

// Each subsystem adds its windows here once they exist, e.g.
//   features.novoCnpj = [](TFrmQovInf &w) { TfrmNovoCnpj dlg(&w); dlg.exec(); };
void installFeatures(ShellFeatures &features)
{
    installCompanyFeatures(features);
}

} // namespace qov
