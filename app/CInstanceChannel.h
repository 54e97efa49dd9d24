#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QSocketNotifier;

// How a second start talks to the running copy of the same settings file: a local socket in the
// user's runtime folder ($XDG_RUNTIME_DIR, 0700), named from the settings file's canonical path.
// A line protocol: the client sends one command line ("raise\n"), the running copy answers one
// line ("ok\n", or "error <why>\n") and closes. Peers of another user are refused on both ends.
// Plain Unix sockets under the event loop's socket notifiers: Qt's local sockets would bring the
// network library and the eight libraries behind it into every start, for one line.
class CInstanceChannel : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxLineBytes = 4096;

    // Answers one command line (without its newline) with one reply line (without its newline).
    using Handler = std::function<QByteArray(const QByteArray& command)>;

    explicit CInstanceChannel(Handler handler, QObject* parent = nullptr);
    ~CInstanceChannel() override;

    // The socket's full path for a settings file; empty when there is no runtime folder.
    static QString ServerNameFor(const QString& canonicalSettingsPath);

    // Starts answering at name. Only the holder of the settings file's lock calls this, so a
    // socket left at that name is stale (its copy was killed) and is removed first.
    bool Listen(const QString& name, QString& error);

    // The client's side: sends command, waits up to timeoutMs for the reply line. Nothing (and
    // error says why) when no copy answers there.
    static std::optional<QByteArray> Ask(const QString& name, const QByteArray& command, int timeoutMs,
                                         QString& error);

private:
    struct Connection;

    void OnNewConnection();
    void OnReadable(Connection& connection);
    void Close(Connection& connection);

    Handler m_handler;
    int m_listenFd = -1;
    QString m_name;
    QSocketNotifier* m_listenNotifier = nullptr; // child
    std::vector<std::unique_ptr<Connection>> m_connections;
};
