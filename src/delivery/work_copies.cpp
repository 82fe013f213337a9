#include "delivery/work_copies.h"

#include "data/company_lock.h"

#include <sqlcipher/sqlite3.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <unistd.h>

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

// A work copy is thrown away whenever anything fails: it needs neither a
// rollback journal nor flushes to the disk while it is filled or cut down. A
// work-copy connection writes every file so already.
void withoutJournal(Database &db, const QString &copy)
{
    if (db.writesWorkCopies())
        return;
    const QString schema = db.attachedSchema(copy);
    db.execute(QStringLiteral("PRAGMA %1.journal_mode = OFF").arg(schema));
    db.execute(QStringLiteral("PRAGMA %1.synchronous = OFF").arg(schema));
}

// The company's rows of `table` into `copy`, value by value as stored, in one transaction.
void copyRows(Database &source, Database &work, const QString &table, const QString &copy,
              const TableDef &def, const QString &empresa)
{
    QStringList columns, marks;
    for (const ColumnDef &c : def.columns) {
        columns << quoted(c.name);
        marks << QStringLiteral("?");
    }
    const QString list = columns.join(QLatin1Char(','));
    // Both statements first: no table can be attached inside the transaction.
    Statement select(source, QStringLiteral("SELECT %1 FROM %2 WHERE EMPRESA = :pEmpresa")
                                 .arg(list, quoted(table)));
    select.bind(Params{{QStringLiteral("pEmpresa"), empresa}});
    Statement insert(work, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(quoted(copy), list, marks.join(QLatin1Char(','))));
    const int count = select.columnCount();
    work.beginTransaction();
    try {
        while (select.step()) {
            for (int i = 0; i < count; ++i)
                sqlite3_bind_value(insert.get(), i + 1, sqlite3_column_value(select.get(), i));
            insert.step();
            sqlite3_reset(insert.get());
        }
        work.commit();
    } catch (...) {
        work.rollback();
        throw;
    }
}

void removeFiles(const QString &folder, const QString &copy)
{
    const QDir dir(folder);
    // A file that is not there is no error: no test before each removal.
    for (const QString &ext : workCopyExtensions())
        ::unlink(QFile::encodeName(dir.filePath(copy + ext)).constData());
}

// A table's definition as its descriptor gives it, and the descriptor of its
// copy, read and made once for as long as the descriptor file stays as it
// was: a batch copies the same five tables for every company.
struct CopyDefinition {
    TableDef def;
    QByteArray descriptor; // the copy's own (CopyDescriptor::Own)
};

