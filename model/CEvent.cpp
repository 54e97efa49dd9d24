#include "CEvent.h"

#include "CArchive.h"
#include "Calendar.h"

#include <algorithm>
#include <atomic>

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
    if (&src == this) {
        return true;
    }
    m_strProgram = src.m_strProgram;
    m_strWorkDir = src.m_strWorkDir;
    m_strWavFile = src.m_strWavFile;
    m_nFrequency = src.m_nFrequency;
    m_nMonth = src.m_nMonth;
    m_nDay = src.m_nDay;
    m_nHour = src.m_nHour;
    m_nMinute = src.m_nMinute;
    m_bEnabled = src.m_bEnabled;
    m_bPopUp = src.m_bPopUp;
    m_bBeep = src.m_bBeep;
    m_bPlayWav = src.m_bPlayWav;
    m_bLaunch = src.m_bLaunch;
    m_nReserved1 = src.m_nReserved1;
    m_nReserved2 = src.m_nReserved2;
    m_time = src.m_time;
    m_astrMessage = src.m_astrMessage;
    return true;
}

bool CEvent::operator==(const CEvent& other) const {
    return m_strProgram == other.m_strProgram && m_strWorkDir == other.m_strWorkDir &&
           m_strWavFile == other.m_strWavFile && m_nFrequency == other.m_nFrequency &&
           m_nMonth == other.m_nMonth && m_nDay == other.m_nDay && m_nHour == other.m_nHour &&
           m_nMinute == other.m_nMinute && m_bEnabled == other.m_bEnabled && m_bPopUp == other.m_bPopUp &&
           m_bBeep == other.m_bBeep && m_bPlayWav == other.m_bPlayWav && m_bLaunch == other.m_bLaunch &&
           m_nReserved1 == other.m_nReserved1 && m_nReserved2 == other.m_nReserved2 &&
           m_astrMessage == other.m_astrMessage;
}

namespace {

// Truncation to the minute of a valid moment. Every zone offset in use since 1972 is a whole
// number of minutes, so the local seconds of a moment are its count's seconds and no zone lookup
// is needed. Plain arithmetic: the due test runs over every reminder at each dispatch.
CTimeValue ToMinute(CTimeValue t) {
    return CTimeValue(t.GetTime() - t.GetTime() % 60);
}

bool KnownFrequency(std::int16_t f) {
    return f >= FREQ_ONETIME && f <= FREQ_YEARLY;
}

} // namespace

bool CEvent::IsDue() {
    return IsDueAt(CTimeValue::GetCurrentTime());
}

bool CEvent::IsDueAt(CTimeValue now) {
    // A moment of -1 has no minute, and a frequency this program does not know would never be
    // moved on after firing: either would fire on every test, so neither is ever due. The record
    // itself stays as it is, in the list and in the file.
    if (!m_time.IsValid() || !KnownFrequency(m_nFrequency)) {
        return false;
    }
    if (!now.IsValid()) {
        return false;
    }
    m_time = ToMinute(m_time);
    return m_time <= ToMinute(now);
}

std::int16_t CEvent::DaysInMonth(std::int16_t month, std::int16_t year) {
    return static_cast<std::int16_t>(Calendar::DaysInMonth(month, year));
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

void CEvent::ComputeNextAfter(CTimeValue now) {
    std::tm tm{};
    if (!KnownFrequency(m_nFrequency) || !now.GetLocalTm(tm)) {
        return;
    }
    ComputeNextAt(now, tm);
}

void CEvent::ComputeNextAt(CTimeValue now, const std::tm& tm) {
    if (!KnownFrequency(m_nFrequency) || !now.IsValid()) {
        return;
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
        m_time = c > now ? c : at(y + 1, m_nMonth, m_nDay);
        break;
    }
    case FREQ_DAILY: {
        const CTimeValue c = at(y, m, d);
        m_time = c > now ? c : at(y, m, d + 1);
        break;
    }
    case FREQ_WEEKLY: {
        const int day = d + (m_nDay - w);
        const CTimeValue c = at(y, m, day);
        m_time = c > now ? c : at(y, m, day + 7);
        break;
    }
    case FREQ_MONTHLY: {
        const auto year16 = static_cast<std::int16_t>(y);
        const CTimeValue c =
            at(y, m, std::min<int>(m_nDay, DaysInMonth(static_cast<std::int16_t>(m), year16)));
        if (c > now) {
            m_time = c;
        } else {
            const int nm = m == 12 ? 1 : m + 1;
            const int ny = m == 12 ? y + 1 : y;
            m_time = at(ny, nm,
                        std::min<int>(m_nDay, DaysInMonth(static_cast<std::int16_t>(nm),
                                                          static_cast<std::int16_t>(ny))));
        }
        break;
    }
    default:
        break;
    }
}

void CEvent::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteString(m_strProgram);
        ar.WriteString(m_strWorkDir);
        ar.WriteString(m_strWavFile);
        for (std::int16_t v : {m_nMonth, m_nDay, m_nHour, m_nMinute, m_nFrequency, m_bEnabled, m_bPopUp,
                               m_bBeep, m_bPlayWav, m_bLaunch, m_nReserved1, m_nReserved2}) {
            ar.WriteInt16(v);
        }
        ar.WriteTime(m_time);
        ar.WriteStringList(m_astrMessage);
        return;
    }
    m_strProgram = ar.ReadString();
    m_strWorkDir = ar.ReadString();
    m_strWavFile = ar.ReadString();
    for (std::int16_t* v : {&m_nMonth, &m_nDay, &m_nHour, &m_nMinute, &m_nFrequency, &m_bEnabled, &m_bPopUp,
                            &m_bBeep, &m_bPlayWav, &m_bLaunch, &m_nReserved1, &m_nReserved2}) {
        *v = ar.ReadInt16();
    }
    m_time = ar.ReadTime();
    m_astrMessage = ar.ReadStringList();
}
