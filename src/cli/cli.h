#pragma once
// The `qov` command line: each subsystem adds its commands to one registry.
#include "data/company_lock.h"

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>

namespace qov {
class Database;
}

namespace qov::cli {

// Exit codes of every command.
enum ExitCode { ExitOk = 0, ExitRefused = 1, ExitUsage = 2 };

struct Context {
    QString home;         // the data folder (--home or QOV_HOME)
    QStringList args;     // the command's own arguments
    QTextStream &out;     // UTF-8 standard output
    QTextStream &err;     // UTF-8 standard error
};

struct Command {
    QString name;
    QString usage; // one line, shown by `qov help`
    std::function<int(Context &)> run;
};

void registerCommand(const Command &command);

// Takes the company's lock as a writer for the command (waiting for another
// writer up to the busy timeout); a refusal is printed and answers false.
bool travaEmpresa(Context &ctx, CompanyLock &lock);

// Connects db to the command's data folder and checks that it holds the
// company table; a failure is printed and answers false.
bool conectaPastaDados(Database &db, Context &ctx);
const QVector<Command> &commands();

// A batch's local times read the zone once (see cmd_batch.cpp).
void zonaLidaUmaVez();

// Adds a command at start-up: QOV_COMMAND(name, "usage", function).
struct Registrar {
    Registrar(const QString &name, const QString &usage, std::function<int(Context &)> run)
    {
        registerCommand({name, usage, std::move(run)});
    }
};

} // namespace qov::cli

#define QOV_CLI_CAT2(a, b) a##b
#define QOV_CLI_CAT(a, b) QOV_CLI_CAT2(a, b)
#define QOV_COMMAND(name, usage, fn) \
    static const ::qov::cli::Registrar QOV_CLI_CAT(qov_cli_registrar_, __LINE__)(name, usage, fn)
