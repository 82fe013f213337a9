#pragma once
// The single-line JSON-style dump of one table that travels beside its table
// file in the delivery and backup files: `{ "T":[{...}, {...}] }`, every value a
// quoted string, Windows-1252 text, no line break outside values.
#include "data/database.h"

namespace qov {

// Writes <folder>/<table>.json from the table `table` of `db`; the folder is
// the database's own unless `outFolder` names another. Throws DbError when the
// table cannot be read or the file written.
void GravaTabelaJson(Database &db, const QString &table, const QString &outFolder = QString());
// The same dump in memory, byte for byte what GravaTabelaJson writes: a
// company's plain text need never lie on a disk.
QByteArray TabelaJson(Database &db, const QString &table);
// The same on a folder of its own: opens a connection to `pasta` for the dump.
void GravaTabelaJson(const QString &pasta, const QString &tabela);

} // namespace qov
