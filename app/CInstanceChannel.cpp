#include "CInstanceChannel.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

struct CInstanceChannel::Connection {
    int fd = -1;
    QSocketNotifier* notifier = nullptr; // child of the channel
    QByteArray buffer;
};

namespace {

QString ErrnoText() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The socket address for a path; false when the path does not fit in one.
bool AddressFor(const QString& name, sockaddr_un& addr) {
    const QByteArray path = QFile::encodeName(name);
    addr = {};
    addr.sun_family = AF_UNIX;
    if (path.isEmpty() || static_cast<std::size_t>(path.size()) >= sizeof addr.sun_path) {
        return false;
    }
    std::copy(path.begin(), path.end(), addr.sun_path);
    return true;
}

// The uid at the other end of a connected local socket; -1 when it cannot be told.
long PeerUid(int fd) {
    ucred cred{};
    socklen_t len = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) {
        return -1;
    }
    return static_cast<long>(cred.uid);
}

bool SameUser(int fd) {
    return PeerUid(fd) == static_cast<long>(::getuid());
}

// Waits until fd is ready for events or the deadline passes; false on the deadline or an error.
bool WaitFor(int fd, short events, const QDeadlineTimer& deadline) {
    for (;;) {
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, static_cast<int>(std::max<qint64>(0, deadline.remainingTime())));
        if (n > 0) {
            return true;
        }
        if (n == 0 || errno != EINTR) {
            return false;
        }
    }
}

// Writes all of data on a non-blocking socket; false when the peer is gone or the time is up.
bool WriteAll(int fd, const QByteArray& data, const QDeadlineTimer& deadline) {
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n =
            ::send(fd, data.constData() + done, static_cast<std::size_t>(data.size() - done), MSG_NOSIGNAL);
        if (n > 0) {
            done += n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!WaitFor(fd, POLLOUT, deadline)) {
                return false;
            }
        } else {
            return false;
        }
    }
    return true;
}

// Moves what can be read now into buffer; false at the end of the stream or on an error.
bool ReadAvailable(int fd, QByteArray& buffer) {
    char chunk[1024];
    for (;;) {
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n > 0) {
            buffer.append(chunk, n);
            if (buffer.size() > CInstanceChannel::kMaxLineBytes) {
                return true; // enough to tell the line is too long
            }
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        }
    }
}

// One line (without its newline) from the front of buffer, if a whole one is there.
std::optional<QByteArray> TakeLine(QByteArray& buffer) {
    const qsizetype end = buffer.indexOf('\n');
    if (end < 0 || end > CInstanceChannel::kMaxLineBytes) {
        return std::nullopt;
    }
    QByteArray line = buffer.left(end);
    buffer.remove(0, end + 1);
    return line;
}

} // namespace

CInstanceChannel::CInstanceChannel(Handler handler, QObject* parent)
    : QObject(parent), m_handler(std::move(handler)) {}

CInstanceChannel::~CInstanceChannel() {
    while (!m_connections.empty()) {
        Close(*m_connections.back());
    }
    if (m_listenFd >= 0) {
        ::close(m_listenFd);
        ::unlink(QFile::encodeName(m_name).constData()); // the next copy finds no stale socket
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
    return runtime + QStringLiteral("/varnolet-") + QString::fromLatin1(hash.left(16)) +
           QStringLiteral(".socket");
}

bool CInstanceChannel::Listen(const QString& name, QString& error) {
    if (name.isEmpty()) {
        error = QStringLiteral("no runtime folder for its socket");
        return false;
    }
    sockaddr_un addr{};
    if (!AddressFor(name, addr)) {
        error = QStringLiteral("the socket path %1 is too long").arg(name);
        return false;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = ErrnoText();
        return false;
    }
    ::unlink(addr.sun_path); // a stale socket of a copy that was killed
    // Created for the user alone, in a folder that is the user's alone.
    const mode_t oldMask = ::umask(0077);
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
    ::umask(oldMask);
    if (!bound || ::listen(fd, 16) != 0) {
        error = ErrnoText();
        ::close(fd);
        return false;
    }
    m_listenFd = fd;
    m_name = name;
    m_listenNotifier = new QSocketNotifier(static_cast<qintptr>(fd), QSocketNotifier::Read, this);
    connect(m_listenNotifier, &QSocketNotifier::activated, this, &CInstanceChannel::OnNewConnection);
    return true;
}

void CInstanceChannel::OnNewConnection() {
    for (;;) {
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR) {
                continue;
            }
            return; // none waiting (or a connection that went away before it was taken)
        }
        if (!SameUser(fd)) {
            ::close(fd);
            continue;
        }
        auto connection = std::make_unique<Connection>();
        connection->fd = fd;
        connection->notifier = new QSocketNotifier(static_cast<qintptr>(fd), QSocketNotifier::Read, this);
        Connection* c = connection.get();
        connect(c->notifier, &QSocketNotifier::activated, this, [this, c] { OnReadable(*c); });
        m_connections.push_back(std::move(connection));
        OnReadable(*c); // the line may be there already
    }
}

