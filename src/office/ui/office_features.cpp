#include "office/ui/office_features.h"

#include "base/ui/shell.h"
#include "base/ui/shell_features.h"
#include "data/dmquestionario.h"
#include "office/ui/painel_empresas.h"

#include <QPointer>

namespace qov
{

void installOfficeFeatures(ShellFeatures &features)
{
    features.painelEmpresas = [](IShell &shell) {
        static QPointer<office::TFrmPainelEmpresas> painel;
        TDmquestionario *dm = Dmquestionario();
        if (!dm)
            return;
        if (!painel) {
            painel = new office::TFrmPainelEmpresas(*dm, shell.janelaPrincipal());
            painel->setWindowFlag(Qt::Window);
            painel->setModal(false);
            IShell *s = &shell;
            QObject::connect(painel, &office::TFrmPainelEmpresas::abrirEmpresa, painel,
                             [s](const QString &empresa) {
                                 if (!s->features().abrirEmpresa)
                                     return;
                                 s->features().abrirEmpresa(*s, empresa);
                                 s->janelaPrincipal()->activateWindow();
                                 s->janelaPrincipal()->raise();
                             });
        } else {
            painel->atualiza();
        }
        painel->show();
        painel->raise();
        painel->activateWindow();
    };
}

} // namespace qov
