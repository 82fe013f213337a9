#include "office_fixture.h"
#include "test_support.h"

#include "base/contexto_pesquisa.h"
#include "data/dmquestionario.h"
#include "office/lote.h"
#include "office/situacao_empresas.h"

#include "data/company_lock.h"

#include <iterator>

using namespace qov;
using namespace qov::test;
using office::Estado;

namespace
{

class SituacaoTest : public DbTest
{
};

struct Caso {
    const char *empresa;
    const char *marca;
    // Text of a SET clause, put into the statement as it stands. An empty string means that no
    // update is run; the same goes for the next field.
    const char *cadastro; // columns set in InfCad beyond registration
    const char *economico; // columns set in InfEmp
    // what our table holds: the mark a critique wrote with its counts, a delivery file, a receipt
    const char *marcaCritica;
    // Passed on when marcaCritica is not null; the rows without a recorded critique keep them at
    // 0.
    int erros, confirmacoes, justificativas;
    bool arquivo, recibo;
    Estado esperado;
    // Expected true where a critique is recorded and its mark equals the present one: 10000007 has
    // blank against blank, while 10000010 has E against a recorded blank and expects false.
    bool contagemConhecida;
};

// Keep the rows in ascending order of company root: the test pairs row i with result i.
const Caso kCasos[] = {
    // only registered; a questionnaire opened and closed leaves zero totals, still not begun
    {"10000001", "E", "", "", nullptr, 0, 0, 0, false, false, Estado::NaoIniciada, false},
    {"10000002", "E", "", "V0005 = 0, V0010 = 0", nullptr, 0, 0, 0, false, false,
     Estado::NaoIniciada, false},
    // begun in the registration chapter or in a value chapter, never checked
    {"10000003", "E", "NOMLOGEMP = 'Rua A'", "", nullptr, 0, 0, 0, false, false,
     Estado::EmPreenchimento, false},
    {"10000004", "E", "", "V0001 = 10", nullptr, 0, 0, 0, false, false, Estado::EmPreenchimento,
     false},
    // checked and marked
    {"10000005", "E", "CEPEMP = '01001000'", "", "E", 2, 1, 0, false, false, Estado::ComErros,
     true},
    {"10000006", "E", "CEPEMP = '01001000'", "", "E", 0, 1, 2, false, false,
     Estado::AConfirmarOuJustificar, true},
    {"10000007", " ", "CEPEMP = '01001000'", "", " ", 0, 0, 0, false, false,
     Estado::SemPendencias, true},
    {"10000008", " ", "CEPEMP = '01001000'", "", " ", 0, 0, 0, true, false,
     Estado::ArquivoGravado, true},
    {"10000009", " ", "CEPEMP = '01001000'", "", " ", 0, 0, 0, true, true, Estado::ReciboObtido,
     true},
    // the mark changed after the recorded critique: a restore marked it again,
    // the desktop program closed it clean; the old counts no longer hold
    {"10000010", "E", "CEPEMP = '01001000'", "", " ", 0, 0, 0, true, false,
     Estado::EmPreenchimento, false},
    {"10000011", " ", "CEPEMP = '01001000'", "", "E", 3, 0, 0, false, false,
     Estado::SemPendencias, false},
    // closed clean by the desktop program, which wrote no record
    {"10000012", "", "CEPEMP = '01001000'", "", nullptr, 0, 0, 0, false, false,
     Estado::SemPendencias, false},
};

TEST_F(SituacaoTest, EveryStateFromTheTablesAndOurRecord)
{
    // written in reverse to see the root order of the result
    for (int i = int(std::size(kCasos)) - 1; i >= 0; --i) {
        const Caso &c = kCasos[i];
        registraEmpresa(*db, c.empresa, c.marca);
        if (*c.cadastro)
            db->execute(QStringLiteral("update InfCad set %1 where EMPRESA = :e").arg(c.cadastro),
                        {{"e", c.empresa}});
        if (*c.economico)
            db->execute(QStringLiteral("update InfEmp set %1 where EMPRESA = :e").arg(c.economico),
                        {{"e", c.empresa}});
        if (c.marcaCritica)
            office::registraCritica(*db, c.empresa, c.marcaCritica, c.erros, c.confirmacoes,
                                    c.justificativas);
        if (c.arquivo)
            office::registraArquivoEntrega(*db, c.empresa, "/entrega/" + QString(c.empresa) + ".pck");
        // The receipt goes in after the file. As the end of this test shows, a file recorded over
        // a receipt takes the company back to ArquivoGravado, so the reverse order would spoil
        // case 10000009.
        if (c.recibo)
            office::registraRecibo(*db, c.empresa, "REC-" + QString(c.empresa));
    }
    const QVector<office::SituacaoEmpresa> todas = office::situacoes(*db);
    // Stops the test on a wrong size, since the loop below uses one index for both lists.
    ASSERT_EQ(todas.size(), int(std::size(kCasos)));
    office::ResumoEstados resumo;
    for (int i = 0; i < todas.size(); ++i) {
        const Caso &c = kCasos[i];
        const office::SituacaoEmpresa &s = todas[i];
        SCOPED_TRACE(c.empresa);
        resumo.conta(s);
        EXPECT_EQ(s.empresa, c.empresa);
        EXPECT_EQ(office::nomeEstado(s.estado), office::nomeEstado(c.esperado));
        EXPECT_EQ(s.contagemConhecida, c.contagemConhecida);
        // Counts that no longer hold are read as zero: 10000011 was recorded with 3 errors, but
        // its mark is now blank, so 0 is expected.
        EXPECT_EQ(s.erros, c.contagemConhecida ? c.erros : 0);
        EXPECT_EQ(s.confirmacoes, c.contagemConhecida ? c.confirmacoes : 0);
        EXPECT_EQ(s.justificativas, c.contagemConhecida ? c.justificativas : 0);
        EXPECT_EQ(s.arquivoEntrega.isEmpty(), !c.arquivo);
        EXPECT_EQ(s.recibo, c.recibo ? "REC-" + QString(c.empresa) : QString());
        // A critique or a delivery file is enough to give a date; 10000012, with neither, has
        // none.
        EXPECT_EQ(s.ultimaAlteracao().isValid(), c.marcaCritica || c.arquivo);
        // Root 10000001 becomes 10.000.001/0001-00; the last two parts are the SEDE and DVCNPJ
        // that registraEmpresa writes for each company.
        EXPECT_EQ(s.cnpjFormatado(), QString(c.empresa).left(2) + "." +
                                         QString(c.empresa).mid(2, 3) + "." +
                                         QString(c.empresa).mid(5, 3) + "/0001-00");
    }
    // The three in EmPreenchimento are 10000003, 10000004 and 10000010; the three in SemPendencias
    // are 10000007, 10000011 and 10000012. A new row in kCasos changes these totals.
    EXPECT_EQ(resumo.total, 12);
    EXPECT_EQ(resumo.de(Estado::NaoIniciada), 2);
    EXPECT_EQ(resumo.de(Estado::EmPreenchimento), 3);
    EXPECT_EQ(resumo.de(Estado::SemPendencias), 3);

    office::SituacaoEmpresa uma;
    ASSERT_TRUE(office::leSituacao(*db, "10000006", &uma));
    EXPECT_EQ(uma.estado, Estado::AConfirmarOuJustificar);
    EXPECT_FALSE(office::leSituacao(*db, "99999999", &uma));

    // What the export's refusal adds: the kinds pending, or the advice to check first.
    const struct {
        const char *empresa;
        QString texto;
    } pendencias[] = {
        {"10000005", "Pendentes: 2 erros e 1 mensagem a confirmar."},
        {"10000006", "Pendentes: 1 mensagem a confirmar e 2 mensagens a justificar."},
        {"10000003", "Execute \"Verificar Pendências\" para ver o que está pendente."},
        {"10000010", "Execute \"Verificar Pendências\" para ver o que está pendente."},
        {"10000007", ""},
        {"99999999", ""},
    };
    for (const auto &p : pendencias)
        EXPECT_EQ(office::descricaoPendencias(*db, p.empresa), p.texto) << p.empresa;
    // This overload works from the structure alone, so the counts are set by hand to get the
    // singular and plural forms and the list with both a comma and "e".
    uma.erros = 1;
    uma.confirmacoes = 3;
    uma.justificativas = 1;
    uma.contagemConhecida = true;
    EXPECT_EQ(office::descricaoPendencias(uma),
              "Pendentes: 1 erro, 3 mensagens a confirmar e 1 mensagem a justificar.");

    // A new delivery file asks for a new receipt.
    office::registraArquivoEntrega(*db, "10000009", "/entrega/outro.pck");
    ASSERT_TRUE(office::leSituacao(*db, "10000009", &uma));
    EXPECT_EQ(uma.estado, Estado::ArquivoGravado);
    EXPECT_EQ(uma.arquivoEntrega, "/entrega/outro.pck");
}

TEST_F(SituacaoTest, ABatchRecordsItsFilesTogetherButNeverLeavesAReceiptBesideANewFile)
{
    for (const char *e : {"10000001", "10000002", "10000003", "10000004", "10000005"})
        registraEmpresa(*db, e, "");
    office::registraArquivoEntrega(*db, "10000002", "/entrega/antigo-2.pck");
    office::registraArquivoEntrega(*db, "10000003", "/entrega/antigo-3.pck");
    office::registraRecibo(*db, "10000003", "REC-3");
    const auto situacao = [this](const QString &empresa) {
        office::SituacaoEmpresa s;
        EXPECT_TRUE(office::leSituacao(*db, empresa, &s));
        return s;
    };
    {
        office::RegistroEntregas registro(*db, 4);
        registro.registra("10000001", "/entrega/1.pck");
        registro.registra("10000002", "/entrega/2.pck");
        // Not yet written: these two still show their earlier state, a file of
        // theirs or none.
        EXPECT_EQ(registro.pendentes(), 2);
        EXPECT_EQ(situacao("10000001").arquivoEntrega, QString());
        EXPECT_EQ(situacao("10000002").arquivoEntrega, "/entrega/antigo-2.pck");
        // A record with a receipt goes at once, with what waits before it.
        registro.registra("10000003", "/entrega/3.pck");
        EXPECT_EQ(registro.pendentes(), 0);
        EXPECT_EQ(situacao("10000001").arquivoEntrega, "/entrega/1.pck");
        EXPECT_EQ(situacao("10000002").arquivoEntrega, "/entrega/2.pck");
        const office::SituacaoEmpresa terceira = situacao("10000003");
        EXPECT_EQ(terceira.arquivoEntrega, "/entrega/3.pck");
        EXPECT_EQ(terceira.recibo, QString());
        registro.registra("10000004", "/entrega/4.pck");
        EXPECT_EQ(situacao("10000004").arquivoEntrega, QString());
    }
    // The end of the batch writes the rest.
    EXPECT_EQ(situacao("10000004").arquivoEntrega, "/entrega/4.pck");
    EXPECT_EQ(situacao("10000005").arquivoEntrega, QString());
}

TEST_F(SituacaoTest, AFolderWithoutOurTableIsReadAndLeftAsItWas)
{
    registraEmpresa(*db, "20000001", "E");
    // Released before both snapshots, so that the folder is compared in the same condition each
    // time.
    db->releaseAll();
    const auto antes = snapshot(home.path());
    const QVector<office::SituacaoEmpresa> todas = office::situacoes(*db);
    ASSERT_EQ(todas.size(), 1);
    EXPECT_EQ(todas[0].estado, Estado::NaoIniciada);
    db->releaseAll();
    EXPECT_TRUE(snapshot(home.path()) == antes) << "reading writes nothing";
}

// The critique of the batch is the one of `qov critique`: same messages,
// and with the mark its counts are recorded beside MARCAERRO.
TEST_F(SituacaoTest, CritiqueMarksAndRecordsWhatTheSingleCommandReports)
{
    // The company starts with a blank mark, so the "E" read further down can come only from the
    // critique in this test.
    registraEmpresa(*db, "30000001", " ");
    db->execute("update InfCad set NOMLOGEMP = 'Rua A' where EMPRESA = '30000001'");
    db->releaseAll();
    QString out, err;
    ASSERT_EQ(runQov(home.path(), {"critique", "30000001"}, &out, &err), 0) << err.toStdString();
    const QStringList linhas = out.split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(linhas.isEmpty());
    int erros = 0, confirmacoes = 0, justificativas = 0;
    for (const QString &l : linhas) {
        // The kind is the second tab-separated field, index 1. Each comparison adds 0 or 1 to its
        // counter.
        const QString tipo = l.section('\t', 1, 1);
        erros += tipo == "erro";
        confirmacoes += tipo == "confirmacao";
        justificativas += tipo == "justificativa";
    }

    TDmquestionario dm;
    dm.start(home.path());
    const office::ResultadoCritica r = office::criticaEmpresa(dm, "30000001", true);
    EXPECT_EQ(r.erros, erros);
    EXPECT_EQ(r.confirmacoes, confirmacoes);
    EXPECT_EQ(r.justificativas, justificativas);
    EXPECT_EQ(dm.DbQov.scalar("select MARCAERRO from InfCad where EMPRESA = '30000001'").toString(),
              "E");
    office::SituacaoEmpresa s;
    ASSERT_TRUE(office::leSituacao(dm.DbQov, "30000001", &s));
    // The output was asserted not to be empty, so without errors there is still a message to
    // confirm or justify, and a clean state is not possible here.
    EXPECT_EQ(s.estado, erros ? Estado::ComErros : Estado::AConfirmarOuJustificar);
    EXPECT_TRUE(s.contagemConhecida);
    // The sum also catches an output line of some fourth kind, which the loop above would have
    // left uncounted.
    EXPECT_EQ(s.erros + s.confirmacoes + s.justificativas, linhas.size());
    EXPECT_EQ(contexto().ListaErros().count(), 0) << "the context's list is left as it was";
}

// A batch cancelled halfway leaves the companies it finished complete and the
// others untouched; a company another program holds is refused, not written.
TEST_F(SituacaoTest, CancelledBatchLeavesFinishedCompaniesWholeAndTheRestUntouched)
{
    const QStringList empresas{"40000001", "40000002", "40000003", "40000004", "40000005"};
    for (const QString &e : empresas) {
        registraEmpresa(*db, e, " ");
        db->execute("update InfCad set NOMLOGEMP = 'Rua A' where EMPRESA = :e", {{"e", e}});
    }
    db->releaseAll();
    // Holds the second company for the whole batch, in the way the program does when it has a
    // company open.
    CompanyLock aberta(home.path(), "40000002");
    ASSERT_TRUE(aberta.acquire(CompanyLock::Kind::Program));

    TDmquestionario dm;
    dm.start(home.path());
    office::Lote lote(home.path(), empresas, office::acaoCritica(dm, true));
    // The callback returns true to go on. It turns false when the third company is done, so
    // 40000004 and 40000005 are not begun.
    lote.executa([](const office::Lote &l, const office::ResultadoEmpresa &) {
        return l.feitas() < 3;
    });
    EXPECT_TRUE(lote.cancelado());
    // The refused company counts as done but not as a success: 40000001 and 40000003 succeed,
    // 40000002 is refused, which gives 3 done and 2 successes.
    ASSERT_EQ(lote.feitas(), 3);
    EXPECT_EQ(lote.sucessos(), 2);
    EXPECT_FALSE(lote.resultados()[1].ok);
    EXPECT_EQ(lote.resultados()[1].detalhe, CompanyLock::textoAbertaNoPrograma("40000002"));
    EXPECT_TRUE(lote.resultados()[0].detalhe.startsWith("erros=")) << lote.resultados()[0].detalhe.toStdString();

    for (const QString &e : empresas) {
        SCOPED_TRACE(e.toStdString());
        office::SituacaoEmpresa s;
        ASSERT_TRUE(office::leSituacao(dm.DbQov, e, &s));
        // The refused company must look like the two that were not reached: blank mark, no known
        // counts and no critique date.
        const bool feita = e == "40000001" || e == "40000003";
        EXPECT_EQ(s.marca, feita ? "E" : " ");
        EXPECT_EQ(s.contagemConhecida, feita);
        EXPECT_EQ(s.criticadaEm.isValid(), feita);
    }
}

} // namespace
