#include "CInstanceChannel.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

QString Errno(int err) {
    return QString::fromLocal8Bit(std::strerror(err));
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

// The socket address for path; false when the path does not fit in one.
bool AddressOf(const QString& name, sockaddr_un& addr, QString& reason) {
    const QByteArray path = QFile::encodeName(name);
    addr = sockaddr_un{};
    addr.sun_family = AF_UNIX;
    if (static_cast<std::size_t>(path.size()) >= sizeof addr.sun_path) {
        reason = QStringLiteral("the socket path %1 is longer than a local socket's name may be").arg(name);
        return false;
    }
    std::copy(path.begin(), path.end(), addr.sun_path);
    return true;
}

// A folder for this user's sockets: a real folder (not a link), this user's own, that no one else
// may enter or write. Anything else could be another user's trap.
bool PrivateFolder(const QByteArray& path, QString& reason) {
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0) {
        reason = QStringLiteral("%1: %2").arg(QFile::decodeName(path), Errno(errno));
        return false;
    }
    const QString name = QFile::decodeName(path);
    if (S_ISLNK(st.st_mode)) {
        reason = QStringLiteral("%1 is a symbolic link, not a folder of its own").arg(name);
    } else if (!S_ISDIR(st.st_mode)) {
        reason = QStringLiteral("%1 is not a folder").arg(name);
    } else if (st.st_uid != ::getuid()) {
        reason = QStringLiteral("%1 belongs to uid %2, not to this user").arg(name).arg(st.st_uid);
    } else if ((st.st_mode & 077) != 0) {
        reason = QStringLiteral("%1 has mode %2; it must be 0700")
                     .arg(name)
                     .arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'));
    } else {
        return true;
    }
    return false;
}

// Writes all of bytes, waiting for room until deadline. False with reason when it could not.
bool SendAll(int fd, const QByteArray& bytes, const QDeadlineTimer& deadline, QString& reason) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.constData() + done, static_cast<std::size_t>(bytes.size() - done),
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && errno != EAGAIN) {
            reason = Errno(errno);
            return false;
        }
        pollfd p{fd, POLLOUT, 0};
        if (deadline.hasExpired() || ::poll(&p, 1, static_cast<int>(deadline.remainingTime())) == 0) {
            reason = QStringLiteral("no room to send in time");
            return false;
        }
    }
    return true;
}

} // namespace

// One client: its socket, what it sent so far, and its time to send the whole line.
struct CInstanceChannel::Connection {
    int fd = -1;
    QSocketNotifier* notifier = nullptr;
    QTimer* timeout = nullptr;
    QByteArray buffer;
};

CInstanceChannel::CInstanceChannel(Handler handler, QObject* parent)
    : QObject(parent), m_handler(std::move(handler)) {}

CInstanceChannel::~CInstanceChannel() {
    while (!m_connections.empty()) {
        Close(m_connections.front().get());
    }
    if (m_listenFd < 0) {
        return;
    }
    ::close(m_listenFd);
    m_listenFd = -1;
    // The socket file goes with its listener (but nothing that is not a socket).
    struct stat st {};
    if (::lstat(QFile::encodeName(m_path).constData(), &st) == 0 && S_ISSOCK(st.st_mode)) {
        ::unlink(QFile::encodeName(m_path).constData());
    }
}

QString CInstanceChannel::SocketFolder(QString& reason) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && *runtime != '\0') {
        // The session's own folder: made for this user by the login, only checked here.
        return PrivateFolder(runtime, reason) ? QFile::decodeName(runtime) : QString();
    }
    const char* tmp = std::getenv("TMPDIR");
    QByteArray folder = tmp != nullptr && *tmp == '/' ? QByteArray(tmp) : QByteArrayLiteral("/tmp");
    while (folder.size() > 1 && folder.endsWith('/')) {
        folder.chop(1);
    }
    folder += "/varnolet-" + QByteArray::number(static_cast<qulonglong>(::getuid()));
    // Made private from the start; one that was there already is used only when it is as private.
    if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST) {
        reason = QStringLiteral("cannot make %1: %2").arg(QFile::decodeName(folder), Errno(errno));
        return {};
    }
    return PrivateFolder(folder, reason) ? QFile::decodeName(folder) : QString();
}

