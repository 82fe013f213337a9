// The table files keep the SQLCipher 3 format whatever engine writes them:
// a data folder of an earlier build opens unchanged, and every file the
// program writes opens in Debian's sqlcipher 3 shell with the password.
#include "build_paths.h"
#include "test_support.h"

#include "base/settings.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace qov;
using namespace qov::test;

namespace
{

// What the sqlcipher shell prints for `sql` on a file opened with `password`.
QString shell(const QString &file, const QByteArray &password, const QByteArray &sql)
{
    // A missing shell counts as a failure, not a skip. The empty string returned then also fails
    // the caller's own comparison, since each caller expects some text.
    const QString program = QStandardPaths::findExecutable("sqlcipher");
    if (program.isEmpty()) {
        ADD_FAILURE() << "the sqlcipher shell is missing (scripts/install-deps installs it)";
        return QString();
    }
    QProcess p;
    p.start(program, {file});
    // The key has to be given before the query, because SQLCipher needs it to read the first page.
    // A quote in the password is doubled to stay inside the SQL literal: a'b is sent as 'a''b'.
    p.write("PRAGMA key = '" + QByteArray(password).replace('\'', "''") + "';\n" + sql + "\n");
    // This gives the shell its end of input; without it the shell would wait for more statements
    // until the timeout below.
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(60000));
    // Error text is joined to the output so that a test can look for a refusal in the same string
    // as a result.
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
}

// Folder and password are set before connecting. The caller keeps ownership; the reference
// returned is the object passed in.
Database &connected(Database &db, const QString &folder)
{
    db.setDirectory(folder);
    db.setPassword(settings::tablePassword());
    db.connect();
    return db;
}

TEST(TableFormat, TheEngineIsTheOneBuiltIn)
{
    QTemporaryDir folder;
    Database db;
    connected(db, folder.path());
    // Another SQLite library picked up in place of the built-in one would show here as a different
    // version.
    EXPECT_EQ(db.scalar("SELECT sqlite_version()").toString(), "3.42.0");
    EXPECT_TRUE(db.scalar("PRAGMA cipher_version").toString().startsWith("4.5.5"));
}

TEST(TableFormat, ADataFolderOfTheEarlierBuildOpensAndStaysReadableByTheOldShell)
{
    // InfCad and InfEmp as `qov init`, `register 12345678000195` and `set`
    // left them with the build on Debian's SQLCipher 3.4.1.
    QTemporaryDir folder;
    // The fixture is copied because the test writes to the tables, and the source tree must stay
    // as it is.
    const QDir fixture(QStringLiteral(QOV_SOURCE_DIR) + "/tests/data/sqlcipher3");
    for (const QString &f : fixture.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(fixture.filePath(f), QDir(folder.path()).filePath(f)));
    {
        // The inner scope destroys this connection before the shell opens the same files.
        Database db;
        connected(db, folder.path());
        EXPECT_EQ(db.scalar("SELECT RAZAO FROM InfCad WHERE EMPRESA = '12345678'").toString(),
                  QStringLiteral("Serviços Gerais Ltda"));
        EXPECT_EQ(db.scalar("SELECT V0022 FROM InfEmp WHERE EMPRESA = '12345678'").toDouble(),
                  1500.0);
        // One changed row and one new row, so the old shell has to read both kinds of write.
        db.execute("UPDATE InfCad SET NFANTEMP = 'Nova' WHERE EMPRESA = '12345678'");
        db.execute("INSERT INTO InfEmp (ANOPESQ, EMPRESA, V0001) VALUES ('2024', '87654321', 9)");
    }
    const QByteArray password = settings::tablePassword();
    const QString cad = QDir(folder.path()).filePath("InfCad.dat");
    const QString emp = QDir(folder.path()).filePath("InfEmp.dat");
    EXPECT_EQ(shell(cad, password, "SELECT RAZAO, NFANTEMP FROM InfCad;"),
              QStringLiteral("Serviços Gerais Ltda|Nova"));
    // The 3.0 was already in the fixture; the 9.0 is the row inserted above.
    EXPECT_EQ(shell(emp, password, "SELECT EMPRESA, V0001 FROM InfEmp ORDER BY EMPRESA;"),
              "12345678|3.0\n87654321|9.0");
    // SQLCipher 3 uses pages of 1024 bytes by default and version 4 uses 4096, so this shows that
    // the writes did not convert the file.
    EXPECT_EQ(shell(cad, password, "PRAGMA page_size;"), "1024");
}

TEST(TableFormat, NewTableFilesOpenInTheOldShellWithThePasswordOnly)
{
    QTemporaryDir folder;
    {
        Database db;
        connected(db, folder.path());
        db.createMissingTables();
        db.execute("INSERT INTO InfJust (ANOPESQ, EMPRESA, CODERRO, JUSTERRO) VALUES "
                   "('2024', '12345678', '297', 'Demissões no semestre')");
    }
    const QString file = QDir(folder.path()).filePath("InfJust.dat");
    const QByteArray password = settings::tablePassword();
    EXPECT_EQ(shell(file, password, "SELECT EMPRESA, CODERRO, JUSTERRO FROM InfJust;"),
              QStringLiteral("12345678|297|Demissões no semestre"));
    EXPECT_TRUE(shell(file, password + "x", "SELECT count(*) FROM InfJust;")
                    .contains("file is encrypted or is not a database"));
    // A plain SQLite file begins with this text; an encrypted one has its salt there.
    EXPECT_FALSE(readAll(file).startsWith("SQLite format 3"));
}

} // namespace
