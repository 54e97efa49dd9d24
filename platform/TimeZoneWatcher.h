#pragma once

#include <QByteArray>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

#include <optional>

class QDBusConnection;

// Tells when the system's time zone has changed while the program runs, without polling: the
// zone file (/etc/localtime) is watched through inotify, and systemd's timedated, where the
// system bus has it, announces a new zone as a change of its Timezone property. Either only
// starts a short settling delay (a replacement is several file events); then the zone file is
// read, and zoneChanged() is emitted when what it holds is not what it held before. An idle
// program does nothing for it: no timer runs and no file is looked at until something changes.
class TimeZoneWatcher : public QObject {
    Q_OBJECT
public:
    static constexpr int kSettleMs = 150;

    // The zone file the program follows: empty when TZ is set, since the user's own zone is
    // kept, as every program keeps it; else VARNOLET_ZONEINFO_LINK when set (tests point it at a
    // link of their own), else /etc/localtime.
    static QString FollowedZoneFile();
    // Makes the run time read its zone from zoneFile: for any file but /etc/localtime (which it
    // reads with TZ unset) TZ is set to ":<zoneFile>", glibc's way of naming a zone file.
    static void UseZoneFile(const QString& zoneFile);
    // Makes the run time read the zone afresh (see the .cpp for why tzset() alone does not).
    static void RereadZone();

    // Watches zoneFile: the name itself, the folder it is in (a replacement by rename, a link
    // pointed elsewhere) and the folder of the file it leads to (a new release of the zone data).
    explicit TimeZoneWatcher(QString zoneFile, QObject* parent = nullptr);
    ~TimeZoneWatcher() override;
    TimeZoneWatcher(const TimeZoneWatcher&) = delete;
    TimeZoneWatcher& operator=(const TimeZoneWatcher&) = delete;

    // Listens for timedated's PropertiesChanged on this bus, from the owner of its name only;
    // false (and nothing else happens) when the bus is not there.
    bool ListenOnBus(const QDBusConnection& bus);

    // The folders and files watched now.
    QStringList WatchedPaths() const;

signals:
    // The zone file holds another zone; the caller re-reads it (RereadZone) and repaints.
    void zoneChanged();

private slots:
    void OnTimedatePropertiesChanged(const QString& interfaceName, const QVariantMap& changed,
                                     const QStringList& invalidated);

private:
    void Settle();
    void Check();
    void WatchZoneFile();
    std::optional<QByteArray> ReadZone();

    QString m_zoneFile;
    bool m_bSaidUnreadable = false;
    QByteArray m_zone; // what the zone file held when last read
    QFileSystemWatcher m_watcher;
    QTimer m_settle;
};
