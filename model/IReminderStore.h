#pragma once

#include "PendingPopups.h"

#include <span>

// Where the reminder scheduler keeps what must outlive the program: the reminders themselves and
// the pop-ups still waiting for acknowledgement.
class IReminderStore {
public:
    virtual ~IReminderStore() = default;
    // The document's reminders, once fired ones have been removed or moved on; called before any
    // of them acts, so that a crash during an action never fires a reminder a second time.
    virtual void SaveReminders() = 0;
    // The pop-ups waiting for acknowledgement, the shown one first; none when nothing waits.
    virtual void SavePending(std::span<const PendingPopups::Entry> waiting) = 0;
};
