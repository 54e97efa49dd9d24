#include "Agenda.h"

#include "CVarnoletDoc.h"
#include "ReminderText.h"

#include <algorithm>
#include <utility>

namespace {

constexpr long kDaySeconds = 86400;

// Whether the reading tm of t comes again later that day: the clocks go back after t by more
// than the time since t. Any change of offset within a day is seen (Lord Howe's half hour as
// well as an hour), as the program's own reading of a local time sees it.
bool ReadingRepeats(CTimeValue t, const std::tm& tm) {
    std::tm dayLater{};
    if (!(t + CTimeDelta(kDaySeconds)).GetLocalTm(dayLater) || dayLater.tm_gmtoff >= tm.tm_gmtoff)
        return false;
    std::tm again{};
    return (t + CTimeDelta(tm.tm_gmtoff - dayLater.tm_gmtoff)).GetLocalTm(again) &&
           again.tm_mday == tm.tm_mday && again.tm_hour == tm.tm_hour && again.tm_min == tm.tm_min;
}

// The calendar rules behind one occurrence of e at t (local reading tm).
std::vector<std::string> NotesFor(const CEvent& e, CTimeValue t, const std::tm& tm) {
    std::vector<std::string> notes;
    const int year = tm.tm_year + 1900;
    const auto y16 = static_cast<std::int16_t>(year);
    if (e.m_nFrequency == FREQ_MONTHLY &&
        e.m_nDay > CEvent::DaysInMonth(y16, static_cast<std::int16_t>(tm.tm_mon + 1)))
        notes.push_back("day " + std::to_string(e.m_nDay) + ": " + ReminderText::ShortMonth(tm.tm_mon + 1) +
                        " ends on the " + std::to_string(tm.tm_mday) + ", its last day stands in");
    if ((e.m_nFrequency == FREQ_YEARLY || e.m_nFrequency == FREQ_ONETIME) &&
        e.m_nDay > CEvent::DaysInMonth(y16, e.m_nMonth)) {
        const std::string date = ReminderText::ShortMonth(e.m_nMonth) + " " + std::to_string(e.m_nDay);
        notes.push_back(e.m_nMonth == 2 && e.m_nDay == 29
                            ? date + " in a common year: due " + ReminderText::ShortMonth(tm.tm_mon + 1) +
                                  " " + std::to_string(tm.tm_mday)
                            : date + " does not exist: due " + ReminderText::ShortMonth(tm.tm_mon + 1) + " " +
                                  std::to_string(tm.tm_mday));
    }
    if (tm.tm_hour != e.m_nHour || tm.tm_min != e.m_nMinute) {
        notes.push_back("the clocks go forward: " + ReminderText::ClockReading(e.m_nHour, e.m_nMinute) +
                        " does not exist that day, due " + ReminderText::ClockReading(tm.tm_hour, tm.tm_min));
    } else if (ReadingRepeats(t, tm)) {
        notes.push_back("the clocks go back: " + ReminderText::ClockReading(e.m_nHour, e.m_nMinute) +
                        " happens twice that day, due at the first");
    }
    return notes;
}

} // namespace

AgendaStream::AgendaStream(const CVarnoletDoc& doc, CTimeValue from, int days) : m_from(from) {
    if (!from.IsValid() || days <= 0)
        return;
    m_end = from + CTimeDelta(days, 0, 0, 0);
    for (int i = 0; i < doc.GetEventCount(); ++i) {
        const CEvent& e = *doc.GetEvent(i);
        if (!e.m_bEnabled || !e.m_time.IsValid() || !IsKnownFrequency(e.m_nFrequency))
            continue;
        // Due moments are whole minutes; the dispatcher tests the minute, not the second.
        const CTimeValue t = e.m_time - CTimeDelta(e.m_time.GetTime() % 60);
        if (t < from || Within(t))
            m_heap.push_back({t < from ? from : t, i + 1, t < from, e.Clone()});
    }
    if (doc.m_timeBigEvent.IsValid() && doc.m_timeBigEvent >= from && Within(doc.m_timeBigEvent))
        m_heap.push_back({doc.m_timeBigEvent, 0, false, nullptr});
    std::make_heap(m_heap.begin(), m_heap.end(), Later);
}

AgendaStream::~AgendaStream() = default;

bool AgendaStream::Later(const Cursor& a, const Cursor& b) {
    return b.at < a.at || (a.at == b.at && b.number < a.number);
}

// Until the end, or as far as moments go when the end is not valid.
bool AgendaStream::Within(CTimeValue t) const {
    return t.IsValid() && (!m_end.IsValid() || t < m_end);
}

// The cursor at the top moved on to a later occurrence: it sinks to its place.
void AgendaStream::SiftDownTop() {
    const std::size_t n = m_heap.size();
    Cursor top = std::move(m_heap.front());
    std::size_t at = 0;
    for (std::size_t child = 1; child < n; child = 2 * at + 1) {
        if (child + 1 < n && Later(m_heap[child], m_heap[child + 1]))
            ++child;
        if (!Later(top, m_heap[child]))
            break;
        m_heap[at] = std::move(m_heap[child]);
        at = child;
    }
    m_heap[at] = std::move(top);
}

bool AgendaStream::Next(AgendaEntry& entry) {
    while (!m_heap.empty()) {
        Cursor& c = m_heap.front();
        entry.when = c.at;
        entry.reminder = c.number;
        entry.notes.clear();
        bool more = false;
        CEvent* e = c.reminder.get();
        const bool read = c.at.GetLocalTm(entry.local);
        if (!read || e == nullptr) {
            // A moment that cannot be read, or the Big Event: one occurrence at most.
        } else if (c.overdue) {
            entry.notes.push_back(
                "overdue since " +
                ReminderText::LocalMoment(e->m_time - CTimeDelta(e->m_time.GetTime() % 60)) +
                ": due at the next check");
            if (e->m_nFrequency != FREQ_ONETIME) {
                e->ComputeNextAfterLocalTm(c.at, entry.local);
                more = true;
            }
        } else {
            entry.notes = NotesFor(*e, c.at, entry.local);
            if (e->m_nFrequency != FREQ_ONETIME) {
                e->ComputeNextAfterLocalTm(c.at, entry.local);
                more = e->m_time > c.at; // no later occurrence can be held otherwise
            }
        }
        if (more && Within(e->m_time)) {
            c.at = e->m_time;
            c.overdue = false;
            SiftDownTop();
        } else {
            std::pop_heap(m_heap.begin(), m_heap.end(), Later);
            m_heap.pop_back();
        }
        if (read)
            return true;
    }
    return false;
}

std::vector<AgendaEntry> BuildAgenda(const CVarnoletDoc& doc, CTimeValue from, int days) {
    std::vector<AgendaEntry> agenda;
    AgendaStream stream(doc, from, days);
    for (AgendaEntry entry; stream.Next(entry);)
        agenda.push_back(entry);
    return agenda;
}
