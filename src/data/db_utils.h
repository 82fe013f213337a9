#pragma once
// The application's default database and one-call helpers to reopen a query
// with new statement text or to run a statement on it.
#include "data/query.h"

namespace qov {

// Records the application's default database; a second registration is a
// programming error (throws DbError with the internal-error text).
void RegistraBancoPadrao(Database *db);
Database *BancoPadrao();
// Clears the default-database slots (start and end of the program, tests).
void LimpaBancoPadrao();

// Closes the query, replaces its statement (its parameters are kept) and opens
// it; answers whether it holds a row.
bool AbreComSQL(Query &query, const QString &sql);
// Closes the query, replaces its statement, executes it; answers whether a row
// was affected.
bool ExecutaComSQL(Query &query, const QString &sql);
// Runs a statement on the default database; false without one.
bool ExecutaSQLPadrao(const QString &sql, const Params &params = {});

extern const char *const kErroBancoPadraoDuplicado;

} // namespace qov
