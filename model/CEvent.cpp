#include "CEvent.h"

#include "CArchive.h"
#include "Calendar.h"
#include "StoredFields.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace {

// 0 is never given, so that holders can use it for "no reminder".
std::atomic<std::uint64_t> g_nLastSerial{0};

} // namespace

CEvent::CEvent() : m_time(CTimeValue::GetCurrentTime()), m_nSerial(++g_nLastSerial) {}

CEvent::~CEvent() = default;

std::unique_ptr<CEvent> CEvent::Clone() const {
    auto copy = std::make_unique<CEvent>();
    copy->Copy(*this);
    return copy;
}

bool CEvent::Copy(const CEvent& src) {
    if (&src != this) {
        Fields() = src.Fields();
    }
    return true;
}

namespace {

template <class T> bool SameField(const T& a, const T& b) {
    return a == b;
}

// The due moment follows from the other fields, so it makes no other reminder.
bool SameField(const CTimeValue&, const CTimeValue&) {
    return true;
}

template <class Fields, std::size_t... I>
bool AllSame(const Fields& a, const Fields& b, std::index_sequence<I...>) {
    return (SameField(std::get<I>(a), std::get<I>(b)) && ...);
}

} // namespace

bool CEvent::operator==(const CEvent& other) const {
    const auto mine = Fields();
    const auto theirs = other.Fields();
    return AllSame(mine, theirs, std::make_index_sequence<std::tuple_size_v<decltype(mine)>>{});
}

namespace {

// Truncation to the minute of a valid moment. Every zone offset in use since 1972 is a whole
// number of minutes, so the local seconds of a moment are its count's seconds and no zone lookup
// is needed. Plain arithmetic: the due test runs over every reminder at each dispatch.
CTimeValue ToMinute(CTimeValue t) {
    return CTimeValue(t.GetTime() - t.GetTime() % 60);
}

} // namespace

bool CEvent::IsDue() const {
    const CTimeValue now = CTimeValue::GetCurrentTime();
    return now.IsValid() && IsDueAsOfMinute(ToMinute(now));
}

void CEvent::TruncateToMinute() {
    if (m_time.IsValid() && IsKnownFrequency(m_nFrequency)) {
        m_time = ToMinute(m_time);
    }
}

bool CEvent::IsDueAsOfMinute(CTimeValue minute) const {
    // A moment of -1 has no minute, and a frequency this program does not know would never be
    // moved on after firing: either would fire on every test, so neither is ever due. The record
    // itself stays as it is, in the list and in the file.
    if (!m_time.IsValid() || !IsKnownFrequency(m_nFrequency)) {
        return false;
    }
    return ToMinute(m_time) <= minute;
}

CTimeValue CEvent::MinuteOf(CTimeValue time) {
    return ToMinute(time);
}

std::int16_t CEvent::DaysInMonth(std::int16_t year, std::int16_t month) {
    return static_cast<std::int16_t>(Calendar::DaysInMonth(year, month));
}

// Every candidate is a local calendar date and clock reading built through the component
// constructor, so a recurring reminder keeps its stored hour and minute across daylight-saving
// changes: a daily or weekly step is "the same reading one or seven days on", never a span of
// 86,400 or 604,800 seconds, which would shift it by an hour and, in autumn, make it due twice in
// one day. A reading the clocks skip is taken an hour later; a reading that occurs twice is its
// first occurrence (see the component constructor), so a day never has two occurrences.
// End of month: a monthly day beyond the month's last day means that last day; yearly and one-time
// dates past the month's end roll into the next month (29 February in a common year is 1 March).
void CEvent::ComputeNext() {
    ComputeNextAfter(CTimeValue::GetCurrentTime());
}

void CEvent::ComputeNextAfter(CTimeValue moment) {
    std::tm tm{};
    if (!IsKnownFrequency(m_nFrequency) || !moment.GetLocalTm(tm)) {
        return;
    }
    ComputeNextAfterLocalTm(moment, tm);
}

void CEvent::ComputeNextAfterLocalTm(CTimeValue moment, const std::tm& localMoment) {
    m_time = NextOccurrenceAfterLocalTm(moment, localMoment);
}

CTimeValue CEvent::NextOccurrenceAfter(CTimeValue t) const {
    std::tm tm{};
    if (!IsKnownFrequency(m_nFrequency) || !t.GetLocalTm(tm)) {
        return m_time;
    }
    return NextOccurrenceAfterLocalTm(t, tm);
}

// Every occurrence is the first one after the moment just before it, so a moment is an
// occurrence exactly when the rule, asked a second earlier, answers with it.
bool CEvent::OccursAt(CTimeValue t) const {
    if (!t.IsValid() || !IsKnownFrequency(m_nFrequency)) {
        return false;
    }
    const CTimeValue minute = ToMinute(t);
    return minute.GetTime() > 0 && NextOccurrenceAfter(minute - CTimeDelta(1)) == minute;
}

CTimeValue CEvent::NextOccurrenceAfterLocalTm(CTimeValue now, const std::tm& tm) const {
    if (!IsKnownFrequency(m_nFrequency) || !now.IsValid()) {
        return m_time;
    }
    const int y = tm.tm_year + 1900;
    const int m = tm.tm_mon + 1;
    const int d = tm.tm_mday;
    const int w = tm.tm_wday + 1;
    const int hour = m_nHour;
    const int minute = m_nMinute;
    const auto at = [&](int year, int month, int day) {
        return CTimeValue(year, month, day, hour, minute, 0);
    };

    switch (m_nFrequency) {
    case FREQ_ONETIME:
    case FREQ_YEARLY: {
        const CTimeValue c = at(y, m_nMonth, m_nDay);
        return c > now ? c : at(y + 1, m_nMonth, m_nDay);
    }
    case FREQ_DAILY: {
        const CTimeValue c = at(y, m, d);
        return c > now ? c : at(y, m, d + 1);
    }
    case FREQ_WEEKLY: {
        const int day = d + (m_nDay - w);
        const CTimeValue c = at(y, m, day);
        return c > now ? c : at(y, m, day + 7);
    }
    case FREQ_MONTHLY: {
        const auto year16 = static_cast<std::int16_t>(y);
        const CTimeValue c =
            at(y, m, std::min<int>(m_nDay, DaysInMonth(year16, static_cast<std::int16_t>(m))));
        if (c > now) {
            return c;
        }
        const int nm = m == 12 ? 1 : m + 1;
        const int ny = m == 12 ? y + 1 : y;
        return at(
            ny, nm,
            std::min<int>(m_nDay, DaysInMonth(static_cast<std::int16_t>(ny), static_cast<std::int16_t>(nm))));
    }
    default:
        return m_time;
    }
}

void CEvent::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        StoredFields::WriteAll(ar, Fields());
    } else {
        StoredFields::ReadAll(ar, Fields());
    }
}

std::size_t CEvent::EstimatedBytes() const {
    return StoredFields::EstimateAll(Fields());
}
