/*
 * Checks the parts of the program's shell that need no window: clearing work files, sorting error
 * codes, working out memory figures and finding and starting a calculator. Most of the calls take
 * their folder, texts or search path as arguments, so the tests feed them temporary folders and
 * fixed strings. The exceptions are the reading of the running system's memory and the start of
 * the calculator, which goes by the PATH of the test process. That last test therefore changes
 * PATH and has to put it back.
 */
#include "test_support.h"

#include "app/calculator.h"
#include "app/memory_status.h"
#include "app/work_files.h"
#include "base/error_focus.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

using namespace qov;

namespace {
// Creates a one-byte file. A failed ASSERT leaves just this helper, not the calling test, which
// goes on without the file.
void touch(const QString &path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}
} // namespace

TEST(WorkFiles, DeletesExactlyTheListedFilesAndSkipsMissingOnes)
{
    QTemporaryDir dir;
    const QStringList listed = arquivosTrabalho();
    ASSERT_EQ(listed.size(), 16);
    EXPECT_TRUE(listed.contains("GInfJust.idx"));
    EXPECT_TRUE(listed.contains("BkpRstInfReg.dat"));

    // Every other listed file exists; the rest are missing.
    QStringList present;
    // Steps over every second name, indexes 0 to 14, so eight files exist and eight are missing.
    // present keeps the order of the list.
    for (int i = 0; i < listed.size(); i += 2) {
        touch(dir.filePath(listed[i]));
        present << listed[i];
    }
    // Look-alikes that must stay: the company tables, the restore copies of
    // InfReg_Imp and InfComplem, repair copies of the work tables.
    const QStringList keep = {
        "InfCad.dat",           "InfCad.idx",           "BkpRstInfReg_Imp.dat",
        "BkpRstInfReg_Imp.idx", "BkpRstInfComplem.dat", "BkpRstInfComplem.idx",
        "GInfCad.dbk",          "GInfCad.ibk",          "GInfCadX.dat"};
    for (const QString &k : keep)
        touch(dir.filePath(k));

    const QStringList removed = removeArquivosTrabalho(dir.path());
    // The return value holds bare file names in list order and leaves out those that were not
    // there.
    EXPECT_EQ(removed, present);
    for (const QString &f : listed)
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(f))) << f.toStdString();
    for (const QString &k : keep)
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(k))) << k.toStdString();

    // A second run finds nothing and is no error.
    EXPECT_TRUE(removeArquivosTrabalho(dir.path()).isEmpty());
}

TEST(ErrorFocus, ComplementaryCodes)
{
    // Neighbours differ, for example 323 and 326 are true while 324 and 325 are false, so a simple
    // range test would not do. Text that is no number, and empty text, give false.
    const struct {
        const char *code;
        bool complementar;
    } cases[] = {{"316", true},  {"323", true},  {"324", false}, {"325", false},
                 {"326", true},  {"327", true},  {"328", false}, {"329", true},
                 {"332", true},  {"333", false}, {"336", true},  {"337", true},
                 {"338", false}, {"341", true},  {"315", false}, {"Nen", false}, {"", false}};
    for (const auto &c : cases)
        EXPECT_EQ(ehErroComplementar(c.code), c.complementar) << c.code;
}

