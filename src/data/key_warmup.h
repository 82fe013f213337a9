#pragma once
// Deriving the key of a data folder's tables is deliberately slow. A program
// that knows which folder it is about to open derives the key on a thread of
// its own while it starts its windows or loads its drawing code; the store
// then finds the key derived.
#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace qov {

class KeyWarmup {
public:
    // Starts deriving the key of the folder's company table; nothing is done
    // for a folder that has none yet (its first tables get a new salt).
    KeyWarmup(const QString &folder, const QByteArray &password);
    ~KeyWarmup();
    KeyWarmup(const KeyWarmup &) = delete;
    KeyWarmup &operator=(const KeyWarmup &) = delete;

    // Waits until the derivation runs on its threads, or the warm-up ended.
    // Until then the warm-up still starts threads and sets up its thread's
    // state, which waits for the dynamic loader's lock: a library loaded with
    // dlopen() before this point holds the derivation up for the whole load.
    void waitUntilDeriving();
    // Waits for the derivation. The derived keys are kept without locking: no
    // table may be opened in this process between the start and this call.
    void wait();

private:
    void markDeriving();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_deriving = false;
    std::thread m_thread;
};

} // namespace qov
