/*
 * Checks durations in seconds and moments in local time against expected values worked out
 * beforehand, and against mktime for a large pseudo-random sample. A test that involves calendar
 * parts pins the time zone first, because CTimeValue reads its parts, and gives them back, in the
 * local zone. The results are then compared either as a count of seconds since 1970 or as a local
 * reading with the zone's abbreviation. A moment that cannot be held shows up as the count -1.
 * Zone, locale and clock are shared by the whole process, so a test that changes one puts it back
 * before it ends.
 */
#include "CTimeDelta.h"
#include "CTimeValue.h"
#include "TestSupport.h"

#include <clocale>
#include <cstdint>
#include <limits>

using testsupport::FixedNow;
using testsupport::LibcLocal;
using testsupport::LocalReading;
using testsupport::TzScope;
using testsupport::Utc;

namespace {

constexpr std::int64_t kMax32 = std::numeric_limits<std::int32_t>::max(); // 2038-01-19 03:14:07 UTC
// 4294967294, one below the largest unsigned 32-bit number; the next second, 06:28:15, already
// counts as out of range.
constexpr std::int64_t kLast = CTimeValue::kLast;                         // 2106-02-07 06:28:14 UTC

// The narrow component types mirror the extremes tried below; the total needs 64 bits, since the
// largest day count alone gives some 185 million million seconds.
struct DeltaCase {
    const char* name;
    std::int32_t days;
    std::int16_t hours, minutes, seconds;
    std::int64_t expected;
};

// Components are summed with their signs and need not lie in their usual ranges. Every component:
// 86400 + 7200 + 180 + 4 = 93784. Mixed signs: 86400 - 24 * 3600 - 5 = -5. 24856 days is the first
// whole-day count above 2147483647 seconds, so a product worked out in 32 bits would fail there.
TEST(CTimeDelta, ComponentsGiveExactSeconds) {
    const DeltaCase cases[] = {
        {"one day", 1, 0, 0, 0, 86400},
        {"minus three days", -3, 0, 0, 0, -259200},
        {"one week", 7, 0, 0, 0, 604800},
        {"every component", 1, 2, 3, 4, 93784},
        {"negative hour", 0, -1, 0, 0, -3600},
        {"mixed signs", 1, -24, 0, -5, -5},
        {"past the 32-bit count, exact", 24856, 0, 0, 0, 2147558400},
        {"the largest day count", std::numeric_limits<std::int32_t>::max(), 0, 0, 0, 185542587100800},
        {"the smallest day count", std::numeric_limits<std::int32_t>::min(), -32768, -32768, -32768,
         -185542707150848},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CTimeDelta(c.days, c.hours, c.minutes, c.seconds).GetTotalSeconds(), c.expected) << c.name;
    }
    // A single argument is a number of seconds, not of days.
    EXPECT_EQ(CTimeDelta(-42).GetTotalSeconds(), -42);
}

// Parts are plain int, so that a case can pass months, days and seconds far outside the calendar.
struct BuildCase {
    const char* name;
    int y, mo, d, h, mi, s;
    const char* expected; // local reading, or "invalid (-1)"
};

