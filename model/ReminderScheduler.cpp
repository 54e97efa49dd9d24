#include "ReminderScheduler.h"

#include "CEvent.h"
#include "CVarnoletDoc.h"
#include "IReminderActions.h"
#include "IReminderPopup.h"
#include "IReminderStore.h"
#include "ReminderRealign.h"
#include "Snooze.h"

#include <ctime>
#include <span>
#include <utility>

ReminderScheduler::ReminderScheduler(CVarnoletDoc& doc, IReminderStore& store, IReminderPopup& popup,
                                     IReminderActions& actions)
    : m_doc(doc), m_store(store), m_popup(popup), m_actions(actions) {}

ReminderScheduler::~ReminderScheduler() {
    Shutdown();
}

int ReminderScheduler::Dispatch() {
    if (m_bShutDown) {
        return 0;
    }
    // One reading of the clock (and of its local breakdown) for the whole list: every reminder is
    // tested against the same minute, and a large list costs no clock reading per reminder.
    const CTimeValue now = CTimeValue::GetCurrentTime();
    if (!now.IsValid()) {
        return 0; // a clock outside the range of moments: nothing can be due by it
    }
    const CTimeValue nowMinute = CEvent::MinuteOf(now);
    std::tm localNow{};
    bool haveLocalNow = false;
    PendingPopups::Entries fired;
    // From the end, so that a removal shifts only reminders already visited.
    for (int i = m_doc.GetEventCount() - 1; i >= 0; --i) {
        CEvent* e = m_doc.GetEvent(i);
        if (e == nullptr || !e->m_bEnabled) {
            continue;
        }
        // From its first test on, a reminder's moment is its minute: it fires, and is stored
        // and said late, by that minute.
        e->TruncateToMinute();
        if (!e->IsDueAsOfMinute(nowMinute)) {
            continue;
        }
        // The copy keeps the moment it was due at (taken to its minute above), which
        // says how late it fires; only a pop-up has a line to say it in.
        fired.push_back({e->Clone(), true, {}});
        if (e->m_bPopUp) {
            fired.back().late = LateNote::Assess(*fired.back().reminder, now);
        }
        if (e->m_nFrequency == FREQ_ONETIME) {
            m_doc.RemoveEvent(i);
            continue;
        }
        if (!haveLocalNow) {
            haveLocalNow = now.GetLocalTm(localNow);
        }
        if (haveLocalNow) {
            e->ComputeNextAfterLocalTm(now, localNow);
        }
    }
    if (fired.empty()) {
        return 0;
    }
    // On disk before anything fired acts: a sound can last long, and a crash then must not fire
    // the same reminder again at the next start.
    m_store.SaveReminders();

    bool queued = false;
    for (PendingPopups::Entry& entry : fired) {
        if (!entry.reminder->m_bPopUp) {
            QueueActions(*entry.reminder, 0);
            continue;
        }
        queued = true;
        m_queue.push_back(std::move(entry));
        if (m_queue.size() == 1) {
            PresentEntry(0);
        }
    }
    if (queued) {
        SavePending();
    }
    RunActions();
    return static_cast<int>(fired.size());
}

bool ReminderScheduler::WatchClock(CTimeValue now) {
    const CTimeValue last = m_lastClock;
    m_lastClock = now;
    if (m_bShutDown || !now.IsValid() || !last.IsValid() ||
        (last - now).GetTotalSeconds() <= kClockStepBack) {
        return false;
    }
    if (!ReminderRealign::RecomputeRunAhead(m_doc.m_events, now)) {
        return false;
    }
    m_store.SaveReminders();
    return true;
}

void ReminderScheduler::Acknowledge() {
    if (m_bShutDown || m_queue.empty()) {
        return;
    }
    ++m_nCurrent;
    if (m_nCurrent < GetQueueSize()) {
        PresentEntry(m_nCurrent);
        SavePending();
        RunActions();
        return;
    }
    m_queue.clear();
    m_queue.shrink_to_fit();
    m_nCurrent = 0;
    m_nShownWaiting = 0;
    SavePending();
    m_popup.HideReminder();
}

bool ReminderScheduler::Snooze(int minutes) {
    const CEvent* shown = GetCurrentEntry();
    if (m_bShutDown || shown == nullptr) {
        return false;
    }
    std::unique_ptr<CEvent> copy = Snooze::SnoozedCopy(*shown, CTimeValue::GetCurrentTime(), minutes);
    if (copy == nullptr) {
        return false;
    }
    // The copy is on disk before the pop-up goes: a crash in between shows the pop-up again
    // rather than losing the reminder.
    m_doc.AddEvent(std::move(copy));
    m_store.SaveReminders();
    Acknowledge();
    return true;
}

