#pragma once

#include "CEvent.h"

#include <cstdint>
#include <vector>

// Reminders are set in local wall-clock time (month, day, hour, minute); their due moments are
// seconds since 1970, worked out in the zone in force when they were computed. When the system's
// zone changes while the program runs, the moments still ahead are worked out again in the new
// zone, in two steps around the switch:
//
//   ZoneChangeRecompute recompute(doc.m_events); // in the old zone: how each coming moment reads
//   ...the new zone is put in force...
//   if (recompute.Apply(doc.m_events)) { ...write the settings file... }
//
// Reminders already due are not touched: the caller dispatches them first, in the old zone, so
// that none is lost or fired twice.
class ZoneChangeRecompute {
public:
    // Takes, in the zone in force now, the local reading of each enabled reminder's due moment
    // that is still ahead (not due at the current minute).
    explicit ZoneChangeRecompute(const CEventArray& events);

    // The same at start-up, when the zone the moments were worked out in is no longer known: the
    // zone may have changed while the program was off. An enabled repeating reminder whose stored
    // moment is not an occurrence of its rule in the zone in force (OccursAt) is read as the
    // occurrence it stands for: its own hour and minute on the day of its rule that lies within
    // the span of zone offsets (UTC-12 to UTC+14) of the stored moment; the later one when two
    // days do. One Time reminders carry no rule to check a moment against and keep theirs.
    static ZoneChangeRecompute ForStoredMoments(const CEventArray& events);

    // In the zone in force now (the new one): each of those reminders that is still in the list
    // becomes due at the earlier of
    //   - its next occurrence after now (ComputeNext), and
    //   - the occurrence it was waiting for: the same local date and clock reading in this zone.
    // The second keeps an occurrence the change jumped over (a trip east: the clock went from
    // 06:00 to 13:00 and the 07:30 of today, or a One Time reminder of today, has passed): it
    // is due at once and fires at the next dispatch, as a reminder that came due while the
    // program was not running does, rather than being put off to tomorrow or to next year.
    // True when any due moment changed.
    bool Apply(CEventArray& events) const;

    // How many reminders were read as coming.
    std::size_t Size() const { return m_readings.size(); }

private:
    ZoneChangeRecompute() = default;

    struct Reading {
        std::uint64_t serial;
        int year;
        int month;
        int day;
        int hour;
        int minute;
        bool known; // false: no occurrence found near the stored moment, only ComputeNext
    };
    std::vector<Reading> m_readings;
};