// Parts outside their usual range carry into the next larger one: day 0 of March is the last of
// February, and 10:60:-1 is 11:00:00 less a second, 10:59:59. The limits apply to the moment that
// results, not to the parts. The huge day count and year must come out as invalid too, and not
// wrap round to some moment that looks valid.
TEST(CTimeValue, ComponentConstructorNormalisesAndLimitsUnderUtc) {
    TzScope tz("UTC");
    const BuildCase cases[] = {
        {"30 February of a leap year", 2024, 2, 30, 8, 0, 0, "2024-03-01 08:00:00 UTC"},
        {"30 February of a common year", 2023, 2, 30, 8, 0, 0, "2023-03-02 08:00:00 UTC"},
        {"31 April", 2024, 4, 31, 0, 0, 0, "2024-05-01 00:00:00 UTC"},
        {"month 13", 2024, 13, 1, 0, 0, 0, "2025-01-01 00:00:00 UTC"},
        {"month 0", 2024, 0, 15, 0, 0, 0, "2023-12-15 00:00:00 UTC"},
        {"day 0", 2024, 3, 0, 12, 0, 0, "2024-02-29 12:00:00 UTC"},
        {"minute 60 and second -1", 2024, 6, 1, 10, 60, -1, "2024-06-01 10:59:59 UTC"},
        {"hour 24", 2024, 12, 31, 24, 0, 0, "2025-01-01 00:00:00 UTC"},
        {"the first moment", 1970, 1, 1, 0, 0, 0, "1970-01-01 00:00:00 UTC"},
        {"the last second of a signed 32-bit count", 2038, 1, 19, 3, 14, 7, "2038-01-19 03:14:07 UTC"},
        {"the second after it", 2038, 1, 19, 3, 14, 8, "2038-01-19 03:14:08 UTC"},
        {"29 February 2104", 2104, 2, 29, 12, 0, 0, "2104-02-29 12:00:00 UTC"},
        {"the last moment", 2106, 2, 7, 6, 28, 14, "2106-02-07 06:28:14 UTC"},
        {"one second after the last", 2106, 2, 7, 6, 28, 15, "invalid (-1)"},
        {"a year after the last", 2107, 1, 1, 0, 0, 0, "invalid (-1)"},
        {"the second before 1970", 1969, 12, 31, 23, 59, 59, "invalid (-1)"},
        {"a year before 1970", 1969, 6, 1, 0, 0, 0, "invalid (-1)"},
        {"far future", 3000, 1, 1, 0, 0, 0, "invalid (-1)"},
        {"huge day count", 2000, 1, std::numeric_limits<int>::max(), 0, 0, 0, "invalid (-1)"},
        {"huge negative year", std::numeric_limits<int>::min(), 1, 1, 0, 0, 0, "invalid (-1)"},
    };
    for (const auto& c : cases) {
        const CTimeValue t(c.y, c.mo, c.d, c.h, c.mi, c.s);
        // Compared as text, so that a failure shows the wrong date rather than a bare count.
        EXPECT_EQ(LocalReading(t.GetTime()), c.expected) << c.name;
    }
    // The edges once more as plain counts, which do not depend on the reading back being right.
    EXPECT_EQ(CTimeValue(2038, 1, 19, 3, 14, 7).GetTime(), kMax32);
    EXPECT_EQ(CTimeValue(2038, 1, 19, 3, 14, 8).GetTime(), kMax32 + 1);
    EXPECT_EQ(CTimeValue(2106, 2, 7, 6, 28, 14).GetTime(), kLast);
}

// The range is fixed in UTC, so its first and last local readings move with the zone's offset:
// five hours back in New York in winter, one hour forward in Berlin.
TEST(CTimeValue, RangeEdgesDependOnTheZone) {
    TzScope tz("America/New_York");
    // 1970-01-01 00:00 UTC is 19:00 of the day before in New York.
    EXPECT_EQ(CTimeValue(1969, 12, 31, 19, 0, 0).GetTime(), 0);
    // One second before the first moment; the count that would belong to it and the mark for an
    // invalid moment are both -1.
    EXPECT_EQ(CTimeValue(1969, 12, 31, 18, 59, 59).GetTime(), -1);
    // 22:14:08 on the 18th plus five hours is 03:14:08 UTC on the 19th, one past the signed 32-bit
    // count.
    EXPECT_EQ(CTimeValue(2038, 1, 18, 22, 14, 8).GetTime(), kMax32 + 1);
    // 2106-02-07 06:28:14 UTC is 01:28:14 in New York (no daylight saving in February).
    EXPECT_EQ(CTimeValue(2106, 2, 7, 1, 28, 14).GetTime(), kLast);
    EXPECT_EQ(CTimeValue(2106, 2, 7, 1, 28, 15).GetTime(), -1);
    // Declared after the New York scope and so destroyed before it: the two zones are undone in
    // reverse order.
    TzScope berlin("Europe/Berlin");
    EXPECT_EQ(CTimeValue(2106, 2, 7, 7, 28, 14).GetTime(), kLast);
    EXPECT_EQ(CTimeValue(2106, 2, 7, 7, 28, 15).GetTime(), -1);
}

