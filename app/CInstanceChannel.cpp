/*
 * Passes one command line and one reply line between two processes over a local socket. On the
 * serving side Listen opens the socket, OnNewConnection admits peers with the same uid, and
 * OnReadable collects a line, gives it to the handler and sends back the result, all driven by the
 * event loop. Ask is the other side and blocks instead, so it needs no running event loop. Both
 * sides hold lines to the same length limit.
 */
#include "CInstanceChannel.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// The uid at the other end of a connected local socket; -1 when it cannot be told.
long PeerUid(const QLocalSocket& socket) {
    const qintptr fd = socket.socketDescriptor();
    if (fd < 0) {
        return -1;
    }
    ucred cred{};
    socklen_t len = sizeof cred;
    if (::getsockopt(static_cast<int>(fd), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) {
        return -1;
    }
    return static_cast<long>(cred.uid);
}

bool SameUser(const QLocalSocket& socket) {
    // When the peer's uid cannot be told, PeerUid gives -1, which matches no user, so the
    // connection is refused.
    return PeerUid(socket) == static_cast<long>(::getuid());
}

} // namespace

CInstanceChannel::CInstanceChannel(Handler handler, QObject* parent)
    : QObject(parent), m_handler(std::move(handler)) {}

CInstanceChannel::~CInstanceChannel() {
    if (m_server != nullptr) {
        m_server->close(); // removes the socket file
    }
}

QString CInstanceChannel::ServerNameFor(const QString& canonicalSettingsPath) {
    // Qt makes sure the folder is the user's own, mode 0700 (it creates one when XDG_RUNTIME_DIR
    // is unset).
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty()) {
        return {};
    }
    const QByteArray hash =
        QCryptographicHash::hash(QFile::encodeName(canonicalSettingsPath), QCryptographicHash::Sha256)
            .toHex();
    // Sixteen hex digits of the hash keep the name short however long the settings path is, since
    // a Unix socket path has room for only about a hundred bytes. The same canonical path gives
    // the same name in both processes.
    return runtime + QStringLiteral("/varnolet-") + QString::fromLatin1(hash.left(16)) +
           QStringLiteral(".socket");
}

bool CInstanceChannel::Listen(const QString& name, QString& error) {
    if (name.isEmpty()) {
        error = QStringLiteral("no runtime folder for its socket");
        return false;
    }
    QLocalServer::removeServer(name);
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(name)) {
        error = m_server->errorString();
        // With the server dropped, the destructor has nothing to close after a failed start.
        m_server.reset();
        return false;
    }
    connect(m_server.get(), &QLocalServer::newConnection, this, &CInstanceChannel::OnNewConnection);
    return true;
}

void CInstanceChannel::OnNewConnection() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!SameUser(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadable(socket); });
        // Data may have arrived before readyRead was connected, and no further signal need come
        // for it, so it is handled here.
        if (socket->bytesAvailable() > 0) {
            OnReadable(socket);
        }
    }
}

void CInstanceChannel::OnReadable(QLocalSocket* socket) {
    // A command can arrive in pieces. Until its newline is there the bytes stay in the socket's
    // buffer, and the next readyRead looks again.
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kMaxLineBytes) {
            socket->abort(); // no line of ours is that long
        }
        return;
    }
    // The extra byte is for the newline: a command of 4096 bytes is read whole as 4097, while a
    // longer one comes back without its newline and is dropped below.
    QByteArray line = socket->readLine(kMaxLineBytes + 1);
    if (!line.endsWith('\n')) {
        socket->abort();
        return;
    }
    line.chop(1);
    if (line.endsWith('\r')) {
        line.chop(1);
    }
    // Disconnected from the readyRead signal first: one command per connection.
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    // The reply must hold no newline of its own, because Ask returns just the first line.
    const QByteArray reply = m_handler ? m_handler(line) : QByteArrayLiteral("error no handler");
    socket->write(reply + '\n');
    socket->disconnectFromServer(); // after the reply is written
}

std::optional<QByteArray> CInstanceChannel::Ask(const QString& name, const QByteArray& command, int timeoutMs,
                                                QString& error) {
    if (name.isEmpty()) {
        error = QStringLiteral("no runtime folder for its socket");
        return std::nullopt;
    }
    // One deadline covers connecting, writing and reading. With a timeout of 1000 ms and 300 ms
    // spent on connecting, 700 ms are left for the rest.
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) {
        error = socket.errorString();
        return std::nullopt;
    }
    // Checked before the command is written, so another user's process never receives it.
    if (!SameUser(socket)) {
        error = QStringLiteral("the socket %1 belongs to another user").arg(name);
        return std::nullopt;
    }
    socket.write(command + '\n');
    if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) {
        error = socket.errorString();
        return std::nullopt;
    }
    // The buffer is looked at before each wait, because the reply may have come in during an
    // earlier one.
    while (!socket.canReadLine()) {
        if (deadline.hasExpired() || socket.bytesAvailable() > CInstanceChannel::kMaxLineBytes ||
            !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
            error = socket.state() == QLocalSocket::ConnectedState
                        ? QStringLiteral("no answer in time")
                        : QStringLiteral("closed without an answer");
            return std::nullopt;
        }
    }
    QByteArray line = socket.readLine(CInstanceChannel::kMaxLineBytes + 1);
    if (!line.endsWith('\n')) {
        error = QStringLiteral("an answer longer than a line");
        return std::nullopt;
    }
    line.chop(1);
    return line;
}
