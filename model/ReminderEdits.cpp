#include "ReminderEdits.h"

#include "CVarnoletDoc.h"
#include "ReminderText.h"

bool ApplyReminderEdit(CVarnoletDoc& doc, ReminderEdit& edit, std::string& message) {
    if (edit.kind == ReminderEdit::Kind::Add) {
        if (!edit.added) {
            message = "no reminder to add";
            return false;
        }
        edit.added->ComputeNext();
        message = "added reminder " + std::to_string(doc.GetEventCount() + 1) + ": " +
                  ReminderText::When(*edit.added) + ", next " + ReminderText::LocalMoment(edit.added->m_time);
        doc.AddEvent(std::move(edit.added));
        return true;
    }
    CEvent* e = edit.number >= 1 ? doc.GetEvent(edit.number - 1) : nullptr;
    if (e == nullptr) {
        message = "there is no reminder " + std::to_string(edit.number) + ": the list has " +
                  std::to_string(doc.GetEventCount());
        return false;
    }
    const std::string which = "reminder " + std::to_string(edit.number) + " (" + ReminderText::When(*e) + ")";
    switch (edit.kind) {
    case ReminderEdit::Kind::Remove:
        doc.RemoveEvent(edit.number - 1);
        message = "removed " + which;
        return true;
    case ReminderEdit::Kind::Enable:
        if (e->m_bEnabled != 0) {
            // Already on: its moment stands, a due one included, which fires as it would have.
            message = which + " is already enabled, next " + ReminderText::LocalMoment(e->m_time);
            return true;
        }
        // A reminder switched back on is due at its next occurrence, not at one it missed while off.
        e->m_bEnabled = 1;
        e->ComputeNext();
        message = "enabled " + which + ", next " + ReminderText::LocalMoment(e->m_time);
        return true;
    case ReminderEdit::Kind::Disable:
        e->m_bEnabled = 0;
        message = "disabled " + which;
        return true;
    case ReminderEdit::Kind::Add:
        break;
    }
    return false;
}