// A skipped reading is taken with the offset in force before the change: 02:30 in New York on 10
// March at UTC-5 is 07:30 UTC, which the clocks there show as 03:30. A repeated one takes the
// summer offset, which comes first: 01:30 on 3 November at UTC-4 is 05:30 UTC, not 06:30.
TEST(CTimeValue, DaylightSavingReadingsResolveTheSameWayEveryTime) {
    struct Case {
        const char* zone;
        const char* name;
        int y, mo, d, h, mi;
        std::int64_t expectedUtc;
    };
    const Case cases[] = {
        {"America/New_York", "reading skipped in spring reads an hour later", 2024, 3, 10, 2, 30,
         Utc(2024, 3, 10, 7, 30, 0)},
        {"America/New_York", "reading repeated in autumn is its first occurrence", 2024, 11, 3, 1, 30,
         Utc(2024, 11, 3, 5, 30, 0)},
        {"America/New_York", "summer reading", 2024, 7, 4, 8, 0, Utc(2024, 7, 4, 12, 0, 0)},
        {"Europe/Berlin", "reading skipped in spring reads an hour later", 2024, 3, 31, 2, 30,
         Utc(2024, 3, 31, 1, 30, 0)},
        {"Europe/Berlin", "reading repeated in autumn is its first occurrence", 2024, 10, 27, 2, 30,
         Utc(2024, 10, 27, 0, 30, 0)},
        {"Europe/Berlin", "winter reading", 2024, 1, 10, 8, 0, Utc(2024, 1, 10, 7, 0, 0)},
    };
    for (const auto& c : cases) {
        TzScope tz(c.zone);
        // Twice, with a conversion on the other side of the change in between: the answer must
        // not depend on what was converted before.
        for (int round = 0; round < 2; ++round) {
            EXPECT_EQ(CTimeValue(c.y, c.mo, c.d, c.h, c.mi, 0).GetTime(), c.expectedUtc)
                << c.zone << ": " << c.name << " (round " << round << ")";
            // Three hours on lies past the change for the skipped and repeated readings, so the
            // second round starts after a conversion with the other offset. Only that side effect
            // matters, hence the discarded result.
            static_cast<void>(CTimeValue(c.y, c.mo, c.d, c.h + 3, c.mi, 0));
        }
    }
}

// The component constructor answers as mktime does wherever the reading exists exactly once.
TEST(CTimeValue, ComponentConstructorAgreesWithMktime) {
    // Besides whole-hour zones these include offsets with half and quarter hours, and Lord Howe,
    // whose summer time moves the clocks by half an hour only.
    for (const char* zone : {"UTC", "America/New_York", "Europe/Berlin", "Australia/Lord_Howe",
                             "Asia/Kolkata", "Pacific/Chatham", "America/St_Johns"}) {
        TzScope tz(zone);
        std::uint32_t seed = 12345;
        // A small linear congruential generator, so that each run compares the same readings.
        // Unsigned arithmetic wraps by definition; the low eight bits are dropped because they
        // repeat after short periods.
        auto next = [&seed](int mod) {
            seed = seed * 1103515245u + 12345u;
            return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(mod));
        };
        int compared = 0;
        for (int i = 0; i < 4000; ++i) {
            const int y = 1971 + next(135);
            const int mo = 1 + next(12);
            // Up to 31 in any month on purpose: 31 April has to carry over into May just as mktime
            // does it.
            const int d = 1 + next(31);
            const int h = next(24);
            const int mi = next(60);
            const int s = next(60);
            const std::int64_t ours = CTimeValue(y, mo, d, h, mi, s).GetTime();
            const std::int64_t ref = LibcLocal(y, mo, d, h, mi, s);
            if (ref > kLast) {
                EXPECT_EQ(ours, -1) << zone;
                continue;
            }
            if (ours == ref) {
                ++compared;
                continue;
            }
            // Only a reading that occurs twice may differ, and then ours is the earlier one.
            EXPECT_TRUE(LocalReading(ours).substr(0, 19) == LocalReading(ref).substr(0, 19) && ours < ref)
                << zone << " " << y << "-" << mo << "-" << d << " " << h << ":" << mi << ":" << s << ": ours "
                << LocalReading(ours) << ", mktime " << LocalReading(ref);
        }
        // Guards against a run that passes by the exception above. One hour in a year of some 8760
        // is repeated, so of 4000 readings hardly any may differ.
        EXPECT_GT(compared, 3900) << zone;
    }
}

