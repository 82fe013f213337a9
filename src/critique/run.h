#pragma once
// One critique run as the "Verificar Pendências" command performs it, without
// the window parts: clear the error list and the field lines, run the
// program's engine on the company's three rows.
#include <QString>

namespace qov {

class Query;
class Database;

// Runs TCriticaQOVINF on the open rows of InfCad, InfEmp and InfReg and answers
// the number of items in the context's error list. The justification store is
// the one of reporting.h; lookups go to `db` (the default database when null).
// A failing lookup propagates its DbError; the items added so far stay.
int ExecutaCritica(Query &cad, Query &emp, Query &reg, Database *db = nullptr);

} // namespace qov
