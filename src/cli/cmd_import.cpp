// qov import: the questionnaire import from a ";"-separated file, its log on
// standard output line by line as the log window shows it.
#include "cli/cli.h"

#include "base/settings.h"
#include "import/importa_questionario.h"

namespace qov::cli
{
namespace
{

int runImport(Context &ctx)
{
    if (ctx.args.size() != 1) {
        ctx.err << "usage: qov import FILE\n";
        return ExitUsage;
    }
    const QString fileName = ctx.args.first();
    try {
        Database db;
        db.setDirectory(ctx.home);
        db.setPassword(settings::tablePassword());
        db.connect();
        ImportCallbacks callbacks;
        callbacks.log = [&ctx](const QString &line) { ctx.out << line << '\n'; };
        // The log reaches the terminal (or a pipe) as the import goes.
        callbacks.progress = [&ctx](qint64, qint64) { ctx.out.flush(); };
        const ImportResult result = ImportaQuestionario(db, fileName, callbacks);
        ctx.out.flush();
        if (!result.opened) {
            ctx.err << "Não foi possível abrir o arquivo " << fileName << ": " << result.error
                    << "\n";
            return ExitRefused;
        }
        // Nothing written because the data folder failed (not because of the
        // file's contents): the run did not do its work.
        if (result.importadas == 0 && result.falhas > 0) {
            ctx.err << "Nenhuma empresa foi gravada: falha ao gravar na pasta de dados.\n";
            return ExitRefused;
        }
    } catch (const DbError &e) {
        ctx.err << e.message() << "\n";
        return ExitRefused;
    }
    return ExitOk;
}

QOV_COMMAND("import", "import FILE", runImport);

} // namespace
} // namespace qov::cli
