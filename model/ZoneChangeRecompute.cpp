#include "ZoneChangeRecompute.h"

#include <algorithm>
#include <ctime>

namespace {

bool KnownFrequency(std::int16_t f) {
    return f >= FREQ_ONETIME && f <= FREQ_YEARLY;
}

// To the minute, as the due test takes moments (zone offsets are whole minutes).
std::int64_t Minute(CTimeValue t) {
    const std::int64_t s = t.GetTime();
    return s - s % 60;
}

// Enabled, recurring by a rule this program knows, with a moment that is still ahead: exactly
// the reminders the due test would not fire now. The others keep their moments: a disabled one
// is computed afresh when it is enabled, an unknown rule or an invalid moment is left as stored.
bool IsComing(const CEvent& e, CTimeValue now) {
    return e.m_bEnabled != 0 && KnownFrequency(e.m_nFrequency) && e.m_time.IsValid() &&
           Minute(e.m_time) > Minute(now);
}

} // namespace

ZoneChangeRecompute::ZoneChangeRecompute(const CEventArray& events) {
    const CTimeValue now = CTimeValue::GetCurrentTime();
    if (!now.IsValid()) {
        return;
    }
    for (const auto& e : events) {
        std::tm tm{};
        if (e == nullptr || !IsComing(*e, now) || !e->m_time.GetLocalTm(tm)) {
            continue;
        }
        m_readings.push_back(
            {e->Serial(), tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min});
    }
}

bool ZoneChangeRecompute::Apply(CEventArray& events) const {
    bool changed = false;
    for (const auto& e : events) {
        if (e == nullptr) {
            continue;
        }
        const auto it = std::find_if(m_readings.begin(), m_readings.end(),
                                     [&](const Reading& r) { return r.serial == e->Serial(); });
        if (it == m_readings.end()) {
            continue;
        }
        const CTimeValue before = e->m_time;
        e->ComputeNext();
        const CTimeValue awaited(it->year, it->month, it->day, it->hour, it->minute, 0);
        if (awaited.IsValid() && (!e->m_time.IsValid() || awaited < e->m_time)) {
            e->m_time = awaited;
        }
        changed = changed || e->m_time != before;
    }
    return changed;
}
