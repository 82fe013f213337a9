#include "app/ui/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qov {

namespace {
const QByteArray kRaise = "raise\n";
const QByteArray kAck = "ok\n";

// The socket's address; false when the path does not fit.
bool enderecoDe(const QByteArray &path, sockaddr_un &addr)
{
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    // A path exactly as long as sun_path is refused too: one byte must remain for the final zero,
    // which the memset has already written.
    if (path.isEmpty() || size_t(path.size()) >= sizeof addr.sun_path)
        return false;
    std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
    return true;
}

// Waits until fd is ready for `events` or the time is over.
bool espera(int fd, short events, int timeoutMs)
{
    pollfd p{fd, events, 0};
    int r;
    do {
        r = ::poll(&p, 1, timeoutMs);
    } while (r < 0 && errno == EINTR);
    // A hang-up or error reported without the wanted event counts as not ready.
    return r > 0 && (p.revents & events);
}
} // namespace

SingleInstance::SingleInstance(const QString &name, QObject *parent) : QObject(parent), m_name(name)
{
}

SingleInstance::~SingleInstance()
{
    // Only the listening copy removes the socket file; a second copy still has m_server at -1 and
    // must leave the running one's file alone. The notifier goes before the descriptor it watches
    // is closed.
    if (m_server >= 0) {
        delete m_notifier;
        ::close(m_server);
        QFile::remove(socketPath());
    }
}

QString SingleInstance::socketPath() const
{
    return QDir(QDir::tempPath()).filePath(m_name);
}

QString SingleInstance::nomePadrao(const QString &dataFolder)
{
    // The data folder is made absolute and cleaned, so "dados" and "./dados/" seen from the same
    // working directory give the same name.
    const QByteArray key =
        (QDir::homePath() + QLatin1Char('|') + QDir::cleanPath(QDir(dataFolder).absolutePath()))
            .toUtf8();
    const QByteArray digest = QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex();
    return QStringLiteral("QovInf24-") + QString::fromLatin1(digest.left(12));
}

bool SingleInstance::trava()
{
    if (m_lock)
        return true;
    auto lock = std::make_unique<QLockFile>(QDir(QDir::tempPath()).filePath(m_name + ".lock"));
    // Held for hours: never stale by age; the lock of a copy that died is taken over.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return false;
    m_lock = std::move(lock);
    return true;
}

bool SingleInstance::tornaPrincipal()
{
    if (!trava())
        return false;
    if (m_server >= 0)
        return true;
    // The lock is ours: a socket left by a copy that died is stale. Without
    // the socket the program still runs; only the raise request is lost.
    const QByteArray path = QFile::encodeName(socketPath());
    sockaddr_un addr;
    if (!enderecoDe(path, addr))
        return true;
    ::unlink(path.constData());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return true;
    // Only this user may ask: the socket is created with no rights for others.
    const mode_t antes = ::umask(077);
    const bool ligado = ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0;
    ::umask(antes);
    if (!ligado || ::listen(fd, 8) != 0) {
        ::close(fd);
        return true;
    }
    m_server = fd;
    m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SingleInstance::atende);
    return true;
}

void SingleInstance::atende()
{
    int fd;
    // One activation may stand for several connections, so they are accepted until accept4 fails,
    // normally because none is pending.
    while ((fd = ::accept4(m_server, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK)) >= 0) {
        auto *notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        // Shared by the copies of the lambda, so a request split over several reads is put
        // together across calls.
        auto recebido = std::make_shared<QByteArray>();
        connect(notifier, &QSocketNotifier::activated, this,
                [this, fd, notifier, recebido] { leDe(fd, notifier, recebido); });
    }
}

void SingleInstance::leDe(int fd, QSocketNotifier *notifier,
                          const std::shared_ptr<QByteArray> &recebido)
{
    char buf[128];
    bool fim = false;
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            recebido->append(buf, n);
            continue;
        }
        // End of stream or a real error closes the connection; the three errno values excluded
        // here leave it open for the notifier's next call.
        fim = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
        break;
    }
    int linha;
    // A read may bring several requests or part of one: "raise\nrai" is answered once and "rai"
    // waits for the next call.
    while ((linha = recebido->indexOf('\n')) >= 0) {
        const QByteArray pedido = recebido->left(linha + 1);
        recebido->remove(0, linha + 1);
        if (pedido == kRaise) {
            emit trazerAFrente();
            // With MSG_NOSIGNAL a peer that has already gone gives an error here instead of a
            // SIGPIPE that would end the program.
            if (::send(fd, kAck.constData(), size_t(kAck.size()), MSG_NOSIGNAL) != kAck.size())
                fim = true;
        }
    }
    if (recebido->size() > 64)
        fim = true; // not one of ours
    if (fim) {
        // This runs inside the notifier's own signal, so the notifier is switched off now and
        // deleted later.
        notifier->setEnabled(false);
        notifier->deleteLater();
        ::close(fd);
    }
}

bool SingleInstance::pedeParaTrazerAFrente(int timeoutMs) const
{
    sockaddr_un addr;
    if (!enderecoDe(QFile::encodeName(socketPath()), addr))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    bool ok = false;
    if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0 ||
        (errno == EINPROGRESS && espera(fd, POLLOUT, timeoutMs))) {
        if (::send(fd, kRaise.constData(), size_t(kRaise.size()), MSG_NOSIGNAL) == kRaise.size()) {
            QByteArray resposta;
            char buf[16];
            // The answer may come in pieces. The time limit applies to each wait, and the 64-byte
            // limit ends the loop when no line end comes.
            while (!resposta.contains('\n') && resposta.size() < 64 &&
                   espera(fd, POLLIN, timeoutMs)) {
                const ssize_t n = ::read(fd, buf, sizeof buf);
                if (n <= 0)
                    break;
                resposta.append(buf, n);
            }
            ok = resposta == kAck;
        }
    }
    ::close(fd);
    return ok;
}

} // namespace qov