QString CInstanceChannel::ServerNameFor(const QString& canonicalSettingsPath, QString* reason) {
    QString folderReason;
    const QString folder = SocketFolder(folderReason);
    if (reason != nullptr) {
        *reason = folderReason;
    }
    if (folder.isEmpty()) {
        return {};
    }
    const QByteArray hash =
        QCryptographicHash::hash(QFile::encodeName(canonicalSettingsPath), QCryptographicHash::Sha256)
            .toHex();
    return folder + QStringLiteral("/varnolet-") + QString::fromLatin1(hash.left(16)) +
           QStringLiteral(".socket");
}

bool CInstanceChannel::Listen(const QString& name, QString& reason) {
    if (name.isEmpty()) {
        reason = QStringLiteral("no folder for its socket");
        return false;
    }
    sockaddr_un addr{};
    if (!AddressOf(name, addr, reason)) {
        return false;
    }
    struct stat st {};
    if (::lstat(addr.sun_path, &st) == 0) {
        if (!S_ISSOCK(st.st_mode)) {
            reason = QStringLiteral("%1 is in the way and is not a socket").arg(name);
            return false;
        }
        ::unlink(addr.sun_path);
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        reason = QStringLiteral("cannot make a socket: %1").arg(Errno(errno));
        return false;
    }
    // Only this user may connect (the folder is private already, and each peer's uid is checked).
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 ||
        ::chmod(addr.sun_path, 0600) != 0 || ::listen(fd, 128) != 0) {
        reason = QStringLiteral("cannot listen at %1: %2").arg(name, Errno(errno));
        ::close(fd);
        return false;
    }
    m_listenFd = fd;
    m_path = name;
    m_acceptNotifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(m_acceptNotifier.get(), &QSocketNotifier::activated, this, &CInstanceChannel::OnAcceptable);
    m_resume = std::make_unique<QTimer>();
    m_resume->setSingleShot(true);
    connect(m_resume.get(), &QTimer::timeout, this, [this] { m_acceptNotifier->setEnabled(true); });
    return true;
}

void CInstanceChannel::PauseAccepting(int ms) {
    m_acceptNotifier->setEnabled(false);
    m_resume->start(ms);
}

void CInstanceChannel::OnAcceptable() {
    // A few at a time, so that the clients taken already are read between the batches.
    for (int taken = 0; taken < kMaxConnections / 2; ++taken) {
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            const int err = errno;
            if (err == EINTR || err == ECONNABORTED) {
                continue;
            }
            if (err == EMFILE || err == ENFILE || err == ENOBUFS || err == ENOMEM) {
                // Out of descriptors: the client that has waited longest gives its own back; with
                // none to give, the queue waits a moment rather than spin.
                if (!m_connections.empty()) {
                    Close(m_connections.front().get());
                    continue;
                }
                PauseAccepting(kNoDescriptorPauseMs);
            }
            return; // EAGAIN: nobody else is waiting
        }
        if (!SameUser(fd)) {
            ::close(fd);
            continue;
        }
        // Only so many at once: the one that has waited longest without a whole line goes.
        if (static_cast<int>(m_connections.size()) >= kMaxConnections) {
            Close(m_connections.front().get());
        }
        auto connection = std::make_unique<Connection>();
        Connection* c = connection.get();
        c->fd = fd;
        c->notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(c->notifier, &QSocketNotifier::activated, this, [this, c] { OnReadable(c); });
        c->timeout = new QTimer(this);
        c->timeout->setSingleShot(true);
        connect(c->timeout, &QTimer::timeout, this, [this, c] { Close(c); });
        c->timeout->start(kLineTimeoutMs);
        m_connections.push_back(std::move(connection));
        OnReadable(c); // a client usually has its line there before it is taken
    }
}

std::unique_ptr<CInstanceChannel::Connection> CInstanceChannel::Detach(Connection* connection) {
    const auto it = std::find_if(m_connections.begin(), m_connections.end(),
                                 [connection](const auto& c) { return c.get() == connection; });
    if (it == m_connections.end()) {
        return nullptr;
    }
    std::unique_ptr<Connection> detached = std::move(*it);
    m_connections.erase(it);
    return detached;
}

void CInstanceChannel::Close(Connection* connection) {
    Dispose(Detach(connection));
}

