#pragma once

#include "CTimeValue.h"

#include <cstdint>
#include <string>

class CEvent;

// How late a reminder fired, for the line its pop-up and notification show below the message:
// "Due 09:00, Tue Dec 22", and for a repeating reminder whose later occurrences went by as well
// "Due 09:00, Tue Dec 22 (3 missed)". Nothing of it is kept in the settings file.
//
// Late means fired more than one dispatch cycle after the start of the due minute: the program
// was not running, or the machine slept. A reminder that fires at the first dispatch in its
// minute, or at the next one, is on time and shows no line.
struct LateNote {
    // One dispatch cycle of the program's beat, in seconds.
    static constexpr std::int64_t kDispatchCycle = 30;
    // The count of missed occurrences stops here: a reminder left for years is not walked through
    // day by day at each dispatch.
    static constexpr std::uint32_t kMostCounted = 1000;

    // The moment it was due (its minute); not valid while on time.
    CTimeValue due{CTimeValue::kInvalid};
    // Its occurrences from due up to the moment it fired, due included; 0 when on time.
    std::uint32_t missed = 0;

    bool IsLate() const { return missed > 0; }

    // The note of a reminder firing at now; fired is the reminder as it came due, before it was
    // moved on (its m_time is the due moment). The later occurrences are counted by the
    // reminder's own recurrence, each from the one before it.
    static LateNote Assess(const CEvent& fired, CTimeValue now);
    // A pop-up that waited (across a restart) and comes up again at now: the note it had, or, if
    // it fired on time but now is late, a note of one occurrence.
    static LateNote ShownAgain(const LateNote& kept, CTimeValue due, CTimeValue now);

    // The line, empty while on time; the year is added when it is not now's.
    std::string Line(CTimeValue now) const;
    // The line below the message of shown, a pop-up with this note: how late it is, and for a
    // snoozed copy when it was snoozed ("Snoozed at 09:00", "Snoozed at 09:00; due 09:10, Tue
    // Dec 22" when it is late as well).
    std::string PopupLine(const CEvent& shown, CTimeValue now) const;
};
