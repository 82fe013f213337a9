#pragma once
#include "data/database.h"

namespace qov {

// Prepares a data folder: creates it and every missing table, fills each empty
// reference table from the shipped files and copies the search lists that are
// not there yet. Answers the tables it filled.
QStringList prepareDataFolder(Database &db, const QString &referenceFolder);

} // namespace qov
