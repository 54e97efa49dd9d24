// The count takes shortcuts (an estimate corrected by a few calendar checks, divisions); here it
// is compared with the plain unit-by-unit stepping over many spans in zones with and without
// daylight saving.
#include "BigEventCount.h"

#include "CTimeDelta.h"
#include "CTimeValue.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <limits>
#include <random>
#include <string>
#include <vector>

using testsupport::TzScope;

namespace {

// A day as exact seconds; on the days the clocks change it is not the time between two equal local
// readings.
constexpr std::int64_t kDay = 86400;
constexpr std::int64_t kLast = CTimeValue::kLast;

// The plain stepping: one candidate per unit. Like the count, it takes a candidate that cannot be
// held as beyond timeTo, and leaves the start where it was when no whole unit fits.
namespace plain {

// Validity has to be tested as well as the order: an invalid moment counts as -1 and so compares
// below any valid timeTo. Without the test the stepping loops would take it as fitting and not
// end.
bool Fits(CTimeValue candidate, CTimeValue timeTo) {
    return candidate.IsValid() && candidate <= timeTo;
}

// Each candidate is built from the start's own parts, not from the previous candidate, so a
// carried date does not drift: 29 February 2024 gives 1 March in 2025, but 29 February again in
// 2028. Returns the number of whole years and moves timeFrom by that many.
std::int16_t StepYears(CTimeValue& timeFrom, CTimeValue timeTo) {
    std::tm tm{};
    if (!timeFrom.GetLocalTm(tm)) {
        return 0;
    }
    const int y = tm.tm_year + 1900;
    const int mo = tm.tm_mon + 1;
    std::int16_t n = 0;
    CTimeValue candidate(y + 1, mo, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    while (Fits(candidate, timeTo)) {
        ++n;
        candidate = CTimeValue(y + n + 1, mo, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    }
    // With no whole year the start must not be rebuilt from its parts: a start in the second pass
    // of a repeated hour would come back as the first, an hour earlier.
    if (n > 0) {
        timeFrom = CTimeValue(y + n, mo, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    }
    return n;
}

// Works as the year stepping does, with the day kept from the start. From 31 January 2023 the
// first candidate, 31 February, carries to 3 March and the second is 31 March. An end on 1 March
// therefore holds no whole month.
std::int16_t StepMonths(CTimeValue& timeFrom, CTimeValue timeTo) {
    std::tm tm{};
    if (!timeFrom.GetLocalTm(tm)) {
        return 0;
    }
    int y = tm.tm_year + 1900;
    int mo = tm.tm_mon + 1;
    const auto advance = [&] {
        if (mo == 12) {
            mo = 1;
            ++y;
        } else {
            ++mo;
        }
    };
    std::int16_t n = 0;
    advance();
    CTimeValue candidate(y, mo, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    while (Fits(candidate, timeTo)) {
        ++n;
        advance();
        candidate = CTimeValue(y, mo, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    }
    // y and mo are always one month ahead of n, so after the loop they name the candidate that did
    // not fit; one step back gives the last that did.
    if (mo == 1) {
        mo = 12;
        --y;
    } else {
        --mo;
    }
    if (n > 0) {
        timeFrom = CTimeValue(y, mo, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    }
    return n;
}

// Steps in exact seconds, whatever the local clocks do, and unit must be positive. The 16-bit
// count is enough because callers either take the longer units off first or, in the direct
// comparison of days, stay below 800 days.
std::int16_t StepFixed(CTimeValue& timeFrom, CTimeValue timeTo, std::int64_t unit) {
    std::int16_t n = 0;
    CTimeValue candidate = timeFrom + CTimeDelta(unit);
    while (Fits(candidate, timeTo)) {
        ++n;
        candidate += CTimeDelta(unit);
    }
    timeFrom += CTimeDelta(static_cast<std::int64_t>(n) * unit);
    return n;
}

// Meant for use after the minutes have been stepped off, when less than a minute is left.
std::int16_t Remaining(CTimeValue timeFrom, CTimeValue timeTo) {
    return static_cast<std::int16_t>((timeTo - timeFrom).GetTotalSeconds() % 60);
}

// A zero value leaves no trace in the text. many is a printf format with exactly one %d, and the
// separator is part of both wordings.
void Piece(std::string& text, int value, const char* one, const char* many) {
    char buf[32];
    if (value == 1) {
        text += one;
    } else if (value != 0) {
        std::snprintf(buf, sizeof buf, many, value);
        text += buf;
    }
}

// Seconds are written even when they are 0, so the text is never empty; the ampersand appears only
// after an earlier piece, as in "1 Hr, & 5 Secs". For one second the format takes no argument, and
// printf functions ignore a surplus one.
void Tail(std::string& text, int seconds) {
    if (!text.empty()) {
        text += "& ";
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, seconds == 1 ? "1 Sec" : "%d Secs", seconds);
    text += buf;
}

// Goes from the largest unit to the smallest, and each step moves from, so the order cannot be
// changed. In UTC, 31 January 2024 10:00:00 to 1 March 10:00:05 has no whole month, since 31
// February carries to 2 March; it reads "30 Days, & 5 Secs".
std::string Months(CTimeValue from, CTimeValue to) {
    const int years = plain::StepYears(from, to);
    // The qualifier is needed: CTimeValue is a global type, so argument-dependent lookup would
    // also find the global StepMonths that the test below compares with this one.
    const int months = plain::StepMonths(from, to);
    const int days = StepFixed(from, to, kDay);
    const int hours = StepFixed(from, to, 3600);
    const int minutes = StepFixed(from, to, 60);
    const int seconds = Remaining(from, to);
    std::string text;
    Piece(text, years, "1 Year, ", "%d Years, ");
    Piece(text, months, "1 Month, ", "%d Months, ");
    Piece(text, days, "1 Day, ", "%d Days, ");
    Piece(text, hours, "1 Hr, ", "%d Hrs, ");
    Piece(text, minutes, "1 Min, ", "%d Mins, ");
    Tail(text, seconds);
    return text;
}

std::string Weeks(CTimeValue from, CTimeValue to) {
    const int years = plain::StepYears(from, to);
    // The years are already taken off, so at most about a year of days remains and fits in 16
    // bits. Here whole days come from a division, and 17 of them split into 2 weeks and 3 days.
    const int totalDays = static_cast<std::int16_t>((to - from).GetTotalSeconds() / kDay);
    from += CTimeDelta(totalDays * kDay);
    const int weeks = totalDays / 7;
    const int days = totalDays - 7 * weeks;
    const int hours = StepFixed(from, to, 3600);
    const int minutes = StepFixed(from, to, 60);
    const int seconds = Remaining(from, to);
    std::string text;
    Piece(text, years, "1 Year, ", "%d Years, ");
    Piece(text, weeks, "1 Week, ", "%d Weeks, ");
    Piece(text, days, "1 Day, ", "%d Days, ");
    Piece(text, hours, "1 Hr, ", "%d Hrs, ");
    Piece(text, minutes, "1 Min, ", "%d Mins, ");
    Tail(text, seconds);
    return text;
}

} // namespace plain

// std::mt19937's sequence is fixed by the standard (the distributions are not), so the spans are
// the same on every machine.
class Spans {
public:
    // Gives 0 to bound - 1, and 0 for an empty range. The generator delivers 32 bits, which covers
    // even kLast as a bound; the value is widened first so that the remainder is taken in 64 bits.
    std::int64_t Below(std::int64_t bound) {
        return bound <= 0 ? 0 : static_cast<std::int64_t>(m_rng()) % bound;
    }
    // Both ends are included, hence the + 1.
    std::int64_t Between(std::int64_t lo, std::int64_t hi) { return lo + Below(hi - lo + 1); }
    // The same for calendar parts.
    int Part(int lo, int hi) { return static_cast<int>(Between(lo, hi)); }

private:
    // One generator with a fixed seed serves every draw, so an added or removed draw changes all
    // spans made after it.
    std::mt19937 m_rng{20380119u};
};

// Moments at which the zone's UTC offset changes, 1970 to 2106.
std::vector<std::int64_t> ClockChanges() {
    // Asks the C library directly rather than CTimeValue, so the changes are found independently
    // of the class. tm_gmtoff is an extension of the Unix-like platforms, in seconds east of UTC.
    const auto offset = [](std::int64_t t) {
        const std::time_t tt = t;
        std::tm tm{};
        localtime_r(&tt, &tm);
        return tm.tm_gmtoff;
    };
    std::vector<std::int64_t> changes;
    // Compares the offset at neighbouring UTC midnights and searches only the days on which it
    // differs. The bound keeps day + kDay within the range.
    for (std::int64_t day = 0; day < kLast - kDay; day += kDay) {
        if (offset(day) == offset(day + kDay)) {
            continue;
        }
        std::int64_t lo = day; // offset(lo) is the old one, offset(hi) the new one
        std::int64_t hi = day + kDay;
        // Halves the day until the two ends are one second apart, about 17 rounds; hi is then the
        // first second with the new offset.
        while (hi - lo > 1) {
            const std::int64_t mid = lo + (hi - lo) / 2;
            (offset(mid) == offset(lo) ? lo : hi) = mid;
        }
        changes.push_back(hi);
    }
    return changes;
}

// The zone's abbreviation is included because the two passes of a repeated hour otherwise read
// alike.
std::string Describe(CTimeValue t) {
    return std::to_string(t.GetTime()) + " (" + t.Format("%Y-%m-%d %H:%M:%S %Z") + ")";
}

struct Pair {
    CTimeValue from;
    CTimeValue to;
};

// Gathers several families of spans, most of them aimed at places where a shortcut could go wrong:
// ends of months, clock changes and the end of the range. In each pair from is not later than to,
// and both can be held.
std::vector<Pair> MakeSpans(const std::vector<std::int64_t>& changes) {
    Spans r;
    std::vector<Pair> spans;
    // Starts outside the range are dropped, which also disposes of invalid moments, as they count
    // as -1. An end past the last moment is pulled back to it.
    const auto add = [&](std::int64_t from, std::int64_t length) {
        if (from < 0 || from > kLast) {
            return;
        }
        const std::int64_t to = from + length > kLast ? kLast : from + length;
        spans.push_back({CTimeValue(from), CTimeValue(to)});
    };
    // a length of seconds, hours, days, months or years
    const auto length = [&]() -> std::int64_t {
        // The scale is chosen first and the length within it second; a single draw over the whole
        // range would hardly ever give a span of minutes or days.
        switch (r.Below(5)) {
        case 0:
            return r.Below(180);
        case 1:
            return r.Below(3 * kDay);
        case 2:
            return r.Below(70 * kDay);
        case 3:
            return r.Below(800 * kDay);
        default:
            return r.Below(kLast);
        }
    };
    // anywhere in the range
    for (int i = 0; i < 5000; ++i) {
        add(r.Below(kLast), length());
    }
    // the ends of months and 29 February, at any time of day
    for (int i = 0; i < 4000; ++i) {
        const int year = r.Part(1970, 2105);
        const int month = r.Part(1, 12);
        // Every fourth start asks for 29 February, which carries to 1 March in common years; the
        // others ask for days 28 to 31, which carry over in the shorter months.
        const int day = i % 4 == 0 ? 29 : r.Part(28, 31);
        const CTimeValue start(year, i % 4 == 0 ? 2 : month, day, r.Part(0, 23), r.Part(0, 59),
                               r.Part(0, 59));
        add(start.GetTime(), length());
    }
    // starts and ends around the changes of the clocks, the repeated hour included
    if (!changes.empty()) {
        for (int i = 0; i < 4000; ++i) {
            const std::int64_t change =
                changes[static_cast<std::size_t>(r.Below(static_cast<std::int64_t>(changes.size())))];
            const std::int64_t near = change + r.Between(-3 * 3600, 3 * 3600);
            // Even rounds start near the change, odd ones end there. In the latter near - len may
            // fall before 1970, and add then drops the span.
            if (i % 2 == 0) {
                add(near, length());
            } else {
                const std::int64_t len = length();
                add(near - len, len);
            }
        }
    }
    // readings in the hour after a change built whole years or months away from each other, so
    // that a candidate's reading and the other end's are minutes apart in the repeated hour
    if (!changes.empty()) {
        for (int i = 0; i < 3000; ++i) {
            const std::int64_t change =
                changes[static_cast<std::size_t>(r.Below(static_cast<std::int64_t>(changes.size())))];
            const CTimeValue inHour(change + r.Below(3600));
            std::tm tm{};
            if (!inHour.GetLocalTm(tm)) {
                continue;
            }
            // Alternates between whole years, 1 to 40, and 1 to 30 months.
            const int back = i % 2 == 0 ? 12 * r.Part(1, 40) : r.Part(1, 30);
            // Months counted from January 1900, so that going back crosses years without special
            // cases. November 2024 is 124 * 12 + 10 = 1498; 12 back is 1486, which splits into 123
            // and 10, November 2023. The count stays positive, as the division and remainder need.
            const int months = tm.tm_year * 12 + tm.tm_mon - back;
            const CTimeValue other(1900 + months / 12, months % 12 + 1, tm.tm_mday, tm.tm_hour, r.Part(0, 59),
                                   r.Part(0, 59));
            if (other.IsValid()) {
                add(other.GetTime(), inHour.GetTime() - other.GetTime());
            }
        }
    }
    // ends within a year of the last second that can be held
    for (int i = 0; i < 2000; ++i) {
        // Close to the end the next candidate often cannot be held at all, so both sides must
        // treat an invalid candidate as lying beyond the end.
        const std::int64_t to = kLast - r.Below(366 * kDay);
        const std::int64_t len = i % 2 == 0 ? r.Below(400 * kDay) : r.Below(to);
        add(to - len, len);
    }
    return spans;
}

class SameAsPlainStepping : public ::testing::TestWithParam<const char*> {};

// The zone is set before anything else, because the clock changes, the building of the spans and
// both counts depend on it.
TEST_P(SameAsPlainStepping, OverManySpans) {
    TzScope tz(GetParam());
    const std::vector<std::int64_t> changes = ClockChanges();
    if (std::string(GetParam()) != "UTC") {
        // If the zone's rules are not installed, the C library may fall back to UTC, and the test
        // would then pass without meeting a single clock change. With rules present there are well
        // over 200.
        ASSERT_GT(changes.size(), 100u) << "zone rules for " << GetParam() << " missing";
    }
    const std::vector<Pair> spans = MakeSpans(changes);
    // The three families that need no clock changes make 5000 + 4000 + 2000 spans, so under UTC
    // not one may have been dropped.
    ASSERT_GE(spans.size(), 11000u);

    int failures = 0;
    const auto report = [&](const Pair& p, const std::string& what, const std::string& got,
                            const std::string& want) {
        // Prints the first ten differences only, but goes on counting for the total at the end.
        if (++failures <= 10) {
            ADD_FAILURE() << what << " from " << Describe(p.from) << " to " << Describe(p.to) << ": got \""
                          << got << "\", plain stepping gives \"" << want << "\"";
        }
    };
    for (const Pair& p : spans) {
        const std::string months = FormatCountMonths(p.from, p.to);
        const std::string wantMonths = plain::Months(p.from, p.to);
        if (months != wantMonths) {
            report(p, "FormatCountMonths", months, wantMonths);
        }
        const std::string weeks = FormatCountWeeks(p.from, p.to);
        const std::string wantWeeks = plain::Weeks(p.from, p.to);
        if (weeks != wantWeeks) {
            report(p, "FormatCountWeeks", weeks, wantWeeks);
        }
        // months and days straight from the start, over spans of up to two years and a bit
        if ((p.to - p.from).GetTotalSeconds() < 800 * kDay) {
            // The step functions move their first argument, so each side gets its own copy, and
            // both the count and the place reached must agree.
            CTimeValue got = p.from;
            CTimeValue want = p.from;
            const int n = StepMonths(got, p.to);
            const int wantN = plain::StepMonths(want, p.to);
            if (n != wantN || got != want) {
                report(p, "StepMonths", std::to_string(n) + " to " + Describe(got),
                       std::to_string(wantN) + " to " + Describe(want));
            }
            // Back to the start, since the month steps have moved both copies.
            got = p.from;
            want = p.from;
            const int d = StepDays(got, p.to);
            const int wantD = plain::StepFixed(want, p.to, kDay);
            if (d != wantD || got != want) {
                report(p, "StepDays", std::to_string(d) + " to " + Describe(got),
                       std::to_string(wantD) + " to " + Describe(want));
            }
        }
    }
    EXPECT_EQ(failures, 0) << "of " << spans.size() << " spans";
}

INSTANTIATE_TEST_SUITE_P(Zones, SameAsPlainStepping,
                         ::testing::Values("UTC", "Europe/Berlin", "America/New_York"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                             std::string name;
                             for (const char* c = param.param; *c != '\0'; ++c) {
                                 // A test name may hold only letters, digits and underscores, so
                                 // America/New_York becomes America_New_York.
                                 name += (*c == '/' || *c == '_') ? '_' : *c;
                             }
                             return name;
                         });

} // namespace
