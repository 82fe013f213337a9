#include "reports/company_pdf.h"

#include "base/contexto_pesquisa.h"
#include "data/db_error.h"
#include "data/dmquestionario.h"
#include "reports/questionnaire_reports.h"

namespace qov::reports
{

bool AbreEmpresaParaImpressao(TDmquestionario &dm, const QString &empresa)
{
    dm.fechaEmpresa();
    dm.QryCad->setParam(QStringLiteral("pEmpresa"), empresa);
    dm.QryCad->open();
    return !dm.QryCad->isEmpty();
}

QString GravaQuestionarioDaEmpresaPdf(TDmquestionario &dm, const QString &empresa, quint32 mask,
                                      const QString &arquivo)
{
    IContextoPesquisa *anterior = &contexto();
    ContextoPesquisa local;
    // A batch holds the company's lock as a writer: this open takes no lock of its own.
    struct Restaura {
        TDmquestionario &dm;
        IContextoPesquisa *anterior;
        bool trava;
        ~Restaura()
        {
            dm.fechaEmpresa();
            dm.setHoldsCompanyLock(trava);
            setContexto(anterior);
        }
    } restaura{dm, anterior, dm.holdsCompanyLock()};
    dm.setHoldsCompanyLock(false);
    try {
        if (!AbreEmpresaParaImpressao(dm, empresa))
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