TEST(MemoryStatus, ParsesTheProcFilesAndFormatsInPortuguese)
{
    // The committed 5127156 kB are exactly half of the limit of 10254312 kB, hence the 50 percent
    // free expected below.
    const QString meminfo = "MemTotal:       16314332 kB\n"
                            "MemFree:         1234567 kB\n"
                            "SwapTotal:       2097148 kB\n"
                            "CommitLimit:    10254312 kB\n"
                            "Committed_AS:    5127156 kB\n";
    // With 524288 kB in use, more than 99 percent free means that the address space is taken as
    // larger than about 52 million kB.
    const QString status = "Name:\tqovinf\nVmPeak:\t  600000 kB\nVmSize:\t  524288 kB\n";
    const MemoryStatus m = parseMemoryStatus(meminfo, status);
    EXPECT_EQ(m.totalPhysicalKb, 16314332);
    EXPECT_NEAR(m.pageFileFreePercent, 50.0, 0.01);
    EXPECT_GT(m.virtualFreePercent, 99.0);
    EXPECT_LT(m.virtualFreePercent, 100.0);
    EXPECT_EQ(formatKb(m.totalPhysicalKb), "16.314.332 KB");
    EXPECT_EQ(formatPercent(m.pageFileFreePercent), "50 %");

    // Over-committed memory and missing lines never give nonsense.
    const MemoryStatus over =
        parseMemoryStatus("CommitLimit: 100 kB\nCommitted_AS: 250 kB\n", QString());
    EXPECT_EQ(over.totalPhysicalKb, 0);
    EXPECT_EQ(over.pageFileFreePercent, 0.0);
    EXPECT_EQ(over.virtualFreePercent, 100.0);

    // The running system answers real figures.
    EXPECT_GT(readMemoryStatus().totalPhysicalKb, 0);
}

TEST(Calculator, FindsTheFirstKnownCalculatorOnThePath)
{
    QTemporaryDir a, b;
    // touch alone leaves the file without the execute permission, and the search goes by that
    // permission.
    auto executable = [](const QString &path) {
        touch(path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    EXPECT_TRUE(localizaCalculadora({}).isEmpty());
    EXPECT_TRUE(localizaCalculadora({a.path(), b.path()}).isEmpty());
    touch(a.filePath("xcalc")); // not executable: not a program
    EXPECT_TRUE(localizaCalculadora({a.path()}).isEmpty());
    executable(a.filePath("xcalc"));
    executable(b.filePath("galculator"));
    // galculator comes before xcalc in the list, wherever it lies on the path.
    EXPECT_EQ(localizaCalculadora({a.path(), b.path()}), b.filePath("galculator"));
    // The path now starts with the folder that holds galculator, yet gnome-calculator wins, so it
    // ranks before galculator in the list of known names.
    executable(a.filePath("gnome-calculator"));
    EXPECT_EQ(localizaCalculadora({b.path(), a.path()}), a.filePath("gnome-calculator"));
}

TEST(Calculator, StartsTheProgramFoundOrSaysWhyNot)
{
    QTemporaryDir dir;
    const QByteArray oldPath = qgetenv("PATH");
    const QString marker = dir.filePath("started");
    const QString script = dir.filePath("kcalc");
    {
        // The block closes the file before it is run: the text must be on disk, and Linux refuses
        // to execute a file still open for writing. The script writes its argument count to the
        // marker and needs nothing from PATH, as echo is built into the shell.
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("#!/bin/sh\necho \"$#\" > '%1'\n").arg(marker).toUtf8());
    }
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // An empty PATH and a PATH whose folder holds no calculator are told apart by different
    // results.
    qputenv("PATH", "");
    EXPECT_EQ(iniciaCalculadora(), ResultadoCalculadora::SemCaminho);
    QTemporaryDir empty;
    qputenv("PATH", empty.path().toLocal8Bit());
    EXPECT_EQ(iniciaCalculadora(), ResultadoCalculadora::NaoEncontrada);
    qputenv("PATH", (empty.path() + ":" + dir.path()).toLocal8Bit());
    QString programa;
    EXPECT_EQ(iniciaCalculadora(&programa), ResultadoCalculadora::Iniciada);
    // Between the first change of PATH and this line there are no ASSERTs, so a failed check
    // cannot leave the test early with the wrong PATH.
    qputenv("PATH", oldPath);
    EXPECT_EQ(programa, script);
    // The detached process ran without arguments.
    for (int i = 0; i < 250 && QFileInfo(marker).size() == 0; ++i)
        QThread::msleep(20);
    QFile m(marker);
    ASSERT_TRUE(m.open(QIODevice::ReadOnly));
    EXPECT_EQ(m.readAll().trimmed(), "0");
}
