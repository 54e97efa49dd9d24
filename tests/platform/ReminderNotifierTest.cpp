/*
 * Checks what ReminderNotifier sends over D-Bus and which signals it obeys. SetUp starts a private
 * bus and connects to it; a test then calls StartServer when it wants a server there, and
 * Notifier() makes the notifier on first use. Calls going out are read from the server's log,
 * signals coming in are sent with ServerInvokes, and two counters record the callbacks. Answers
 * and signals arrive through the event loop, so the tests wait with WaitFor before they look.
 */
#include "ReminderNotifier.h"

#include "CEvent.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "EventLoopWait.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// The notifier against a real server: python3-dbusmock's notification daemon on a bus of the
// test's own, which writes down every call it takes.
namespace {

// The same text is both the service name and the interface name of the signals below.
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

using testsupport::WaitFor;

// Callers pass *Reminder(...), so the event is destroyed at the end of that statement, before the
// server's answer is waited for.
std::unique_ptr<CEvent> Reminder(std::vector<std::string> lines) {
    auto e = std::make_unique<CEvent>();
    e->m_bPopUp = true;
    e->m_astrMessage = std::move(lines);
    return e;
}

class ReminderNotifierTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        // A non-zero result covers both a missing module and a Python that cannot be started, as
        // execute() then gives a negative number.
        if (daemon.isEmpty() ||
            QProcess::execute(QStringLiteral("/usr/bin/python3"),
                              {QStringLiteral("-c"), QStringLiteral("import dbusmock")}) != 0) {
            // Leaves SetUp and skips the test body, but TearDown still runs; it therefore has to
            // cope with processes that were never started.
            GTEST_SKIP() << "dbus-daemon or python3-dbusmock is not installed (scripts/install-deps.sh)";
        }
        // With --nofork the bus stays this child process, so TearDown can end it. The address it
        // prints is the only way to learn where it listens.
        m_bus.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                             QStringLiteral("--print-address")});
        ASSERT_TRUE(m_bus.waitForStarted(5000));
        // Waits for a whole line, since a part of the address would be useless.
        ASSERT_TRUE(WaitFor([&] { return m_bus.canReadLine(); }, 5000)) << "the bus says no address";
        m_address = QString::fromUtf8(m_bus.readLine()).trimmed();
        m_connection = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(m_address, QStringLiteral("notifier")));
        ASSERT_TRUE(m_connection->isConnected());
    }
    void TearDown() override {
        // The order matters: the notifier goes before the connection it was made with, both before
        // the named connection is closed, and the server before its bus.
        m_notifier.reset();
        m_connection.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("notifier"));
        // Just one test opens this connection; for the others the name is unknown and nothing
        // happens.
        QDBusConnection::disconnectFromBus(QStringLiteral("stranger"));
        for (QProcess* p : {&m_server, &m_bus}) {
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                p->waitForFinished(3000);
            }
        }
    }

    void StartServer() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Points the mock at the private bus. Without it, the mock would go to the session bus of
        // whoever runs the tests.
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
        m_server.setProcessEnvironment(env);
        m_server.start(QStringLiteral("/usr/bin/python3"),
                       {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--template"),
                        QStringLiteral("notification_daemon"), QStringLiteral("-l"), m_log});
        ASSERT_TRUE(m_server.waitForStarted(5000));
        // A started process is not yet a server: it is ready for calls once its name is registered
        // on the bus.
        ASSERT_TRUE(WaitFor([&] { return m_connection->interface()->isServiceRegistered(kService); }, 10000))
            << "the notification server did not come up";
    }
    // Made on first use, so a test can have the notifier before or after the server. Later calls
    // return the same object with its state.
    ReminderNotifier& Notifier() {
        if (m_notifier == nullptr) {
            m_notifier = std::make_unique<ReminderNotifier>(*m_connection);
            m_notifier->SetAcknowledgeCallback([this] { ++m_nAcknowledged; });
            m_notifier->SetSnoozeCallback([this] { ++m_nSnoozed; });
        }
        return *m_notifier;
    }
    // What the server took, as it wrote it down.
    QString Log() const {
        // Before the server has created the log this gives an empty text, so waiting for a line
        // can start at any time.
        QFile file(m_log);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // Searches the log from its beginning, so a line from an earlier step matches at once. Tests
    // tell their steps apart by text or id.
    bool Logged(const QString& text, int ms = 3000) const {
        return WaitFor([&] { return Log().contains(text); }, ms);
    }
    // The server's own signal (from its name), through the mock's EmitSignal.
    void ServerInvokes(uint id, const QString& key) {
        QDBusMessage invoke = QDBusMessage::createMethodCall(
            kService, kPath, QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("EmitSignal"));
        // The mock takes interface, signal name, signature and arguments. "us" is an unsigned
        // 32-bit number and a string, so the id has to stay a uint inside its QVariant.
        invoke << kService << QStringLiteral("ActionInvoked") << QStringLiteral("us")
               << QVariantList{QVariant::fromValue(id), key};
        // The reply means the mock has handled the request; the notifier sees the signal only when
        // the event loop runs, so callers still have to wait.
        const QDBusMessage reply = m_connection->call(invoke, QDBus::Block, 5000);
        ASSERT_NE(reply.type(), QDBusMessage::ErrorMessage) << reply.errorMessage().toStdString();
    }

    QProcess m_bus;
    QProcess m_server;
    QString m_address;
    QTemporaryDir m_dir;
    // Uses m_dir in its initialiser, so it must stay declared after it.
    QString m_log = m_dir.filePath(QStringLiteral("notify.log"));
    std::unique_ptr<QDBusConnection> m_connection;
    std::unique_ptr<ReminderNotifier> m_notifier;
    int m_nAcknowledged = 0;
    int m_nSnoozed = 0;
};

