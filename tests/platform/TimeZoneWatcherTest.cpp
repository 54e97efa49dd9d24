// The zone watcher on real files and a real (private) message bus, and the run time's zone
// read again.
#include "TimeZoneWatcher.h"
#include "CTimeValue.h"
#include "EnvironmentScope.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "EventLoopWait.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <string>

namespace fs = std::filesystem;

namespace {

const fs::path kZoneInfo = "/usr/share/zoneinfo";

using testsupport::WaitFor;

// The event loop for ms, for the checks that nothing happens.
void RunFor(int ms) {
    WaitFor([] { return false; }, ms);
}

// Replaces the link as timedated and ln -sf do: a new link beside it, renamed over it.
void PointByRename(const fs::path& link, const fs::path& target) {
    const fs::path tmp = link.parent_path() / (link.filename().string() + ".new");
    fs::remove(tmp);
    fs::create_symlink(target, tmp);
    fs::rename(tmp, link);
}

// Removes the link and makes it again, as a hand-made `rm; ln -s` does.
void PointByRecreate(const fs::path& link, const fs::path& target) {
    fs::remove(link);
    fs::create_symlink(target, link);
}

long OffsetNow() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm.tm_gmtoff;
}

// The same as the model reads it, from the readings it keeps of the zone.
long ModelOffsetNow() {
    std::tm tm{};
    CTimeValue(std::time(nullptr)).GetLocalTm(tm);
    return tm.tm_gmtoff;
}

class ZoneFolder : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_root = fs::path(m_dir.path().toStdString());
        m_link = m_root / "etc" / "localtime";
        fs::create_directories(m_link.parent_path());
        fs::create_symlink(kZoneInfo / "Pacific/Kiritimati", m_link);
    }
    QString Link() const { return QString::fromStdString(m_link.string()); }

    QTemporaryDir m_dir;
    fs::path m_root;
    fs::path m_link;
};

struct Counter {
    int n = 0;
};

std::unique_ptr<TimeZoneWatcher> Watch(const QString& link, Counter& count) {
    auto watcher = std::make_unique<TimeZoneWatcher>(link);
    QObject::connect(watcher.get(), &TimeZoneWatcher::zoneChanged, [&count] { ++count.n; });
    return watcher;
}

} // namespace

TEST(TimeZoneWatcher, FollowsTheSystemZoneOnlyWithTzUnset) {
    {
        EnvironmentScope tz("TZ", "Europe/Berlin");
        EnvironmentScope link("VARNOLET_ZONEINFO_LINK", "/tmp/elsewhere");
        EXPECT_EQ(TimeZoneWatcher::FollowedZoneFile(), QString()) << "TZ set: the user's zone is kept";
    }
    {
        EnvironmentScope tz("TZ");
        unsetenv("TZ");
        EnvironmentScope link("VARNOLET_ZONEINFO_LINK");
        unsetenv("VARNOLET_ZONEINFO_LINK");
        EXPECT_EQ(TimeZoneWatcher::FollowedZoneFile(), QStringLiteral("/etc/localtime"));
        setenv("VARNOLET_ZONEINFO_LINK", "/tmp/zone/localtime", 1);
        EXPECT_EQ(TimeZoneWatcher::FollowedZoneFile(), QStringLiteral("/tmp/zone/localtime"));
        setenv("VARNOLET_ZONEINFO_LINK", "zone/localtime", 1);
        EXPECT_EQ(TimeZoneWatcher::FollowedZoneFile(), QDir::current().absoluteFilePath("zone/localtime"));
    }
}

// tzset() does not read TZ=":<file>" again when the file changed; RereadZone does, leaves TZ as
// it found it, and the model's readings of the old zone go with it.
TEST_F(ZoneFolder, RereadZoneReadsTheChangedFile) {
    EnvironmentScope tz("TZ");
    TimeZoneWatcher::UseZoneFile(Link());
    EXPECT_EQ(qgetenv("TZ").toStdString(), ":" + m_link.string());
    EXPECT_EQ(OffsetNow(), 14 * 3600);
    EXPECT_EQ(ModelOffsetNow(), 14 * 3600);
    PointByRename(m_link, kZoneInfo / "Pacific/Pago_Pago");
    ::tzset();
    std::printf("after the change, tzset() alone reads the offset %ld\n", OffsetNow());
    TimeZoneWatcher::RereadZone();
    EXPECT_EQ(OffsetNow(), -11 * 3600);
    EXPECT_EQ(ModelOffsetNow(), -11 * 3600);
    EXPECT_EQ(qgetenv("TZ").toStdString(), ":" + m_link.string());
}

TEST_F(ZoneFolder, UseZoneFileLeavesTheSystemFileToTheRunTime) {
    EnvironmentScope tz("TZ");
    unsetenv("TZ");
    TimeZoneWatcher::UseZoneFile(QStringLiteral("/etc/localtime"));
    EXPECT_FALSE(qEnvironmentVariableIsSet("TZ"));
}

