#pragma once
// The manual page of `qov`, written from the same command table that
// `qov help` prints.
#include "cli/cli.h"

namespace qov::cli
{

void writeManPage(QTextStream &to, QVector<Command> commands);

} // namespace qov::cli
