#pragma once

#include "CTimeValue.h"
#include "PendingPopups.h"

#include <cstdint>
#include <deque>
#include <string>

class CEvent;
class CVarnoletDoc;
class IReminderActions;
class IReminderPopup;
class IReminderStore;

// What happens when reminders come due, in one place.
//
// Dispatch (every 30 seconds): the document's reminders are tested from the last to the first;
// an enabled one whose moment, taken to the minute, is not after the current minute has fired. A
// fired One Time reminder leaves the list, any other moves on to its next occurrence, and the
// list is saved before anything fired acts. A fired reminder with Pop-Up joins the queue of
// pop-ups; the first into an empty queue is shown at once. Any other runs its actions at once.
//
// The pop-up shows the queue's reminders one at a time: a reminder's actions run when it is
// shown, not when it came due, and each acknowledgement shows the next one; the last one's hides
// the window. The queue, from the shown reminder on, is saved once per dispatch that added to it
// and once per acknowledgement, before the actions of a newly shown reminder run, so that a
// restart brings back every pop-up still waiting, whole.
//
// A pop-up that fires late (more than a dispatch cycle after its due minute: the program was off,
// the machine slept) is shown with a line that says when it was due and how many of its
// occurrences went by (LateNote); the note travels with the queued copy and its pending record.
//
// The actions of a reminder, always in this order and each only when its flag is set: the bell,
// then the wave file played to its end, then the program. The next reminder's actions wait until
// the previous one's have ended; the wave plays without holding the program up meanwhile.
class ReminderScheduler {
public:
    // The document, the store and the two sinks must outlive the scheduler.
    ReminderScheduler(CVarnoletDoc& doc, IReminderStore& store, IReminderPopup& popup,
                      IReminderActions& actions);
    // Shuts down.
    ~ReminderScheduler();
    ReminderScheduler(const ReminderScheduler&) = delete;
    ReminderScheduler& operator=(const ReminderScheduler&) = delete;

    // Tests every reminder and fires the due ones; returns how many fired.
    int Dispatch();
    // The beat's reading of the clock, once a second. A reading more than kClockStepBack
    // seconds before the last one is the clock set back: reminders it left run ahead are
    // brought back (ReminderRealign::RecomputeRunAhead) and saved. True when any moved.
    static constexpr std::int64_t kClockStepBack = 5;
    bool WatchClock(CTimeValue now);
    // The user acknowledged the shown pop-up.
    void Acknowledge();
    // Pop-ups an earlier run left waiting join the queue, in their order.
    void Restore(PendingPopups::Entries entries);
    // The program ends: a playing wave stops at once and actions not begun are dropped. A shown
    // pop-up whose actions had not begun keeps them for the next start. Nothing fires afterwards.
    void Shutdown();

    int GetQueueSize() const { return static_cast<int>(m_queue.size()); }
    // Index of the shown pop-up in the queue; 0 when nothing is queued.
    int GetCurrent() const { return m_nCurrent; }
    // The shown pop-up, or null.
    const CEvent* GetCurrentEntry() const;
    // A reminder's actions are under way or waiting (a wave plays).
    bool ActionsPending() const { return m_bWavePlaying || !m_steps.empty(); }

private:
    enum class StepKind { Beep, Wave, Launch };
    struct Step {
        StepKind kind;
        std::string text;    // the wave file or the command line
        std::uint64_t owner; // the serial of the queued pop-up whose step it is, or 0
    };

    // Entry n becomes the shown one, its actions queued when they are still due.
    void PresentEntry(int n);
    void QueueActions(const CEvent& e, std::uint64_t owner);
    // Runs queued steps until one is a wave that still plays.
    void RunActions();
    void OnWaveEnded();
    void SavePending();

    CVarnoletDoc& m_doc;
    IReminderStore& m_store;
    IReminderPopup& m_popup;
    IReminderActions& m_actions;
    PendingPopups::Entries m_queue;
    int m_nCurrent = 0;
    std::deque<Step> m_steps;
    bool m_bWavePlaying = false;
    bool m_bRunning = false;
    bool m_bShutDown = false;
    // The shown pop-up whose actions are queued but none begun yet (its serial), or 0.
    std::uint64_t m_nShownWaiting = 0;
    // The clock as WatchClock last read it.
    CTimeValue m_lastClock{CTimeValue::kInvalid};
};
