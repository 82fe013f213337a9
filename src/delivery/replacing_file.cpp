#include "delivery/replacing_file.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace qov
{

namespace
{

// The work file's name adds about 20 characters to the target's; a name near
// the file system's limit of 255 bytes gets a short one instead.
QString baseOf(const QFileInfo &target)
{
    return QFile::encodeName(target.fileName()).size() > 220 ? QStringLiteral("qov")
                                                             : target.fileName();
}

bool processAlive(qint64 pid)
{
    // To kill, zero or a negative number means a process group; digits too long for a qint64 also
    // arrive here as 0.
    if (pid <= 0)
        return false;
    if (pid == ::getpid())
        return true;
    // Signal 0 delivers nothing and only tests for existence; EPERM means the process exists but
    // belongs to another user.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

bool syncDescriptor(const QString &path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

QString workFileBeside(const QString &target)
{
    const QFileInfo info(target);
    return QStringLiteral("%1/.%2.%3-%4")
        .arg(info.absolutePath(), baseOf(info))
        .arg(::getpid())
        .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

int removeDeadWorkFilesIn(const QString &folder, const QString &targetName)
{
    const QDir dir(folder);
    const QRegularExpression pattern(
        QStringLiteral("^\\.+(?:%1)\\.([0-9]+)-[0-9a-f]{8}(\\..*)?$").arg(targetName));
    int removed = 0;
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch m = pattern.match(name);
        if (m.hasMatch() && !processAlive(m.captured(1).toLongLong()) &&
            QFile::remove(dir.filePath(name)))
            ++removed;
    }
    return removed;
}

int removeDeadWorkFilesBeside(const QString &target)
{
    const QFileInfo info(target);
    return removeDeadWorkFilesIn(info.absolutePath(), QRegularExpression::escape(baseOf(info)));
}

bool syncFile(const QString &path)
{
    return syncDescriptor(path, O_RDONLY);
}

bool syncFolder(const QString &folder)
{
    return syncDescriptor(folder, O_RDONLY | O_DIRECTORY);
}

bool replaceWithSynced(const QString &from, const QString &to)
{
    // The data must be on the disk before the rename, or a crash could leave the target's name on
    // an incomplete file.
    if (!syncFile(from) || std::rename(QFile::encodeName(from).constData(),
                                       QFile::encodeName(to).constData()) != 0)
        return false;
    syncFolder(QFileInfo(to).absolutePath());
    return true;
}

ReplacingFile::ReplacingFile(const QString &target, bool durable)
    : m_target(target), m_durable(durable)
{
}

ReplacingFile::~ReplacingFile()
{
    if (!m_committed && m_file.isOpen()) {
        m_file.close();
        m_file.remove();
    }
}

bool ReplacingFile::open()
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = workFileBeside(m_target);
        m_file.setFileName(name);
        // NewOnly refuses an existing name, so another writer's file is never opened; only such a
        // clash is worth a new name.
        if (m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return true;
        if (QFileInfo::exists(name))
            continue;
        return false;
    }
    return false;
}

QString ReplacingFile::writtenPath()
{
    return m_file.isOpen() && m_file.flush() ? m_file.fileName() : QString();
}

bool ReplacingFile::commit()
{
    // Qt's buffer has to reach the system before fsync can write it out. An earlier write error
    // also stops the commit here, and the destructor then removes the still open file.
    if (!m_file.isOpen() || m_file.error() != QFileDevice::NoError || !m_file.flush() ||
        (m_durable && ::fsync(m_file.handle()) != 0))
        return false;
    m_file.close();
    if (std::rename(QFile::encodeName(m_file.fileName()).constData(),
                    QFile::encodeName(m_target).constData()) != 0) {
        m_file.remove();
        return false;
    }
    m_committed = true;
    if (m_durable)
        syncFolder(QFileInfo(m_target).absolutePath());
    return true;
}

} // namespace qov
