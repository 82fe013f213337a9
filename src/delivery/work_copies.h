#pragma once
// Work copies of company tables in the data folder under a prefix ("G" for the
// delivery file, "BkpRst" for backups): new table files with the tables'
// columns, indexes and descriptors that receive one company's rows, so that no
// other company's rows are ever in them, not even in free pages, and the copy
// costs the same in a folder of one company or of fifty thousand.
#include "data/database.h"

#include <QString>
#include <QStringList>

namespace qov
{

// The files a work copy may leave: the table pair, the repair's copies and the JSON dump.
const QStringList &workCopyExtensions(); // ".dat", ".idx", ".dbk", ".ibk", ".json"

// "G" + "InfCad" -> "GInfCad".
QString workCopyName(const QString &prefix, const QString &table);
QStringList workCopyNames(const QString &prefix, const QStringList &tables);

// Makes prefix + T for each table T: a new table file with T's definition,
// T.idx copied byte for byte, and the rows of `empresa` (the root bound as a
// parameter). An older copy is replaced. Throws DbError (its table() names the
// failing copy) and then leaves none of the copies this call made.
void copyCompanyTables(Database &db, const QStringList &tables, const QString &prefix,
                       const QString &empresa);

// Deletes every row of another company (the root bound as a parameter; rows
// without a root go too), compacts each copy and checks that its free-page
// count is 0: the guard that a copy holds one company and nothing else. Throws
// DbError when a statement fails or a copy keeps free pages.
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
