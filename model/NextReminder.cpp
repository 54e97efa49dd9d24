/*
 * One pass keeps a pointer into the list itself, good only until that reminder leaves it; ties
 * keep the earlier.
 */
#include "NextReminder.h"

const CEvent* NextReminderDue(const CEventArray& events) {
    const CEvent* next = nullptr;
    for (const auto& event : events) {
        if (event == nullptr || !event->m_bEnabled || !event->m_time.IsValid()) {
            continue;
        }
        if (next == nullptr || event->m_time.GetTime() < next->m_time.GetTime()) {
            next = event.get();
        }
    }
    return next;
}
