#include "data/key_warmup.h"

#include "data/database.h"

#include <QFileInfo>
#include <QThread>

namespace qov {

KeyWarmup::KeyWarmup(const QString &folder, const QByteArray &password)
{
    // Qt takes the first thread that asks for its thread data as the main
    // thread; the caller asks before the warm-up thread can.
    QThread::currentThread();
    m_thread = std::thread([this, folder, password] {
        try {
            Database db(QStringLiteral("KeyWarmup"));
            db.setDirectory(folder);
            if (QFileInfo(db.dataFile(QStringLiteral("InfCad"))).isFile()) {
                db.setPassword(password);
                db.setDerivationNotice([this] { markDeriving(); });
                db.connect();
                db.attach({QStringLiteral("InfCad")});
            }
        } catch (...) {
            // The program's own opening of the folder meets and reports the same failure.
        }
        markDeriving();
    });
}

KeyWarmup::~KeyWarmup()
{
    wait();
}

void KeyWarmup::markDeriving()
{
    {
        const std::lock_guard<std::mutex> guard(m_mutex);
        m_deriving = true;
    }
    m_changed.notify_all();
}

void KeyWarmup::waitUntilDeriving()
{
    std::unique_lock<std::mutex> guard(m_mutex);
    m_changed.wait(guard, [this] { return m_deriving; });
}

void KeyWarmup::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace qov
