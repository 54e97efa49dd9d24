#include "ZoneChangeRecompute.h"

#include <algorithm>
#include <ctime>
#include <unordered_map>

namespace {

// To the minute, as the due test takes moments (zone offsets are whole minutes).
std::int64_t Minute(CTimeValue t) {
    const std::int64_t s = t.GetTime();
    return s - s % 60;
}

// Enabled, recurring by a rule this program knows, with a moment that is still ahead: exactly
// the reminders the due test would not fire now. The others keep their moments: a disabled one
// is computed afresh when it is enabled, an unknown rule or an invalid moment is left as stored.
bool IsComing(const CEvent& e, CTimeValue now) {
    return e.m_bEnabled && IsKnownFrequency(e.m_nFrequency) && e.m_time.IsValid() &&
           Minute(e.m_time) > Minute(now);
}

// The widest offsets from UTC any zone has had: a local reading lies this far around its moment.
constexpr std::int64_t kWestmostOffset = -12 * 3600;
constexpr std::int64_t kEastmostOffset = 14 * 3600;
constexpr std::int64_t kDay = 86400;

// The day of the rule whose reading (the reminder's hour and minute) the stored moment can be,
// in some zone. The rule's days are found through its occurrences in the zone in force, which
// fall on the same days whatever the zone.
bool StoredReading(const CEvent& e, CTimeValue stored, int& year, int& month, int& day) {
    bool found = false;
    const std::int64_t from = std::max<std::int64_t>(0, stored.GetTime() - 2 * kDay);
    for (CTimeValue t = e.NextOccurrenceAfter(CTimeValue(from)), last; t.IsValid() && t > last;
         last = t, t = e.NextOccurrenceAfter(t)) {
        std::tm tm{};
        if (!t.GetLocalTm(tm)) {
            break;
        }
        const std::int64_t offset =
            CTimeValue::WallSeconds(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, e.m_nHour, e.m_nMinute, 0) -
            stored.GetTime();
        if (offset > kEastmostOffset) {
            break;
        }
        if (offset >= kWestmostOffset) {
            year = tm.tm_year + 1900;
            month = tm.tm_mon + 1;
            day = tm.tm_mday;
            found = true;
        }
    }
    return found;
}

} // namespace

ZoneChangeRecompute ZoneChangeRecompute::ForStoredMoments(const CEventArray& events) {
    ZoneChangeRecompute recompute;
    for (const auto& e : events) {
        if (e == nullptr || !e->m_bEnabled || e->m_nFrequency == FREQ_ONETIME ||
            !IsKnownFrequency(e->m_nFrequency) || !e->m_time.IsValid() || e->OccursAt(e->m_time)) {
            continue;
        }
        Reading r{e->Serial(), 0, 0, 0, e->m_nHour, e->m_nMinute, false};
        r.known = StoredReading(*e, CEvent::MinuteOf(e->m_time), r.year, r.month, r.day);
        recompute.m_readings.push_back(r);
    }
    return recompute;
}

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
            {e->Serial(), tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, true});
    }
}

bool ZoneChangeRecompute::Apply(CEventArray& events) const {
    // By serial, looked up once a reminder: a long list costs no search of the readings each.
    std::unordered_map<std::uint64_t, const Reading*> bySerial;
    bySerial.reserve(m_readings.size());
    for (const Reading& r : m_readings) {
        bySerial.emplace(r.serial, &r);
    }
    bool changed = false;
    for (const auto& e : events) {
        const auto found = e != nullptr ? bySerial.find(e->Serial()) : bySerial.end();
        if (found == bySerial.end()) {
            continue;
        }
        const Reading* it = found->second;
        const CTimeValue before = e->m_time;
        e->ComputeNext();
        const CTimeValue awaited = it->known
                                       ? CTimeValue(it->year, it->month, it->day, it->hour, it->minute, 0)
                                       : CTimeValue(CTimeValue::kInvalid);
        if (awaited.IsValid() && (!e->m_time.IsValid() || awaited < e->m_time)) {
            e->m_time = awaited;
        }
        changed = changed || e->m_time != before;
    }
    return changed;
}
