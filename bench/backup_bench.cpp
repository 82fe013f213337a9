// Whole `qov backup` and `qov restore` commands (process start included) on a
// data folder of 1 and of 10,000 companies, each company filled in all six
// tables (every column; 10 justifications, 5 complementary answers). Wall
// time per command is the benchmark's time; the child's CPU time and the
// archive's size are counters. Run on a quiet machine:
//   build/backup_bench --benchmark_counters_tabular=true
#include "build_paths.h"

#include "base/settings.h"
#include "data/data_folder.h"
#include "data/schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

using namespace qov;

namespace
{

const QString kRoot = "12345678";

// The column's name decides first, because the key columns need values that tell rows and
// companies apart; the remaining columns get a value by type.
QVariant value(const ColumnDef &c, int column, int row, const QString &empresa)
{
    if (c.name == "EMPRESA")
        return empresa;
    if (c.name == "ANOPESQ")
        return "2024";
    // The row number keeps one company's rows distinct: the 10 rows of InfJust get the codes 100
    // to 109. ITEM does the same with three digits, 000, 001 and so on.
    if (c.name == "CODERRO")
        return QString::number(100 + row);
    if (c.name == "ITEM")
        return QString::number(row).rightJustified(3, '0');
    switch (c.type) {
    case ColumnType::Float:
        return 1000.0 + column * 7 + row;
    case ColumnType::Integer:
        return row;
    case ColumnType::Text:
        break;
    }
    // The text is cut to the column's declared size. For a column named RAZAO, row 0 and company
    // 12345678 it is "RAZAO 0 12345678"; a size of 5 would leave "RAZAO".
    return QString("%1 %2 %3").arg(c.name).arg(row).arg(empresa).left(c.size);
}

// `count` companies, the first one kRoot, every table filled.
void fillFolder(const QString &home, int count)
{
    Database db;
    db.setDirectory(home);
    db.setPassword(settings::tablePassword());
    prepareDataFolder(db, settings::referenceFolder());
    const QStringList tables = {"InfCad",  "InfEmp",     "InfReg",
                                "InfJust", "InfComplem", "InfReg_Imp"};
    for (const QString &t : tables) {
        const TableDef def = schema::tableFor(t);
        const int rows = t == "InfJust" ? 10 : t == "InfComplem" ? 5 : 1;
        QStringList cols, marks;
        for (int i = 0; i < def.columns.size(); ++i) {
            cols << def.columns[i].name;
            // Placeholders are numbered from 1 in column order, and setAt(i + 1) below relies on
            // the same numbering.
            marks << QString("?%1").arg(i + 1);
        }
        // One transaction per table covers the rows of all companies. With 10,000 companies
        // InfJust takes 100,000 inserts, and a commit for each of them would make the filling far
        // slower.
        db.beginTransaction({t});
        Statement st(db, "INSERT INTO " + t + " (" + cols.join(", ") + ") VALUES (" +
                             marks.join(", ") + ")");
        for (int n = 0; n < count; ++n) {
            // Company 0 is the one the commands back up and restore. The others run from 20000001
            // upwards, to 20009999 for 10,000 companies, so none of them repeats kRoot.
            const QString empresa = n == 0 ? kRoot : QString::number(20000000 + n);
            for (int r = 0; r < rows; ++r) {
                Params p;
                for (int i = 0; i < def.columns.size(); ++i)
                    p.setAt(i + 1, value(def.columns[i], i, r, empresa));
                st.bind(p);
                st.step();
                // The statement is prepared once per table; the reset makes it ready to run again
                // with the next row's values.
                st.reset();
            }
        }
        db.commit();
    }
}

// RUSAGE_CHILDREN adds up user and system time of the child processes that have ended and been
// waited for. It is a running total, so callers take it before and after a command and use the
// difference.
double childCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Runs qov on `home`; answers the wall time in seconds.
double runQov(const QString &home, const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QOV_HOME", home);
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.start(QStringLiteral(QOV_BINARY_DIR "/qov"), args);
    // -1 waits without a time limit, since a command on the large folder may outlast the default
    // of 30 seconds. The child must also have ended before its CPU time can appear in
    // childCpuSeconds.
    p.waitForFinished(-1);
    const double s = t.nsecsElapsed() / 1e9;
    if (p.exitCode() != 0)
        qFatal("qov %s failed: %s", qPrintable(args.join(' ')),
               p.readAllStandardError().constData());
    return s;
}

struct Folder {
    QTemporaryDir dir;
    QString home() const { return dir.filePath("db"); }
    QString out() const { return dir.filePath("out"); }
};

// Folders are built on the first request for a company count and kept until the process ends, so
// both benchmarks and their repetitions share them. The benchmarks call this before their timed
// loop, which keeps the filling out of the figures.
Folder &folderOf(int companies)
{
    static std::map<int, std::unique_ptr<Folder>> folders;
    auto &f = folders[companies];
    if (!f) {
        f = std::make_unique<Folder>();
        QDir().mkpath(f->out());
        fillFolder(f->home(), companies);
    }
    return *f;
}

void BM_BackupCommand(benchmark::State &state)
{
    Folder &f = folderOf(int(state.range(0)));
    double cpu = 0;
    for (auto _ : state) {
        const double before = childCpuSeconds();
        // The loop reports the time measured by runQov itself; this works together with
        // UseManualTime in the registration below.
        state.SetIterationTime(runQov(f.home(), {"backup", kRoot, "--dir", f.out(), "--yes"}));
        cpu += childCpuSeconds() - before;
    }
    // The CPU seconds of all iterations become milliseconds per command: 0.6 s over 3 iterations
    // gives 200.
    state.counters["child_cpu_ms"] = benchmark::Counter(cpu * 1000 / state.iterations());
    state.counters["archive_bytes"] =
        double(QFileInfo(QDir(f.out()).filePath("BkpQov24_" + kRoot + ".dat")).size());
}

void BM_RestoreCommand(benchmark::State &state)
{
    Folder &f = folderOf(int(state.range(0)));
    const QString file = QDir(f.out()).filePath("BkpQov24_" + kRoot + ".dat");
    // The archive exists already if the backup benchmark ran first on this folder. With a filter
    // that selects only the restore, it is made here, outside the timed loop.
    if (!QFileInfo::exists(file))
        runQov(f.home(), {"backup", kRoot, "--dir", f.out(), "--yes"});
    double cpu = 0;
    for (auto _ : state) {
        const double before = childCpuSeconds();
        state.SetIterationTime(runQov(f.home(), {"restore", file, "--yes"}));
        cpu += childCpuSeconds() - before;
    }
    state.counters["child_cpu_ms"] = benchmark::Counter(cpu * 1000 / state.iterations());
}

// Five repetitions of three iterations make 15 timed commands per folder size, of which only the
// aggregates, such as mean and median, are reported.
BENCHMARK(BM_BackupCommand)
    ->Arg(1)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_RestoreCommand)
    ->Arg(1)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
