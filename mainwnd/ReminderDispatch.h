#pragma once

#include "CEvent.h"

#include <memory>

class CVarnoletDoc;

// Where fired reminders go: the view hands pop-up copies to its reminder window and runs the
// actions of the others.
class ReminderSink {
public:
    virtual ~ReminderSink() = default;
    // A copy of a due reminder with its Pop-Up action on; the sink owns it from now on.
    virtual void Popup(std::unique_ptr<CEvent> pEvent) = 0;
    // A due reminder without Pop-Up: its actions at once.
    virtual void PerformActions(const CEvent& e) = 0;
};

// Tests the document's reminders from the last to the first and fires the due ones; a fired One
// Time reminder is removed, any other advanced to its next occurrence. When anything fired, the
// settings file is written at once, before anything fires, so that a crash never fires it twice.
// Returns the number of reminders fired.
int DispatchReminders(CVarnoletDoc& doc, ReminderSink& sink);

// A due reminder: a copy to the pop-up when Pop-Up is on, else its actions at once.
void FireReminder(const CEvent& e, ReminderSink& sink);

// Beep, then the wave file played to its end, then the program started, each only when its flag
// is set. Failures leave the user interface silent (the services say one line on stderr).
void PerformActions(const CEvent& e);