TEST(CTimeValue, ComponentsOfAMoment) {
    TzScope tz("Europe/Berlin");
    const CTimeValue t(Utc(2024, 3, 16, 12, 34, 56)); // a Saturday, 13:34 local
    EXPECT_EQ(t.GetYear(), 2024);
    EXPECT_EQ(t.GetMonth(), 3);
    EXPECT_EQ(t.GetDay(), 16);
    EXPECT_EQ(t.GetHour(), 13);
    EXPECT_EQ(t.GetMinute(), 34);
    EXPECT_EQ(t.GetSecond(), 56);
    // Counted from Sunday as 1, so Saturday is 7 where tm_wday would hold 6.
    EXPECT_EQ(t.GetDayOfWeek(), 7);
}

TEST(CTimeValue, DayOfWeekRunsFromSundayToSaturday) {
    TzScope tz("UTC");
    // 2024-03-10 was a Sunday.
    for (int k = 0; k < 7 * 10; ++k) {
        // The day runs up to 79 and relies on the carry into later months: k = 22 asks for 32
        // March and gets 1 April.
        const CTimeValue t(2024, 3, 10 + k, 12, 0, 0);
        EXPECT_EQ(t.GetDayOfWeek(), k % 7 + 1) << LocalReading(t.GetTime());
    }
}

// Values below 0 and above kLast fail the breakdown; the getters then answer 0, which is neither a
// year in the range nor a day of the week, and Format answers an empty string.
TEST(CTimeValue, MomentOutsideTheRangeHasNoBreakdown) {
    TzScope tz("UTC");
    // Each element is spelled as a 64-bit value because a braced list in a range-for must have a
    // single type; a plain -1 would not compile beside kLast + 1.
    for (std::int64_t v :
         {std::int64_t{-1}, std::int64_t{-86400}, std::int64_t{std::numeric_limits<std::int32_t>::min()},
          kLast + 1, std::numeric_limits<std::int64_t>::max()}) {
        const CTimeValue t(v);
        std::tm tm{};
        EXPECT_FALSE(t.GetLocalTm(tm)) << v;
        EXPECT_EQ(t.GetYear(), 0) << v;
        EXPECT_EQ(t.GetDayOfWeek(), 0) << v;
        EXPECT_EQ(t.Format("%Y"), "") << v;
    }
}

