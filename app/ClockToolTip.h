#pragma once

#include "BigEventCount.h"
#include "CTimeValue.h"

#include <string>

class CVarnoletDoc;

// The tray clock's tool tip at now, in three lines (Windows-1252, as the document's strings):
//   Mon Jan 05, 2026
//   Next reminder: 09:30 Tue Jan 06, Call the dentist     (or "No reminder due")
//   3 Days, 4 Hrs since Varnolet Startup                  (the Big Event count's two largest units)
std::string ClockToolTip(const CVarnoletDoc& doc, CTimeValue now);

// The first moment after now at which the tool tip's count reads differently: the next second
// while it counts in seconds; else the next turn of the count's own minute (its seconds going
// round), which is not the clock's minute unless the Big Event fell on a whole minute. The
// count's larger units turn only at such a moment.
CTimeValue NextToolTipCountChange(const CVarnoletDoc& doc, CTimeValue now);

// The count's units (CountUnits) in short: its two largest units, the seconds only when there is
// nothing else ("3 Days, 4 Hrs" for "3 Days, 4 Hrs, 5 Mins, & 6 Secs"; "6 Secs").
std::string ShortCount(const CountUnitList& units);
