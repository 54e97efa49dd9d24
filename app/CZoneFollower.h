#pragma once

#include <QObject>
#include <QString>

#include <memory>

class CMainFrame;
class CVarnoletDoc;
class CVarnoletView;
class ReminderService;
class TimeZoneWatcher;

// Keeps the program in the system's time zone while it runs. When the zone changes, the
// reminders that came due in the old zone fire first; then the zone is read again, the coming
// due moments are worked out in the new zone (and the settings file written once when any
// moved), and every face, the title and the count are repainted at once.
class CZoneFollower : public QObject {
    Q_OBJECT
public:
    // zoneFile is TimeZoneWatcher::FollowedZoneFile(), not empty; the system bus is listened on
    // where there is one.
    CZoneFollower(const QString& zoneFile, CVarnoletDoc& doc, CMainFrame& frame, CVarnoletView& view,
                  ReminderService& reminders);
    ~CZoneFollower() override;
    CZoneFollower(const CZoneFollower&) = delete;
    CZoneFollower& operator=(const CZoneFollower&) = delete;

    // What a change of zone does; the watcher calls it.
    void OnZoneChanged();

private:
    CVarnoletDoc& m_doc;
    CMainFrame& m_frame;
    CVarnoletView& m_view;
    ReminderService& m_reminders;
    std::unique_ptr<TimeZoneWatcher> m_pWatcher;
};
