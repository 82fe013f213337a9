#pragma once
// The batch forms of the company commands (`critique --all`, `backup --all`,
// `export --all`, `print --all-companies`): one result line per company as it finishes,
// "root;ok;detail" or "root;refused;reason", progress on a terminal, exit 0
// only when every company succeeded.
#include "cli/cli.h"
#include "office/lote.h"

namespace qov::cli
{

// Runs the batch and prints its lines; answers the exit code.
int executaLote(Context &ctx, office::Lote &lote);

// qov critique --all [--mark] [--jobs N]; `args` without "--all".
int runCritiqueAll(Context &ctx, const QStringList &args);
// qov backup --all --dir DIR [--yes]
int runBackupAll(Context &ctx, const QString &dir, bool yes);

} // namespace qov::cli
