#pragma once
// Every table of the database, its columns in physical order with type and
// size, and its indexes: the one definition the store, the datasets, the
// import layout and the dumps read.
#include <QString>
#include <QStringList>
#include <QVector>

namespace qov {

enum class ColumnType { Text, Float, Integer };

struct ColumnDef {
    QString name;
    ColumnType type = ColumnType::Text;
    int size = 0; // characters, for text
    bool required = false;
};

struct IndexDef {
    QString name;
    QStringList columns;
    bool unique = false;
};

struct TableDef {
    QString name;
    QVector<ColumnDef> columns;
    QVector<IndexDef> indexes;

    int columnIndex(const QString &column) const; // case-insensitive, -1 when absent
    const ColumnDef *column(const QString &column) const;
};

namespace schema {

// Every table the program creates in a new data folder, company tables first.
const QVector<TableDef> &allTables();
// The definition of a table by name (case-insensitive); a work copy such as
// "GInfCad" or "BkpRstInfCad" gets its source table's columns under its own name.
const TableDef *find(const QString &table);
TableDef tableFor(const QString &table); // throws DbError when unknown

// The company tables, each with ANOPESQ and EMPRESA.
QStringList companyTables();
// The reference tables loaded from the shipped CSV files.
QStringList referenceTables();

} // namespace schema
} // namespace qov
