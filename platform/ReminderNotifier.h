#pragma once

#include "IReminderPopup.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class QDBusError;
class QDBusPendingCallWatcher;

// The desktop notification beside the reminder pop-up, on the freedesktop notification server
// (org.freedesktop.Notifications): summary "Reminder", the message lines (and the late line) as
// its body, an "Acknowledge" action that acknowledges the pop-up it was sent for and a "Snooze"
// action that puts it off for a while. One notification at a time: showing the next reminder or
// hiding the pop-up withdraws the one shown, and so does an action chosen on it, since some servers
// (dunst) leave a notification on screen after its action.
//
// Nothing waits on the server: every call is asynchronous, so a slow or absent server never holds
// the clock. Without a session bus or a server nothing is sent and nothing is said; any other
// failure is one line on stderr, once a run. The server's signals are taken only from the owner of
// its name, and an action only for the notification shown now.
class ReminderNotifier final : public QObject, public IReminderPopup {
    Q_OBJECT
public:
    static constexpr const char* kAcknowledgeAction = "acknowledge";
    static constexpr const char* kSnoozeAction = "snooze";

    // Notifies on bus (the session bus); a bus that is not connected is never used.
    explicit ReminderNotifier(const QDBusConnection& bus, QObject* parent = nullptr);
    // Withdraws the notification still shown.
    ~ReminderNotifier() override;
    ReminderNotifier(const ReminderNotifier&) = delete;
    ReminderNotifier& operator=(const ReminderNotifier&) = delete;

    // Told when the user chooses "Acknowledge" on the notification of the reminder shown.
    void SetAcknowledgeCallback(std::function<void()> acknowledge) { m_acknowledge = std::move(acknowledge); }
    // Told when the user chooses "Snooze" on it.
    void SetSnoozeCallback(std::function<void()> snooze) { m_snooze = std::move(snooze); }

    void ShowReminder(const CEvent& reminder, const std::string& lateLine) override;
    void HideReminder() override;

    // The server's id of the notification shown now; 0 while none is (or its id is not back yet).
    uint CurrentId() const { return m_nId; }

private slots:
    void OnActionInvoked(uint id, const QString& actionKey);
    void OnNotificationClosed(uint id, uint reason);

private:
    // Asks for the server's capabilities once (whether it reads markup in the body), then sends.
    void AskThenSend();
    void Send();
    void OnNotified(QDBusPendingCallWatcher* call, std::uint64_t generation);
    void Withdraw();
    void Close(uint id);
    void Report(const QDBusError& error);

    QDBusConnection m_bus;
    std::function<void()> m_acknowledge;
    std::function<void()> m_snooze;
    QStringList m_lines;             // the body of the reminder shown; empty while none is
    std::uint64_t m_nGeneration = 0; // grows with each show and hide: a late reply is for an old one
    uint m_nId = 0;
    bool m_bAsked = false;  // the capabilities are known
    bool m_bAsking = false; // and being asked for
    bool m_bMarkup = false;
    bool m_bReported = false;
};
