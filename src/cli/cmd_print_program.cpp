// qov print in the command line without Qt Gui: hands the command to the
// printing program (beside qov in a build, in <prefix>/libexec/qovaria2024
// when installed), which takes over this process.
#include "cli/cli.h"
#include "cli/print_command.h"

#include "base/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace qov::cli
{
namespace
{

QString printProgram()
{
    const QDir here(QCoreApplication::applicationDirPath());
    for (const QString &candidate :
         {here.filePath(kPrintProgramName),
          here.filePath(QStringLiteral("../libexec/qovaria2024/") + kPrintProgramName)}) {
        const QFileInfo info(candidate);
        if (info.isFile() && info.isExecutable())
            return QDir::cleanPath(info.absoluteFilePath());
    }
    return QString();
}

int runPrintProgram(Context &ctx)
{
    const QString program = printProgram();
    if (program.isEmpty()) {
        ctx.err << "Programa de impressão não encontrado: " << kPrintProgramName << "\n";
        return ExitRefused;
    }
    // The printing program lives elsewhere: it gets this command's data and
    // reference folders rather than finding its own from its location.
    qputenv("QOV_HOME", QFile::encodeName(ctx.home));
    qputenv("QOV_REFERENCE_DIR", QFile::encodeName(settings::referenceFolder()));

    QList<QByteArray> args{QFile::encodeName(program), QByteArrayLiteral("print")};
    for (const QString &a : ctx.args)
        args << QFile::encodeName(a);
    std::vector<char *> argv;
    for (QByteArray &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    ctx.out.flush();
    ctx.err.flush();
    execv(argv[0], argv.data());
    const int error = errno;
    ctx.err << "Não foi possível iniciar o programa de impressão: " << program << " ("
            << QString::fromLocal8Bit(std::strerror(error)) << ")\n";
    return ExitRefused;
}

QOV_COMMAND("print", kPrintCommandUsage, runPrintProgram);

} // namespace
} // namespace qov::cli
