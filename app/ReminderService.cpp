#include "ReminderService.h"

#include "CProfile.h"
#include "CReminderWnd.h"
#include "IClock.h"
#include "LateNote.h"
#include "ReminderActions.h"
#include "ReminderFileStore.h"
#include "ReminderNotifier.h"
#include "ReminderPopupPair.h"
#include "ReminderScheduler.h"
#include "Snooze.h"

#include <QDBusConnection>
#include <QTimerEvent>

// A reminder is late once it fires more than one dispatch cycle after its minute.
static_assert(ReminderService::kReminderCycle == LateNote::kDispatchCycle);

namespace {
constexpr int kBeatMs = 1000;
// A beat lands this far after the boundary, so the second has surely turned.
constexpr int kBeatLagMs = 5;
// A beat whose phase wandered past this (clock steps, slewing) is set back on the boundary.
constexpr int kBeatToleranceMs = 250;

int MsIntoSecond() {
    const std::int64_t ms = CurrentClock().NowMilliseconds() % kBeatMs;
    return static_cast<int>(ms < 0 ? ms + kBeatMs : ms);
}
} // namespace

ReminderService::ReminderService(CVarnoletDoc& doc, CProfile& profile)
    : m_pPopupWnd(std::make_unique<CReminderWnd>(profile)),
      m_pNotifier(std::make_unique<ReminderNotifier>(QDBusConnection::sessionBus())),
      m_pPopups(std::make_unique<ReminderPopupPair>(*m_pPopupWnd, *m_pNotifier)),
      m_pActions(std::make_unique<ReminderActions>()), m_pStore(std::make_unique<ReminderFileStore>(doc)),
      m_pScheduler(std::make_unique<ReminderScheduler>(doc, *m_pStore, *m_pPopups, *m_pActions)),
      m_profile(profile) {
    m_pPopupWnd->SetAcknowledgeCallback([this] { m_pScheduler->Acknowledge(); });
    // The notification's Acknowledge is the window's own button.
    m_pNotifier->SetAcknowledgeCallback([this] { m_pPopupWnd->OnAcknowledge(); });
    m_pNotifier->SetSnoozeCallback([this] { SnoozeShownPopup(SnoozeMinutes()); });
}

ReminderService::~ReminderService() = default;

void ReminderService::Start() {
    AlignBeat();
}

void ReminderService::OnBeat() {
    m_pScheduler->WatchClock(CTimeValue::GetCurrentTime());
    if (++m_nReminderTicks >= kReminderCycle) {
        m_nReminderTicks = 0;
        DispatchReminders();
    }
    if (m_beatListener) {
        m_beatListener();
    }
}

void ReminderService::RestorePendingPopups(std::string& reason) {
    m_pScheduler->Restore(m_pStore->LoadPending(reason));
}

int ReminderService::DispatchReminders() {
    const int fired = m_pScheduler->Dispatch();
    m_pPopupWnd->BringBack();
    return fired;
}

bool ReminderService::SnoozeShownPopup(int minutes) {
    return m_pScheduler->Snooze(minutes);
}

int ReminderService::SnoozeMinutes() const {
    bool ok = false;
    const long long minutes =
        m_profile.GetProfileString(QStringLiteral("Reminder"), QStringLiteral("SnoozeMinutes"))
            .trimmed()
            .toLongLong(&ok);
    return Snooze::MinutesOrDefault(ok ? minutes : 0);
}

void ReminderService::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_align.timerId()) {
        m_align.stop();
        m_beat.start(kBeatMs, Qt::PreciseTimer, this);
        OnBeat();
        return;
    }
    if (event->timerId() != m_beat.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    if (MsIntoSecond() > kBeatToleranceMs) {
        AlignBeat(); // fired early or late: this beat's second is counted at the boundary
        return;
    }
    OnBeat();
}

void ReminderService::AlignBeat() {
    m_beat.stop();
    m_align.start(kBeatMs - MsIntoSecond() + kBeatLagMs, Qt::PreciseTimer, this);
}
