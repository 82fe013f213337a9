#pragma once
// Table upgrade and the repair of the company tables.
#include "data/dmquestionario.h"

namespace qov {

// The company tables the repair goes through, in order.
const QStringList &tabelasReparo();

// Brings a table of `pasta` to the current column set; a missing table is left
// alone. Engine failures pass on to the caller.
void Upgrade_table(const QString &pasta, const QString &tabela);

// The repair command: closes the company datasets, repairs and optimizes each
// table of the list (a missing one is skipped silently), reports per-table
// failures and the final success, and deletes the .dbk/.ibk copies.
bool ReparaBancoDados(TDmquestionario &dm);

} // namespace qov
