/*
 * Runs the office commands on a home folder with three registered companies and checks exit codes,
 * printed lines and files. Each test passes arguments through the fixture's qov(), which keeps the
 * command's output in out and err, and then often runs status to see what the earlier command left
 * behind. State builds up within a test, so the order of calls matters: a receipt needs a delivery
 * file, and a second backup meets the first one's files. Exit code 0 stands for success, 1 for a
 * run in which some company was refused or unknown, and 2 for arguments that do not fit together.
 */
#include "office_fixture.h"
#include "test_support.h"

#include "data/company_lock.h"
#include "office/situacao_empresas.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace qov;
using namespace qov::test;

namespace
{

// Five counts are filled in by the caller and the other two are fixed at zero, so the text suits
// only states with nothing awaiting confirmation and no receipt obtained.
const QString kResumoVazio =
    "Não iniciada: %1; Em preenchimento: %2; Com erros: %3; A confirmar ou justificar: 0; Sem "
    "pendências: %4; Arquivo de entrega gravado: %5; Recibo obtido: 0.";

class OfficeCliTest : public DbTest
{
protected:
    // Prepares one company for each starting state: 10000001 as registered, 10000002 with an
    // address on top, and 10000003 with a blank mark instead of "E". The name of 10000002 contains
    // a semicolon and quotes to exercise the CSV output. The database is released at the end,
    // before any command works on the same home folder.
    void SetUp() override
    {
        DbTest::SetUp();
        registraEmpresa(*db, "10000001", "E");
        registraEmpresa(*db, "10000002", "E", "SERVIÇOS; \"GERAIS\" LTDA");
        db->execute("update InfCad set NOMLOGEMP = 'Rua A', SGLUFUC = 'SP' where EMPRESA = '10000002'");
        registraEmpresa(*db, "10000003", " ");
        db->execute("update InfCad set NOMLOGEMP = 'Rua B', SGLUFUC = 'RJ' where EMPRESA = '10000003'");
        db->releaseAll();
    }
    int qov(const QStringList &args) { return runQov(home.path(), args, &out, &err); }
    // Skipping empty parts drops the piece after the final line break, so the size equals the
    // number of printed lines.
    QStringList linhas() const { return out.split('\n', Qt::SkipEmptyParts); }
    QTemporaryDir dir;
    QString out, err;
};

TEST_F(OfficeCliTest, StatusPrintsOneLinePerCompanyAndTheCountsPerState)
{
    ASSERT_EQ(qov({"status"}), 0) << err.toStdString();
    QStringList l = linhas();
    ASSERT_EQ(l.size(), 4) << out.toStdString();
    EXPECT_TRUE(l[0].startsWith("10000001  Não iniciada    ")) << l[0].toStdString();
    EXPECT_TRUE(l[0].endsWith("   -   -   -                    EMPRESA 10000001")) << l[0].toStdString();
    EXPECT_TRUE(l[1].startsWith("10000002  Em preenchimento")) << l[1].toStdString();
    EXPECT_TRUE(l[2].startsWith("10000003  Sem pendências")) << l[2].toStdString();
    // The counts follow the three lines above: one not started, one being filled in and one
    // without pending items add up to the total of 3.
    EXPECT_EQ(l[3], "Total: 3 empresas. " + kResumoVazio.arg(1).arg(1).arg(0).arg(1).arg(0));
    ASSERT_EQ(qov({"status", "--all"}), 0);
    EXPECT_EQ(linhas(), l);

    ASSERT_EQ(qov({"status", "--csv"}), 0) << err.toStdString();
    l = linhas();
    ASSERT_EQ(l.size(), 4);
    EXPECT_EQ(l[0], "EMPRESA;CNPJ;RAZAO;SITUACAO;ERROS;CONFIRMACOES;JUSTIFICATIVAS;CRITICADA_EM;"
                    "ARQUIVO;ARQUIVO_EM;RECIBO;RECIBO_EM;ULTIMA_ALTERACAO");
    // The name contains the separator, so it is enclosed in quotes and its own quotes are doubled.
    // The columns from ERROS on are empty, as nothing has been recorded for this company yet.
    EXPECT_EQ(l[2], "10000002;10000002000100;\"SERVIÇOS; \"\"GERAIS\"\" LTDA\";em-preenchimento;;;;;;;;;");
    EXPECT_TRUE(err.startsWith("Total: 3 empresas.")) << "the summary keeps the table clean";

    // One root, an unknown one: the known one is printed, the command fails.
    EXPECT_EQ(qov({"status", "10000003", "99999999", "--json"}), 1);
    EXPECT_EQ(err, "Empresa não cadastrada: 99999999\n");
    QJsonParseError parse;
    // The unknown company is reported on the error output alone, so standard output remains valid
    // JSON, and the summary counts just the one company found.
    const QJsonObject json = QJsonDocument::fromJson(out.toUtf8(), &parse).object();
    ASSERT_EQ(parse.error, QJsonParseError::NoError) << out.toStdString();
    const QJsonArray empresas = json["empresas"].toArray();
    ASSERT_EQ(empresas.size(), 1);
    EXPECT_EQ(empresas[0]["empresa"].toString(), "10000003");
    EXPECT_EQ(empresas[0]["estado"].toString(), "sem-pendencias");
    EXPECT_EQ(empresas[0]["situacao"].toString(), "Sem pendências");
    EXPECT_EQ(json["resumo"]["total"].toInt(), 1);
    EXPECT_EQ(json["resumo"]["sem-pendencias"].toInt(), 1);

    EXPECT_EQ(qov({"status", "--all", "10000001"}), 2);
    EXPECT_EQ(qov({"status", "--csv", "--json"}), 2);
    EXPECT_EQ(qov({"status", "--bogus"}), 2);
}

TEST_F(OfficeCliTest, BatchCritiqueMarksEveryCompanyAndSkipsOneHeldOpen)
{
    ASSERT_EQ(qov({"critique", "--all"}), 0) << err.toStdString();
    QStringList l = linhas();
    ASSERT_EQ(l.size(), 3) << out.toStdString();
    EXPECT_TRUE(l[0].startsWith("10000001;ok;erros=")) << l[0].toStdString();
    ASSERT_EQ(qov({"status", "--csv"}), 0);
    EXPECT_FALSE(out.contains("com-erros")) << "without --mark nothing is recorded";

    // Holds 10000002 as the program itself would while a user has it open. The batch must refuse
    // that company, still handle the one after it, and end with code 1.
    CompanyLock aberta(home.path(), "10000002");
    ASSERT_TRUE(aberta.acquire(CompanyLock::Kind::Program));
    EXPECT_EQ(qov({"critique", "--all", "--mark"}), 1);
    l = linhas();
    ASSERT_EQ(l.size(), 3) << out.toStdString();
    EXPECT_EQ(l[1], "10000002;refused;" + CompanyLock::textoAbertaNoPrograma("10000002"));
    EXPECT_TRUE(l[2].startsWith("10000003;ok;erros=")) << l[2].toStdString();
    // Released before the next marked batch, which expects all three companies to be available.
    aberta.release();


    ASSERT_EQ(qov({"status", "--json"}), 0);
    const QJsonArray empresas = QJsonDocument::fromJson(out.toUtf8())["empresas"].toArray();
    ASSERT_EQ(empresas.size(), 3);
    // A marked critique does not move a company that was never started: 10000001 remains
    // "nao-iniciada". 10000002 was refused and keeps its state, so 10000003 is the one that shows
    // the recorded errors.
    EXPECT_EQ(empresas[0]["estado"].toString(), "nao-iniciada");
    EXPECT_EQ(empresas[1]["estado"].toString(), "em-preenchimento");
    EXPECT_EQ(empresas[2]["estado"].toString(), "com-erros");
    EXPECT_GT(empresas[2]["erros"].toInt(), 0);
    EXPECT_TRUE(empresas[2].toObject().contains("criticada_em"));

    // Two processes share the companies; every company gets its one line.
    ASSERT_EQ(qov({"critique", "--all", "--mark", "--jobs", "2"}), 0) << err.toStdString();
    l = linhas();
    // With two processes the lines may arrive in any order. Sorting puts them by company number,
    // which begins each line.
    std::sort(l.begin(), l.end());
    ASSERT_EQ(l.size(), 3) << out.toStdString();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(l[i].startsWith(QStringLiteral("1000000%1;ok;erros=").arg(i + 1))) << l[i].toStdString();
    EXPECT_EQ(qov({"critique", "--all", "--jobs", "0"}), 2);
    EXPECT_EQ(qov({"critique", "--all", "10000001"}), 2);
}

TEST_F(OfficeCliTest, BatchBackupAndExportWriteOneFileEachAndSayWhyNot)
{
    ASSERT_EQ(qov({"backup", "--all", "--dir", dir.path()}), 0) << err.toStdString();
    QStringList l = linhas();
    ASSERT_EQ(l.size(), 3) << out.toStdString();
    for (const QString &e : {"10000001", "10000002", "10000003"}) {
        const QString arquivo = dir.filePath(QStringLiteral("BkpQov24_%1.dat").arg(e));
        EXPECT_TRUE(out.contains(QStringLiteral("%1;ok;%2\n").arg(e, arquivo))) << out.toStdString();
        EXPECT_GT(QFileInfo(arquivo).size(), 0);
    }
    // The same folder now holds the files of the first run, so each company is refused instead of
    // overwritten; --yes gives the consent to replace them.
    EXPECT_EQ(qov({"backup", "--all", "--dir", dir.path()}), 1);
    EXPECT_TRUE(out.startsWith("10000001;refused;Já existe uma cópia de segurança na pasta"))
        << out.toStdString();
    EXPECT_EQ(qov({"backup", "--all", "--dir", dir.path(), "--yes"}), 0);
    EXPECT_EQ(qov({"backup", "--all", "10000001", "--dir", dir.path()}), 2);
    EXPECT_EQ(QDir(home.path()).entryList({"BkpRst*"}, QDir::Files), QStringList());

    // The delivery file written by the export is part of the company's state.
    QTemporaryDir entrega;
    // The code is 1 because at least one company is refused, although the file for 10000003 is
    // written. A batch therefore has to be judged by its lines and not by its code alone.
    EXPECT_EQ(qov({"export", "--all", "--dir", entrega.path()}), 1);
    const QString pacote = entrega.filePath("RJQOVXX2400-10000003000100.pck");
    EXPECT_TRUE(out.contains("10000003;ok;" + pacote)) << out.toStdString();
    // A refusal for the error mark says what is pending.
    EXPECT_TRUE(out.contains("10000002;refused;Há pendências para o Cnpj selecionado: 10000002. "
                             "Não será possível efetuar a Gravação. Execute \"Verificar "
                             "Pendências\" para ver o que está pendente.\n"))
        << out.toStdString();
    // The companies are named in reverse, and the result is expected in the order of the arguments
    // rather than by number.
    ASSERT_EQ(qov({"status", "--json", "10000003", "10000002"}), 0);
    const QJsonArray empresas = QJsonDocument::fromJson(out.toUtf8())["empresas"].toArray();
    ASSERT_EQ(empresas.size(), 2);
    EXPECT_EQ(empresas[0]["estado"].toString(), "arquivo-gravado");
    EXPECT_EQ(empresas[0]["arquivo"].toString(), pacote);
    EXPECT_EQ(empresas[1]["estado"].toString(), "em-preenchimento");
    // Records no errors, 2 messages to confirm and 1 to justify. The refusal repeats those counts
    // with the right number: "2 mensagens" but "1 mensagem".
    office::registraCritica(*db, "10000002", "E", 0, 2, 1);
    db->releaseAll();
    EXPECT_EQ(qov({"export", "10000002", "--dir", entrega.path()}), 1);
    EXPECT_TRUE(err.contains("Gravação.\nPendentes: 2 mensagens a confirmar e 1 mensagem a "
                             "justificar.\n")) << err.toStdString();
    office::registraCritica(*db, "10000002", "E", 0, 2, 1);
    db->releaseAll();
    EXPECT_EQ(qov({"export", "10000002", "--dir", entrega.path()}), 1);
    EXPECT_TRUE(err.contains("Gravação.\nPendentes: 2 mensagens a confirmar e 1 mensagem a "
                             "justificar.\n")) << err.toStdString();

    // The receipt the transmitter reports belongs to a written delivery file.
    EXPECT_EQ(qov({"receipt", "10000002", "R-1"}), 1);
    EXPECT_EQ(err, "Nenhum arquivo de entrega gravado para a empresa 10000002\n");
    EXPECT_EQ(qov({"receipt", "99999999", "R-1"}), 1);
    EXPECT_EQ(qov({"receipt", "10000003"}), 2);
    ASSERT_EQ(qov({"receipt", "10000003", "R-2024-0001"}), 0) << err.toStdString();
    ASSERT_EQ(qov({"status", "--csv", "10000003"}), 0);
    EXPECT_TRUE(out.contains(";recibo-obtido;")) << out.toStdString();
    EXPECT_TRUE(out.contains(";R-2024-0001;")) << out.toStdString();
}

// Printing selects the whole set with --all-companies, where the other batch commands use --all.
// As with them, it cannot be combined with a company number.
TEST_F(OfficeCliTest, BatchPrintWritesEveryQuestionnaireAsPdf)
{
    ASSERT_EQ(qov({"print", "--all-companies", "--dir", dir.path()}), 0) << err.toStdString();
    const QStringList l = linhas();
    ASSERT_EQ(l.size(), 3) << out.toStdString();
    for (const QString &e : {"10000001", "10000002", "10000003"}) {
        const QString arquivo = dir.filePath(QStringLiteral("Questionario_%1.pdf").arg(e));
        EXPECT_TRUE(out.contains(QStringLiteral("%1;ok;%2\n").arg(e, arquivo))) << out.toStdString();
        EXPECT_TRUE(readAll(arquivo).startsWith("%PDF")) << arquivo.toStdString();
    }
    // The folder "falta" was never created. The command reports it as unavailable and does not
    // create it on its own.
    EXPECT_EQ(qov({"print", "--all-companies", "--dir", dir.filePath("falta")}), 1);
    EXPECT_TRUE(err.contains("Unidade ou diretório não disponível")) << err.toStdString();
    EXPECT_EQ(qov({"print", "--all-companies", "10000001", "--dir", dir.path()}), 2);
}

} // namespace
