// Fuzz target of the questionnaire import: the input is the import file, read
// line by line, split into its fields and checked against the layout and the
// reference tables of a data folder made once per process. Every company it
// writes is deleted again after each input, so that the next input starts
// from the same empty company tables.
#include "fuzz_support.h"

#include "base/settings.h"
#include "build_paths.h"
#include "data/data_folder.h"
#include "data/database.h"
#include "import/importa_questionario.h"

#include <QDir>

#include <memory>

using namespace qov;
using namespace qov::fuzz;

namespace
{

std::unique_ptr<Database> &database()
{
    static std::unique_ptr<Database> db;
    return db;
}

void closeDatabase()
{
    database().reset();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    initialize();
    auto &db = database();
    db = std::make_unique<Database>();
    db->setDirectory(scratchPath(QStringLiteral("db")));
    db->setPassword(settings::tablePassword());
    prepareDataFolder(*db, QStringLiteral(QOV_SOURCE_DIR "/data/reference"));
    // Closed before the scratch folder goes (handlers run in reverse order).
    std::atexit(closeDatabase);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Database &db = *database();
    const QString path = scratchPath(QStringLiteral("entrada.csv"));
    writeFile(path, bytesOf(data, size));

    ImportCallbacks callbacks;
    int lines = 0;
    callbacks.log = [&lines](const QString &line) {
        FUZZ_CHECK(!line.contains(QLatin1Char('\n')) && !line.contains(QLatin1Char('\r')),
                   "a log line holds a line break: " + line);
        ++lines;
    };
    ImportOptions options;
    options.anoReferencia = QStringLiteral("2024");
    options.nomeMaquina = QStringLiteral("fuzz");
    const ImportResult result = ImportaQuestionario(db, path, callbacks, options);

    FUZZ_CHECK(result.opened, "the import file could not be read: " + result.error);
    FUZZ_CHECK(lines >= 2, "the import logged no summary");
    FUZZ_CHECK(result.importadas >= 0 && result.falhas >= 0 &&
                   result.importadas + result.falhas <= result.linhas,
               "the import counted more companies than lines");
    // The companies reported as written are the ones in the tables, whole.
    for (const char *table : {"InfCad", "InfEmp", "InfReg"}) {
        const qint64 rows =
            db.scalar(QStringLiteral("SELECT count(1) FROM ") + QLatin1String(table)).toLongLong();
        FUZZ_CHECK(rows == result.importadas,
                   QStringLiteral("%1 holds %2 rows after %3 companies were reported written")
                       .arg(QLatin1String(table))
                       .arg(rows)
                       .arg(result.importadas));
    }
    if (result.importadas > 0) {
        db.beginTransaction(
            {QStringLiteral("InfCad"), QStringLiteral("InfEmp"), QStringLiteral("InfReg")});
        for (const char *table : {"InfCad", "InfEmp", "InfReg"})
            db.execute(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        db.commit();
    }
    return 0;
}