void CInstanceChannel::OnReadable(Connection& connection) {
    const bool open = ReadAvailable(connection.fd, connection.buffer);
    std::optional<QByteArray> line = TakeLine(connection.buffer);
    if (!line) {
        // No line of ours is that long; a peer that closed without a line has nothing to ask.
        if (!open || connection.buffer.size() > kMaxLineBytes) {
            Close(connection);
        }
        return;
    }
    if (line->endsWith('\r')) {
        line->chop(1);
    }
    // One command per connection: the reply, then the end.
    connection.notifier->setEnabled(false);
    const QByteArray reply = m_handler ? m_handler(*line) : QByteArrayLiteral("error no handler");
    WriteAll(connection.fd, reply + '\n', QDeadlineTimer(1000));
    Close(connection);
}

void CInstanceChannel::Close(Connection& connection) {
    connection.notifier->setEnabled(false);
    connection.notifier->deleteLater(); // it may be the sender of the signal being handled
    ::close(connection.fd);
    const auto it = std::find_if(m_connections.begin(), m_connections.end(),
                                 [&connection](const auto& c) { return c.get() == &connection; });
    if (it != m_connections.end()) {
        m_connections.erase(it);
    }
}

std::optional<QByteArray> CInstanceChannel::Ask(const QString& name, const QByteArray& command, int timeoutMs,
                                                QString& error) {
    if (name.isEmpty()) {
        error = QStringLiteral("no runtime folder for its socket");
        return std::nullopt;
    }
    sockaddr_un addr{};
    if (!AddressFor(name, addr)) {
        error = QStringLiteral("the socket path %1 is too long").arg(name);
        return std::nullopt;
    }
    const QDeadlineTimer deadline(timeoutMs);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = ErrnoText();
        return std::nullopt;
    }
    const auto fail = [fd, &error](const QString& why) {
        error = why;
        ::close(fd);
        return std::nullopt;
    };
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        // A full backlog makes a local connect wait; anything else (no file, nobody listening) is final.
        if (errno != EAGAIN && errno != EINPROGRESS) {
            return fail(ErrnoText());
        }
        int soError = 0;
        socklen_t len = sizeof soError;
        if (!WaitFor(fd, POLLOUT, deadline) || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len) != 0 ||
            soError != 0) {
            return fail(soError != 0 ? QString::fromLocal8Bit(std::strerror(soError))
                                     : QStringLiteral("no connection in time"));
        }
    }
    if (!SameUser(fd)) {
        return fail(QStringLiteral("the socket %1 belongs to another user").arg(name));
    }
    if (!WriteAll(fd, command + '\n', deadline)) {
        return fail(QStringLiteral("the command could not be sent"));
    }
    QByteArray buffer;
    for (;;) {
        if (const std::optional<QByteArray> line = TakeLine(buffer)) {
            ::close(fd);
            return line;
        }
        if (buffer.size() > kMaxLineBytes) {
            return fail(QStringLiteral("an answer longer than a line"));
        }
        if (!WaitFor(fd, POLLIN, deadline)) {
            return fail(QStringLiteral("no answer in time"));
        }
        if (!ReadAvailable(fd, buffer) && buffer.indexOf('\n') < 0) {
            return fail(QStringLiteral("closed without an answer"));
        }
    }
}
