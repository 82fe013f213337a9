#include "app/ui/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

namespace qov {

namespace {
const QByteArray kRaise = "raise\n";
const QByteArray kAck = "ok\n";
} // namespace

SingleInstance::SingleInstance(const QString &name, QObject *parent) : QObject(parent), m_name(name)
{
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

QString SingleInstance::nomePadrao(const QString &dataFolder)
{
    const QByteArray key =
        (QDir::homePath() + QLatin1Char('|') + QDir::cleanPath(QDir(dataFolder).absolutePath()))
            .toUtf8();
    const QByteArray digest = QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex();
    return QStringLiteral("QovInf24-") + QString::fromLatin1(digest.left(12));
}

bool SingleInstance::tornaPrincipal()
{
    m_lock = std::make_unique<QLockFile>(QDir(QDir::tempPath()).filePath(m_name + ".lock"));
    // Held for hours: never stale by age; the lock of a copy that died is taken over.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        m_lock.reset();
        return false;
    }
    // The lock is ours: a socket left by a copy that died is stale.
    QLocalServer::removeServer(m_name);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name)) {
        // Without the socket the program still runs; only the raise request is lost.
        delete m_server;
        m_server = nullptr;
        return true;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::atende);
    return true;
}

void SingleInstance::atende()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            while (socket->canReadLine()) {
                if (socket->readLine() == kRaise) {
                    emit trazerAFrente();
                    socket->write(kAck);
                    socket->flush();
                }
            }
            if (socket->bytesAvailable() > 64)
                socket->abort(); // not one of ours
        });
    }
}

bool SingleInstance::pedeParaTrazerAFrente(int timeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(kRaise);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
    }
    return socket.readLine() == kAck;
}

} // namespace qov
