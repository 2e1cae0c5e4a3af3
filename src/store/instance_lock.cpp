#include "store/instance_lock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

using namespace Qt::StringLiterals;

namespace {
constexpr char kKnock[] = "show\n";
}

InstanceLock::InstanceLock(const QString &dataDir, QObject *parent)
    : QObject(parent), m_dataDir(QDir(dataDir).absolutePath()), m_lock(QDir(m_dataDir).filePath(u"coppermark.lock"_s))
{
    // The app holds the lock for as long as it runs, however long that is: age never makes it
    // stale. A lock whose process is gone from this machine is stale at once (QLockFile checks).
    m_lock.setStaleLockTime(0);
}

InstanceLock::~InstanceLock() = default;

QString InstanceLock::alreadyRunningMessage(const QString &dataDir)
{
    return u"Coppermark is already running with the data folder %1."_s.arg(QDir::toNativeSeparators(dataDir));
}

InstanceLock::Result InstanceLock::acquire()
{
    if (m_lock.isLocked())
        return Result::Acquired;
    if (!QDir().mkpath(m_dataDir)) {
        m_error = u"The data folder %1 cannot be made."_s.arg(QDir::toNativeSeparators(m_dataDir));
        return Result::Failed;
    }
    if (m_lock.tryLock(0))
        return Result::Acquired;
    switch (m_lock.error()) {
    case QLockFile::LockFailedError:
        m_error = alreadyRunningMessage(m_dataDir);
        return Result::HeldByAnother;
    case QLockFile::PermissionError:
        m_error = u"The data folder %1 cannot be written."_s.arg(QDir::toNativeSeparators(m_dataDir));
        return Result::Failed;
    default:
        m_error = u"The data folder %1 cannot be locked."_s.arg(QDir::toNativeSeparators(m_dataDir));
        return Result::Failed;
    }
}

QString InstanceLock::socketName() const
{
    // Short and the same for every start over this folder (a socket path has a small limit).
    const QByteArray key = QCryptographicHash::hash(m_dataDir.toUtf8(), QCryptographicHash::Sha256);
    return u"coppermark-"_s + QString::fromLatin1(key.toHex().left(24));
}

bool InstanceLock::listen()
{
    if (m_server)
        return true;
    auto *server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    // Whoever listened before us has gone: we hold the lock. Its socket may be left behind.
    QLocalServer::removeServer(socketName());
    if (!server->listen(socketName())) {
        m_error = server->errorString();
        delete server;
        return false;
    }
    connect(server, &QLocalServer::newConnection, this, [this, server] {
        while (QLocalSocket *socket = server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (!socket->canReadLine())
                    return;
                if (socket->readLine() == kKnock)
                    emit activationRequested();
                socket->disconnectFromServer();
            });
        }
    });
    m_server = server;
    return true;
}

bool InstanceLock::knock(int timeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(socketName());
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(kKnock);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    // The holder hangs up once it has read the knock.
    return socket.state() == QLocalSocket::UnconnectedState || socket.waitForDisconnected(timeoutMs);
}
