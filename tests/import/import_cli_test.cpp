/*
 * Runs the built qov program as a child process on data folders prepared by the fixture, and
 * checks its exit code, standard output and standard error. The fixture's database is filled and
 * released before the program is pointed at the folder or a copy of it. The cases separate three
 * outcomes: 0 when the file was read, 1 when it could not be opened or no company could be stored,
 * and 2 when the file argument is absent.
 */
#include "import_fixture.h"
#include "test_support.h"

#include "import/importa_questionario.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

using namespace qov;
using namespace qov::test;

namespace
{

struct QovRun {
    int exitCode = -1;
    QString out, err;
};

QovRun runQov(const QStringList &args, const QProcessEnvironment &env = {})
{
    QProcess p;
    // With an empty environment the child inherits the one of the test process.
    if (!env.isEmpty())
        p.setProcessEnvironment(env);
    p.start(builtProgram("qov"), args);
    // Waits up to two minutes; a timeout is recorded as a failure, but the function still returns
    // what it has.
    EXPECT_TRUE(p.waitForFinished(120000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Copies only the files directly inside the folder. A failed assertion leaves this function alone,
// and the calling test goes on.
void copyFolder(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    for (const QString &f : QDir(from).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(QDir(from).filePath(f), QDir(to).filePath(f)));
}

class ImportCliTest : public DbTest
{
};

TEST_F(ImportCliTest, PrintsTheLogAsTheImportWritesIt)
{
    fillImportLayout(*db);
    fillReferenceFixture(*db);
    const QString file = home.file("entrada.csv");
    ImportLine restricted = goodCompany("22333444");
    restricted.set("V0022", "1234,50").set("RAZAO", QString(60, 'R'));
    writeFile(file, (goodCompany().text() + "\r\n" + restricted.text() + "\r\n" +
                     goodCompany("123").text())
                        .toUtf8());
    db->releaseAll();
    // The program works on a copy because the same file is imported again below into the original
    // folder. Both runs thus start from the same tables, and neither meets companies written by
    // the other.
    QTemporaryDir second;
    copyFolder(home.path(), second.path());

    const QovRun run = runQov({"--home", second.path(), "import", file});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();

    // The import called in this process supplies the expected log, which the program must print
    // line for line, with a line feed after the last one.
    QStringList expected;
    ImportCallbacks callbacks;
    callbacks.log = [&expected](const QString &line) { expected << line; };
    ImportaQuestionario(*db, file, callbacks);
    EXPECT_EQ(run.out, expected.join('\n') + '\n');
    // The 60 letters given as RAZAO are cut to 55, and the log shows the value after the cut.
    EXPECT_TRUE(run.out.contains(" - Valor truncado: " + QString(55, 'R') + "\n"));
    EXPECT_TRUE(
        run.out.endsWith("Questionários importados 2 do total de 3. Um ou mais "
                         "questionários possuem restrições verifique nas mensagens acima.\n"));
}

TEST_F(ImportCliTest, ExitCodes)
{
    fillImportLayout(*db);
    db->releaseAll();
    // a file read is a success whatever it imported
    const QString garbage = home.file("lixo.bin");
    // The length is given because the data holds a zero byte, at which a plain C string would end
    // after five of the nine bytes.
    writeFile(garbage, QByteArray("\x01\x02\xff;;\x00\x7f\r\n", 9));
    QovRun run = runQov({"--home", home.path(), "import", garbage});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.endsWith("Nenhum questionário foi importado. Verifique as restrições nas "
                                 "mensagens acima\n"));

    run = runQov({"--home", home.path(), "import", home.file("nao-existe.csv")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.startsWith("Não foi possível abrir o arquivo ")) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());

    EXPECT_EQ(runQov({"--home", home.path(), "import"}).exitCode, 2);
}

TEST_F(ImportCliTest, NoCompanyWrittenForATechnicalReasonExitsOne)
{
    fillImportLayout(*db);
    fillReferenceFixture(*db);
    db->releaseAll();
    const QString file = home.file("entrada.csv");
    writeFile(file, (goodCompany().text() + "\r\n" + goodCompany("22333444").text()).toUtf8());
    const QString failed = "Ocorreu um erro na importação e não foram gravados os dados para a "
                           "empresa: 11222333";
    // Each failing case changes one thing from the sound folder, whose success shows that the
    // input file itself can be imported.
    const struct {
        const char *name;
        QByteArray password; // empty: the folder's own
        const char *damaged; // a table file overwritten with garbage
        int exitCode;
    } cases[] = {
        {"sound folder", "", nullptr, 0},
        {"wrong password", "outra-senha", nullptr, 1},
        {"damaged table file", "", "InfEmp.dat", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case keeps written companies and damaged tables from reaching the
        // next one.
        QTemporaryDir folder;
        copyFolder(home.path(), folder.path());
        if (c.damaged)
            writeFile(QDir(folder.path()).filePath(c.damaged), QByteArray(8192, '\x5a'));
        // The child's environment is replaced as a whole, so it starts from the current one and
        // gains the password only where the case has one.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!c.password.isEmpty())
            env.insert("QOV_DB_PASSWORD", QString::fromLatin1(c.password));
        const QovRun run = runQov({"--home", folder.path(), "import", file}, env);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        if (c.exitCode == 0) {
            EXPECT_TRUE(run.out.endsWith("Importação concluída com sucesso!\n"));
            EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
            continue;
        }
        // The log is the one of any import whose companies failed.
        EXPECT_TRUE(run.out.contains(failed)) << run.out.toStdString();
        EXPECT_TRUE(run.out.endsWith("Nenhum questionário foi importado. Verifique as restrições "
                                     "nas mensagens acima\n"));
        // Standard output ends as it does for the garbage file, which exits with 0; this message
        // and the exit code tell the two apart.
        EXPECT_EQ(run.err, "Nenhuma empresa foi gravada: falha ao gravar na pasta de dados.\n");
    }
}

} // namespace
