#include "data/data_folder.h"

#include "data/reference_data.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qov {

QStringList prepareDataFolder(Database &db, const QString &referenceFolder)
{
    db.connect();
    db.createMissingTables();
    QStringList filled;
    for (const QString &table : schema::referenceTables()) {
        const QString csv = QDir(referenceFolder).filePath(table + ".csv");
        if (!QFileInfo::exists(csv))
            continue;
        if (db.hasRows(table))
            continue;
        filled << table;
    }
    // Load only the empty ones, so a user's data is never replaced.
    if (!filled.isEmpty()) {
        const QString staging = QDir::temp().filePath(
            QStringLiteral("qov-ref-%1").arg(QCoreApplication::applicationPid()));
        QDir().mkpath(staging);
        for (const QString &t : filled)
            QFile::copy(QDir(referenceFolder).filePath(t + ".csv"), QDir(staging).filePath(t + ".csv"));
        try {
            loadReferenceTables(db, staging);
        } catch (...) {
            QDir(staging).removeRecursively();
            throw;
        }
        QDir(staging).removeRecursively();
    }
    for (const QString &name : referenceDataFiles()) {
        const QString target = QDir(db.directory()).filePath(name);
        const QString source = QDir(referenceFolder).filePath(name);
        if (!QFileInfo::exists(target) && QFileInfo::exists(source))
            QFile::copy(source, target);
    }
    return filled;
}

} // namespace qov
