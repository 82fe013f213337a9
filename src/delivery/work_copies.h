#pragma once
// Work copies of company tables under a prefix ("G" for the delivery file,
// "BkpRst" for backups): new table files with the tables' columns, indexes and
// descriptors that receive one company's rows, so that no other company's rows
// are ever in them, not even in free pages, and the copy costs the same in a
// folder of one company or of fifty thousand. They are built in a private
// folder of the run (WorkArea), never among the data folder's tables.
#include "data/database.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

class QTemporaryDir;

namespace qov
{

// The files a work copy may leave: the table pair, the repair's copies and the JSON dump.
const QStringList &workCopyExtensions(); // ".dat", ".idx", ".dbk", ".ibk", ".json"

// "G" + "InfCad" -> "GInfCad".
QString workCopyName(const QString &prefix, const QString &table);
QStringList workCopyNames(const QString &prefix, const QStringList &tables);

// A private folder for one run's work copies and the connection that builds
// and reads them there: no rollback journal, no flush to the disk, the keys of
// the data folder (no derivation of its own). A batch keeps one area for all
// its companies.
class WorkArea
{
public:
    // `folder` names a private folder to use (created when missing, kept
    // afterwards); empty: a new one inside this process's private work folder
    // of `source`'s data folder, removed with this object. Throws DbError
    // when the folder cannot be made.
    explicit WorkArea(Database &source, const QString &folder = QString());
    ~WorkArea();
    WorkArea(const WorkArea &) = delete;
    WorkArea &operator=(const WorkArea &) = delete;

    QString path() const { return m_db.directory(); }
    Database &db() { return m_db; }
    // Lets go of every copy and removes everything the folder holds: one new
    // connection instead of a detach per table.
    void clear();
    // What a batch does once and not for every company (a sweep of what
    // stopped runs left in a folder): true the first time for `what`.
    bool sweepDue(const QString &what)
    {
        if (m_swept.contains(what))
            return false;
        m_swept.insert(what);
        return true;
    }

private:
    std::unique_ptr<QTemporaryDir> m_own;
    Database m_db;
    QSet<QString> m_swept;
};

// How a copy's descriptor (.idx) and index names come out: the source's
// descriptor byte for byte with the source's index names (a backup), or the
// copy's own, the indexes named after the copy (as a repair of the copy
// leaves them: the delivery file's tables).
enum class CopyDescriptor { Source, Own };

// Makes prefix + T in `work` for each table T of `source`: a new table file
// with T's definition and the rows of `empresa` (the root bound as a
// parameter), the descriptor as `descriptor` says. An older copy is replaced.
// Throws DbError (its table() names the failing copy) and then leaves none of
// the copies this call made. `work` may be `source` itself (copies beside the
// tables).
void copyCompanyTables(Database &source, Database &work, const QStringList &tables,
                       const QString &prefix, const QString &empresa,
                       CopyDescriptor descriptor = CopyDescriptor::Source);
inline void copyCompanyTables(Database &db, const QStringList &tables, const QString &prefix,
                              const QString &empresa)
{
    copyCompanyTables(db, db, tables, prefix, empresa);
}

// Deletes every row of another company (the root bound as a parameter; rows
// without a root go too), compacts each copy that then has free pages and
// checks that its free-page count is 0: the guard that a copy holds one
// company and nothing else. Throws DbError when a statement fails or a copy
// keeps free pages.
void keepOnlyCompany(Database &db, const QStringList &copies, const QString &empresa);

// Pages of the table's file that hold no live data (deleted rows may survive there).
qint64 freePageCount(Database &db, const QString &table);

// Detaches the copies and deletes their files with every extension above; a
// missing file is no error and nothing is thrown.
void removeWorkCopies(Database &db, const QStringList &copies);

// Removes what an export, backup, restore or import stopped halfway (a kill,
// a power cut) left in the data folder: the work copies of both prefixes with
// their dumps, the unpacking folders and integrity copies of the delivery
// file's checks, and older extraction folders. Only for the holder of the
// data folder's WorkCopiesLock, which no other user of these files holds.
void removeWorkLeftovers(Database &db);

} // namespace qov