void CInstanceChannel::Dispose(std::unique_ptr<Connection> c) {
    if (c == nullptr) {
        return;
    }
    // Deleted later: this may run in the notifier's or the timer's own signal.
    c->notifier->setEnabled(false);
    c->notifier->deleteLater();
    c->timeout->stop();
    c->timeout->deleteLater();
    ::close(c->fd);
}

void CInstanceChannel::OnReadable(Connection* c) {
    char chunk[16384];
    qsizetype newline = -1;
    for (;;) {
        const ssize_t n = ::recv(c->fd, chunk, sizeof chunk, 0);
        if (n > 0) {
            const qsizetype from = c->buffer.size();
            c->buffer.append(chunk, n);
            newline = c->buffer.indexOf('\n', from);
            if (newline >= 0 || c->buffer.size() > kMaxLineBytes) {
                break;
            }
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && errno == EAGAIN) {
            return; // the rest of the line is still to come
        }
        Close(c); // the client went away (or failed) before its line was whole
        return;
    }
    if (newline < 0 || newline > kMaxLineBytes) {
        Close(c); // no line of ours is that long
        return;
    }
    QByteArray line = c->buffer.left(newline);
    if (line.endsWith('\r')) {
        line.chop(1);
    }
    // One command per connection. The handler may show a message box whose own event loop takes
    // other clients meanwhile: this one is out of their way (neither read, timed out nor made
    // room for) until it has its answer.
    c->notifier->setEnabled(false);
    c->timeout->stop();
    std::unique_ptr<Connection> serving = Detach(c);
    const QByteArray reply = (m_handler ? m_handler(line) : QByteArrayLiteral("error no handler")) + '\n';
    // A reply line is far smaller than a local socket's buffer: it is sent whole or not at all.
    [[maybe_unused]] const ssize_t sent = ::send(
        serving->fd, reply.constData(), static_cast<std::size_t>(reply.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
    Dispose(std::move(serving));
}

std::optional<QByteArray> CInstanceChannel::Ask(const QString& name, const QByteArray& command, int timeoutMs,
                                                QString& reason, bool* sent) {
    if (sent != nullptr) {
        *sent = false;
    }
    if (name.isEmpty()) {
        QString folderReason;
        SocketFolder(folderReason);
        reason = QStringLiteral("no folder for its socket: %1").arg(folderReason);
        return std::nullopt;
    }
    sockaddr_un addr{};
    if (!AddressOf(name, addr, reason)) {
        return std::nullopt;
    }
    const QDeadlineTimer deadline(timeoutMs);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        reason = QStringLiteral("cannot make a socket: %1").arg(Errno(errno));
        return std::nullopt;
    }
    const auto fail = [&](const QString& said) {
        reason = said;
        ::close(fd);
        return std::nullopt;
    };
    // A listener whose queue is full keeps a connect waiting: at most until the deadline.
    const qint64 ms = std::max<qint64>(1, deadline.remainingTime());
    const timeval wait{static_cast<time_t>(ms / 1000), static_cast<suseconds_t>((ms % 1000) * 1000)};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    int connected = -1;
    do {
        connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
    } while (connected != 0 && errno == EINTR && !deadline.hasExpired());
    if (connected != 0) {
        return fail(errno == EAGAIN ? QStringLiteral("no room in its queue in time") : Errno(errno));
    }
    if (!SameUser(fd)) {
        return fail(QStringLiteral("the socket %1 belongs to another user").arg(name));
    }
    QString sendReason;
    if (!SendAll(fd, command + '\n', deadline, sendReason)) {
        return fail(sendReason);
    }
    if (sent != nullptr) {
        *sent = true;
    }
    QByteArray reply;
    for (;;) {
        const qsizetype newline = reply.indexOf('\n');
        if (newline >= 0) {
            ::close(fd);
            return reply.left(newline);
        }
        if (reply.size() > kMaxLineBytes) {
            return fail(QStringLiteral("an answer longer than a line"));
        }
        pollfd p{fd, POLLIN, 0};
        const int ready =
            deadline.hasExpired() ? 0 : ::poll(&p, 1, static_cast<int>(deadline.remainingTime()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            return fail(QStringLiteral("no answer in time"));
        }
        char chunk[4096];
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n > 0) {
            reply.append(chunk, n);
        } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
            return fail(QStringLiteral("closed without an answer"));
        }
    }
}
