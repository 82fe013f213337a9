// A `qov import` killed at any moment leaves every company whole or absent,
// never half written, and never one the log called written missing.
#include "import_fixture.h"
#include "test_support.h"

#include "base/settings.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QThread>

#include <signal.h>

using namespace qov;
using namespace qov::test;

namespace
{

// Collects the roots in one table and checks on the way that each has a single row. A duplicate is
// reported and still added to the set, so the comparison between tables goes on.
QSet<QString> empresas(Database &db, const QString &table)
{
    QSet<QString> out;
    Statement st(db,
                 QStringLiteral("select EMPRESA, count(1) from %1 group by EMPRESA").arg(table));
    while (st.step()) {
        EXPECT_EQ(st.column(1).toInt(), 1)
            << table.toStdString() << " " << st.column(0).toString().toStdString();
        out.insert(st.column(0).toString());
    }
    return out;
}

} // namespace

TEST_F(DbTest, KilledImportLeavesEveryCompanyWholeOrAbsent)
{
    fillImportLayout(*db);
    fillReferenceFixture(*db);
    constexpr int kCompanies = 2000;
    QByteArray file;
    // Roots run from 20000000 to 20001999, so each line is a company of its own with 8 digits.
    for (int i = 0; i < kCompanies; ++i)
        file += goodCompany(QString::number(20000000 + i)).text().toUtf8() + "\r\n";
    const QString input = home.file("entrada.csv");
    writeFile(input, file);
    db->releaseAll();

    static const QRegularExpression gravados(
        QStringLiteral("Dados gravados para a empresa: (\\d+)"));
    int partial = 0;
    for (quint32 seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        QTemporaryDir run;
        // Each seed starts from its own copy of the prepared data, so no run sees what an earlier
        // one imported.
        for (const QString &f : QDir(home.path()).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(home.file(f), QDir(run.path()).filePath(f)));
        QProcess p;
        p.start(builtProgram("qov"), {"--home", run.path(), "import", input});
        ASSERT_TRUE(p.waitForStarted());
        // The wait is 100 to 3299 ms and is the same for a given seed. SIGKILL cannot be caught,
        // so the importer gets no chance to roll back or clean up.
        QThread::msleep(100 + QRandomGenerator(seed).bounded(3200));
        ::kill(pid_t(p.processId()), SIGKILL);
        p.waitForFinished(30000);
        const QString log = QString::fromUtf8(p.readAllStandardOutput());

        Database after;
        // Opens the files just as the killed process left them.
        after.setDirectory(run.path());
        after.setPassword(settings::tablePassword());
        after.connect();
        const QSet<QString> cad = empresas(after, "InfCad");
        EXPECT_EQ(empresas(after, "InfEmp"), cad);
        EXPECT_EQ(empresas(after, "InfReg"), cad);
        for (const char *t : {"InfCad", "InfEmp", "InfReg"})
            EXPECT_TRUE(after.verifyTable(t).isEmpty()) << t;
        auto it = gravados.globalMatch(log);
        while (it.hasNext()) {
            const QString root = it.next().captured(1);
            // Only this direction is checked: a kill between the commit and the log line can leave
            // a company stored but not logged.
            EXPECT_TRUE(cad.contains(root)) << "logged as written, missing: " << root.toStdString();
        }
        if (cad.size() > 0 && cad.size() < kCompanies)
            ++partial;
    }
    // The kills fell in the middle of the import, not only before or after it.
    EXPECT_GT(partial, 0);
}
