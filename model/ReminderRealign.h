#pragma once

#include "CEvent.h"

// Due moments put right where the clock they were worked out by is no longer the clock in force.
namespace ReminderRealign {

// A clock set back (it had run ahead: a bad clock at boot, a wrong setting, then NTP) leaves a
// repeating reminder advanced to an occurrence that now lies in the future, silent until the
// clock catches up. Each enabled repeating reminder whose moment lies beyond the occurrence
// after next (more than one of its periods past its next occurrence) is due at its next
// occurrence after now instead. A step back of less than a period never moves a reminder back
// to the occurrence that fired before the step, so nothing fires twice. One Time reminders keep
// their moments. True when any moment changed.
bool RecomputeRunAhead(CEventArray& events, CTimeValue now);

// What a start does before the first dispatch: the moments worked out in a zone no longer in
// force are worked out in this one (ZoneChangeRecompute::ForStoredMoments), then those run ahead
// of the clock are brought back (RecomputeRunAhead). True when any moment changed; the caller
// writes the settings file once.
bool AtStart(CEventArray& events);

} // namespace ReminderRealign
