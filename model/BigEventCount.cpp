#include "BigEventCount.h"

#include "CTimeDelta.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <limits>
#include <string_view>

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
constexpr std::int64_t kSecondsPerHour = 3600;
constexpr std::int64_t kSecondsPerMinute = 60;
// No calendar month is shorter than 28 days, and no zone has moved its clocks by much more than
// a day at once: a span shorter than this holds no whole month, and no whole year, so the zone
// rules need not be asked (the count of a few seconds would ask them four times a second).
constexpr std::int64_t kShorterThanAnyMonth = 26 * kSecondsPerDay;

bool ShorterThanAnyMonth(CTimeValue timeFrom, CTimeValue timeTo) {
    return (timeTo - timeFrom).GetTotalSeconds() < kShorterThanAnyMonth;
}

struct LocalParts {
    int year = 0;
    int month = 0; // 1-12
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

bool Breakdown(CTimeValue t, LocalParts& p) {
    std::tm tm{};
    if (!t.GetLocalTm(tm)) {
        return false;
    }
    p = {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
    return true;
}

// Whether a's clock reading from the day of month on comes before b's.
bool EarlierInMonth(const LocalParts& a, const LocalParts& b) {
    if (a.day != b.day) {
        return a.day < b.day;
    }
    if (a.hour != b.hour) {
        return a.hour < b.hour;
    }
    if (a.minute != b.minute) {
        return a.minute < b.minute;
    }
    return a.second < b.second;
}

std::int64_t Wall(const LocalParts& p) {
    return CTimeValue::WallSeconds(p.year, p.month, p.day, p.hour, p.minute, p.second);
}

// The moment of a candidate reading, or -1 (beyond timeTo) for a reading more than two days past
// toWall, timeTo's reading: no zone moves its clocks that far, so it cannot fit, and the zone
// rules need not be asked.
CTimeValue Candidate(const LocalParts& c, std::int64_t toWall) {
    if (Wall(c) > toWall + 2 * 86400) {
        return CTimeValue(CTimeValue::kInvalid);
    }
    return CTimeValue(c.year, c.month, c.day, c.hour, c.minute, c.second);
}

bool EarlierInYear(const LocalParts& a, const LocalParts& b) {
    if (a.month != b.month) {
        return a.month < b.month;
    }
    return EarlierInMonth(a, b);
}

// Counts the calendar steps k = 1, 2, ... whose candidate build(k) can be held and is not later
// than timeTo, the count a loop over every candidate would reach. Candidates lie at least 28 days
// apart and grow with k (no zone moves its clocks by that much), so starting from an estimate taken
// from the two clock readings a few checks find where they pass timeTo. That keeps the work (each
// build asks the zone rules) the same for 1 year as for 67.
template <typename Build>
std::int16_t StepCalendar(CTimeValue& timeFrom, CTimeValue timeTo, int estimate, Build build) {
    CTimeValue candidate;
    const auto fits = [&](int k) {
        candidate = build(k);
        return candidate.IsValid() && candidate <= timeTo;
    };
    int n = estimate > 0 ? estimate : 0;
    while (n > 0 && !fits(n)) {
        --n;
    }
    CTimeValue reached = candidate;
    while (fits(n + 1)) {
        ++n;
        reached = candidate;
    }
    // Rebuilding the start from its own reading would move a start in the repeated hour of an
    // autumn change back to the hour's first occurrence, adding an hour to the count.
    if (n > 0) {
        timeFrom = reached;
    }
    return static_cast<std::int16_t>(n);
}

// Whole units of a fixed length, as many as fit before timeTo is passed.
std::int16_t StepFixed(CTimeValue& timeFrom, CTimeValue timeTo, std::int64_t unit) {
    const std::int64_t span = (timeTo - timeFrom).GetTotalSeconds();
    if (span < unit) {
        return 0;
    }
    const std::int64_t n = span / unit;
    // Not later than timeTo, so a moment that can be held.
    timeFrom += CTimeDelta(n * unit);
    // The count text steps whole years and months first, so what is left for days, hours and
    // minutes fits in 16 bits.
    return static_cast<std::int16_t>(n);
}

// Whole years or months from timeFrom on (the unit is the caller's): estimated from the two
// local breakdowns, then settled by the calendar's own candidates, the k-th built by nth.
template <typename Estimate, typename Nth>
std::int16_t StepCalendarUnits(CTimeValue& timeFrom, CTimeValue timeTo, Estimate estimateOf, Nth nth) {
    if (ShorterThanAnyMonth(timeFrom, timeTo)) {
        return 0;
    }
    LocalParts from;
    if (!Breakdown(timeFrom, from)) {
        return 0;
    }
    LocalParts to;
    int estimate = 0;
    std::int64_t toWall = std::numeric_limits<std::int64_t>::max() / 2;
    if (Breakdown(timeTo, to)) {
        estimate = estimateOf(from, to);
        toWall = Wall(to);
    }
    return StepCalendar(timeFrom, timeTo, estimate,
                        [&from, toWall, &nth](int k) { return Candidate(nth(from, k), toWall); });
}

} // namespace

std::int16_t StepYears(CTimeValue& timeFrom, CTimeValue timeTo) {
    return StepCalendarUnits(
        timeFrom, timeTo,
        [](const LocalParts& from, const LocalParts& to) {
            return to.year - from.year - (EarlierInYear(to, from) ? 1 : 0);
        },
        [](const LocalParts& from, int k) {
            return LocalParts{from.year + k, from.month, from.day, from.hour, from.minute, from.second};
        });
}

std::int16_t StepMonths(CTimeValue& timeFrom, CTimeValue timeTo) {
    return StepCalendarUnits(
        timeFrom, timeTo,
        [](const LocalParts& from, const LocalParts& to) {
            return (to.year - from.year) * 12 + (to.month - from.month) - (EarlierInMonth(to, from) ? 1 : 0);
        },
        [](const LocalParts& from, int k) {
            const int months = from.month - 1 + k; // k >= 0
            return LocalParts{
                from.year + months / 12, months % 12 + 1, from.day, from.hour, from.minute, from.second};
        });
}

std::int16_t StepDays(CTimeValue& timeFrom, CTimeValue timeTo) {
    return StepFixed(timeFrom, timeTo, kSecondsPerDay);
}

std::int16_t StepHours(CTimeValue& timeFrom, CTimeValue timeTo) {
    return StepFixed(timeFrom, timeTo, kSecondsPerHour);
}

std::int16_t StepMinutes(CTimeValue& timeFrom, CTimeValue timeTo) {
    return StepFixed(timeFrom, timeTo, kSecondsPerMinute);
}

std::int16_t RemainingSeconds(CTimeValue timeFrom, CTimeValue timeTo) {
    // C++ division truncates, so the remainder takes the sign of the difference.
    return static_cast<std::int16_t>((timeTo - timeFrom).GetTotalSeconds() % kSecondsPerMinute);
}

namespace {

constexpr char kSecondsName[] = "Sec";

} // namespace

bool CountUnit::IsSeconds() const {
    return std::string_view(name) == kSecondsName;
}

void CountTextChars::Append(std::string_view text) {
    const std::size_t n = std::min(text.size(), kRoom - m_size);
    std::copy_n(text.data(), n, m_chars.data() + m_size);
    m_size += n;
}

void CountTextChars::AppendNumber(int value) {
    char digits[16];
    const std::to_chars_result end = std::to_chars(std::begin(digits), std::end(digits), value);
    Append(std::string_view(digits, static_cast<std::size_t>(end.ptr - digits)));
}

namespace {

// "3 Days" onto text.
void AppendUnit(CountTextChars& text, const CountUnit& unit) {
    text.AppendNumber(unit.value);
    text.Append(" ");
    text.Append(unit.name);
    if (unit.value != 1) {
        text.Append("s");
    }
}

} // namespace

std::string CountUnit::Text() const {
    CountTextChars text;
    AppendUnit(text, *this);
    return std::string(text.View());
}

CountUnitList CountUnits(CTimeValue timeFrom, CTimeValue timeTo, bool weeks) {
    const std::int16_t years = StepYears(timeFrom, timeTo);
    std::int16_t middle = 0;
    std::int16_t days = 0;
    if (weeks) {
        // Weeks are exact: 604,800 s each, counted with the days that are left over.
        const auto totalDays =
            static_cast<std::int16_t>((timeTo - timeFrom).GetTotalSeconds() / kSecondsPerDay);
        timeFrom += CTimeDelta(totalDays * kSecondsPerDay);
        middle = static_cast<std::int16_t>(totalDays / 7);
        days = static_cast<std::int16_t>(totalDays - 7 * middle);
    } else {
        middle = StepMonths(timeFrom, timeTo);
        days = StepDays(timeFrom, timeTo);
    }
    const std::int16_t hours = StepHours(timeFrom, timeTo);
    const std::int16_t minutes = StepMinutes(timeFrom, timeTo);
    const std::int16_t seconds = RemainingSeconds(timeFrom, timeTo);
    CountUnitList units;
    for (const CountUnit& unit :
         {CountUnit{years, "Year"}, CountUnit{middle, weeks ? "Week" : "Month"}, CountUnit{days, "Day"},
          CountUnit{hours, "Hr"}, CountUnit{minutes, "Min"}}) {
        if (unit.value != 0) {
            units.push_back(unit);
        }
    }
    units.push_back({seconds, kSecondsName});
    return units;
}

CountTextChars CountTextOf(const CountUnitList& units) {
    CountTextChars text;
    for (const CountUnit& unit : units) {
        if (!text.View().empty()) {
            text.Append(unit.IsSeconds() ? ", & " : ", ");
        }
        AppendUnit(text, unit);
    }
    return text;
}

std::string CountText(const CountUnitList& units) {
    return std::string(CountTextOf(units).View());
}

std::string FormatCountMonths(CTimeValue timeFrom, CTimeValue timeTo) {
    return CountText(CountUnits(timeFrom, timeTo, false));
}

std::string FormatCountWeeks(CTimeValue timeFrom, CTimeValue timeTo) {
    return CountText(CountUnits(timeFrom, timeTo, true));
}

CountTextChars BigEventCount::Chars() const {
    if (!pastLastMoment) {
        return CountTextOf(units);
    }
    CountTextChars text;
    text.Append(kCountPastLastMoment);
    return text;
}

std::string BigEventCount::Text() const {
    return std::string(Chars().View());
}

BigEventCount CountAt(CTimeValue now, CTimeValue bigEvent, bool weeks) {
    BigEventCount count;
    count.pastLastMoment = !now.IsValid() && CTimeValue::ClockPastLastMoment();
    if (count.pastLastMoment) {
        return count;
    }
    count.since = IsCountSince(now, bigEvent);
    count.units = count.since ? CountUnits(bigEvent, now, weeks) : CountUnits(now, bigEvent, weeks);
    return count;
}
