/*
 * Runs the built qov program as a separate process and checks its exit code, its output and what
 * it leaves on disk. The fixture lets qov init create the tables, then adds one company through a
 * Database of its own. Commands share nothing but the data folder, so a get after a set shows what
 * was really stored. Exit code 1 stands for a refused request, 2 for a wrong command line.
 */
#include "test_support.h"

#include "base/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QProcess>

using namespace qov;

namespace {

struct CliResult {
    int code;
    QString out;
    QString err;
};

// Waits for the process to end before reading, so the next command starts on files the previous
// one has finished with.
CliResult qovRun(const QString &home, const QStringList &args)
{
    QProcess p;
    p.start(test::builtProgram("qov"), QStringList{"--home", home} + args);
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

class QovCliTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(qovRun(home.path(), {"init"}).code, 0);
        // Local to SetUp, so this connection is gone before a test starts qov on the same folder.
        Database db;
        db.setDirectory(home.path());
        db.setPassword(settings::tablePassword());
        db.connect();
        db.execute("insert into InfCad (ANOPESQ, EMPRESA, SEDE, DVCNPJ, RAZAO) values "
                   "('2024', '12345678', '0001', '95', 'Serviços Ltda')");
        // V0231 is not stored here; the 7 that get prints for it later is computed from this
        // V0226.
        db.execute("insert into InfEmp (ANOPESQ, EMPRESA, V0226) values ('2024', '12345678', 7)");
        db.execute("insert into InfReg (ANOPESQ, EMPRESA) values ('2024', '12345678')");
    }
    test::TempHome home;
};

} // namespace

TEST_F(QovCliTest, ListGetAndSetWorkOnTheCompanyRows)
{
    CliResult r = qovRun(home.path(), {"list"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "12345678;0001;95;;Serviços Ltda\n");

    r = qovRun(home.path(), {"set", "12345678", "V0022=1500", "V0026=500", "RAZAO=Nova Razão"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // V0028 is 1500 - 500 = 1000 and V0035 follows it. Column names are matched without regard to
    // case, as razao shows, and the empty NFANTEMP still prints its own blank line, so output
    // lines match the arguments one to one.
    r = qovRun(home.path(), {"get", "12345678", "V0028", "V0035", "razao", "V0231", "NFANTEMP"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "1000\n1000\nNova Razão\n7\n\n");

    // An empty value clears the column instead of storing 0: V0022 then prints blank, and V0028
    // falls to 0 - 500 = -500.
    r = qovRun(home.path(), {"set", "12345678", "V0022=", "PERC1=12,5", "--recalc"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    r = qovRun(home.path(), {"get", "12345678", "V0022", "V0028", "PERC1"});
    EXPECT_EQ(r.out, "\n-500\n12,5\n");
}

TEST_F(QovCliTest, RefusalsExitOneAndChangeNothing)
{
    const struct {
        // Several cases put a valid RAZAO=X before the bad value, so a set that wrote as it went
        // would be caught by the get after the loop. Digits are judged on the number, not its
        // spelling: 1e300 is short but too wide, and the minus sign of -1234567 does not count.
        QStringList args;
        int code;
        const char *message;
    } cases[] = {
        {{"get", "99999999", "RAZAO"}, 1, "Empresa 99999999 não cadastrada."},
        {{"get", "12345678", "NAOEXISTE"}, 1, "Coluna desconhecida: NAOEXISTE"},
        {{"set", "12345678", "RAZAO=X", "V0001=abc"}, 1, "Valor não numérico para V0001: abc"},
        {{"set", "12345678", "RAZAO=X", "V0021=1000000000000"},
         1,
         "Valor com mais de 12 dígitos para V0021: 1000000000000"},
        {{"set", "12345678", "V0021=1e300"}, 1, "Valor com mais de 12 dígitos para V0021: 1e300"},
        {{"set", "12345678", "V0001=-1234567"}, 1, "Valor com mais de 6 dígitos para V0001"},
        {{"set", "12345678", "PERC1=1000"}, 1, "Valor com mais de 3 dígitos para PERC1"},
        {{"set", "12345678", "RAZAO"}, 2, "usage"},
        {{"get", "12345678"}, 2, "usage"},
        {{"naoexiste"}, 2, "unknown command"},
    };
    for (const auto &c : cases) {
        const CliResult r = qovRun(home.path(), c.args);
        EXPECT_EQ(r.code, c.code) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
    }
    EXPECT_EQ(qovRun(home.path(), {"get", "12345678", "RAZAO"}).out, "Serviços Ltda\n");
    EXPECT_EQ(qovRun(home.path(), {"get", "12345678", "V0021", "V0001", "PERC1"}).out, "\n\n\n");
    // the widest values that fit
    const CliResult r = qovRun(home.path(), {"set", "12345678", "V0021=999999999999",
                                             "V0001=000999999", "PERC1=100", "--recalc"});
    // 000999999 passes the limit of 6 digits because leading zeros do not count, and it reads back
    // as 999999.
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(qovRun(home.path(), {"get", "12345678", "V0021", "V0028", "V0001", "PERC1"}).out,
              "999999999999\n999999999999\n999999\n100\n");
}

TEST_F(QovCliTest, DumpTakesOnlyATableOfTheDataFolder)
{
    // A sound table file outside the data folder, under a name of its own.
    QTemporaryDir elsewhere;
    for (const char *ext : {".dat", ".idx"})
        ASSERT_TRUE(QFile::copy(home.file(QString("InfCad") + ext),
                                elsewhere.filePath(QString("Fora") + ext)));
    QTemporaryDir out;
    const QString outside = elsewhere.filePath("Fora");
    // A table is asked for by its plain name. Paths to the copy outside fail, and so do roundabout
    // spellings of InfCad, a table that does exist in the data folder.
    const QStringList names = {outside, "../" + QFileInfo(elsewhere.path()).fileName() + "/Fora",
                               "./InfCad", "InfCad/../InfCad", ""};
    for (const QString &name : names) {
        const CliResult r = qovRun(home.path(), {"dump", name, "--out", out.path()});
        EXPECT_EQ(r.code, 1) << name.toStdString();
        EXPECT_EQ(r.err, "Tabela " + name + " não encontrada\n");
    }
    // Hidden files are listed too, so a refused dump may not leave even a temporary file behind.
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::Files), QStringList({"Fora.dat", "Fora.idx"}));
    EXPECT_TRUE(QDir(home.path()).entryList({"*.json"}, QDir::Files).isEmpty());
}

TEST_F(QovCliTest, DumpWritesTheTablesJsonAndRepairReports)
{
    QTemporaryDir out;
    CliResult r = qovRun(home.path(), {"dump", "InfJust", "--out", out.path()});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    QFile f(out.filePath("InfJust.json"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("{ \"InfJust\":[{}] }"));
    EXPECT_EQ(qovRun(home.path(), {"dump", "Nada"}).code, 1);

    r = qovRun(home.path(), {"repair"});
    EXPECT_EQ(r.code, 0);
    // The success message goes to the error stream, which keeps standard output for data.
    EXPECT_TRUE(r.err.contains("Banco de dados reparado com sucesso!"));
    EXPECT_EQ(qovRun(home.path(), {"get", "12345678", "RAZAO"}).out, "Serviços Ltda\n");
}
