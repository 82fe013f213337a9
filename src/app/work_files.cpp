/*
 * Builds the list of work file names once and deletes those found in a folder. The nested loops
 * give 2 x 4 x 2 = 16 names, from GInfCad.dat to BkpRstInfJust.idx.
 */
#include "app/work_files.h"

#include <QDir>
#include <QFile>

namespace qov {

const QStringList &arquivosTrabalho()
{
    static const QStringList files = [] {
        QStringList out;
        for (const char *prefix : {"G", "BkpRst"})
            for (const char *table : {"InfCad", "InfEmp", "InfReg", "InfJust"})
                for (const char *ext : {".dat", ".idx"})
                    out << QLatin1String(prefix) + QLatin1String(table) + QLatin1String(ext);
        return out;
    }();
    return files;
}

QStringList removeArquivosTrabalho(const QString &folder)
{
    QStringList removed;
    const QDir dir(folder);
    for (const QString &name : arquivosTrabalho()) {
        const QString path = dir.filePath(name);
        // A file that exists but cannot be deleted is left out of the answer.
        if (QFile::exists(path) && QFile::remove(path))
            removed << name;
    }
    return removed;
}

} // namespace qov
