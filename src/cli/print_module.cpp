// qov print in the command line that starts without Qt Gui: loads the
// drawing module into this process before the application object exists
// (printing needs a GUI application) and hands the command to it.
#include "cli/print_command.h"

#include "base/settings.h"
#include "data/key_warmup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <dlfcn.h>
#include <unistd.h>

#include <clocale>
#include <cstring>
#include <memory>
#include <string>

namespace qov::cli
{
namespace
{

QovPrintRunFn g_run = nullptr;
QString g_loadError;
std::unique_ptr<KeyWarmup> g_keyWarmup;

// The data folder the command will open (--home, else the setting), known
// before the application object exists.
QString dataFolderOf(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--home") == 0 && i + 1 < argc)
            return QDir(QFile::decodeName(argv[i + 1])).absolutePath();
        if (std::strncmp(argv[i], "--home=", 7) == 0)
            return QDir(QFile::decodeName(argv[i] + 7)).absolutePath();
        if (std::strncmp(argv[i], "--", 2) != 0)
            break;
    }
    return settings::dataFolder();
}

// The folder of the running qov (no application object exists yet).
std::string programFolder()
{
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return std::string();
    path[n] = '\0';
    std::string s(path);
    const auto slash = s.rfind('/');
    return slash == std::string::npos ? std::string() : s.substr(0, slash);
}

int runPrint(Context &ctx)
{
    if (g_keyWarmup)
        g_keyWarmup->wait();
    if (!g_run) {
        ctx.err << "Módulo de impressão não disponível: " << kPrintModuleName;
        if (!g_loadError.isEmpty())
            ctx.err << " (" << g_loadError << ")";
        ctx.err << "\n";
        return ExitRefused;
    }
    return g_run(ctx);
}

QOV_COMMAND("print", kPrintCommandUsage, runPrint);

} // namespace

bool isPrintCommand(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--home") == 0) {
            ++i;
            continue;
        }
        if (std::strncmp(argv[i], "--", 2) == 0)
            continue;
        return std::strcmp(argv[i], "print") == 0;
    }
    return false;
}

QCoreApplication *createPrintApplication(int &argc, char **argv)
{
    // The application sets the user's locale when it starts; set here, before
    // the threads below, it does not change under them.
    std::setlocale(LC_ALL, "");
    // The folder's key is derived while the drawing code loads and starts.
    // The load holds the dynamic loader's lock throughout, which the warm-up
    // needs until its threads run: loading sooner would only make it wait.
    g_keyWarmup = std::make_unique<KeyWarmup>(dataFolderOf(argc, argv), settings::tablePassword());
    const std::string folder = programFolder();
    g_keyWarmup->waitUntilDeriving();
    void *module = nullptr;
    std::string tried;
    for (const std::string &candidate :
         {folder + "/" + kPrintModuleName, folder + "/../lib/qovaria2024/" + kPrintModuleName}) {
        if (access(candidate.c_str(), F_OK) != 0)
            continue;
        // Kept loaded until the process ends: the application it creates lives that long.
        module = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module)
            break;
        tried = dlerror();
    }
    if (!module) {
        g_loadError = tried.empty() ? QStringLiteral("não encontrado") : QString::fromLocal8Bit(tried.c_str());
        return nullptr;
    }
    auto application =
        reinterpret_cast<QovPrintApplicationFn>(dlsym(module, QOV_PRINT_APPLICATION_SYMBOL));
    auto run = reinterpret_cast<QovPrintRunFn>(dlsym(module, QOV_PRINT_RUN_SYMBOL));
    if (!application || !run) {
        g_loadError = QStringLiteral("módulo incompleto");
        return nullptr;
    }
    g_run = run;
    return application(argc, argv);
}

} // namespace qov::cli
