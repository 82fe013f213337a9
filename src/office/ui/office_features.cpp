/*
 * Connects the office to the shell by filling four hooks: three read or write the office's own
 * record of company states, and the fourth shows the companies panel. The hooks look up the data
 * module each time they run, so without one they do nothing or answer with an empty text. The
 * three record hooks keep a DbError to themselves, so the window that called them carries on.
 */
#include "office/ui/office_features.h"

#include "base/contexto_pesquisa.h"
#include "base/ui/shell.h"
#include "base/ui/shell_features.h"
#include "data/dmquestionario.h"
#include "office/lote.h"
#include "office/situacao_empresas.h"
#include "office/ui/painel_empresas.h"

#include <QPointer>

namespace qov
{

void installOfficeFeatures(ShellFeatures &features)
{
    // The overview's records follow what the windows do. A record that cannot
    // be written only makes the overview show the company as being filled; the
    // institute's tables were saved before.
    features.descrevePendencias = [](const QString &empresa) {
        TDmquestionario *dm = Dmquestionario();
        if (!dm)
            return QString();
        try {
            return office::descricaoPendencias(dm->DbQov, empresa);
        } catch (const DbError &) {
            return QString();
        }
    };
    features.arquivoEntregaGravado = [](const QString &empresa, const QString &arquivo) {
        if (TDmquestionario *dm = Dmquestionario()) {
            try {
                office::registraArquivoEntrega(dm->DbQov, empresa, arquivo);
            } catch (const DbError &) {
            }
        }
    };
    features.marcaGravada = [](const QString &empresa, const QString &marca) {
        if (TDmquestionario *dm = Dmquestionario()) {
            // The counts are taken from the error list as it stands now, so this hook has to run
            // while the list still holds the critique that produced the mark.
            const office::ResultadoCritica r = office::contaMensagens(contexto().ListaErros());
            try {
                office::registraCritica(dm->DbQov, empresa, marca, r.erros, r.confirmacoes,
                                        r.justificativas);
            } catch (const DbError &) {
            }
        }
    };
    features.painelEmpresas = [](IShell &shell) {
        static QPointer<office::TFrmPainelEmpresas> painel;
        TDmquestionario *dm = Dmquestionario();
        if (!dm)
            return;
        // The main window owns the panel. If the panel is destroyed, the QPointer turns null and
        // the next request builds a new one.
        if (!painel) {
            painel = new office::TFrmPainelEmpresas(*dm, shell.janelaPrincipal());
            painel->setWindowFlag(Qt::Window);
            painel->resize(qMin(1000, shell.janelaPrincipal()->width() - 20),
                           qMin(620, shell.janelaPrincipal()->height() - 40));
            painel->setModal(false);
            // The connection outlives this call, so it keeps the shell's address; the shell must
            // live as long as the panel.
            IShell *s = &shell;
            office::TFrmPainelEmpresas *p = painel;
            QObject::connect(p, &office::TFrmPainelEmpresas::abrirEmpresa, p,
                             [s, p](const QString &empresa) {
                                 if (!s->features().abrirEmpresa)
                                     return;
                                 s->features().abrirEmpresa(*s, empresa);
                                 // The hook returns nothing, so the outcome is read from the
                                 // context: with no current company, the panel stays in front.
                                 if (contexto().EmpresaAtual().isEmpty())
                                     return;
                                 // The questionnaire comes to the front; the
                                 // panel is one menu command away.
                                 p->hide();
                                 s->janelaPrincipal()->activateWindow();
                             });
        } else {
            // A new panel reads the states in its constructor; only a panel shown again needs
            // this.
            painel->atualiza();
        }
        painel->show();
        painel->raise();
        painel->activateWindow();
    };
}

} // namespace qov