CopyDefinition copyDefinition(Database &source, const QString &table, const QString &copy,
                              CopyDescriptor descriptor)
{
    struct Entry {
        QDateTime modified;
        qint64 size = -1;
        CopyDefinition copy;
    };
    static QMutex mutex;
    static QHash<QString, Entry> cache;
    const QFileInfo info(source.indexFile(table));
    const QString key = info.absoluteFilePath() + QLatin1Char('|') + copy + QLatin1Char('|') +
                        QString::number(int(descriptor));
    const QDateTime modified = info.lastModified();
    const qint64 size = info.size();
    {
        const QMutexLocker lock(&mutex);
        const auto it = cache.constFind(key);
        if (it != cache.constEnd() && info.exists() && it->modified == modified && it->size == size)
            return it->copy;
    }
    CopyDefinition made;
    made.def = source.tableDefinition(table);
    if (descriptor == CopyDescriptor::Own) {
        // Index "InfCad_EMPRESA" of InfCad becomes "GInfCad_EMPRESA" of GInfCad.
        for (IndexDef &index : made.def.indexes)
            if (index.name.startsWith(made.def.name))
                index.name = copy + index.name.mid(made.def.name.size());
        made.def.name = copy;
        made.descriptor = Database::descriptorFor(made.def);
    } else {
        made.def.name = copy;
    }
    if (info.exists()) {
        const QMutexLocker lock(&mutex);
        cache.insert(key, {modified, size, made});
    }
    return made;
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

WorkArea::WorkArea(Database &source, const QString &folder)
{
    QString path = folder;
    if (path.isEmpty()) {
        // A folder of its own inside this process's private folder of the data folder.
        const QString privada = privateWorkFolder(source.directory());
        if (privada.isEmpty())
            throw DbError(QStringLiteral("Não foi possível criar a pasta de trabalho em %1")
                              .arg(source.directory()));
        m_own = std::make_unique<QTemporaryDir>(QDir(privada).filePath(QStringLiteral("copias-XXXXXX")));
        if (!m_own->isValid())
            throw DbError(QStringLiteral("Não foi possível criar a pasta de trabalho em %1: %2")
                              .arg(privada, m_own->errorString()));
        path = m_own->path();
    } else if (!QDir().mkpath(path)) {
        throw DbError(QStringLiteral("Não foi possível criar a pasta de trabalho %1").arg(path));
    }
    m_db.setDirectory(path);
    m_db.setWorkCopies(true);
    m_db.shareKeysWith(source);
    m_db.connect();
}

WorkArea::~WorkArea()
{
    m_db.disconnect();
}

void WorkArea::clear()
{
    m_db.disconnect();
    const QDir dir(path());
    for (const QFileInfo &entry :
         dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System |
                           QDir::NoDotAndDotDot)) {
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
    m_db.connect();
}

void copyCompanyTables(Database &source, Database &work, const QStringList &tables,
                       const QString &prefix, const QString &empresa, CopyDescriptor descriptor)
{
    const bool beside = &source == &work;
    QStringList made;
    try {
        for (const QString &table : tables) {
            const QString copy = workCopyName(prefix, table);
            removeWorkCopies(work, {copy});
            for (const QString &file : {source.dataFile(table), source.indexFile(table)})
                if (!QFileInfo::exists(file))
                    throw DbError(
                        QStringLiteral("Tabela %1 não encontrada (%2)").arg(table, file), copy);
            const CopyDefinition definition = copyDefinition(source, table, copy, descriptor);
            const TableDef &def = definition.def;
            if (descriptor == CopyDescriptor::Own) {
                made << copy;
                work.createTable(def, definition.descriptor);
            } else {
                // The descriptor travels byte for byte.
                QFile sourceIndex(source.indexFile(table));
                const bool opened = sourceIndex.open(QIODevice::ReadOnly);
                const QByteArray bytes = opened ? sourceIndex.readAll() : QByteArray();
                if (!opened || sourceIndex.error() != QFileDevice::NoError)
                    throw DbError(
                        QStringLiteral("Não foi possível copiar %1").arg(sourceIndex.fileName()),
                        copy);
                made << copy;
                work.createTable(def, bytes);
            }
            withoutJournal(work, copy);
            copyRows(source, work, table, copy, def, empresa);
            if (beside) {
                // A connection holds ten files at most: each pair goes once filled.
                work.releaseTable(copy);
                work.releaseTable(table);
            }
        }
    } catch (...) {
        removeWorkCopies(work, made);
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
        // A copy built from the company's rows alone has no free page to compact.
        qint64 free = freePageCount(db, copy);
        if (free != 0) {
            db.optimizeTable(copy);
            free = freePageCount(db, copy);
        }
        if (free != 0)
            throw DbError(QStringLiteral("Tabela %1: %2 páginas livres após a compactação")
                              .arg(copy)
                              .arg(free),
                          copy);
    }
}

qint64 freePageCount(Database &db, const QString &table)
{
    const QVariant v =
        db.scalar(QStringLiteral("PRAGMA %1.freelist_count").arg(db.attachedSchema(table)));
    if (!v.isValid())
        throw DbError(
            QStringLiteral("Tabela %1: contagem de páginas livres indisponível").arg(table), table);
    return v.toLongLong();
}

void removeWorkCopies(Database &db, const QStringList &copies)
{
    const QDir dir(db.directory());
    for (const QString &copy : copies) {
        // Copies are made under these very names: one that is not there was never attached.
        if (QFileInfo::exists(dir.filePath(copy + QStringLiteral(".dat")))) {
            try {
                db.releaseTable(copy);
            } catch (const DbError &) {
                // The files go all the same; the connection lets go of them when it closes.
            }
        }
        removeFiles(db.directory(), copy);
    }
}

void removeWorkLeftovers(Database &db)
{
    // One look at the folder: leftovers are rare, and a batch asks for every company.
    QSet<QString> copies; // lower case, with extension
    for (const char *t : {"InfCad", "InfEmp", "InfReg", "InfJust", "InfComplem", "InfReg_Imp"}) {
        QStringList names = {workCopyName(QStringLiteral("BkpRst"), QLatin1String(t))};
        if (qstrcmp(t, "InfReg_Imp") != 0)
            names << workCopyName(QStringLiteral("G"), QLatin1String(t));
        for (const QString &name : names)
            for (const QString &ext : workCopyExtensions())
                copies.insert((name + ext).toLower());
    }
    // Copies of the integrity check: date and time to the millisecond and three letters.
    static const QRegularExpression integrityCopy(QStringLiteral("^[0-9]{15}[A-Y]{3}$"));
    const QDir dir(db.directory());
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        if (entry.isDir() && !entry.isSymLink()) {
            // Unpacking folders (".qov-extract.<n>.part") and older extraction folders.
            if ((name.startsWith(QLatin1String(".qov-extract.")) &&
                 name.endsWith(QLatin1String(".part"))) ||
                name.startsWith(QLatin1String(".extracao-")))
                QDir(entry.filePath()).removeRecursively();
        } else if (copies.contains(name.toLower())) {
            const QString copy = name.left(name.lastIndexOf(QLatin1Char('.')));
            try {
                db.releaseTable(copy);
            } catch (const DbError &) {
                // The file goes all the same.
            }
            QFile::remove(entry.filePath());
        } else if (integrityCopy.match(name).hasMatch()) {
            QFile::remove(entry.filePath());
        }
    }
}

} // namespace qov
