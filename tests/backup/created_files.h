#pragma once
// Every file and folder created (or moved in) below a folder while it is
// watched, as the kernel reports them: folders made meanwhile are watched as
// they appear, and what they hold by then is read at once.
#include <QString>
#include <QStringList>

#include <atomic>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace qov::test
{

class CreatedFiles
{
public:
    explicit CreatedFiles(const QString &root);
    ~CreatedFiles();
    CreatedFiles(const CreatedFiles &) = delete;
    CreatedFiles &operator=(const CreatedFiles &) = delete;

    // Stops watching and answers the paths seen, in the order they came.
    QStringList stop();

private:
    void watchTree(const QString &folder, bool report);
    void readEvents();
    void run();

    int m_fd = -1;
    int m_wake[2] = {-1, -1};
    std::thread m_thread;
    std::mutex m_mutex;
    std::unordered_map<int, QString> m_folders;
    QStringList m_seen;
    bool m_stopped = false;
};

} // namespace qov::test
