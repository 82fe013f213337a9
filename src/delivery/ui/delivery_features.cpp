#include "delivery/ui/delivery_features.h"

#include "app/ui/frm_qov_inf.h"
#include "app/ui/shell_features.h"
#include "data/dmquestionario.h"
#include "delivery/ui/frm_grava_cnpj.h"
#include "delivery/ui/transmissao_windows.h"

namespace qov
{

void installDeliveryFeatures(ShellFeatures &features)
{
    // The main window has checked that a company exists and reports a database failure.
    features.gravarQuestionario = [](TFrmQovInf &window, const QString &caption,
                                     const QString &prompt) {
        TDmquestionario *dm = Dmquestionario();
        if (!dm)
            return;
        TFrmGravaCnpj dlg(dm->DbQov, &window, &window);
        dlg.setWindowTitle(caption);
        dlg.setLegenda(prompt);
        if (dlg.carregaEmpresas() > 0)
            dlg.exec();
    };
    features.transmitir = [](TFrmQovInf &window) {
        TfrmEnviarQuestionario dlg(&window);
        dlg.exec();
    };
    features.obterRecibo = [](TFrmQovInf &window, const QString &pesquisa, const QString &marca,
                              const QString &ano) {
        TfrmObterRecibo dlg(pesquisa, marca, ano, &window);
        dlg.exec();
    };
}

} // namespace qov
