/*
 * Turns SIGTERM, SIGINT and SIGHUP into a Qt signal through a non-blocking pipe: the handler
 * writes the signal's number as one byte, and the event loop then runs OnReadable, where emitting
 * is allowed.
 */
#include "CShutdownSignals.h"

#include "StderrLine.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// One instance per process: the handler cannot carry a pointer.
int g_pipe[2] = {-1, -1};
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void OnShutdownSignal(int signalNumber) {
    // The interrupted code may be about to read errno, which write can change.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // Nothing to do when the pipe is full: a shutdown is already pending.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

} // namespace

CShutdownSignals::CShutdownSignals(QObject* parent) : QObject(parent) {
    if (g_pipe[0] >= 0 || ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        SayOnStderr(std::string("cannot watch for termination signals: ") + std::strerror(errno));
        return;
    }
    m_notifier = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &CShutdownSignals::OnReadable);
    // Installed only once the pipe is open, so the handler has a descriptor to write to.
    struct sigaction action {};
    action.sa_handler = OnShutdownSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int sig : kSignals) {
        ::sigaction(sig, &action, nullptr);
    }
}

CShutdownSignals::~CShutdownSignals() {
    if (m_notifier == nullptr) {
        return;
    }
    // Default actions return before the pipe closes, or a late signal would write to a closed or
    // reused descriptor.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int sig : kSignals) {
        ::sigaction(sig, &action, nullptr);
    }
    m_notifier.reset();
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void CShutdownSignals::OnReadable() {
    unsigned char byte = 0;
    int last = 0;
    // Emptied fully, or the notifier would fire again; SIGINT (2) then SIGTERM (15) waiting
    // together give one requested(15).
    while (::read(g_pipe[0], &byte, 1) == 1) {
        last = byte;
    }
    if (last != 0) {
        emit requested(last);
    }
}
