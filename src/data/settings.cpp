/*
 * Works out the table password, folders and web address afresh on each call, with nothing cached.
 * Where an environment variable is consulted, an empty one counts as unset and the default
 * applies.
 */
#include "build_paths.h"
#include "data/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace qov::settings {

namespace {
QString envText(const char *name)
{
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
    // Qt knows the executable's folder only once the application object exists; before that the
    // working directory stands in, so early calls can answer differently.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

QString dataFolder()
{
    const QString home = envText("QOV_HOME");
    if (!home.isEmpty())
        return QDir(home).absolutePath();
    const QString beside = QDir(programFolder()).filePath("db");
    QFileInfo program(programFolder());
    // A missing "db" still qualifies if the program folder is writable, since it can be created
    // there; otherwise the per-user data folder is used. Nothing is created here.
    if (QFileInfo(beside).isWritable() || (!QFileInfo::exists(beside) && program.isWritable()))
        return beside;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath("db");
}

QString referenceFolder()
{
    const QString fromEnv = envText("QOV_REFERENCE_DIR");
    if (!fromEnv.isEmpty())
        return fromEnv;
    const QString beside = QDir(programFolder()).filePath("reference");
    if (QFileInfo::exists(beside))
        return beside;
    return QStringLiteral(QOV_SOURCE_DIR "/data/reference");
}

QString webBaseUrl()
{
    const QString fromEnv = envText("QOV_WEB_URL");
    return fromEnv.isEmpty() ? QStringLiteral("https://qovaria.zunk.gov.br") : fromEnv;
}

} // namespace qov::settings
