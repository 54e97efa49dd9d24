#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QLocalServer;
class QLocalSocket;

// How a second start talks to the running copy of the same settings file: a local socket in the
// user's runtime folder ($XDG_RUNTIME_DIR, 0700), named from the settings file's canonical path.
// A line protocol: the client sends one command line ("raise\n"), the running copy answers one
// line ("ok\n", or "error <why>\n") and closes. Peers of another user are refused on both ends.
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
    void OnNewConnection();
    void OnReadable(QLocalSocket* socket);

    Handler m_handler;
    std::unique_ptr<QLocalServer> m_server;
};