TEST_F(ReminderNotifierTest, ShowsTheLinesAndTheLateLineAndWithdrawsThemWhenHidden) {
    StartServer();
    Notifier().ShowReminder(*Reminder({"Tea", "is ready"}), "Due 09:00, Tue Dec 22");
    // The id stays 0 until the server has answered.
    ASSERT_TRUE(WaitFor([&] { return Notifier().CurrentId() != 0; }, 5000)) << Log().toStdString();
    // The late line comes last, joined by newlines like the others. The action list alternates the
    // key that a signal carries and the label on the button.
    EXPECT_TRUE(Logged(QStringLiteral("\"Reminder\" \"Tea\nis ready\nDue 09:00, Tue Dec 22\" "
                                      "[\"acknowledge\", \"Acknowledge\", \"snooze\", \"Snooze\"]")))
        << Log().toStdString();
    // Kept before hiding, because CurrentId() is 0 right afterwards while the log line still needs
    // the number.
    const uint id = Notifier().CurrentId();
    Notifier().HideReminder();
    EXPECT_EQ(Notifier().CurrentId(), 0U);
    EXPECT_TRUE(Logged(QStringLiteral("CloseNotification %1").arg(id))) << Log().toStdString();
}

// Hidden before the server answered: the notification it then names is taken back at once; hidden
// before the server's capabilities were known, nothing is sent at all.
TEST_F(ReminderNotifierTest, ANotificationWhoseReminderWentBeforeTheAnswerIsWithdrawn) {
    StartServer();
    Notifier().ShowReminder(*Reminder({"gone before asked"}), {});
    // No event loop has run since ShowReminder, so the answer about capabilities cannot have been
    // seen yet.
    Notifier().HideReminder();
    ASSERT_TRUE(Logged(QStringLiteral("GetCapabilities")));
    Notifier().ShowReminder(*Reminder({"shown"}), {});
    // Id 1 shows that the reminder hidden before took no number from the server.
    ASSERT_TRUE(WaitFor([&] { return Notifier().CurrentId() == 1; }, 5000)) << Log().toStdString();
    EXPECT_FALSE(Log().contains(QStringLiteral("gone before asked")));
    Notifier().ShowReminder(*Reminder({"gone before the answer"}), {});
    Notifier().HideReminder();
    EXPECT_TRUE(Logged(QStringLiteral("CloseNotification 1"))) << Log().toStdString();
    // The number 2 is known only from the answer that arrives after HideReminder, so this line
    // proves the late answer was still acted on.
    EXPECT_TRUE(Logged(QStringLiteral("CloseNotification 2"))) << Log().toStdString();
    EXPECT_TRUE(Log().contains(QStringLiteral("\"gone before the answer\"")));
    EXPECT_EQ(Notifier().CurrentId(), 0U);
}

