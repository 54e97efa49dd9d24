#include "TimeZoneWatcher.h"

#include "LocalZone.h"
#include "SettingsFileIo.h"
#include "StderrLine.h"

#include <QDBusConnection>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <ctime>
#include <utility>

namespace {
const QString kSystemZoneFile = QStringLiteral("/etc/localtime");
const QString kTimedateService = QStringLiteral("org.freedesktop.timedate1");
const QString kTimedatePath = QStringLiteral("/org/freedesktop/timedate1");
const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kTimezoneProperty = QStringLiteral("Timezone");
// Far larger than any zone file; a file past this is not a zone and is not read whole.
constexpr std::size_t kZoneFileLimit = std::size_t{1} << 20;
} // namespace

QString TimeZoneWatcher::FollowedZoneFile() {
    if (qEnvironmentVariableIsSet("TZ")) {
        return {};
    }
    const QString testFile = qEnvironmentVariable("VARNOLET_ZONEINFO_LINK");
    // Made absolute: glibc would take a relative name in TZ as one under its zone folder.
    return testFile.isEmpty() ? kSystemZoneFile : QFileInfo(testFile).absoluteFilePath();
}

namespace {

QByteArray TzNaming(const QString& zoneFile) {
    return QByteArray(":") + QFile::encodeName(zoneFile);
}

} // namespace

void TimeZoneWatcher::UseZoneFile(const QString& zoneFile) {
    if (zoneFile.isEmpty() || zoneFile == kSystemZoneFile) {
        return;
    }
    // The run time opens the file TZ names as it is: a FIFO there would hold the clock in that
    // open. Such a file is named once it is a zone file again (Check does it).
    const QFileInfo info(zoneFile);
    if (info.exists() && !info.isFile()) {
        return;
    }
    qputenv("TZ", TzNaming(zoneFile));
    LocalZone::Reread();
}

// glibc reads the zone once. localtime_r never looks again; tzset() does, but returns at once
// when TZ is the same text as at its last reading, and with TZ unset it compares only the zone
// file's inode, device and modification second: a link re-pointed or a file renamed over is
// noticed, a file rewritten in place within the same second is not, and TZ=":<file>" (the tests'
// zone file) is never read again. Setting TZ to another zone for a moment makes the next tzset()
// read the file whatever it compared; the model's kept readings of the zone are dropped with it.
// qputenv takes Qt's environment lock, which Qt's own readers of TZ hold too; this runs on the
// user-interface thread only, and only on a change.
void TimeZoneWatcher::RereadZone() {
    const bool hadTz = qEnvironmentVariableIsSet("TZ");
    const QByteArray tz = qgetenv("TZ");
    qputenv("TZ", QByteArrayLiteral("UTC0"));
    ::tzset();
    if (hadTz) {
        qputenv("TZ", tz);
    } else {
        qunsetenv("TZ");
    }
    LocalZone::Reread();
}

TimeZoneWatcher::TimeZoneWatcher(QString zoneFile, QObject* parent)
    : QObject(parent), m_zoneFile(std::move(zoneFile)) {
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, &TimeZoneWatcher::Check);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &TimeZoneWatcher::Settle);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &TimeZoneWatcher::Settle);
    m_zone = ReadZone().value_or(QByteArray());
    WatchZoneFile();
}

TimeZoneWatcher::~TimeZoneWatcher() = default;

bool TimeZoneWatcher::ListenOnBus(const QDBusConnection& bus) {
    if (!bus.isConnected()) {
        return false;
    }
    // With the service named, Qt D-Bus delivers the signal only from the name's owner: on the
    // system bus that is timedated alone, so no other client can make the program re-read.
    QDBusConnection connection(bus);
    return connection.connect(kTimedateService, kTimedatePath, kPropertiesInterface,
                              QStringLiteral("PropertiesChanged"), this,
                              SLOT(OnTimedatePropertiesChanged(QString, QVariantMap, QStringList)));
}

QStringList TimeZoneWatcher::WatchedPaths() const {
    return m_watcher.files() + m_watcher.directories();
}

void TimeZoneWatcher::OnTimedatePropertiesChanged(const QString& /*interfaceName*/,
                                                  const QVariantMap& changed,
                                                  const QStringList& invalidated) {
    if (changed.contains(kTimezoneProperty) || invalidated.contains(kTimezoneProperty)) {
        Settle();
    }
}

void TimeZoneWatcher::Settle() {
    m_settle.start();
}

void TimeZoneWatcher::Check() {
    // The watches follow the new file and its folder; a file removed and made again is no
    // longer watched by its old watch.
    WatchZoneFile();
    std::optional<QByteArray> zone = ReadZone();
    if (!zone || *zone == m_zone) {
        return; // another file of the folder, the same zone again, or no zone to take
    }
    m_zone = std::move(*zone);
    if (m_zoneFile != kSystemZoneFile && qgetenv("TZ") != TzNaming(m_zoneFile)) {
        qputenv("TZ", TzNaming(m_zoneFile)); // read by RereadZone, once the old zone is done with
    }
    emit zoneChanged();
}

void TimeZoneWatcher::WatchZoneFile() {
    const QStringList old = WatchedPaths();
    if (!old.isEmpty()) {
        m_watcher.removePaths(old);
    }
    const QFileInfo link(m_zoneFile);
    QStringList paths;
    const QString linkFolder = link.absolutePath();
    if (QFileInfo(linkFolder).isDir()) {
        paths << linkFolder;
    }
    if (link.exists()) {
        paths << link.absoluteFilePath(); // inotify follows the link: the zone file itself
        const QString targetFolder = QFileInfo(link.canonicalFilePath()).absolutePath();
        if (!paths.contains(targetFolder)) {
            paths << targetFolder;
        }
    }
    if (!paths.isEmpty()) {
        m_watcher.addPaths(paths);
    }
}

// What the zone file holds now; empty when there is none (the run time then takes UTC). Nothing
// when it is no regular file (a FIFO would hold the clock in its open, here and in the run time's
// own reading): the clock keeps the zone it has, and says so once.
std::optional<QByteArray> TimeZoneWatcher::ReadZone() {
    std::string bytes;
    std::string reason;
    const auto result = SettingsFileIo::ReadRegularFile(QFile::encodeName(m_zoneFile).toStdString(), bytes,
                                                        reason, kZoneFileLimit);
    if (result == SettingsFileIo::ReadResult::NotRegular || result == SettingsFileIo::ReadResult::TooLarge) {
        if (!m_bSaidUnreadable) {
            m_bSaidUnreadable = true;
            SayOnStderr("zone file " + m_zoneFile.toStdString() + ": " + reason +
                        "; the clock keeps the zone it has");
        }
        return std::nullopt;
    }
    m_bSaidUnreadable = false;
    return QByteArray::fromStdString(bytes);
}
