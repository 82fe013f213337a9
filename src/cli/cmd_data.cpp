// qov commands on the data folder and the company rows.
#include "cli/cli.h"

#include "data/data_folder.h"
#include "data/settings.h"

namespace qov::cli {
namespace {

int runInit(Context &ctx)
{
    if (!ctx.args.isEmpty()) {
        ctx.err << "usage: qov init\n";
        return ExitUsage;
    }
    try {
        Database db;
        db.setDirectory(ctx.home);
        db.setPassword(settings::tablePassword());
        const QStringList filled = prepareDataFolder(db, settings::referenceFolder());
        ctx.out << "Pasta de dados: " << ctx.home << "\n";
        for (const QString &t : filled)
            ctx.out << "Tabela carregada: " << t << "\n";
    } catch (const DbError &e) {
        ctx.err << e.message() << "\n";
        return ExitRefused;
    }
    return ExitOk;
}

QOV_COMMAND("init", "init", runInit);

} // namespace
} // namespace qov::cli
