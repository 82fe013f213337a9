#include "delivery/work_copies.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace qov
{

namespace
{

QString quoted(const QString &name)
{
    QString q = name;
    q.replace('"', QStringLiteral("\"\""));
    return '"' + q + '"';
}

// The schema under which the connection has attached the table's file.
QString schemaOf(Database &db, const QString &table)
{
    db.attach({table});
    const QString wanted = QFileInfo(db.dataFile(table)).canonicalFilePath();
    Statement st(db, QStringLiteral("PRAGMA database_list"));
    while (st.step()) {
        const QString file = st.column(2).toString();
        if (!file.isEmpty() && QFileInfo(file).canonicalFilePath() == wanted)
            return st.column(1).toString();
    }
    throw DbError(QStringLiteral("Tabela %1 não está aberta").arg(table), table);
}

// A work copy is thrown away whenever anything fails: it needs neither a
// rollback journal nor flushes to the disk while it is filled or cut down.
void withoutJournal(Database &db, const QString &copy)
{
    const QString schema = quoted(schemaOf(db, copy));
    db.execute(QStringLiteral("PRAGMA %1.journal_mode = OFF").arg(schema));
    db.execute(QStringLiteral("PRAGMA %1.synchronous = OFF").arg(schema));
}

void removeFiles(const QString &folder, const QString &copy)
{
    const QDir dir(folder);
    for (const QString &ext : workCopyExtensions()) {
        const QString path = dir.filePath(copy + ext);
        if (QFileInfo::exists(path))
            QFile::remove(path);
    }
}

} // namespace

const QStringList &workCopyExtensions()
{
    static const QStringList extensions = {QStringLiteral(".dat"), QStringLiteral(".idx"),
                                           QStringLiteral(".dbk"), QStringLiteral(".ibk"),
                                           QStringLiteral(".json")};
    return extensions;
}

QString workCopyName(const QString &prefix, const QString &table)
{
    return prefix + table;
}

QStringList workCopyNames(const QString &prefix, const QStringList &tables)
{
    QStringList out;
    for (const QString &t : tables)
        out << workCopyName(prefix, t);
    return out;
}

void copyCompanyTables(Database &db, const QStringList &tables, const QString &prefix,
                       const QString &empresa)
{
    QStringList made;
    try {
        for (const QString &table : tables) {
            const QString copy = workCopyName(prefix, table);
            removeWorkCopies(db, {copy});
            for (const QString &source : {db.dataFile(table), db.indexFile(table)})
                if (!QFileInfo::exists(source))
                    throw DbError(
                        QStringLiteral("Tabela %1 não encontrada (%2)").arg(table, source), copy);
            TableDef def = db.tableDefinition(table);
            def.name = copy;
            made << copy;
            db.createTable(def);
            const QString descriptor = QDir(db.directory()).filePath(copy + QStringLiteral(".idx"));
            if (!QFile::remove(descriptor) || !QFile::copy(db.indexFile(table), descriptor))
                throw DbError(QStringLiteral("Não foi possível copiar %1 para %2")
                                  .arg(db.indexFile(table), descriptor),
                              copy);
            withoutJournal(db, copy);
            QStringList columns;
            for (const ColumnDef &c : def.columns)
                columns << quoted(c.name);
            const QString list = columns.join(QLatin1Char(','));
            db.execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE EMPRESA = :pEmpresa")
                           .arg(quoted(copy), list, quoted(table)),
                       Params{{QStringLiteral("pEmpresa"), empresa}});
            // A connection holds ten files at most: each pair goes once filled.
            db.releaseTable(copy);
            db.releaseTable(table);
        }
    } catch (...) {
        removeWorkCopies(db, made);
        throw;
    }
}

void keepOnlyCompany(Database &db, const QStringList &copies, const QString &empresa)
{
    for (const QString &copy : copies) {
        withoutJournal(db, copy);
        db.execute(QStringLiteral("DELETE FROM %1 WHERE EMPRESA IS NULL OR EMPRESA <> :pEmpresa")
                       .arg(quoted(copy)),
                   Params{{QStringLiteral("pEmpresa"), empresa}});
        db.optimizeTable(copy);
        const qint64 free = freePageCount(db, copy);
        if (free != 0)
            throw DbError(QStringLiteral("Tabela %1: %2 páginas livres após a compactação")
                              .arg(copy)
                              .arg(free),
                          copy);
    }
}

qint64 freePageCount(Database &db, const QString &table)
{
    const QString schema = schemaOf(db, table);
    const QVariant v = db.scalar(QStringLiteral("PRAGMA %1.freelist_count").arg(quoted(schema)));
    if (!v.isValid())
        throw DbError(
            QStringLiteral("Tabela %1: contagem de páginas livres indisponível").arg(table), table);
    return v.toLongLong();
}

void removeWorkCopies(Database &db, const QStringList &copies)
{
    for (const QString &copy : copies) {
        try {
            db.releaseTable(copy);
        } catch (const DbError &) {
            // The files go all the same; the connection lets go of them when it closes.
        }
        removeFiles(db.directory(), copy);
    }
}

void removeWorkLeftovers(Database &db)
{
    QStringList copies;
    for (const char *t : {"InfCad", "InfEmp", "InfReg", "InfJust", "InfComplem", "InfReg_Imp"}) {
        copies << workCopyName(QStringLiteral("BkpRst"), QLatin1String(t));
        if (qstrcmp(t, "InfReg_Imp") != 0)
            copies << workCopyName(QStringLiteral("G"), QLatin1String(t));
    }
    removeWorkCopies(db, copies);
    const QDir dir(db.directory());
    // Unpacking folders (".qov-extract.<n>.part") and older extraction folders.
    for (const QString &folder :
         dir.entryList({QStringLiteral(".qov-extract.*.part"), QStringLiteral(".extracao-*")},
                       QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        QDir(dir.filePath(folder)).removeRecursively();
    // Copies of the integrity check: date and time to the millisecond and three letters.
    static const QRegularExpression integrityCopy(QStringLiteral("^[0-9]{15}[A-Y]{3}$"));
    for (const QString &f : dir.entryList(QDir::Files | QDir::Hidden))
        if (integrityCopy.match(f).hasMatch())
            QFile::remove(dir.filePath(f));
}

} // namespace qov
