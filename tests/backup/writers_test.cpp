// Restores, previous-year imports and backups beside the desktop program,
// beside one another and killed halfway: the company lock holds, each run
// works on its own copies, and nothing stays behind.
#include "backup_fixture.h"

#include "data/company_lock.h"
#include "data/dmquestionario.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>

using namespace qov;
using namespace qov::test;

namespace
{

const QString kA = "12345678";
const QString kB = "87654321";

// Both companies start with a RAZAO of "Antes ...", while a restored backup file brings "Empresa "
// plus the key, so this one field tells whether a restore has taken effect.
class WritersTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        fillCompany(*db, kA, "2024", QString(), "Antes A");
        fillCompany(*db, kB, "2024", QString(), "Antes B");
        db->releaseAll();
    }
    QString razao(const QString &root)
    {
        // The value is turned into a QString of its own before releaseAll, so nothing read here
        // depends on the connection afterwards.
        const QString r =
            db->scalar("SELECT RAZAO FROM InfCad WHERE EMPRESA = :e", {{"e", root}}).toString();
        db->releaseAll();
        return r;
    }
    void setRazao(const QString &root, const QString &value)
    {
        db->execute("UPDATE InfCad SET RAZAO = :r WHERE EMPRESA = :e", {{"r", value}, {"e", root}});
        db->releaseAll();
    }
    // The caller owns the returned process and must wait for it and delete it. QOV_HOME points the
    // child at this test's data folder. A failed start is only recorded, and the pointer still
    // comes back.
    QProcess *start(const QStringList &args)
    {
        auto *p = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QOV_HOME", home.path());
        p->setProcessEnvironment(env);
        p->start(builtProgram("qov"), args);
        EXPECT_TRUE(p->waitForStarted());
        return p;
    }
    // Entries of the data folder that no run may leave: work copies, their
    // dumps, extraction and work folders, orphan journals.
    QString leftovers()
    {
        // This test process's own work folder is in use, not left over.
        const QString own = QFileInfo(privateWorkFolder(home.path())).fileName();
        QStringList out;
        for (const QString &f : folderEntries(home.path()))
            if ((f.contains("BkpRst", Qt::CaseInsensitive) || f.startsWith("GInf") ||
                 f.endsWith(".json") || f.startsWith(".extracao") || f.startsWith(".trabalho") ||
                 f.contains("-mj") || f.endsWith("-journal")) &&
                !f.startsWith(own))
                out << f;
        // Joining the names makes an empty string mean that nothing was left, and a failed
        // comparison prints the names that were.
        return out.join(' ');
    }
    // Backup files live outside the data folder, so leftovers(), which lists only home, does not
    // count them.
    QTemporaryDir files;
};

TEST_F(WritersTest, EveryWriterRefusesACompanyOpenInTheProgram)
{
    const QString restoreFile = makeBackupFile(files.path(), "BkpQov24_a.dat", "2024", {kA});
    const QString previousFile = makeBackupFile(files.path(), "BkpQov23_a.dat", "2023", {kA});
    const QString before = dumpAll(*db, kA);
    db->releaseAll();
    const QStringList commands[] = {
        {"restore", restoreFile, "--yes"},
        {"import-previous", previousFile, kA, "--yes"},
        {"set", kA, "RAZAO=Outra"},
    };
    {
        TDmquestionario desktop;
        // The lock is switched on before start and abreEmpresa, so the company is already held
        // when the commands below run.
        desktop.setHoldsCompanyLock(true);
        desktop.start(home.path());
        ASSERT_TRUE(desktop.abreEmpresa(kA));
        desktop.DbQov.releaseAll();
        for (const QStringList &args : commands) {
            SCOPED_TRACE(args.join(' ').toStdString());
            QString o, e;
            // A refusal has three parts: exit code 1, the lock's own text on standard error, and a
            // full dump equal to the one taken before, which proves that no row changed.
            EXPECT_EQ(runQov(home.path(), args, &o, &e), 1) << o.toStdString();
            EXPECT_TRUE(e.contains(CompanyLock::textoAbertaNoPrograma(kA))) << e.toStdString();
            EXPECT_EQ(dumpAll(*db, kA), before);
            db->releaseAll();
        }
        // The window's save still finds its rows.
        desktop.QryCad->setValue("RAZAO", "Na janela");
        EXPECT_TRUE(desktop.GravaDataSet(desktop.QryCad));
        desktop.fechaEmpresa();
    }
    EXPECT_EQ(razao(kA), "Na janela");
    QString o, e;
    // The same restore command that was refused above now succeeds. The refusal therefore came
    // from the open company and not from the file or the arguments.
    EXPECT_EQ(runQov(home.path(), commands[0], &o, &e), 0) << e.toStdString();
    EXPECT_EQ(razao(kA), "Empresa " + kA);
    EXPECT_EQ(leftovers().toStdString(), "");
}

