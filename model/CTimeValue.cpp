#include "CTimeValue.h"

#include "Calendar.h"
#include "IClock.h"
#include "LocalZone.h"

#include <array>
#include <cstdint>
#include <locale.h>

namespace {

// Local wall-clock seconds (as if the wall clock were UTC) to the moment that shows them.
// The same answer mktime gives with the daylight-saving flag left to the run time, but
// deterministic: mktime's pick in the repeated hour depends on its previous calls. A reading
// the clocks skipped is taken with the offset in force before the change (02:30 on the spring
// day reads 03:30), a reading that occurs twice is its earlier occurrence. The offsets come
// from LocalZone, which reads most of them from the spans of the zone it keeps.
bool LocalToUtc(std::int64_t local, std::int64_t& out) {
    constexpr std::int64_t kDay = 86400;
    long before = 0;
    long after = 0;
    if (!LocalZone::Offset(local - kDay, before) || !LocalZone::Offset(local + kDay, after)) {
        return false;
    }
    const std::int64_t tBefore = local - before;
    const std::int64_t tAfter = local - after;
    long check = 0;
    const bool beforeFits = LocalZone::Offset(tBefore, check) && check == before;
    if (before == after) {
        if (beforeFits) {
            out = tBefore;
            return true;
        }
        // A change and its reversal within two days: settle on the offset of the result.
        long own = 0;
        if (!LocalZone::Offset(tBefore, own)) {
            return false;
        }
        out = local - own;
        return true;
    }
    const bool afterFits = LocalZone::Offset(tAfter, check) && check == after;
    if (beforeFits && afterFits) {
        out = tBefore < tAfter ? tBefore : tAfter;
    } else if (afterFits) {
        out = tAfter;
    } else {
        out = tBefore;
    }
    return true;
}

locale_t CLocale() {
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

} // namespace

std::int64_t CTimeValue::WallSeconds(int year, int month, int day, int hour, int minute, int second) {
    // Normalised as mktime does: the month carries into the year, everything else is a linear
    // count from the first of that month.
    std::int64_t y = year;
    std::int64_t m0 = static_cast<std::int64_t>(month) - 1;
    y += m0 >= 0 ? m0 / 12 : (m0 - 11) / 12;
    m0 -= (m0 >= 0 ? m0 / 12 : (m0 - 11) / 12) * 12;
    return (Calendar::DaysFromCivil(y, m0 + 1, 1) + (static_cast<std::int64_t>(day) - 1)) * 86400 +
           static_cast<std::int64_t>(hour) * 3600 + static_cast<std::int64_t>(minute) * 60 + second;
}

CTimeValue::CTimeValue(int year, int month, int day, int hour, int minute, int second) {
    const std::int64_t local = WallSeconds(year, month, day, hour, minute, second);
    std::int64_t utc = 0;
    // Far outside the range the zone need not be asked.
    if (local < -2 * 86400 || local > kLast + 2 * 86400 || !LocalToUtc(local, utc)) {
        m_time = kInvalid;
        return;
    }
    *this = Held(utc);
}

CTimeValue CTimeValue::GetCurrentTime() {
    const std::int64_t ms = CurrentClock().NowMilliseconds();
    // Floor division, so that a moment before 1970 never rounds up to 0.
    const std::int64_t s = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
    return Held(s);
}

bool CTimeValue::ClockPastLastMoment() {
    return CurrentClock().NowMilliseconds() / 1000 > kLast;
}

bool CTimeValue::GetLocalTm(std::tm& out) const {
    if (!IsValid()) {
        return false;
    }
    static_assert(sizeof(std::time_t) >= 8, "moments after 2038 need a 64-bit time_t");
    return LocalZone::Breakdown(m_time, out);
}

namespace {
template <typename F> int Field(const CTimeValue& t, F f) {
    std::tm tm{};
    return t.GetLocalTm(tm) ? f(tm) : 0;
}
} // namespace

int CTimeValue::GetYear() const {
    return Field(*this, [](const std::tm& tm) { return tm.tm_year + 1900; });
}
int CTimeValue::GetMonth() const {
    return Field(*this, [](const std::tm& tm) { return tm.tm_mon + 1; });
}
int CTimeValue::GetDay() const {
    return Field(*this, [](const std::tm& tm) { return tm.tm_mday; });
}
int CTimeValue::GetHour() const {
    return Field(*this, [](const std::tm& tm) { return tm.tm_hour; });
}
int CTimeValue::GetMinute() const {
    return Field(*this, [](const std::tm& tm) { return tm.tm_min; });
}
int CTimeValue::GetSecond() const {
    return Field(*this, [](const std::tm& tm) { return tm.tm_sec; });
}
int CTimeValue::GetDayOfWeek() const {
    return Field(*this, [](const std::tm& tm) { return tm.tm_wday + 1; });
}

std::string CTimeValue::Format(const char* pattern) const {
    std::tm tm{};
    if (pattern == nullptr || !GetLocalTm(tm) || CLocale() == static_cast<locale_t>(nullptr)) {
        return {};
    }
    std::array<char, 128> buf{};
    const std::size_t n = strftime_l(buf.data(), buf.size(), pattern, &tm, CLocale());
    return std::string(buf.data(), n);
}
