// CNAE detail rules: activity classes that the registration alone cannot tell
// apart ask for the complementary questionnaire until an answer for the
// company's CNAE exists.
#include "critique/cnae_complementar.h"
#include "critique/rules_common.h"
#include "data/query.h"

namespace qov
{

using namespace regras;

// Clears outdated answers and then checks, test by test, whether the questionnaire that the CNAE
// calls for has been answered. Test 1 and the tests from 2 to kTestesComplementares all go through
// bloco, which obtains a query, runs purga on it and, if the test applies, existeResposta. The
// purge does not depend on the test's outcome, so answers of another CNAE go even when no test
// applies. An empty CNAE ends the method before any deletion.
void TCriticaQOV::criticaCnaeDetalhe(const RecordView &cad)
{
    const QString cnae = cad.s("CNAE");
    if (cnae.isEmpty())
        return;
    const QString empresa = empresaAtual(cad);
    const QString ano = m_ano;
    const bool externo = m_tipoBanco == 1;

    // Changing the CNAE drops the answers given for the previous one.
    auto purga = [&](Query &q) {
        // Both statements use the same placeholder names, so the binding below serves either
        // table.
        q.setSql(
            externo ? QStringLiteral("delete from t_infcomplem where NUM_RAIZ_CNPJ_EMP = :pEmpresa "
                                     "and DAT_ANO_PESQUISA = :pAno and COD_CNAE <> :pCnae")
                    : QStringLiteral("delete from infcomplem where empresa = :pEmpresa and "
                                     "anopesq = :pAno and cnae <> :pCnae"));
        q.setParam(QStringLiteral("pEmpresa"), empresa);
        q.setParam(QStringLiteral("pAno"), ano);
        q.setParam(QStringLiteral("pCnae"), cnae);
        q.execSql();
    };
    auto existeResposta = [&](Query &q, const QString &codigo) {
        QString sql =
            externo ? QStringLiteral("select * from t_infcomplem where NUM_RAIZ_CNPJ_EMP = "
                                     ":pEmpresa and DAT_ANO_PESQUISA = :pAno and COD_CNAE = :pCnae")
                    : QStringLiteral("select * from infcomplem where empresa = :pEmpresa and "
                                     "anopesq = :pAno and cnae = :pCnae");
        // An empty code leaves out this filter, so any answer for the company, year and CNAE
        // counts; pErro is then not bound either, as the statement has no such placeholder.
        if (!codigo.isEmpty())
            sql += externo ? QStringLiteral(" and cod_erro = :pErro ")
                           : QStringLiteral(" and coderro = :pErro ");
        // The same query has just run the purge, so its old parameters are cleared before the new
        // ones are bound.
        q.close();
        q.setSql(sql);
        q.params().clear();
        q.setParam(QStringLiteral("pEmpresa"), empresa);
        q.setParam(QStringLiteral("pAno"), ano);
        q.setParam(QStringLiteral("pCnae"), cnae);
        if (!codigo.isEmpty())
            q.setParam(QStringLiteral("pErro"), codigo);
        q.open();
        const bool found = !q.isEmpty();
        q.close();
        return found;
    };
    // Each block on its own lookup query: purge, then the block's test.
    auto bloco = [&](bool predicado, int codigo, bool qualquerCodigo, const char *campo) {
        Query *q = CriaConsulta();
        if (!q)
            return;
        purga(*q);
        // Code 0 means there is nothing to ask: neither lookup nor report takes place.
        if (predicado && codigo != 0) {
            const bool existe =
                existeResposta(*q, qualquerCodigo ? QString() : FormataCodigo(codigo));
            ReportaErro(codigo, !existe, MensagemErro(codigo), {QString::fromLatin1(campo)});
        }
        // Pairs with CriaConsulta above; a return added in between would skip it.
        LiberaConsulta();
    };

    const QString servico1 = cad.s("SERVICO1");
    const bool teste1 = testeComplementar(1, cnae, servico1);
    // Test 1 accepts an answer under any code, while the later tests need one stored under their
    // own code.
    bloco(teste1, teste1 ? codigoComplementarTeste1(cnae) : 0, true, "db004CNAE");
    for (int t = 2; t <= kTestesComplementares; ++t)
        bloco(testeComplementar(t, cnae, servico1), codigoComplementar(t, cnae), false,
              "db004SERVICO1");
}

} // namespace qov
