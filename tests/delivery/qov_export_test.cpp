#include "company_rows.h"
#include "test_support.h"

#include "base/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace qov;
using namespace qov::test;

namespace
{

class QovExportTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        addCompany(*db, CompanyRows());
        CompanyRows b;
        b.empresa = "87654321";
        b.sede = "0002";
        b.dv = "10";
        b.uf = "RJ";
        addCompany(*db, b);
        CompanyRows c;
        c.empresa = "11222333";
        // This mark makes the export refuse the company until it is emptied.
        c.marcaErro = "E";
        addCompany(*db, c);
        db->releaseAll();
    }
    int qov(const QStringList &args)
    {
        return runQov(home.path(), QStringList{"export"} + args, &out, &err);
    }
    QTemporaryDir dir;
    QString out, err;
};

} // namespace

TEST_F(QovExportTest, OneCompanyWithItsOverwriteRule)
{
    // The name joins uf, QOVXX2400, empresa, sede and dv: RJ, 87654321, 0002 and 10 give
    // RJQOVXX2400-87654321000210.pck.
    const QString file = dir.filePath("SPQOVXX2400-12345678000195.pck");
    ASSERT_EQ(qov({"12345678", "--dir", dir.path()}), 0) << err.toStdString();
    // The size is in whole kilobytes plus one: 100 bytes show as 1 KB, 2000 bytes as 2 KB.
    EXPECT_EQ(out,
              "Questionário 12345678, gravado com sucesso!\nATENÇÃO!!! Pacote gerado: " + file +
                  "  (" + QString::number(QFileInfo(file).size() / 1024 + 1) + " KB)\n");
    const QByteArray first = readAll(file);

    EXPECT_EQ(qov({"12345678", "--dir", dir.path()}), 1);
    EXPECT_TRUE(err.contains("Já existe um arquivo gravado com o nome: " + file))
        << err.toStdString();
    EXPECT_EQ(readAll(file), first);
    EXPECT_FALSE(err.contains('\r')) << "a carriage return would overwrite the line on a terminal";

    EXPECT_EQ(qov({"12345678", "--dir", dir.path(), "--yes"}), 0) << err.toStdString();
    EXPECT_TRUE(QFile::exists(file));

    EXPECT_EQ(qov({"11222333", "--dir", dir.path()}), 1);
    EXPECT_TRUE(err.contains("Há pendências para o Cnpj selecionado: 11222333."))
        << err.toStdString();
    EXPECT_EQ(qov({"12345678", "--dir", dir.filePath("falta")}), 1);
    EXPECT_TRUE(err.contains("Unidade ou diretório não disponível.")) << err.toStdString();
    EXPECT_EQ(qov({"99999999", "--dir", dir.path()}), 1);
    EXPECT_TRUE(err.contains("99999999")) << err.toStdString();
    // Code 2 twice: first --dir is absent, then --all comes together with a company number.
    EXPECT_EQ(qov({"12345678"}), 2);
    EXPECT_EQ(qov({"--all", "12345678", "--dir", dir.path()}), 2);

    EXPECT_EQ(QDir(home.path()).entryList({"G*"}, QDir::Files), QStringList());
}

TEST_F(QovExportTest, EveryCompanyWithASummaryLineEach)
{
    // One refusal is enough for code 1, though the other two companies are still written. The
    // lines come in company order, not in the order of insertion.
    EXPECT_EQ(qov({"--all", "--dir", dir.path()}), 1);
    EXPECT_EQ(out, "11222333;refused;Há pendências para o Cnpj selecionado: 11222333. Não será "
                   "possível efetuar a Gravação. Execute \"Verificar Pendências\" para ver o "
                   "que está pendente.\n"
                   "12345678;ok;" +
                       dir.filePath("SPQOVXX2400-12345678000195.pck") +
                       "\n"
                       "87654321;ok;" +
                       dir.filePath("RJQOVXX2400-87654321000210.pck") + "\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);

    // Written again: the existing files are refused without --yes, replaced with it.
    db->execute("update InfCad set MARCAERRO = '' where EMPRESA = '11222333'");
    db->releaseAll();
    // Now 11222333 is written, but the files of the first run hold back the other two companies,
    // so the code stays 1.
    EXPECT_EQ(qov({"--all", "--dir", dir.path()}), 1);
    EXPECT_TRUE(out.startsWith("11222333;ok;")) << out.toStdString();
    EXPECT_TRUE(out.contains("\n12345678;refused;Já existe um arquivo gravado com o nome: "))
        << out.toStdString();
    EXPECT_EQ(qov({"--all", "--dir", dir.path(), "--yes"}), 0) << err.toStdString();
    EXPECT_EQ(out.count(";ok;"), 3);
    EXPECT_EQ(QDir(home.path()).entryList({"G*"}, QDir::Files), QStringList());
}

TEST_F(QovExportTest, ABatchRemovesTheWorkFilesOfEndedRunsBesideEveryDeliveryFile)
{
    const QString dead = pidOfEndedProcess();
    const QString self = QString::number(QCoreApplication::applicationPid());
    // The batch's first delivery file is 12345678's; the others lie beside later ones.
    const QMap<QString, QString> planted = {
        {"first", ".SPQOVXX2400-12345678000195.pck." + dead + "-0000000a"},
        {"later", ".RJQOVXX2400-87654321000210.pck." + dead + "-0000000b"},
        {"unknown", ".SPQOVXX2400-55555555000100.pck." + dead + "-0000000c"},
        {"live", ".RJQOVXX2400-87654321000210.pck." + self + "-0000000d"},
        {"foreign", ".notas.txt." + dead + "-0000000e"},
    };
    for (const QString &name : planted)
        writeFile(dir.filePath(name), "part of a delivery file");
    EXPECT_EQ(qov({"--all", "--dir", dir.path()}), 1) << err.toStdString();
    EXPECT_EQ(out.count(";ok;"), 2) << out.toStdString();
    QStringList remaining;
    for (auto it = planted.begin(); it != planted.end(); ++it)
        if (QFileInfo::exists(dir.filePath(it.value())))
            remaining << it.key();
    EXPECT_EQ(remaining.join(' ').toStdString(), "foreign live");
}