TEST_F(WritersTest, ConcurrentRestoresOfTwoCompaniesEachRestoreTheirOwn)
{
    const QString fileA = makeBackupFile(files.path(), "BkpQov24_" + kA + ".dat", "2024", {kA});
    const QString fileB = makeBackupFile(files.path(), "BkpQov24_" + kB + ".dat", "2024", {kB});
    for (int round = 1; round <= 10; ++round) {
        SCOPED_TRACE(round);
        // Both names are reset each round, since the value restored in the round before would
        // otherwise satisfy the checks even if this round's restore did nothing.
        setRazao(kA, "Antes A");
        setRazao(kB, "Antes B");
        // Both processes are started before either is waited for; waiting in between would run
        // them one after the other and test no overlap.
        QProcess *a = start({"restore", fileA, "--yes"});
        QProcess *b = start({"restore", fileB, "--yes"});
        for (QProcess *p : {a, b}) {
            ASSERT_TRUE(p->waitForFinished(60000));
            EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
            delete p;
        }
        EXPECT_EQ(razao(kA), "Empresa " + kA);
        EXPECT_EQ(razao(kB), "Empresa " + kB);
    }
    EXPECT_EQ(leftovers().toStdString(), "");
}

// Kills a command at growing delays over its whole run, then lets one run
// finish; answers the number of runs killed before their end.
int killAlong(WritersTest &, const std::function<QProcess *()> &start, const QString &label,
              const std::function<void()> &afterEachKill)
{
    QElapsedTimer clock;
    clock.start();
    QProcess *whole = start();
    EXPECT_TRUE(whole->waitForFinished(60000));
    // The unhindered run sets the time scale for the kills. The floor of 20 ms keeps the delays
    // growing even for a very quick command: the last one is then 20 * 23 / 24 = 19 ms.
    const qint64 duration = std::max<qint64>(clock.elapsed(), 20);
    EXPECT_EQ(whole->exitCode(), 0) << label.toStdString()
                                    << whole->readAllStandardError().toStdString();
    delete whole;
    afterEachKill();
    int killed = 0;
    for (int i = 0; i < 24; ++i) {
        QProcess *p = start();
        // Delays go from 0 to 23/24 of the measured time. For a run of 240 ms they are 0, 10, 20
        // and so on up to 230 ms.
        QThread::msleep(ulong(duration * i / 24));
        // SIGKILL cannot be caught, so the program gets no chance to tidy up and whatever it had
        // on disk stays for a later run.
        if (p->state() != QProcess::NotRunning) {
            ::kill(pid_t(p->processId()), SIGKILL);
            ++killed;
        }
        // The process must be gone before afterEachKill looks at the data, or the check would race
        // with a run still writing.
        p->waitForFinished(60000);
        delete p;
        afterEachKill();
    }
    return killed;
}

TEST_F(WritersTest, KilledRestoresAndImportsLeaveNothingBehindOnceOneRunEnds)
{
    const QString restoreFile = makeBackupFile(files.path(), "BkpQov24_a.dat", "2024", {kA});
    const QString previousFile = makeBackupFile(files.path(), "BkpQov23_b.dat", "2023", {kB});
    const auto whole = [this](const QString &root, const QString &expected) {
        // The company is either as it was or as the file has it, never a mix.
        const QString r = razao(root);
        EXPECT_TRUE(r == expected || r.startsWith("Antes") || r == "Empresa " + root)
            << r.toStdString();
    };
    int killed = killAlong(
        *this, [this, &restoreFile] { return start({"restore", restoreFile, "--yes"}); },
        "restore", [&] { whole(kA, "Empresa " + kA); });
    killed += killAlong(
        *this,
        [this, &previousFile] { return start({"import-previous", previousFile, kB, "--yes"}); },
        "import-previous", [&] { whole(kB, "Empresa " + kB); });
    // There are 24 attempts for each command, 48 in all. Without this floor the test could pass on
    // a machine where hardly a run was interrupted.
    EXPECT_GT(killed, 10);
    // One run that ends removes what the killed ones left, and no plain-text
    // copy of the company stays anywhere in the data folder.
    QString o, e;
    // Each command gets a finishing run and a check of its own, so a restore that tidies up cannot
    // hide an import that does not.
    ASSERT_EQ(runQov(home.path(), {"restore", restoreFile, "--yes"}, &o, &e), 0) << e.toStdString();
    EXPECT_EQ(leftovers().toStdString(), "");
    ASSERT_EQ(runQov(home.path(), {"import-previous", previousFile, kB, "--yes"}, &o, &e), 0)
        << e.toStdString();
    EXPECT_EQ(leftovers().toStdString(), "");
}

TEST_F(WritersTest, KilledBackupsLeaveNoTemporaryOnceOneRunEnds)
{
    const auto temporaries = [this] {
        QStringList out;
        for (const QString &folder : {files.path(), home.file("TMP")})
            for (const QString &f : folderEntries(folder))
                if (f != "BkpQov24_" + kA + ".dat")
                    out << f;
        // With nothing left the joined text is a single blank, which trimmed() turns into the
        // empty string that the test compares with.
        return (out.join(' ') + ' ' + leftovers()).trimmed();
    };
    const QString target = QDir(files.path()).filePath("BkpQov24_" + kA + ".dat");
    // No file at the target passes, but one that exists must have contents: a killed backup may
    // not leave an empty file under the final name.
    const auto intact = [&] {
        if (QFileInfo::exists(target))
            EXPECT_GT(QFileInfo(target).size(), 0);
    };
    const int killed = killAlong(
        *this, [this] { return start({"backup", kA, "--dir", files.path(), "--yes"}); }, "backup",
        intact);
    EXPECT_GT(killed, 5);
    QString o, e;
    ASSERT_EQ(runQov(home.path(), {"backup", kA, "--dir", files.path(), "--yes"}, &o, &e), 0)
        << e.toStdString();
    EXPECT_EQ(temporaries().toStdString(), "");
}

} // namespace
