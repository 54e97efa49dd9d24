#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QSocketNotifier;
class QTimer;

// How a second start talks to the running copy of the same settings file: a local (AF_UNIX
// stream) socket in the user's runtime folder, named from the settings file's canonical path.
// A line protocol: the client sends one command line ("raise\n"), the running copy answers one
// line ("ok\n", or "error <why>\n") and closes. Peers of another user are refused on both ends.
// The listener outlives whatever its clients do: a connection that sends no whole line in time
// is closed, only so many are served at once (the rest wait in the kernel's queue), and when the
// process runs out of file descriptors it stops taking connections for a moment.
class CInstanceChannel : public QObject {
    Q_OBJECT
public:
    // Long enough for any reminder the settings file can keep on one line (a string of the file
    // is at most 65,535 bytes, three times that in UTF-8), with room for several.
    static constexpr int kMaxLineBytes = 1 << 20;
    // A client that has not sent its whole line by then is closed.
    static constexpr int kLineTimeoutMs = 3000;
    static constexpr int kMaxConnections = 32;
    // How long the listener rests when no descriptor is left for a new connection.
    static constexpr int kNoDescriptorPauseMs = 100;

    // Answers one command line (without its newline) with one reply line (without its newline).
    using Handler = std::function<QByteArray(const QByteArray& command)>;

    explicit CInstanceChannel(Handler handler, QObject* parent = nullptr);
    ~CInstanceChannel() override;

    // The folder the sockets go in: $XDG_RUNTIME_DIR, or when that is unset
    // ${TMPDIR:-/tmp}/varnolet-UID, made with mode 0700. Either must be a folder (not a link) of
    // this user that no one else may enter; empty, and reason says why, when it is not.
    static QString SocketFolder(QString& reason);
    // The socket's full path for a settings file; empty when there is no usable folder (and then
    // reason says why).
    static QString ServerNameFor(const QString& canonicalSettingsPath, QString* reason = nullptr);

    // Starts answering at name. Only the holder of the settings file's lock calls this, so a
    // socket left at that name is stale (its copy was killed) and is removed first.
    bool Listen(const QString& name, QString& reason);

    // The client's side: sends command, waits up to timeoutMs for the reply line. Nothing (and
    // reason says why) when no copy answers there; sent then tells whether the whole command had
    // reached the running copy (which may have carried it out before it failed to answer).
    static std::optional<QByteArray> Ask(const QString& name, const QByteArray& command, int timeoutMs,
                                         QString& reason, bool* sent = nullptr);

private:
    struct Connection;

    void OnAcceptable();
    void OnReadable(Connection* connection);
    void Close(Connection* connection);
    std::unique_ptr<Connection> Detach(Connection* connection);
    static void Dispose(std::unique_ptr<Connection> connection);
    void PauseAccepting(int ms);

    Handler m_handler;
    int m_listenFd = -1;
    QString m_path;
    std::unique_ptr<QSocketNotifier> m_acceptNotifier;
    std::unique_ptr<QTimer> m_resume;
    std::vector<std::unique_ptr<Connection>> m_connections;
};