void ReminderScheduler::Restore(PendingPopups::Entries entries) {
    if (m_bShutDown || entries.empty()) {
        return;
    }
    const bool wasEmpty = m_queue.empty();
    const CTimeValue now = CTimeValue::GetCurrentTime();
    for (PendingPopups::Entry& entry : entries) {
        if (entry.reminder != nullptr) {
            // Shown again long after it was due: it says when that was, as a late one does.
            entry.late = LateNote::ShownAgain(entry.late, entry.reminder->m_time, now);
            m_queue.push_back(std::move(entry));
        }
    }
    if (wasEmpty && !m_queue.empty()) {
        PresentEntry(0);
    }
    SavePending();
    RunActions();
}

void ReminderScheduler::Shutdown() {
    if (m_bShutDown) {
        return;
    }
    m_bShutDown = true;
    const CEvent* shown = GetCurrentEntry();
    if (shown != nullptr && m_nShownWaiting != 0 && shown->Serial() == m_nShownWaiting) {
        // Its actions waited behind another reminder's wave: they run when it shows next time.
        m_queue[static_cast<std::size_t>(m_nCurrent)].actionsDue = true;
        SavePending();
    }
    m_steps.clear();
    if (m_bWavePlaying) {
        m_bWavePlaying = false;
        m_actions.StopWave();
    }
}

const CEvent* ReminderScheduler::GetCurrentEntry() const {
    return m_nCurrent < GetQueueSize() ? m_queue[static_cast<std::size_t>(m_nCurrent)].reminder.get()
                                       : nullptr;
}

void ReminderScheduler::PresentEntry(int n) {
    if (n < 0 || n >= GetQueueSize()) {
        return;
    }
    m_nCurrent = n;
    PendingPopups::Entry& entry = m_queue[static_cast<std::size_t>(n)];
    m_popup.ShowReminder(*entry.reminder,
                         entry.late.PopupLine(*entry.reminder, CTimeValue::GetCurrentTime()));
    if (entry.actionsDue) {
        // Saved as done before they run: a crash inside one never repeats them.
        entry.actionsDue = false;
        QueueActions(*entry.reminder, entry.reminder->Serial());
    }
}

void ReminderScheduler::QueueActions(const CEvent& e, std::uint64_t owner) {
    const std::size_t before = m_steps.size();
    if (e.m_bBeep) {
        m_steps.push_back({StepKind::Beep, {}, owner});
    }
    if (e.m_bPlayWav) {
        m_steps.push_back({StepKind::Wave, e.m_strWavFile, owner});
    }
    if (e.m_bLaunch) {
        // The directory is a plain prefix, as stored: the Browse button leaves its trailing '/'.
        m_steps.push_back({StepKind::Launch, e.m_strWorkDir + e.m_strProgram, owner});
    }
    if (owner != 0 && m_steps.size() > before) {
        m_nShownWaiting = owner;
    }
}

void ReminderScheduler::RunActions() {
    if (m_bRunning) {
        return; // a wave that ended at once, inside PlayWave: the loop below goes on
    }
    m_bRunning = true;
    while (!m_bShutDown && !m_bWavePlaying && !m_steps.empty()) {
        const Step step = std::move(m_steps.front());
        m_steps.pop_front();
        if (step.owner != 0 && step.owner == m_nShownWaiting) {
            m_nShownWaiting = 0;
        }
        switch (step.kind) {
        case StepKind::Beep:
            m_actions.Beep();
            break;
        case StepKind::Wave:
            m_bWavePlaying = true;
            m_actions.PlayWave(step.text, [this] { OnWaveEnded(); });
            break;
        case StepKind::Launch:
            m_actions.StartProgram(step.text);
            break;
        }
    }
    m_bRunning = false;
}

void ReminderScheduler::OnWaveEnded() {
    if (!m_bWavePlaying) {
        return;
    }
    m_bWavePlaying = false;
    RunActions();
}

void ReminderScheduler::SavePending() {
    m_store.SavePending(
        std::span<const PendingPopups::Entry>(m_queue).subspan(static_cast<std::size_t>(m_nCurrent)));
}
