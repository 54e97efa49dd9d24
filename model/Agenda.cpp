/*
 * Builds a forecast of due moments without changing the document. BuildAgenda sends each reminder
 * through AddOccurrences, which walks a clone forward and asks NotesFor to explain each moment,
 * then adds the Big Event and sorts the whole list by time.
 */
#include "Agenda.h"

#include "CEvent.h"
#include "CVarnoletDoc.h"
#include "ReminderText.h"

#include <algorithm>
#include <ctime>

namespace {

// The calendar rules behind one occurrence of e at t (local reading tm).
std::vector<std::string> NotesFor(const CEvent& e, CTimeValue t, const std::tm& tm) {
    std::vector<std::string> notes;
    const int year = tm.tm_year + 1900;
    const auto y16 = static_cast<std::int16_t>(year);
    // Day 31 in April exceeds the month's 30 days, so the note names the day the moment really
    // fell on, taken from tm.
    if (e.m_nFrequency == FREQ_MONTHLY &&
        e.m_nDay > CEvent::DaysInMonth(static_cast<std::int16_t>(tm.tm_mon + 1), y16))
        notes.push_back("day " + std::to_string(e.m_nDay) + ": " + ReminderText::ShortMonth(tm.tm_mon + 1) +
                        " ends on the " + std::to_string(tm.tm_mday) + ", its last day stands in");
    if ((e.m_nFrequency == FREQ_YEARLY || e.m_nFrequency == FREQ_ONETIME) &&
        e.m_nDay > CEvent::DaysInMonth(e.m_nMonth, y16)) {
        const std::string date = ReminderText::ShortMonth(e.m_nMonth) + " " + std::to_string(e.m_nDay);
        // February 29 exists in some years and gets its own wording; a date such as April 31
        // exists in none.
        notes.push_back(e.m_nMonth == 2 && e.m_nDay == 29
                            ? date + " in a common year: due " + ReminderText::ShortMonth(tm.tm_mon + 1) +
                                  " " + std::to_string(tm.tm_mday)
                            : date + " does not exist: due " + ReminderText::ShortMonth(tm.tm_mon + 1) + " " +
                                  std::to_string(tm.tm_mday));
    }
    const std::string stored = ReminderText::ClockReading(e.m_nHour, e.m_nMinute);
    // A stored 2:30 that reads 3:30 on the day can only have been moved by a clock change, as the
    // reminder's own hour and minute are what it is compared with.
    if (tm.tm_hour != e.m_nHour || tm.tm_min != e.m_nMinute) {
        notes.push_back("the clocks go forward: " + stored + " does not exist that day, due " +
                        ReminderText::ClockReading(tm.tm_hour, tm.tm_min));
    } else {
        // The same reading an hour later with another offset: the hour is repeated.
        const CTimeValue later = t + CTimeDelta(3600);
        std::tm next{};
        if (later.GetLocalTm(next) && next.tm_hour == tm.tm_hour && next.tm_min == tm.tm_min &&
            next.tm_gmtoff != tm.tm_gmtoff)
            notes.push_back("the clocks go back: " + stored + " happens twice that day, due at the first");
    }
    return notes;
}

// Until end, or as far as moments go when end is not valid (the stretch runs past them).
bool Before(CTimeValue t, CTimeValue end) {
    return !end.IsValid() || t < end;
}

// Appends one reminder's occurrences before end, at most one for a One Time reminder. An overdue
// one is listed first, at from.
void AddOccurrences(const CEvent& source, int number, CTimeValue from, CTimeValue end,
                    std::vector<AgendaEntry>& out) {
    if (source.m_bEnabled == 0 || !source.m_time.IsValid() || source.m_nFrequency < FREQ_ONETIME ||
        source.m_nFrequency > FREQ_YEARLY)
        return;
    // ComputeNextAfter moves the reminder it is called on, so the walk needs its own clone.
    std::unique_ptr<CEvent> e = source.Clone();
    // Due moments are whole minutes; the dispatcher tests the minute, not the second.
    CTimeValue t = e->m_time - CTimeDelta(e->m_time.GetTime() % 60);
    // With from at 10:15:20, a reminder stored for 10:15:42 is cut to 10:15:00 and so counts as
    // overdue.
    if (t < from) {
        out.push_back(
            {from, number, {"overdue since " + ReminderText::LocalMoment(t) + ": due at the next check"}});
        if (e->m_nFrequency == FREQ_ONETIME)
            return;
        e->ComputeNextAfter(from);
        t = e->m_time;
    }
    while (t.IsValid() && Before(t, end)) {
        std::tm tm{};
        if (!t.GetLocalTm(tm))
            break;
        out.push_back({t, number, NotesFor(*e, t, tm)});
        if (e->m_nFrequency == FREQ_ONETIME)
            break;
        e->ComputeNextAfter(t);
        // Without a strictly later moment the loop would add the same entry forever.
        if (!(e->m_time > t))
            break; // no later occurrence can be held
        t = e->m_time;
    }
}

} // namespace

std::vector<AgendaEntry> BuildAgenda(const CVarnoletDoc& doc, CTimeValue from, int days) {
    std::vector<AgendaEntry> agenda;
    if (!from.IsValid() || days <= 0)
        return agenda;
    const CTimeValue end = from + CTimeDelta(days, 0, 0, 0);
    // Numbers start at 1, which leaves 0 free to mark the Big Event.
    for (int i = 0; i < doc.GetEventCount(); ++i)
        AddOccurrences(*doc.GetEvent(i), i + 1, from, end, agenda);
    // A Big Event before from is left out, whereas an overdue reminder is still listed.
    if (doc.m_timeBigEvent.IsValid() && doc.m_timeBigEvent >= from && Before(doc.m_timeBigEvent, end))
        agenda.push_back({doc.m_timeBigEvent, 0, {}});
    std::stable_sort(agenda.begin(), agenda.end(), [](const AgendaEntry& a, const AgendaEntry& b) {
        // At equal moments the lower number comes first, so the Big Event with its 0 precedes the
        // reminders, which keep their list order.
        return a.when < b.when || (a.when == b.when && a.reminder < b.reminder);
    });
    return agenda;
}
