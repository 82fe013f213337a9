/*
 * Runs one qov command: it reads the options before the command name, settles the data folder,
 * looks the name up in the command table and returns the command's result as exit status. Commands
 * enter the table through registerCommand, and the usage text, the manual page and the lookup all
 * read it through commands(). The application object must exist before the arguments are read,
 * which is why the print command is recognised from the raw argv.
 */
#include "cli/cli.h"
#include "cli/manpage.h"
#include "cli/print_command.h"
#include "data/database.h"

#include "base/messages.h"
#include "base/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>

#include <cstdio>
#include <cstring>
#include <memory>

namespace qov::cli {

namespace {
// A static inside the function is built on the first call, so commands may register during static
// initialisation, whatever order the source files are initialised in.
QVector<Command> &registry()
{
    static QVector<Command> all;
    return all;
}
} // namespace

void registerCommand(const Command &command) { registry().append(command); }
const QVector<Command> &commands() { return registry(); }

} // namespace qov::cli

using namespace qov::cli;

static void printUsage(QTextStream &to)
{
    to << "usage: qov [--home DIR] COMMAND [ARGS...]\n";
    // Sorted in a copy, as commands() gives the table read-only.
    QVector<Command> sorted = commands();
    std::sort(sorted.begin(), sorted.end(),
              [](const Command &a, const Command &b) { return a.name < b.name; });
    for (const Command &c : sorted)
        to << "  qov " << c.usage << "\n";
    to.flush();
}


int main(int argc, char **argv)
{
    // Set before any thread of the command starts (printing starts some early).
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    std::unique_ptr<QCoreApplication> application;
    // Printing draws: its module brings the application it needs.
    if (isPrintCommand(argc, argv))
        application.reset(createPrintApplication(argc, argv));
    // A print run whose application could not be created gets a plain one, so that its command
    // still runs and can give the reason.
    if (!application)
        application = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication &app = *application;
    QTextStream out(stdout);
    QTextStream err(stderr);
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);

    QStringList args = app.arguments().mid(1);
    QString home;
    // Stops at the first argument without two hyphens; options after the command name are left for
    // the command.
    while (!args.isEmpty() && args.first().startsWith("--")) {
        const QString opt = args.takeFirst();
        if (opt == "--home" && !args.isEmpty()) {
            home = args.takeFirst();
        } else if (opt.startsWith("--home=")) {
            home = opt.mid(7);
        } else if (opt == "--help") {
            printUsage(out);
            return ExitOk;
        } else {
            err << "qov: unknown option " << opt << "\n";
            printUsage(err);
            return ExitUsage;
        }
    }
    if (args.isEmpty()) {
        printUsage(err);
        return ExitUsage;
    }
    // Must come before dataFolder() below, whose answer replaces home in either case.
    if (!home.isEmpty())
        qputenv("QOV_HOME", QDir(home).absolutePath().toLocal8Bit());
    home = qov::settings::dataFolder();

    const QString name = args.takeFirst();
    if (name == "help") {
        if (args == QStringList{QStringLiteral("--man")}) {
            writeManPage(out, commands());
            return ExitOk;
        }
        printUsage(out);
        return ExitOk;
    }
    for (const Command &c : commands()) {
        if (c.name == name) {
            qov::ConsoleMessages console;
            qov::ScopedMessages scope(&console);
            Context ctx{home, args, out, err};
            // A command that waits for another run's work copies says so.
            qov::WorkCopiesLock::setWaitNotice([&err](const QString &text) {
                err << text << "\n";
                err.flush();
            });
            const int rc = c.run(ctx);
            // The notice holds a reference to err, a local of main, so it is removed before err
            // goes away.
            qov::WorkCopiesLock::setWaitNotice({});
            out.flush();
            // Benchmarks ask how many keys the command derived.
            if (qEnvironmentVariableIsSet("QOV_KEY_DERIVATIONS"))
                err << "key derivations: " << qov::Database::keyDerivationCount() << "\n";
            err.flush();
            return rc;
        }
    }
    err << "qov: unknown command " << name << "\n";
    printUsage(err);
    return ExitUsage;
}
