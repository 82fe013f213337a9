#include "reports/company_pdf.h"

#include "base/contexto_pesquisa.h"
#include "data/db_error.h"
#include "data/dmquestionario.h"
#include "reports/questionnaire_reports.h"

namespace qov::reports
{

QString GravaQuestionarioDaEmpresaPdf(TDmquestionario &dm, const QString &empresa, quint32 mask,
                                      const QString &arquivo)
{
    IContextoPesquisa *anterior = &contexto();
    ContextoPesquisa local;
    struct Restaura {
        TDmquestionario &dm;
        IContextoPesquisa *anterior;
        ~Restaura()
        {
            dm.fechaEmpresa();
            setContexto(anterior);
        }
    } restaura{dm, anterior};
    try {
        if (!dm.abreEmpresa(empresa))
            return QStringLiteral("Empresa não cadastrada: ") + empresa;
        const QString raiz = dm.QryCad->asString(QStringLiteral("EMPRESA"));
        local.setEmpresaAtual(raiz);
        setContexto(&local);
        GravaQuestionarioPdf(dm, raiz, mask, contextoImpressao(), arquivo);
    } catch (const DbError &e) {
        return e.message();
    } catch (const ReportError &e) {
        return e.message;
    }
    return QString();
}

} // namespace qov::reports
