#pragma once
// One running copy per user and data folder: a lock file decides which copy
// runs, and a local socket in the temporary folder (a plain Unix socket, so
// that the program needs no network library) lets a second start ask the
// running copy to bring its main window to the front.
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QSocketNotifier;

namespace qov {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString &name, QObject *parent = nullptr);
    ~SingleInstance() override;

    // "QovInf24-" followed by a digest of the user's home and the data folder.
    static QString nomePadrao(const QString &dataFolder);

    QString name() const { return m_name; }

    // Tries to become the running copy; false when another one runs.
    bool tornaPrincipal();
    // Only its first half: takes the lock (written through to the disk, the
    // slow part), so that a start can take it on a thread of its own, before
    // the application exists; tornaPrincipal() then keeps it and listens.
    bool trava();
    bool principal() const { return m_lock != nullptr; }

    // From a second copy: asks the running one to raise its window; answers
    // whether it acknowledged within the time.
    bool pedeParaTrazerAFrente(int timeoutMs = 3000) const;

signals:
    // A second copy was started: the main window comes to the front.
    void trazerAFrente();

private:
    QString socketPath() const;
    void atende();
    void leDe(int fd, QSocketNotifier *notifier, const std::shared_ptr<QByteArray> &recebido);

    QString m_name;
    std::unique_ptr<QLockFile> m_lock;
    int m_server = -1;
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace qov