// On the 12-hour clock 13:05 reads 01:05 and seven past midnight reads 12:07. Text between the
// fields, runs of spaces included, is kept as written.
TEST(CTimeValue, FormatPatterns) {
    TzScope tz("UTC");
    struct Case {
        const char* pattern;
        // Built while the table is initialised, so the zone has to be set before the table.
        CTimeValue t;
        const char* expected;
    } cases[] = {
        {"%I:%M", CTimeValue(2024, 5, 6, 13, 5, 0), "01:05"},
        {"%I:%M", CTimeValue(2024, 5, 6, 0, 7, 0), "12:07"},
        {"%b %d", CTimeValue(2024, 7, 4, 9, 0, 0), "Jul 04"},
        {"%H:%M:%S  %A   %B %d, %Y", CTimeValue(2024, 12, 25, 18, 30, 5),
         "18:30:05  Wednesday   December 25, 2024"},
        {"%Y-%m-%d %H:%M:%S", CTimeValue(kMax32), "2038-01-19 03:14:07"},
        {"%Y-%m-%d %H:%M:%S %A", CTimeValue(kMax32 + 1), "2038-01-19 03:14:08 Tuesday"},
        {"%Y-%m-%d %H:%M:%S %A", CTimeValue(kLast), "2106-02-07 06:28:14 Sunday"},
        {"", CTimeValue(0), ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.t.Format(c.pattern), c.expected) << c.pattern;
    }
}

// The limit counts the terminating zero: 127 characters fit, 128 do not. Text that is too long
// gives an empty string, not a shortened one.
TEST(CTimeValue, FormatIsLimitedTo128Bytes) {
    TzScope tz("UTC");
    const CTimeValue t(2024, 1, 1, 0, 0, 0);
    EXPECT_EQ(t.Format(std::string(127, 'x').c_str()), std::string(127, 'x'));
    EXPECT_EQ(t.Format(std::string(128, 'x').c_str()), "");
    // The pattern itself has only 59 characters; it is the result, 20 times Monday and 19 spaces,
    // that exceeds the limit.
    EXPECT_EQ(t.Format("%A %A %A %A %A %A %A %A %A %A %A %A %A %A %A %A %A %A %A %A"), ""); // 139 bytes
}

TEST(CTimeValue, FormatSpeaksEnglishWhateverTheLocale) {
    TzScope tz("UTC");
    const char* chosen = nullptr;
    // C.UTF-8 comes last because its names are English anyway, so it proves less than the other
    // three.
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "es_ES.UTF-8", "C.UTF-8"}) {
        // setlocale returns null for a locale that is not installed and leaves the current one in
        // place, so the next name can simply be tried.
        if (std::setlocale(LC_ALL, name) != nullptr) {
            chosen = name;
            break;
        }
    }
    if (chosen == nullptr) {
        // Leaves the test here; nothing has to be restored, since no setlocale call succeeded.
        GTEST_SKIP() << "no locale other than C is installed";
    }
    const CTimeValue t(2024, 3, 5, 8, 0, 0);
    EXPECT_EQ(t.Format("%A %B %b %p"), "Tuesday March Mar AM") << "locale " << chosen;
    // The locale would otherwise stay in force for the tests that follow. The check above is an
    // EXPECT, so this line is reached even when it fails.
    std::setlocale(LC_ALL, "C");
}

