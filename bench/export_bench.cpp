// The delivery-file export as the user runs it: the whole `qov export`
// command for one full company (every chapter filled, 30 justifications), and
// `qov export --all` over many companies (companies/s and the command's peak
// memory, which must not grow with the number of companies).
//
// Usage: export_bench [--dir FOLDER] [--runs 15] [--companies 1000]
// The folder decides what a commit costs: on tmpfs (/dev/shm) the figures show
// the program's work, on a disk they include the flushes. Elapsed and CPU time
// are both shown; on a shared machine the CPU time is the steadier.
#include "../tests/delivery/company_rows.h"

#include "base/messages.h"
#include "base/settings.h"
#include "build_paths.h"
#include "delivery/grava_questionario.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <vector>

extern char **environ;

using namespace qov;

namespace
{

struct Run {
    double elapsedMs = 0;
    double cpuMs = 0;
    long peakKb = 0;
    int exitCode = -1;
};

// Runs `qov` with the arguments and answers its time and peak memory.
Run runQov(const QString &home, const QStringList &args)
{
    QStringList all = QStringList{QStringLiteral(QOV_BINARY_DIR "/qov"), "--home", home} + args;
    std::vector<QByteArray> bytes;
    for (const QString &a : all)
        bytes.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    Run run;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        return run;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.elapsedMs = timer.nsecsElapsed() / 1e6;
    run.cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    run.peakKb = usage.ru_maxrss;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The export of one company inside this process, whose table keys are derived
// after the first run: the export's own work, without the start of a process.
std::pair<double, double> inProcess(const QString &home, const QString &out, const QString &empresa,
                                    int runs)
{
    Database db;
    db.setDirectory(home);
    db.setPassword(settings::tablePassword());
    db.connect();
    RecordingMessages quiet; // answers Yes to the overwrite question
    ScopedMessages scope(&quiet);
    std::vector<double> elapsed, cpu;
    for (int i = 0; i <= runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = processCpuMs();
        ExportaQuestionario exportacao(db);
        const LinhaCadastro cad = leLinhaCadastro(db, empresa);
        if (!exportacao.GravaQuestionario(cad, [&out] { return out; }))
            std::fprintf(stderr, "export failed: %s\n", qPrintable(quiet.texts().join(" | ")));
        if (i > 0) {
            elapsed.push_back(timer.nsecsElapsed() / 1e6);
            cpu.push_back(processCpuMs() - cpuStart);
        }
    }
    return {median(elapsed), median(cpu)};
}

// A data folder with `count` companies filled in every chapter.
void fill(const QString &home, int count, int justifications)
{
    Database db;
    db.setDirectory(home);
    db.setPassword(settings::tablePassword());
    db.connect();
    db.createMissingTables();
    db.beginTransaction(TabelasQuestionario());
    for (int i = 0; i < count; ++i) {
        test::CompanyRows c;
        c.empresa = QString::number(10000000 + i);
        c.razao = QStringLiteral("Empresa de Serviços %1 Ltda").arg(i);
        c.justificativas = justifications;
        c.todosCapitulos = true;
        test::addCompany(db, c);
    }
    db.commit();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString base = QDir::tempPath();
    int runs = 15;
    int companies = 1000;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--dir")
            base = args[i + 1];
        else if (args[i] == "--runs")
            runs = args[i + 1].toInt();
        else if (args[i] == "--companies")
            companies = args[i + 1].toInt();
    }

    // One full company beside a second one, exported again and again.
    {
        QTemporaryDir home(base + "/qov-export-XXXXXX");
        QTemporaryDir out(base + "/qov-out-XXXXXX");
        fill(home.path(), 2, 30);
        std::vector<double> elapsed, cpu;
        for (int i = 0; i < runs; ++i) {
            const Run r = runQov(home.path(), {"export", "10000000", "--dir", out.path(), "--yes"});
            if (r.exitCode != 0) {
                std::fprintf(stderr, "qov export failed (%d)\n", r.exitCode);
                return 1;
            }
            elapsed.push_back(r.elapsedMs);
            cpu.push_back(r.cpuMs);
        }
        std::printf("qov export, one full company (30 justifications), %d runs: median %.1f ms "
                    "elapsed, %.1f ms CPU\n",
                    runs, median(elapsed), median(cpu));

        const auto [ms, cpuMs] = inProcess(home.path(), out.path(), "10000000", runs);
        std::printf("the same export in one process (keys derived), %d runs: median %.1f ms "
                    "elapsed, %.1f ms CPU\n",
                    runs, ms, cpuMs);
        std::fflush(stdout);
    }

    // Every company of a folder, for a small and a large folder: memory stays flat.
    for (int count : {companies / 10, companies}) {
        QTemporaryDir home(base + "/qov-export-XXXXXX");
        QTemporaryDir out(base + "/qov-out-XXXXXX");
        fill(home.path(), count, 3);
        const auto [ms, cpuMs] = inProcess(home.path(), out.path(), "10000000", 3);
        std::printf("one export in a folder of %d companies, in one process: median %.1f ms "
                    "elapsed, %.1f ms CPU\n",
                    count, ms, cpuMs);
        QFile::remove(QDir(out.path()).filePath("SPQOVXX2400-10000000000195.pck"));
        const Run r = runQov(home.path(), {"export", "--all", "--dir", out.path()});
        const int written = QDir(out.path()).entryList({"*.pck"}, QDir::Files).size();
        std::printf("qov export --all, %d companies: exit %d, %d files, %.1f s elapsed "
                    "(%.1f companies/s), %.1f s CPU, peak RSS %.1f MB\n",
                    count, r.exitCode, written, r.elapsedMs / 1e3, count / (r.elapsedMs / 1e3),
                    r.cpuMs / 1e3, r.peakKb / 1024.0);
        std::fflush(stdout);
    }
    return 0;
}