// Only "Acknowledge" of the notification shown now, from the server itself, acknowledges.
TEST_F(ReminderNotifierTest, OnlyTheServersAcknowledgeOfTheShownOneAcknowledges) {
    StartServer();
    Notifier().ShowReminder(*Reminder({"first"}), {});
    ASSERT_TRUE(WaitFor([&] { return Notifier().CurrentId() == 1; }, 5000));
    Notifier().ShowReminder(*Reminder({"second"}), {});
    ASSERT_TRUE(WaitFor([&] { return Notifier().CurrentId() == 2; }, 5000));
    EXPECT_TRUE(Logged(QStringLiteral("CloseNotification 1"))) << "the next one replaces it";

    QDBusConnection stranger = QDBusConnection::connectToBus(m_address, QStringLiteral("stranger"));
    // Same path, interface, signal and current id 2 as a real one; only the sender differs, so the
    // sender alone must be the reason to ignore it.
    QDBusMessage forged = QDBusMessage::createSignal(kPath, kService, QStringLiteral("ActionInvoked"));
    forged << uint(2) << QStringLiteral("acknowledge");
    ASSERT_TRUE(stranger.send(forged));
    // Right sender and action, but the id of the replaced notification; the next call has the
    // right id and an unknown action.
    ServerInvokes(1, QStringLiteral("acknowledge"));
    ServerInvokes(2, QStringLiteral("something-else"));
    // Nothing happening cannot be waited for, so the condition is always false and the full 500 ms
    // pass with signals being delivered.
    WaitFor([] { return false; }, 500);
    EXPECT_EQ(m_nAcknowledged, 0) << "another client's signal, an old notification, another action";

    // The same signal with everything right gets through, so the silence above was not a dead
    // connection.
    ServerInvokes(2, QStringLiteral("acknowledge"));
    EXPECT_TRUE(WaitFor([&] { return m_nAcknowledged == 1; }, 3000));
    EXPECT_EQ(Notifier().CurrentId(), 0U);
    EXPECT_TRUE(Logged(QStringLiteral("CloseNotification 2")))
        << "closed by the program: a server like dunst leaves it on screen\n"
        << Log().toStdString();
    // The current id is 0 by now, so neither action for number 2 may count again.
    ServerInvokes(2, QStringLiteral("acknowledge"));
    ServerInvokes(2, QStringLiteral("snooze"));
    WaitFor([] { return false; }, 300);
    EXPECT_EQ(m_nAcknowledged, 1) << "once";
    EXPECT_EQ(m_nSnoozed, 0) << "a notification already acted on is not snoozed";
}

// "Snooze" is told apart from "Acknowledge", once, and the notification is closed by the program.
TEST_F(ReminderNotifierTest, SnoozeIsToldOnceAndClosesTheNotification) {
    StartServer();
    Notifier().ShowReminder(*Reminder({"Tea"}), {});
    ASSERT_TRUE(WaitFor([&] { return Notifier().CurrentId() == 1; }, 5000)) << Log().toStdString();
    ServerInvokes(1, QStringLiteral("snooze"));
    EXPECT_TRUE(WaitFor([&] { return m_nSnoozed == 1; }, 3000));
    EXPECT_EQ(m_nAcknowledged, 0);
    EXPECT_EQ(Notifier().CurrentId(), 0U);
    EXPECT_TRUE(Logged(QStringLiteral("CloseNotification 1"))) << Log().toStdString();
    // Sent again after the first was handled; the count must stay at 1.
    ServerInvokes(1, QStringLiteral("snooze"));
    WaitFor([] { return false; }, 300);
    EXPECT_EQ(m_nSnoozed, 1) << "once";
}

// A bus without a server, then the server: the next reminder is notified.
TEST_F(ReminderNotifierTest, WithoutAServerNothingIsSentAndALaterServerIsUsed) {
    Notifier().ShowReminder(*Reminder({"nobody listens"}), {});
    // Gives the notifier time to find that nobody owns the service name.
    WaitFor([] { return false; }, 500);
    EXPECT_EQ(Notifier().CurrentId(), 0U);
    StartServer();
    // The same notifier object as before, so it has to look for a server again and not remember
    // that there was none.
    Notifier().ShowReminder(*Reminder({"now someone does"}), {});
    EXPECT_TRUE(WaitFor([&] { return Notifier().CurrentId() != 0; }, 5000));
    // The earlier reminder is dropped, not kept and shown late.
    EXPECT_FALSE(Log().contains(QStringLiteral("nobody listens")));
}

TEST(ReminderNotifier, WithoutABusNothingHappens) {
    // No socket exists at this address, so the connection object is there but not connected.
    QDBusConnection none =
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("none"));
    {
        // Lives in its own block so that it is gone before the named connection is closed below.
        ReminderNotifier notifier(none);
        notifier.ShowReminder(*Reminder({"x"}), {});
        notifier.HideReminder();
        EXPECT_EQ(notifier.CurrentId(), 0U);
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("none"));
}

} // namespace
