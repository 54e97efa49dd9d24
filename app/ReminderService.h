#pragma once

#include <QBasicTimer>
#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

class CProfile;
class CReminderWnd;
class CVarnoletDoc;
class QTimerEvent;
class ReminderActions;
class ReminderFileStore;
class ReminderNotifier;
class ReminderPopupPair;
class ReminderScheduler;

// The program's heartbeat and its reminders, wired together. The heartbeat is a timer that beats
// once a second on the second boundary; each beat the reminder scheduler reads the clock, every
// 30th beat it dispatches, and then the beat listener (whoever paints the clock) is told. The
// scheduler decides what fires and when; this object gives it the pop-up window with the desktop
// notification beside it, the actions carried out by the program's services and the store on
// disk, and routes the user's Acknowledge and Snooze back to it.
class ReminderService : public QObject {
    Q_OBJECT
public:
    static constexpr int kReminderCycle = 30;

    // The pop-up reads its remembered size from the profile; both must outlive the service.
    ReminderService(CVarnoletDoc& doc, CProfile& profile);
    // The reminders shut down (a playing sound stops), then the pop-up writes its size.
    ~ReminderService() override;
    ReminderService(const ReminderService&) = delete;
    ReminderService& operator=(const ReminderService&) = delete;

    // Told of each beat, once the reminders have had it. A plain call: the beat costs the idle
    // clock no signal of its own.
    void SetBeatListener(std::function<void()> listener) { m_beatListener = std::move(listener); }
    // Arms the beat on the next second boundary of the program's clock.
    void Start();
    // One beat of the heartbeat.
    void OnBeat();

    // Pop-ups the last run left unacknowledged come back; from now on the waiting ones are kept in
    // the pending file beside the settings file. What went wrong is told in reason.
    void RestorePendingPopups(std::string& reason);
    // The reminder dispatch, as every 30th beat runs it; how many reminders fired.
    int DispatchReminders();
    // The shown pop-up put off for minutes (a One Time copy of it comes due then) and
    // acknowledged; false when none is shown.
    bool SnoozeShownPopup(int minutes);
    // The snooze time the profile gives ("Reminder"/"SnoozeMinutes", 1 to 1440; 10 otherwise).
    int SnoozeMinutes() const;

    CReminderWnd& PopupWindow() const { return *m_pPopupWnd; }
    ReminderScheduler& Scheduler() const { return *m_pScheduler; }
    // The beats counted towards the next dispatch.
    int ReminderTicks() const { return m_nReminderTicks; }

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    // (Re)arms the beat on the next second boundary of the program's clock.
    void AlignBeat();

    std::int16_t m_nReminderTicks = 0;
    // In this order, so that they go in the reverse one: the scheduler first.
    std::unique_ptr<CReminderWnd> m_pPopupWnd; // built hidden; its window is made for the first reminder
    std::unique_ptr<ReminderNotifier> m_pNotifier;
    std::unique_ptr<ReminderPopupPair> m_pPopups;
    std::unique_ptr<ReminderActions> m_pActions;
    std::unique_ptr<ReminderFileStore> m_pStore;
    std::unique_ptr<ReminderScheduler> m_pScheduler;
    CProfile& m_profile;
    std::function<void()> m_beatListener;
    QBasicTimer m_beat;  // the 1-second beat, precise
    QBasicTimer m_align; // one shot to the next second boundary
};
