#include "ReminderNotifier.h"

#include "CEvent.h"
#include "StderrLine.h"
#include "Text.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QVariantMap>

#include <cstdio>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// How long the program's end waits for the server to take back the notification still shown.
constexpr int kCloseAtExitMs = 500;

QDBusMessage Call(const QString& method) {
    return QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
}

// No server on the bus, or no bus: a desktop without notifications, nothing to say.
bool NoServer(const QDBusError& error) {
    switch (error.type()) {
    case QDBusError::ServiceUnknown:
    case QDBusError::NoServer:
    case QDBusError::Disconnected:
        return true;
    default:
        return error.name() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner");
    }
}

} // namespace

ReminderNotifier::ReminderNotifier(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), m_bus(bus) {
    if (!m_bus.isConnected()) {
        return;
    }
    // With the service named, Qt D-Bus delivers these only from the owner of the server's name:
    // another client of the bus cannot acknowledge a reminder.
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                  SLOT(OnActionInvoked(uint, QString)));
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                  SLOT(OnNotificationClosed(uint, uint)));
}

ReminderNotifier::~ReminderNotifier() {
    if (m_nId != 0 && m_bus.isConnected()) {
        // A notification left behind would offer to acknowledge for a program that has gone; the
        // pop-up itself comes back at the next start, with a notification of its own.
        QDBusMessage close = Call(QStringLiteral("CloseNotification"));
        close << m_nId;
        m_bus.call(close, QDBus::Block, kCloseAtExitMs);
    }
}

void ReminderNotifier::ShowReminder(const CEvent& reminder, const std::string& lateLine) {
    Withdraw();
    for (const std::string& line : reminder.m_astrMessage) {
        m_lines.append(ToQString(line));
    }
    if (!lateLine.empty()) {
        m_lines.append(ToQString(lateLine));
    }
    if (m_bus.isConnected()) {
        AskThenSend();
    }
}

void ReminderNotifier::HideReminder() {
    Withdraw();
}

void ReminderNotifier::Withdraw() {
    ++m_nGeneration;
    m_lines.clear();
    if (m_nId != 0) {
        Close(m_nId);
        m_nId = 0;
    }
}

void ReminderNotifier::Close(uint id) {
    QDBusMessage close = Call(QStringLiteral("CloseNotification"));
    close << id;
    // The reply does not matter: a notification the user has dismissed is gone already.
    m_bus.asyncCall(close);
}

void ReminderNotifier::AskThenSend() {
    if (m_bAsked) {
        Send();
        return;
    }
    if (m_bAsking) {
        return; // the answer sends what is shown then
    }
    m_bAsking = true;
    auto* call = new QDBusPendingCallWatcher(m_bus.asyncCall(Call(QStringLiteral("GetCapabilities"))), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* watcher) {
        watcher->deleteLater();
        m_bAsking = false;
        const QDBusPendingReply<QStringList> reply = *watcher;
        if (reply.isError()) {
            // Asked again with the next reminder: a server may start later in the session.
            Report(reply.error());
            return;
        }
        m_bAsked = true;
        m_bMarkup = reply.value().contains(QStringLiteral("body-markup"));
        if (!m_lines.isEmpty()) {
            Send();
        }
    });
}

void ReminderNotifier::Send() {
    QString body = m_lines.join(QLatin1Char('\n'));
    if (m_bMarkup) {
        // A reminder's "<" or "&" is text, not markup.
        body = body.toHtmlEscaped();
    }
    const QString app = QGuiApplication::desktopFileName();
    QDBusMessage notify = Call(QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(1)));
    if (!app.isEmpty()) {
        hints.insert(QStringLiteral("desktop-entry"), app);
    }
    // Never expires: it stands for a pop-up that waits for its acknowledgement.
    notify << QCoreApplication::applicationName() << uint(0) << app << QStringLiteral("Reminder") << body
           << QStringList{QString::fromLatin1(kAcknowledgeAction), QStringLiteral("Acknowledge"),
                          QString::fromLatin1(kSnoozeAction), QStringLiteral("Snooze")}
           << hints << int(0);
    const std::uint64_t generation = m_nGeneration;
    auto* call = new QDBusPendingCallWatcher(m_bus.asyncCall(notify), this);
    connect(call, &QDBusPendingCallWatcher::finished, this,
            [this, generation](QDBusPendingCallWatcher* watcher) { OnNotified(watcher, generation); });
}

void ReminderNotifier::OnNotified(QDBusPendingCallWatcher* call, std::uint64_t generation) {
    call->deleteLater();
    const QDBusPendingReply<uint> reply = *call;
    if (reply.isError()) {
        Report(reply.error());
        return;
    }
    const uint id = reply.value();
    if (generation != m_nGeneration) {
        Close(id); // acknowledged (or followed by the next) before the server answered
        return;
    }
    m_nId = id;
}

void ReminderNotifier::OnActionInvoked(uint id, const QString& actionKey) {
    if (id == 0 || id != m_nId) {
        return;
    }
    const std::function<void()>* chosen = actionKey == QLatin1String(kAcknowledgeAction) ? &m_acknowledge
                                          : actionKey == QLatin1String(kSnoozeAction)    ? &m_snooze
                                                                                         : nullptr;
    if (chosen == nullptr) {
        return;
    }
    // Most servers take the notification away once an action is chosen, but not all (dunst keeps
    // it on screen): it is closed here, and a server that closed it already says it is gone.
    m_nId = 0;
    Close(id);
    if (*chosen) {
        (*chosen)();
    }
}

void ReminderNotifier::OnNotificationClosed(uint id, uint /*reason*/) {
    if (id != 0 && id == m_nId) {
        m_nId = 0; // dismissed (or expired); the pop-up still waits in its window
    }
}

void ReminderNotifier::Report(const QDBusError& error) {
    if (NoServer(error) || m_bReported) {
        return;
    }
    m_bReported = true;
    SayOnStderr("desktop notifications are not shown: " + error.message().toStdString());
}
