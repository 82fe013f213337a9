#include "created_files.h"

#include <QDir>
#include <QDirIterator>

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace qov::test
{

namespace
{
constexpr uint32_t kEvents = IN_CREATE | IN_MOVED_TO;
}

CreatedFiles::CreatedFiles(const QString &root)
{
    m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0 || pipe(m_wake) != 0)
        return;
    watchTree(root, false);
    m_thread = std::thread(&CreatedFiles::run, this);
}

CreatedFiles::~CreatedFiles()
{
    stop();
    for (int fd : {m_fd, m_wake[0], m_wake[1]})
        if (fd >= 0)
            close(fd);
}

void CreatedFiles::watchTree(const QString &folder, bool report)
{
    const int wd =
        inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), kEvents | IN_ONLYDIR);
    if (wd >= 0)
        m_folders[wd] = folder;
    // What the folder holds already: made before its watch began.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QString path = it.next();
        if (report)
            m_seen << path;
        if (it.fileInfo().isDir() && !it.fileInfo().isSymLink())
            watchTree(path, report);
    }
}

void CreatedFiles::readEvents()
{
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = read(m_fd, buffer, sizeof buffer);
        if (n <= 0)
            return;
        std::lock_guard<std::mutex> lock(m_mutex);
        for (ssize_t at = 0; at < n;) {
            const auto *e = reinterpret_cast<const inotify_event *>(buffer + at);
            at += ssize_t(sizeof(inotify_event) + e->len);
            const auto folder = m_folders.find(e->wd);
            if (folder == m_folders.end() || e->len == 0 || !(e->mask & kEvents))
                continue;
            const QString path = folder->second + '/' + QFile::decodeName(e->name);
            m_seen << path;
            if (e->mask & IN_ISDIR)
                watchTree(path, true);
        }
    }
}

void CreatedFiles::run()
{
    pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
    while (poll(fds, 2, -1) >= 0 && !(fds[1].revents & POLLIN))
        readEvents();
}

QStringList CreatedFiles::stop()
{
    if (m_thread.joinable()) {
        const char byte = 1;
        if (write(m_wake[1], &byte, 1) == 1)
            m_thread.join();
        else
            m_thread.detach();
    }
    if (m_fd >= 0 && !m_stopped)
        readEvents(); // what came before the stop
    m_stopped = true;
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_seen;
}

} // namespace qov::test
