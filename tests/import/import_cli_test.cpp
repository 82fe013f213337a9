#include "import_fixture.h"
#include "test_support.h"

#include "import/importa_questionario.h"

#include <QDir>
#include <QProcess>

using namespace qov;
using namespace qov::test;

namespace
{

struct QovRun {
    int exitCode = -1;
    QString out, err;
};

QovRun runQov(const QStringList &args)
{
    QProcess p;
    p.start(builtProgram("qov"), args);
    EXPECT_TRUE(p.waitForFinished(120000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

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
    QTemporaryDir second;
    copyFolder(home.path(), second.path());

    const QovRun run = runQov({"--home", second.path(), "import", file});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();

    QStringList expected;
    ImportCallbacks callbacks;
    callbacks.log = [&expected](const QString &line) { expected << line; };
    ImportaQuestionario(*db, file, callbacks);
    EXPECT_EQ(run.out, expected.join('\n') + '\n');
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

} // namespace
