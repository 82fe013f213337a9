/*
 * Works out the folders, the web address and the table password the program runs with, from
 * environment variables, the executable's place and what exists on disk. Nothing is cached, so a
 * changed variable or a new folder shows at the next call. The folder functions build on
 * programFolder, and installedShareFolder both signals an installed program and locates its shared
 * files.
 */
#include "base/settings.h"
#include "build_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace qov::settings
{

namespace
{
QString envText(const char *name)
{
    // An unset variable and an empty one both give an empty text, which the callers take as no
    // override.
    return QString::fromLocal8Bit(qgetenv(name));
}
} // namespace

QByteArray tablePassword()
{
    const QByteArray fromEnv = qgetenv("QOV_DB_PASSWORD");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QByteArrayLiteral("vurt847362");
}

QString programFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Before the application object exists (a command that starts work early).
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    // The link is followed to the real executable; where /proc is absent, the working folder
    // stands in.
    if (self.exists())
        return QFileInfo(self.symLinkTarget()).absolutePath();
    return QDir::currentPath();
}

QString dataFolder()
{
    const QString home = envText("QOV_HOME");
    if (!home.isEmpty())
        return QDir(home).absolutePath();
    // An installed program never writes into its own folder, even for root.
    if (QFileInfo::exists(installedShareFolder()))
        return QDir(userDataFolder()).filePath("db");
    const QString beside = QDir(programFolder()).filePath("db");
    QFileInfo program(programFolder());
    // A db folder that exists must itself be writable; only when it is absent does the program
    // folder's own permission decide. So a read-only db leads to the user's folder even beside a
    // writable program. Nothing is created here.
    if (QFileInfo(beside).isWritable() || (!QFileInfo::exists(beside) && program.isWritable()))
        return beside;
    return QDir(userDataFolder()).filePath("db");
}

QString userDataFolder()
{
    // The same folder for the desktop program and the command line, whatever
    // the running program's own name.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("QovInf24"));
}

QString installedShareFolder()
{
    return QDir(programFolder()).absoluteFilePath(QStringLiteral("../share/qovaria2024"));
}

QString referenceFolder()
{
    const QString fromEnv = envText("QOV_REFERENCE_DIR");
    if (!fromEnv.isEmpty())
        return fromEnv;
    const QString beside = QDir(programFolder()).filePath("reference");
    if (QFileInfo::exists(beside))
        return beside;
    const QString installed = QDir(installedShareFolder()).filePath("reference");
    if (QFileInfo::exists(installed))
        return QDir::cleanPath(installed);
    // This path is fixed when the program is built and is returned without a check that it exists.
    return QStringLiteral(QOV_SOURCE_DIR "/data/reference");
}

QStringList documentFolders()
{
    return {programFolder(), QDir(programFolder()).filePath(QStringLiteral("docs")),
            QDir::cleanPath(QDir(installedShareFolder()).filePath(QStringLiteral("docs"))),
            QDir::currentPath()};
}

QString webBaseUrl()
{
    const QString fromEnv = envText("QOV_WEB_URL");
    return fromEnv.isEmpty() ? QStringLiteral("https://qovaria.zunk.gov.br") : fromEnv;
}

} // namespace qov::settings
