#include "CZoneFollower.h"

#include "CMainFrame.h"
#include "CVarnoletDoc.h"
#include "CVarnoletView.h"
#include "ReminderService.h"
#include "TimeZoneWatcher.h"
#include "ZoneChangeRecompute.h"

#include <QDBusConnection>

CZoneFollower::CZoneFollower(const QString& zoneFile, CVarnoletDoc& doc, CMainFrame& frame,
                             CVarnoletView& view, ReminderService& reminders)
    : m_doc(doc), m_frame(frame), m_view(view), m_reminders(reminders),
      m_pWatcher(std::make_unique<TimeZoneWatcher>(zoneFile)) {
    connect(m_pWatcher.get(), &TimeZoneWatcher::zoneChanged, this, &CZoneFollower::OnZoneChanged);
    m_pWatcher->ListenOnBus(QDBusConnection::systemBus());
}

CZoneFollower::~CZoneFollower() = default;

void CZoneFollower::OnZoneChanged() {
    // What came due before the change fires now and moves on to its next occurrence, all in
    // the old zone, so that nothing due is lost and nothing fires twice.
    m_reminders.DispatchReminders();
    const ZoneChangeRecompute recompute(m_doc.m_events);
    TimeZoneWatcher::RereadZone();
    const bool moved = recompute.Apply(m_doc.m_events);
    // An occurrence the change jumped over is due now and fires at once, not up to half a
    // minute later; a dispatch that fires anything writes the settings file itself.
    if (m_reminders.DispatchReminders() == 0 && moved) {
        m_doc.WriteSettingsFile();
    }
    m_frame.RepaintFacesNow();
    if (m_frame.IsFrameShowing()) {
        m_view.UpdateCount();
    }
    m_view.InvalidateView();
}
