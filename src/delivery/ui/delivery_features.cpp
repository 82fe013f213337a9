/*
 * Fills three commands of the main window with functions that each build a delivery dialog on the
 * stack and run it modally. They capture nothing and get the window as an argument on each call,
 * so they hold no state between calls.
 */
#include "delivery/ui/delivery_features.h"

#include "base/ui/shell.h"
#include "base/ui/shell_features.h"
#include "data/dmquestionario.h"
#include "delivery/ui/frm_grava_cnpj.h"
#include "delivery/ui/transmissao_windows.h"

namespace qov
{

void installDeliveryFeatures(ShellFeatures &features)
{
    // The main window has checked that a company exists and reports a database failure.
    features.gravarQuestionario = [](IShell &window, const QString &caption,
                                     const QString &prompt) {
        TDmquestionario *dm = Dmquestionario();
        if (!dm)
            return;
        TFrmGravaCnpj dlg(dm->DbQov, &window, window.janelaPrincipal());
        dlg.setWindowTitle(caption);
        dlg.setLegenda(prompt);
        // The hooks are read when the command runs, so those plugged in after this installation
        // count too.
        const ShellFeatures &f = window.features();
        dlg.exportacao().descrevePendencias = f.descrevePendencias;
        dlg.aoEntregar = f.arquivoEntregaGravado;
        // The grid is filled before the dialog opens; without companies no window appears.
        if (dlg.carregaEmpresas() > 0)
            dlg.exec();
    };
    features.transmitir = [](IShell &window) {
        TfrmEnviarQuestionario dlg(window.janelaPrincipal());
        dlg.exec();
    };
    features.obterRecibo = [](IShell &window, const QString &pesquisa, const QString &marca,
                              const QString &ano) {
        TfrmObterRecibo dlg(pesquisa, marca, ano, window.janelaPrincipal());
        dlg.exec();
    };
}

} // namespace qov
