/*
 * Moves reminders back when their stored moment is too far ahead of the clock. AtStart settles
 * zone changes first, so the clock check sees corrected moments.
 */
#include "ReminderRealign.h"

#include "ZoneChangeRecompute.h"

namespace ReminderRealign {

bool RecomputeRunAhead(CEventArray& events, CTimeValue now) {
    if (!now.IsValid()) {
        return false;
    }
    bool changed = false;
    for (const auto& e : events) {
        if (e == nullptr || !e->m_bEnabled || e->m_nFrequency == FREQ_ONETIME ||
            !IsKnownFrequency(e->m_nFrequency) || !e->m_time.IsValid()) {
            continue;
        }
        const CTimeValue stored = CEvent::MinuteOf(e->m_time);
        const CTimeValue next = e->NextOccurrenceAfter(now);
        // Most reminders wait for their next occurrence: one look at the rule settles them.
        if (!next.IsValid() || stored <= next) {
            continue;
        }
        const CTimeValue afterNext = e->NextOccurrenceAfter(next);
        // Daily at 09:00, now Monday 08:00: a stored Tuesday stays, as Monday's may have fired
        // already; a stored Wednesday goes back to Monday.
        if (afterNext.IsValid() && stored > afterNext) {
            e->m_time = next;
            changed = true;
        }
    }
    return changed;
}

bool AtStart(CEventArray& events) {
    bool changed = false;
    const ZoneChangeRecompute zone = ZoneChangeRecompute::ForStoredMoments(events);
    if (zone.Size() > 0) {
        changed = zone.Apply(events);
    }
    // The call stands left of || so that it runs even when the zone step changed something.
    return RecomputeRunAhead(events, CTimeValue::GetCurrentTime()) || changed;
}

} // namespace ReminderRealign
