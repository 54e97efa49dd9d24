#include "SingleInstance.h"

#include "CInstanceChannel.h"
#include "CInstanceLock.h"
#include "StderrLine.h"

#include <QDeadlineTimer>
#include <QThread>

#include <cstdio>

namespace {

// A copy that has just taken the lock needs a moment before it listens; a --check that probes
// the lock holds it for an instant. Both are over well within this.
constexpr int kPatienceMs = 3000;
constexpr int kRetryMs = 50;

} // namespace

std::optional<int> ClaimOrHandOver(CInstanceLock& lock, const std::string& canonicalSettingsPath,
                                   const QString& serverName) {
    const QDeadlineTimer deadline(kPatienceMs);
    QString lastError;
    for (;;) {
        std::string reason;
        switch (lock.Acquire(canonicalSettingsPath, reason)) {
        case CInstanceLock::Result::Acquired:
            return std::nullopt;
        case CInstanceLock::Result::Unavailable:
            SayOnStderr(reason + "; another copy for this settings file is not kept out");
            return std::nullopt;
        case CInstanceLock::Result::HeldElsewhere:
            break;
        }
        const std::optional<QByteArray> reply =
            CInstanceChannel::Ask(serverName, QByteArrayLiteral("raise"), kRetryMs * 10, lastError);
        if (reply.has_value()) {
            if (*reply == "ok") {
                return 0;
            }
            lastError = QString::fromUtf8(*reply);
        }
        if (deadline.hasExpired()) {
            SayOnStderr("a copy runs already for " + canonicalSettingsPath + " but does not answer (" +
                        lastError.toStdString() + "); not started");
            return 1;
        }
        QThread::msleep(kRetryMs);
    }
}
