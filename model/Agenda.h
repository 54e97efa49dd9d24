#pragma once

#include "CEvent.h"
#include "CTimeValue.h"

#include <ctime>
#include <memory>
#include <string>
#include <vector>

class CVarnoletDoc;

// What comes due in a stretch of time, as the program will fire it: every occurrence of each
// enabled reminder and the Big Event, in time order, each with the calendar rules that shaped it.
struct AgendaEntry {
    CTimeValue when;
    std::tm local{};  // when, read in the local zone
    int reminder = 0; // the reminder's number in the list, from 1; 0 for the Big Event
    // Why the occurrence is where it is, one short sentence each: a month's last day standing in
    // for a later day, a date that a common year does not have, a daylight-saving change that
    // moved the reading, a reminder already overdue.
    std::vector<std::string> notes;
};

// The occurrences due from `from` (inclusive) for `days` days, one at a time in time order (the
// Big Event before the reminders due with it, reminders due together in list order). A reminder
// already overdue is due at `from`, since the next check fires it; the ones after it follow as the
// dispatcher would move it on. Disabled reminders, reminders without a valid moment and frequencies
// the program does not know have no occurrences.
// Each reminder's occurrences come from its own cursor and the cursors are merged, so what it
// holds grows with the number of reminders, never with days times reminders.
class AgendaStream {
public:
    AgendaStream(const CVarnoletDoc& doc, CTimeValue from, int days);
    ~AgendaStream();
    AgendaStream(const AgendaStream&) = delete;
    AgendaStream& operator=(const AgendaStream&) = delete;

    // The next occurrence into entry; false when there is none left.
    bool Next(AgendaEntry& entry);

private:
    struct Cursor {
        CTimeValue at;                    // its next occurrence
        int number = 0;                   // the reminder's number; 0 for the Big Event
        bool overdue = false;             // at is `from`, standing for a moment gone by
        std::unique_ptr<CEvent> reminder; // a copy moved on occurrence by occurrence; null for the Big Event
    };
    static bool Later(const Cursor& a, const Cursor& b);
    bool Within(CTimeValue t) const;
    void SiftDownTop();

    CTimeValue m_from;
    CTimeValue m_end;           // not valid when the stretch runs past the last moment that can be held
    std::vector<Cursor> m_heap; // a min-heap on (at, number)
};

// The whole agenda at once, for a short stretch.
std::vector<AgendaEntry> BuildAgenda(const CVarnoletDoc& doc, CTimeValue from, int days);