// Each way a zone is changed is noticed within two seconds, once.
TEST_F(ZoneFolder, NoticesEveryWayTheZoneIsReplaced) {
    Counter count;
    const auto watcher = Watch(Link(), count);
    const auto changedTo = [&](int want) { return WaitFor([&] { return count.n >= want; }, 2000); };

    PointByRename(m_link, kZoneInfo / "Pacific/Pago_Pago");
    EXPECT_TRUE(changedTo(1)) << "a new link renamed over the old one";

    PointByRecreate(m_link, kZoneInfo / "Asia/Tokyo");
    EXPECT_TRUE(changedTo(2)) << "the link removed and made again";

    // A zone file of its own, rewritten in place: the link stays, the file it leads to changes.
    const fs::path own = m_root / "data" / "zone";
    fs::create_directories(own.parent_path());
    fs::copy_file(kZoneInfo / "Europe/Berlin", own);
    PointByRename(m_link, own);
    EXPECT_TRUE(changedTo(3)) << "pointed at another file";
    {
        QFile in(QString::fromStdString((kZoneInfo / "America/New_York").string()));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QByteArray bytes = in.readAll();
        QFile out(QString::fromStdString(own.string()));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
    }
    EXPECT_TRUE(changedTo(4)) << "the file it leads to rewritten in place";

    // A new file of the zone data replacing the old one by rename (an update of the zone data).
    const fs::path fresh = m_root / "data" / "zone.new";
    fs::copy_file(kZoneInfo / "Asia/Kolkata", fresh);
    fs::rename(fresh, own);
    EXPECT_TRUE(changedTo(5)) << "the file it leads to renamed over";
    RunFor(400);
    EXPECT_EQ(count.n, 5) << "each change is told once";
}

// An idle watcher, other files of the folder and the same zone again tell nothing.
TEST_F(ZoneFolder, IsQuietWhenTheZoneStaysTheSame) {
    Counter count;
    const auto watcher = Watch(Link(), count);
    QFile other(QString::fromStdString((m_link.parent_path() / "hostname").string()));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("box\n");
    other.close();
    const fs::path copy = m_root / "Kiritimati.copy";
    fs::copy_file(kZoneInfo / "Pacific/Kiritimati", copy);
    PointByRename(m_link, copy);
    RunFor(3 * TimeZoneWatcher::kSettleMs + 300);
    EXPECT_EQ(count.n, 0);
    // and it still watches the new file
    PointByRename(m_link, kZoneInfo / "Pacific/Pago_Pago");
    EXPECT_TRUE(WaitFor([&] { return count.n == 1; }, 2000));
}

// A zone file that appears where there was none (a machine set up later) is noticed.
TEST_F(ZoneFolder, NoticesAZoneFileThatAppears) {
    fs::remove(m_link);
    Counter count;
    const auto watcher = Watch(Link(), count);
    fs::create_symlink(kZoneInfo / "Asia/Tokyo", m_link);
    EXPECT_TRUE(WaitFor([&] { return count.n == 1; }, 2000));
}

// timedated's announcement on a bus of our own. The zone is changed through a link in a folder
// that is not watched, so only the bus can tell; a signal from another client is not taken.
TEST_F(ZoneFolder, TakesTimedatedsAnnouncementFromItAlone) {
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty()) {
        GTEST_SKIP() << "dbus-daemon is not installed (scripts/install-deps.sh)";
    }
    QProcess bus;
    bus.start(daemon,
              {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    ASSERT_TRUE(bus.waitForStarted(5000));
    ASSERT_TRUE(WaitFor([&] { return bus.canReadLine(); }, 5000)) << "the bus says no address";
    const QString address = QString::fromUtf8(bus.readLine()).trimmed();

    const fs::path hop = m_root / "unwatched" / "zone";
    fs::create_directories(hop.parent_path());
    fs::create_symlink(kZoneInfo / "Pacific/Kiritimati", hop);
    PointByRename(m_link, hop);
    {
        QDBusConnection watcherBus = QDBusConnection::connectToBus(address, QStringLiteral("watcher"));
        QDBusConnection timedated = QDBusConnection::connectToBus(address, QStringLiteral("timedated"));
        QDBusConnection stranger = QDBusConnection::connectToBus(address, QStringLiteral("stranger"));
        ASSERT_TRUE(watcherBus.isConnected() && timedated.isConnected() && stranger.isConnected());
        ASSERT_TRUE(timedated.registerService(QStringLiteral("org.freedesktop.timedate1")));

        Counter count;
        const auto watcher = Watch(Link(), count);
        ASSERT_TRUE(watcher->ListenOnBus(watcherBus));
        fs::remove(hop);
        fs::create_symlink(kZoneInfo / "Pacific/Pago_Pago", hop);
        RunFor(3 * TimeZoneWatcher::kSettleMs + 200);
        ASSERT_EQ(count.n, 0) << "the file watch cannot see this change";

        const auto announce = [](QDBusConnection& from, const QString& property) {
            QDBusMessage signal = QDBusMessage::createSignal(
                QStringLiteral("/org/freedesktop/timedate1"),
                QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"));
            signal << QStringLiteral("org.freedesktop.timedate1")
                   << QVariantMap{{property, QStringLiteral("Pacific/Pago_Pago")}} << QStringList();
            EXPECT_TRUE(from.send(signal));
        };
        announce(stranger, QStringLiteral("Timezone"));
        announce(timedated, QStringLiteral("NTP"));
        RunFor(3 * TimeZoneWatcher::kSettleMs + 300);
        EXPECT_EQ(count.n, 0) << "another client's signal, or another property, is not taken";
        announce(timedated, QStringLiteral("Timezone"));
        EXPECT_TRUE(WaitFor([&] { return count.n == 1; }, 2000)) << "timedated's Timezone change";
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("watcher"));
    QDBusConnection::disconnectFromBus(QStringLiteral("timedated"));
    QDBusConnection::disconnectFromBus(QStringLiteral("stranger"));
    bus.terminate();
    bus.waitForFinished(3000);
}

TEST(TimeZoneWatcher, WithoutABusItListensToNothing) {
    TimeZoneWatcher watcher(QStringLiteral("/nonexistent/localtime"));
    QDBusConnection none =
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("none"));
    EXPECT_FALSE(watcher.ListenOnBus(none));
    QDBusConnection::disconnectFromBus(QStringLiteral("none"));
}
