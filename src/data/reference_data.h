#pragma once
// Fills a data folder's reference tables from the shipped files: each table T
// from T.csv (UTF-8, a header line of column names, ',' separated, fields with
// ',' '"' or a line break quoted with '"' and '""' for a quote), and the search
// and justification lists copied as they are.
#include "data/database.h"

#include <QString>
#include <QStringList>

namespace qov {

// Reads one CSV file: the header and the rows. Throws DbError when unreadable.
struct CsvTable {
    QStringList header;
    QVector<QStringList> rows;
};
CsvTable readCsv(const QString &path);

// Replaces the rows of every reference table that has a CSV file in `folder`,
// one transaction per table; answers the number of rows loaded per table.
QVector<std::pair<QString, int>> loadReferenceTables(Database &db, const QString &folder);

// The plain data files that live beside the tables (search lists).
QStringList referenceDataFiles();
// Copies those files from `folder` into the database folder (overwriting).
void copyReferenceDataFiles(const QString &folder, const QString &dataFolder);

} // namespace qov
