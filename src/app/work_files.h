#pragma once
// The work tables that the export and the restore leave in the data folder;
// the program deletes them when it ends.
#include <QStringList>

namespace qov {

// The files deleted at shut-down: the export copies ("G" + table) and the
// restore copies ("BkpRst" + table) of InfCad, InfEmp, InfReg and InfJust.
const QStringList &arquivosTrabalho();

// Deletes each work file of `folder` that exists; answers the ones deleted.
QStringList removeArquivosTrabalho(const QString &folder);

} // namespace qov
