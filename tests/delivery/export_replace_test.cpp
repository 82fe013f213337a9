// A delivery file replaced by a new export is never lost: killed at any point
// of the export, the folder holds the old file or the new one, whole.
#include "company_rows.h"
#include "test_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>

using namespace qov;
using namespace qov::test;

TEST_F(DbTest, AKilledExportKeepsTheOlderDeliveryFileWhole)
{
    CompanyRows rows;
    rows.todosCapitulos = true;
    addCompany(*db, rows);
    db->releaseAll();
    QTemporaryDir dir;
    const QString file = dir.filePath("SPQOVXX2400-12345678000195.pck");
    const QStringList exportArgs = {"export", "12345678", "--dir", dir.path(), "--yes"};
    QString o, e;
    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(runQov(home.path(), exportArgs, &o, &e), 0) << e.toStdString();
    const qint64 duration = std::max<qint64>(clock.elapsed(), 20);
    const auto verified = [&] {
        QString vo, ve;
        return runQov(home.path(), {"verify", file}, &vo, &ve) == 0;
    };
    ASSERT_TRUE(verified());
    int killed = 0;
    for (int i = 0; i < 30; ++i) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QOV_HOME", home.path());
        p.setProcessEnvironment(env);
        p.start(builtProgram("qov"), exportArgs);
        ASSERT_TRUE(p.waitForStarted());
        QThread::msleep(ulong(duration * i / 30));
        if (p.state() != QProcess::NotRunning) {
            ::kill(pid_t(p.processId()), SIGKILL);
            ++killed;
        }
        p.waitForFinished(60000);
        EXPECT_TRUE(QFileInfo::exists(file)) << "killed after " << duration * i / 30 << " ms";
        EXPECT_TRUE(verified()) << "killed after " << duration * i / 30 << " ms";
    }
    EXPECT_GT(killed, 15);
    // The next export clears what the killed ones left in the user's folder.
    ASSERT_EQ(runQov(home.path(), exportArgs, &o, &e), 0) << e.toStdString();
    EXPECT_EQ(folderEntries(dir.path()), QStringList{QFileInfo(file).fileName()});
    EXPECT_EQ(QDir(home.path()).entryList({"G*"}, QDir::Files), QStringList());
}