// An invalid moment sorts before the valid ones, so code that compares moments must test validity
// itself. Sums are held to the range 0 to kLast and become -1 outside it, while a difference of
// two moments may be negative and needs 64 bits.
TEST(CTimeValue, ComparisonsAndArithmetic) {
    const CTimeValue invalid(-1);
    EXPECT_LT(invalid, CTimeValue(0));
    EXPECT_LT(invalid, CTimeValue(kMax32));
    EXPECT_LT(CTimeValue(kMax32), CTimeValue(kMax32 + 1));
    EXPECT_LT(invalid, CTimeValue(kLast));
    EXPECT_TRUE(CTimeValue(5) == CTimeValue(5));
    EXPECT_TRUE(CTimeValue(5) != CTimeValue(6));
    EXPECT_TRUE(CTimeValue(5) >= CTimeValue(5));

    EXPECT_EQ((CTimeValue(1000) - CTimeValue(400)).GetTotalSeconds(), 600);
    EXPECT_EQ((CTimeValue(400) - CTimeValue(1000)).GetTotalSeconds(), -600);
    EXPECT_EQ((CTimeValue(1000) + CTimeDelta(-1000)).GetTime(), 0);
    EXPECT_EQ((CTimeValue(1000) - CTimeDelta(1000)).GetTime(), 0);
    CTimeValue t(100);
    t += CTimeDelta(1, 0, 0, 0);
    EXPECT_EQ(t.GetTime(), 86500);
    t -= CTimeDelta(86500);
    EXPECT_EQ(t.GetTime(), 0);
    // Across 2038 the arithmetic carries on; a sum past the last moment cannot be held.
    EXPECT_EQ((CTimeValue(kMax32) + CTimeDelta(1)).GetTime(), kMax32 + 1);
    EXPECT_EQ((CTimeValue(kMax32 + 1) - CTimeValue(kMax32 - 1)).GetTotalSeconds(), 2);
    EXPECT_EQ((CTimeValue(0) - CTimeValue(kLast)).GetTotalSeconds(), -kLast);
    EXPECT_EQ((CTimeValue(kLast - 1) + CTimeDelta(1)).GetTime(), kLast);
    EXPECT_EQ((CTimeValue(kLast) + CTimeDelta(1)).GetTime(), -1);
    // Taking away a negative duration adds it, so the upper limit must hold for subtraction as
    // well.
    EXPECT_EQ((CTimeValue(kLast) - CTimeDelta(-1)).GetTime(), -1);
    EXPECT_EQ((CTimeValue(0) - CTimeDelta(1)).GetTime(), -1);
    // kLast plus the largest 64-bit number does not fit in 64 bits, and the smallest one in the
    // next check has no positive counterpart, so neither may be worked out naively before the
    // range is tested.
    EXPECT_EQ((CTimeValue(kLast) + CTimeDelta(std::numeric_limits<std::int64_t>::max())).GetTime(), -1);
    EXPECT_EQ((CTimeValue(kLast) - CTimeDelta(std::numeric_limits<std::int64_t>::min())).GetTime(), -1);
    EXPECT_FALSE(CTimeValue(kLast + 1).IsValid());
    EXPECT_TRUE(CTimeValue(kLast).IsValid());
}

// A day is 86400 seconds, not the same reading on the next date. The night to 10 March 2024 is an
// hour short, so 08:00 becomes 09:00; the night to 3 November is an hour long, so it becomes
// 07:00.
TEST(CTimeValue, AddingADayIsExactSecondsAcrossDaylightSaving) {
    TzScope tz("America/New_York");
    const CTimeValue before(2024, 3, 9, 8, 0, 0);
    EXPECT_EQ(LocalReading((before + CTimeDelta(1, 0, 0, 0)).GetTime()), "2024-03-10 09:00:00 EDT");
    const CTimeValue autumn(2024, 11, 2, 8, 0, 0);
    EXPECT_EQ(LocalReading((autumn + CTimeDelta(1, 0, 0, 0)).GetTime()), "2024-11-03 07:00:00 EST");
}

// Milliseconds are cut down to whole seconds: 1999 gives 1, and the last 999 milliseconds of kLast
// still belong to it. Plain integer division would turn -500 into 0, a valid moment, where -1 is
// expected.
TEST(CTimeValue, CurrentTimeComesFromTheClockInterface) {
    struct Case {
        std::int64_t ms;
        std::int64_t expected;
    } cases[] = {
        {0, 0},
        {1999, 1},
        {1'700'000'000'123, 1'700'000'000},
        {(kMax32 + 1) * 1000 + 1, kMax32 + 1},
        {kLast * 1000 + 999, kLast},
        {(kLast + 1) * 1000, -1},
        {-500, -1},
    };
    // Declared before the scope that refers to it, so the clock is still alive when the scope
    // ends.
    ManualClock clock;
    ClockScope scope(clock);
    for (const auto& c : cases) {
        clock.SetMilliseconds(c.ms);
        EXPECT_EQ(CTimeValue::GetCurrentTime().GetTime(), c.expected) << c.ms << " ms";
    }
}

} // namespace
