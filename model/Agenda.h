#pragma once

#include "CTimeValue.h"

#include <string>
#include <vector>

class CVarnoletDoc;

// What comes due in a stretch of time, as the program will fire it: every occurrence of each
// enabled reminder and the Big Event, in time order, each with the calendar rules that shaped it.
struct AgendaEntry {
    CTimeValue when;
    int reminder = 0; // the reminder's number in the list, from 1; 0 for the Big Event
    // Why the occurrence is where it is, one short sentence each: a month's last day standing in
    // for a later day, a date that a common year does not have, a daylight-saving change that
    // moved the reading, a reminder already overdue.
    std::vector<std::string> notes;
};

// The occurrences due from `from` (inclusive) for `days` days. A reminder already overdue is due
// at `from`, since the next check fires it; the ones after it follow as the dispatcher would move
// it on. Disabled reminders, reminders without a valid moment and frequencies the program does not
// know have no occurrences.
std::vector<AgendaEntry> BuildAgenda(const CVarnoletDoc& doc, CTimeValue from, int days);
