#pragma once
// Settings of the program: everything is built in except what an environment
// variable overrides. The table password is never logged or shown.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qov::settings
{

// Password of the encrypted tables (QOV_DB_PASSWORD overrides the built-in value).
QByteArray tablePassword();

// Folder of the program's executable.
QString programFolder();

// Folder that holds the tables: QOV_HOME when set; otherwise "db" beside the
// program, or the user's data folder when the program folder is not writable.
QString dataFolder();

// The user's own folder of the program's data (~/.local/share/QovInf24), used
// when the program folder cannot be written (an installed program).
QString userDataFolder();

// Where an installed program keeps its shared files (<prefix>/share/qovaria2024).
QString installedShareFolder();

// Folder of the shipped reference data (CSV files and the search lists):
// QOV_REFERENCE_DIR, "reference" beside the program, the installed share
// folder, or the source tree of a build.
QString referenceFolder();

// Folders searched, in order, for the help documents: beside the program, its
// docs folder, the installed share folder's docs, the working folder.
QStringList documentFolders();

// Base address of the delivery service's web pages (QOV_WEB_URL overrides).
QString webBaseUrl();

// Survey constants built into the program.
inline const char *const AnoReferencia = "2024";
inline const char *const Versao = "1.01";
inline const char *const DataVersao = "30/04/2025";

} // namespace qov::settings
