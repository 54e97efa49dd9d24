#include "ReminderDispatch.h"

#include "CVarnoletDoc.h"
#include "IServices.h"
#include "Text.h"

int DispatchReminders(CVarnoletDoc& doc, ReminderSink& sink) {
    // The due reminders are taken off the list (or advanced) and the settings file written
    // before any of them fires: a sound can hold the thread for a long time, and a crash then
    // must not fire the same reminder again at the next start.
    CEventArray due;
    // From the end, so that a removal shifts only reminders already visited.
    for (int i = doc.GetEventCount() - 1; i >= 0; --i) {
        CEvent* e = doc.GetEvent(i);
        if (e == nullptr || !e->m_bEnabled || !e->IsDue()) {
            continue;
        }
        due.push_back(e->Clone());
        if (e->m_nFrequency == FREQ_ONETIME) {
            doc.RemoveEvent(i);
        } else {
            e->ComputeNext();
        }
    }
    if (due.empty()) {
        return 0;
    }
    doc.WriteSettingsFile();
    for (const auto& e : due) {
        FireReminder(*e, sink);
    }
    return static_cast<int>(due.size());
}

void FireReminder(const CEvent& e, ReminderSink& sink) {
    if (e.m_bPopUp) {
        sink.Popup(e.Clone());
    } else {
        sink.PerformActions(e);
    }
}

void PerformActions(const CEvent& e) {
    if (e.m_bBeep) {
        Services().Beep();
    }
    if (e.m_bPlayWav) {
        Services().PlayWave(ToQString(e.m_strWavFile));
    }
    if (e.m_bLaunch) {
        // The directory is a plain prefix, as stored: the Browse button leaves its trailing '/'.
        Services().StartProgram(ToQString(e.m_strWorkDir + e.m_strProgram));
    }
}
