#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP as an orderly shutdown: the handler only writes the signal's
// number into a pipe, and the event loop reads it and emits requested().
class CShutdownSignals : public QObject {
    Q_OBJECT
public:
    explicit CShutdownSignals(QObject* parent = nullptr);
    ~CShutdownSignals() override;
    CShutdownSignals(const CShutdownSignals&) = delete;
    CShutdownSignals& operator=(const CShutdownSignals&) = delete;

    // False when the pipe could not be made (the signals then keep their default action).
    bool IsActive() const { return m_notifier != nullptr; }

signals:
    void requested(int signalNumber);

private:
    void OnReadable();

    std::unique_ptr<QSocketNotifier> m_notifier;
};
