/*
 * Checks how the span between two moments is split into units and worded, in one variant that
 * counts months and one that counts weeks. Tables hold local readings with the text expected; each
 * fixture sets a time zone first, and the readings become moments only inside the running test.
 * The formatting functions are tested on whole spans, CountAt on the direction of the count, and
 * the Step functions on how they move the start. Further tables place spans across clock changes
 * and at the ends of the signed 32-bit count and of CTimeValue's range.
 */
#include "BigEventCount.h"

#include "CTimeDelta.h"
#include "CTimeValue.h"
#include "IClock.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

using testsupport::TzScope;

namespace {

// A day of exact seconds; a local day at a clock change is an hour shorter or longer.
constexpr std::int32_t kDay = 86400;
constexpr std::int64_t kMax32 = std::numeric_limits<std::int32_t>::max(); // 2038-01-19 03:14:07 UTC
// The largest moment the tests count to; one second more is used below as a moment past the end.
constexpr std::int64_t kLast = CTimeValue::kLast;                         // 2106-02-07 06:28:14 UTC

// Holds plain numbers because the tables are built before any test has set its zone. Build reads
// them in the zone in force when it is called, so the same row gives different moments in UTC and
// in Berlin.
struct Local {
    int year, month, day, hour, minute, second;
    CTimeValue Build() const { return CTimeValue(year, month, day, hour, minute, second); }
};

// One span of the tables: from a local reading to another reading plus extra seconds. A row is
// named after what it reads, or by its name where two rows read the same.
struct Span {
    Local from;
    Local to;
    // Added to the finished moment, not to the reading, so it is exact elapsed time and may exceed
    // a minute, an hour or a day.
    std::int32_t plusSeconds;
    const char* expected;
    // Test names within one instantiation must differ. Two rows read "1 Year, & 0 Secs", so one of
    // them needs a name of its own.
    const char* name = nullptr;
};

// Away from every change of the clocks in the zones under test.
constexpr Local kJune{2021, 6, 10, 8, 0, 0};

// Both readings are the same, so the span is the given seconds and nothing else. The longest one
// used, 20 days and an hour, ends on 30 June at 09:00, still in summer time in Berlin.
Span After(std::int32_t seconds, const char* expected) {
    return {kJune, kJune, seconds, expected};
}

// Gives both the raw seconds and the local reading, since two moments in a repeated hour can look
// alike by the clock.
std::string Describe(CTimeValue t) {
    return std::to_string(t.GetTime()) + " (" + t.Format("%Y-%m-%d %H:%M:%S %Z") + ")";
}

// Units that are zero are left out, except the seconds, which close every text. Years and months
// are stepped first and the rest is exact: from 3 May 2001 04:05:06, two years and three months
// lead to 3 August 2003, four days to the 7th, and 5:06:07 remain up to 09:11:13. Without weeks,
// 14 days stay days.
const std::vector<Span> kMonthsSpans = {
    After(0, "0 Secs"),
    After(1, "1 Sec"),
    After(59, "59 Secs"),
    After(60, "1 Min, & 0 Secs"),
    After(61, "1 Min, & 1 Sec"),
    After(3600, "1 Hr, & 0 Secs"),
    After(3660, "1 Hr, 1 Min, & 0 Secs"),
    After(3661, "1 Hr, 1 Min, & 1 Sec"),
    After(7322, "2 Hrs, 2 Mins, & 2 Secs"),
    After(kDay + 5, "1 Day, & 5 Secs"),
    After(3 * kDay + 4 * 3600 + 5 * 60 + 6, "3 Days, 4 Hrs, 5 Mins, & 6 Secs"),
    After(7 * kDay, "7 Days, & 0 Secs"),
    After(10 * kDay + 7, "10 Days, & 7 Secs"),
    After(14 * kDay, "14 Days, & 0 Secs"),
    {{2021, 6, 15, 9, 0, 0}, {2021, 7, 15, 9, 0, 0}, 0, "1 Month, & 0 Secs"},
    {{1999, 3, 1, 0, 0, 0}, {2000, 3, 1, 0, 0, 0}, 0, "1 Year, & 0 Secs"},
    // one month from 31 January is "31 February": 3 March, or 2 March in a leap year
    {{2021, 1, 31, 10, 0, 0}, {2021, 3, 15, 10, 0, 0}, 0, "1 Month, 12 Days, & 0 Secs"},
    {{2020, 1, 31, 10, 0, 0}, {2020, 3, 15, 10, 0, 0}, 0, "1 Month, 13 Days, & 0 Secs"},
    {{1996, 2, 29, 12, 0, 0}, {1997, 3, 1, 12, 0, 0}, 0, "1 Year, & 0 Secs", "1 Year from 29 February"},
    {{2019, 5, 6, 7, 8, 9}, {2021, 5, 6, 7, 8, 12}, 0, "2 Years, & 3 Secs"},
    {{2001, 5, 3, 4, 5, 6}, {2003, 8, 7, 9, 11, 13}, 0, "2 Years, 3 Months, 4 Days, 5 Hrs, 6 Mins, & 7 Secs"},
    {{2000, 6, 1, 0, 0, 0}, {2001, 5, 31, 23, 59, 59}, 0, "11 Months, 30 Days, 23 Hrs, 59 Mins, & 59 Secs"},
};

// Here whole years are followed by weeks, and months do not appear. In the last row the months
// variant's 3 months and 4 days are 92 + 4 = 96 days, which read 13 weeks and 5 days. From 31
// January to 15 March 2021 there are 43 days, or 6 weeks and 1 day, so the overflow of 31 February
// plays no part.
const std::vector<Span> kWeeksSpans = {
    After(0, "0 Secs"),
    After(1, "1 Sec"),
    After(59, "59 Secs"),
    After(60, "1 Min, & 0 Secs"),
    After(61, "1 Min, & 1 Sec"),
    After(3600, "1 Hr, & 0 Secs"),
    After(3660, "1 Hr, 1 Min, & 0 Secs"),
    After(3661, "1 Hr, 1 Min, & 1 Sec"),
    After(kDay + 5, "1 Day, & 5 Secs"),
    After(3 * kDay + 4 * 3600 + 5 * 60 + 6, "3 Days, 4 Hrs, 5 Mins, & 6 Secs"),
    After(7 * kDay, "1 Week, & 0 Secs"),
    After(10 * kDay + 7, "1 Week, 3 Days, & 7 Secs"),
    After(14 * kDay, "2 Weeks, & 0 Secs"),
    After(20 * kDay + 3600, "2 Weeks, 6 Days, 1 Hr, & 0 Secs"),
    {{1999, 3, 1, 0, 0, 0}, {2000, 3, 1, 0, 0, 0}, 0, "1 Year, & 0 Secs"},
    {{2021, 1, 31, 10, 0, 0}, {2021, 3, 15, 10, 0, 0}, 0, "6 Weeks, 1 Day, & 0 Secs"},
    {{1996, 2, 29, 12, 0, 0}, {1997, 3, 1, 12, 0, 0}, 0, "1 Year, & 0 Secs", "1 Year from 29 February"},
    {{2019, 5, 6, 7, 8, 9}, {2021, 5, 6, 7, 8, 12}, 0, "2 Years, & 3 Secs"},
    {{2001, 5, 3, 4, 5, 6}, {2003, 8, 7, 9, 11, 13}, 0, "2 Years, 13 Weeks, 5 Days, 5 Hrs, 6 Mins, & 7 Secs"},
};

// The zones under test, each with a check that its rules were really loaded (a zone name the
// system does not know silently reads as UTC).
struct Zone {
    const char* name;
    // Used in test names, where the slash of the full zone name is not allowed.
    const char* shortName;
    // A July date is used because Berlin is then two hours ahead; rules that fell back to UTC
    // would give 0 instead.
    std::int32_t julyOffset; // seconds east of UTC on 1 July 2021
};

// UTC has no clock changes and Berlin has two a year, so a row that passes in both does not depend
// on the offset.
const Zone kZones[] = {{"UTC", "UTC", 0}, {"Europe/Berlin", "Berlin", 7200}};

// GoogleTest finds this by argument-dependent lookup and shows the name in failure messages
// instead of the bytes of the struct.
void PrintTo(const Zone& zone, std::ostream* os) {
    *os << zone.name;
}

void PrintTo(const Span& span, std::ostream* os) {
    *os << span.expected;
}

// The zone of a test, entered for its run once its rules are known to be there.
class InZone {
protected:
    // Only records whether the rules are there: a fatal assertion needs a function returning void,
    // which a constructor is not. CheckLoaded reports it later.
    explicit InZone(const Zone& zone) : m_tz(zone.name) {
        const CTimeValue noonUtc(1625140800); // 2021-07-01 12:00:00 UTC
        std::tm tm{};
        // Both conditions are needed: the conversion has to succeed before tm_gmtoff means
        // anything.
        m_loaded = noonUtc.GetLocalTm(tm) && tm.tm_gmtoff == zone.julyOffset;
    }
    // Called from SetUp, where a fatal failure keeps the test body from running. A missing zone
    // then gives one clear message instead of a wrong count.
    void CheckLoaded(const Zone& zone) const {
        ASSERT_TRUE(m_loaded) << "zone rules for " << zone.name << " missing";
    }

private:
    // Set up before the constructor's body, which already needs the zone, and put back when the
    // test object goes.
    TzScope m_tz;
    bool m_loaded = false;
};

using ZoneAndSpan = std::tuple<Zone, Span>;

// An hour's worth of example: in Berlin the 60-second row becomes "Berlin_1_Min_0_Secs", since
// RowName turns the comma, ampersand and spaces into one underscore. The row's own name goes first
// where it has one.
std::string ZoneAndSpanName(const ::testing::TestParamInfo<ZoneAndSpan>& row) {
    const auto& [zone, span] = row.param;
    return std::string(zone.shortName) + "_" +
           testsupport::RowName(span.name != nullptr ? span.name : span.expected);
}

// The InZone base enters the zone while the fixture is constructed and leaves it when the fixture
// is destroyed. From and To are therefore built in the right zone whenever a test body calls them.
class CountSpan : public ::testing::TestWithParam<ZoneAndSpan>, protected InZone {
protected:
    CountSpan() : InZone(std::get<0>(GetParam())) {}
    void SetUp() override { CheckLoaded(std::get<0>(GetParam())); }
    const Span& Row() const { return std::get<1>(GetParam()); }
    CTimeValue From() const { return Row().from.Build(); }
    // The reading is turned into a moment first and the seconds are added after that, so that they
    // stay exact across a clock change.
    CTimeValue To() const { return Row().to.Build() + CTimeDelta(Row().plusSeconds); }
};

// Two empty classes, because parameters are bound to a fixture: each variant has its own table of
// expected texts.
class MonthsVariant : public CountSpan {};
class WeeksVariant : public CountSpan {};

TEST_P(MonthsVariant, Reads) {
    EXPECT_EQ(FormatCountMonths(From(), To()), Row().expected)
        << "from " << Describe(From()) << " to " << Describe(To());
}

TEST_P(WeeksVariant, Reads) {
    EXPECT_EQ(FormatCountWeeks(From(), To()), Row().expected)
        << "from " << Describe(From()) << " to " << Describe(To());
}

// Combine runs each span in each zone. The prefix Zones is used again below; the fixture's name
// keeps the full test names apart.
INSTANTIATE_TEST_SUITE_P(Zones, MonthsVariant,
                         ::testing::Combine(::testing::ValuesIn(kZones), ::testing::ValuesIn(kMonthsSpans)),
                         ZoneAndSpanName);
INSTANTIATE_TEST_SUITE_P(Zones, WeeksVariant,
                         ::testing::Combine(::testing::ValuesIn(kZones), ::testing::ValuesIn(kWeeksSpans)),
                         ZoneAndSpanName);

// At the very second of the Big Event the count runs till it and reads 0; one second later it
// runs since it. The window and the tool tip read the count from CountAt.
struct AroundTheBigEvent {
    const char* name;
    // Seconds from the Big Event to now, negative while it is still ahead.
    std::int32_t nowOffset;
    bool since;
    // The length of the span without a sign: a second before and a second after both read "1 Sec",
    // and only since tells them apart.
    const char* text;
};

void PrintTo(const AroundTheBigEvent& c, std::ostream* os) {
    *os << c.name;
}

using ZoneAndMoment = std::tuple<Zone, AroundTheBigEvent>;

class DirectionAtTheBigEvent : public ::testing::TestWithParam<ZoneAndMoment>, protected InZone {
protected:
    DirectionAtTheBigEvent() : InZone(std::get<0>(GetParam())) {}
    void SetUp() override { CheckLoaded(std::get<0>(GetParam())); }
};

TEST_P(DirectionAtTheBigEvent, TillUpToItsSecondThenSince) {
    const AroundTheBigEvent& c = std::get<1>(GetParam());
    const CTimeValue bigEvent = kJune.Build();
    const CTimeValue now = bigEvent + CTimeDelta(c.nowOffset);
    // Has to be strict: with equal moments the count is still till, so the row with offset 0
    // expects false.
    EXPECT_EQ(IsCountSince(now, bigEvent), c.since);
    // The Format functions are given the earlier moment first. At offset -1 that is now, at offset
    // 1 it is the Big Event.
    const CTimeValue from = c.since ? bigEvent : now;
    const CTimeValue to = c.since ? now : bigEvent;
    EXPECT_EQ(FormatCountMonths(from, to), c.text);
    EXPECT_EQ(FormatCountWeeks(from, to), c.text);
    // The same rows hold for both variants because a span of at most one second has no weeks or
    // months to tell them apart.
    for (const bool weeks : {false, true}) {
        const BigEventCount count = CountAt(now, bigEvent, weeks);
        EXPECT_EQ(count.since, c.since) << (weeks ? "weeks" : "months");
        EXPECT_FALSE(count.pastLastMoment);
        EXPECT_EQ(count.Text(), c.text) << (weeks ? "weeks" : "months");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Zones, DirectionAtTheBigEvent,
    ::testing::Combine(::testing::ValuesIn(kZones),
                       ::testing::Values(AroundTheBigEvent{"a second before", -1, false, "1 Sec"},
                                         AroundTheBigEvent{"at its second", 0, false, "0 Secs"},
                                         AroundTheBigEvent{"a second after", 1, true, "1 Sec"})),
    [](const ::testing::TestParamInfo<ZoneAndMoment>& row) {
        // The row names hold spaces, so they go through RowName; the short zone name can be used
        // as it is.
        return std::string(std::get<0>(row.param).shortName) + "_" +
               testsupport::RowName(std::get<1>(row.param).name);
    });

// The window's count and the tool tip's are one: CountAt orders the two moments by the direction
// and gives the units of the chosen variant, whose text is the Format function's.
TEST(CountAt, TheUnitsOfTheChosenVariantInTheDirectionOfTheCount) {
    TzScope tz("UTC");
    const CTimeValue bigEvent(2026, 1, 2, 6, 0, 0);
    // Chosen at 21 days and a bit: the months variant has to say 21 Days, the weeks variant
    // exactly 3 Weeks with no days left over.
    const CTimeValue later(2026, 1, 23, 9, 5, 30);
    const BigEventCount since = CountAt(later, bigEvent, false);
    EXPECT_TRUE(since.since);
    EXPECT_EQ(since.Text(), FormatCountMonths(bigEvent, later));
    EXPECT_EQ(since.Text(), "21 Days, 3 Hrs, 5 Mins, & 30 Secs");
    // The same two moments with their roles exchanged: now is the earlier one, so the count runs
    // till.
    const BigEventCount till = CountAt(bigEvent, later, true);
    EXPECT_FALSE(till.since);
    EXPECT_EQ(till.Text(), "3 Weeks, 3 Hrs, 5 Mins, & 30 Secs");
    // Weeks, hours, minutes and seconds. The days are zero and have no entry, so code that walks
    // the units cannot take a position for a fixed unit.
    ASSERT_EQ(till.units.size(), 4u);
    EXPECT_EQ(till.units[0].value, 3);
    // The name is the singular even though the value is 3; the plural appears in the text.
    EXPECT_STREQ(till.units[0].name, "Week");
    EXPECT_TRUE(till.units.back().IsSeconds());
    EXPECT_EQ(till.units.back().value, 30);

    // Past the last moment there is no span to count, and the Big Event lies behind.
    ManualClock clock(CTimeValue::kLast + 1);
    // Makes GetCurrentTime answer from the manual clock until the end of the test. Declared after
    // the clock, it is destroyed before it.
    ClockScope scope(clock);
    const BigEventCount past = CountAt(CTimeValue::GetCurrentTime(), bigEvent, false);
    EXPECT_TRUE(past.pastLastMoment);
    EXPECT_TRUE(past.since);
    EXPECT_TRUE(past.units.empty());
    // With no units there is nothing to put together, so Text gives the fixed wording.
    EXPECT_EQ(past.Text(), kCountPastLastMoment);
}

// A span counted in both variants.
struct BothVariants {
    // Also the test's name by way of RowNamed, so it must stay different from its neighbours after
    // punctuation is replaced.
    const char* name;
    Local from;
    Local to;
    const char* months;
    const char* weeks;
};

void PrintTo(const BothVariants& c, std::ostream* os) {
    *os << c.name;
}

// Years and months follow the local calendar across a change of the clocks; days, hours and
// minutes are exact seconds.
class CountAcrossClockChangesInBerlin : public ::testing::TestWithParam<BothVariants> {
protected:
    TzScope m_tz{"Europe/Berlin"};
};

TEST_P(CountAcrossClockChangesInBerlin, CalendarStepsAndExactUnits) {
    const BothVariants& c = GetParam();
    // Built here, with the fixture's zone already set; in another zone these readings would not
    // straddle a clock change.
    const CTimeValue from = c.from.Build();
    const CTimeValue to = c.to.Build();
    EXPECT_EQ(FormatCountMonths(from, to), c.months) << "from " << Describe(from) << " to " << Describe(to);
    EXPECT_EQ(FormatCountWeeks(from, to), c.weeks) << "from " << Describe(from) << " to " << Describe(to);
}

// From 1 July to 1 January there are 184 days by the calendar, plus the hour gained in October.
// The months variant steps by the calendar and reads 6 months with nothing left; the weeks variant
// counts 26 weeks and 2 days and has the hour over. In the year over both changes the calendar
// step takes up everything, so the two texts agree.
INSTANTIATE_TEST_SUITE_P(CountAcrossClockChanges, CountAcrossClockChangesInBerlin,
                         ::testing::Values(
                             // a calendar month over the March change is 31 days less one hour
                             BothVariants{"a month over the March change",
                                          {2021, 3, 15, 12, 0, 0},
                                          {2021, 4, 15, 12, 0, 0},
                                          "1 Month, & 0 Secs",
                                          "4 Weeks, 2 Days, 23 Hrs, & 0 Secs"},
                             BothVariants{"two weeks over the March change",
                                          {2021, 3, 20, 12, 0, 0},
                                          {2021, 4, 3, 12, 0, 0},
                                          "13 Days, 23 Hrs, & 0 Secs",
                                          "1 Week, 6 Days, 23 Hrs, & 0 Secs"},
                             BothVariants{"the March change day",
                                          {2021, 3, 27, 12, 0, 0},
                                          {2021, 3, 28, 12, 0, 0},
                                          "23 Hrs, & 0 Secs",
                                          "23 Hrs, & 0 Secs"},
                             BothVariants{"the October change day",
                                          {2021, 10, 30, 12, 0, 0},
                                          {2021, 10, 31, 12, 0, 0},
                                          "1 Day, 1 Hr, & 0 Secs",
                                          "1 Day, 1 Hr, & 0 Secs"},
                             BothVariants{"a month over the October change",
                                          {2021, 10, 15, 12, 0, 0},
                                          {2021, 11, 15, 12, 0, 0},
                                          "1 Month, & 0 Secs",
                                          "4 Weeks, 3 Days, 1 Hr, & 0 Secs"},
                             BothVariants{"summer to winter",
                                          {2020, 7, 1, 12, 0, 0},
                                          {2021, 1, 1, 12, 0, 0},
                                          "6 Months, & 0 Secs",
                                          "26 Weeks, 2 Days, 1 Hr, & 0 Secs"},
                             BothVariants{"a year over both changes",
                                          {2020, 10, 1, 8, 0, 0},
                                          {2021, 10, 1, 8, 0, 0},
                                          "1 Year, & 0 Secs",
                                          "1 Year, & 0 Secs"},
                             // 2:30 on 29 March 2019 a year on falls in the hour the clocks skipped in 2020
                             // and reads 3:30, half an hour before 4:00
                             BothVariants{"a year on into the skipped hour",
                                          {2019, 3, 29, 2, 30, 0},
                                          {2020, 3, 29, 4, 0, 0},
                                          "1 Year, 30 Mins, & 0 Secs",
                                          "1 Year, 30 Mins, & 0 Secs"}),
                         testsupport::RowNamed{});

// 2:30 occurs twice on 31 October 2021 in Berlin. Rebuilding a start in the second 2:30 from its
// reading gives the first one; with no whole year or month to count the start must stay put, or a
// ten-second span would read an hour longer.
TEST(CountAcrossClockChanges, StartInTheRepeatedHourKeepsItsSpan) {
    TzScope tz("Europe/Berlin");
    const CTimeValue secondTwoThirty(1635643800); // 2021-10-31 01:30:00 UTC = 02:30 CET
    // This check and the next make sure that the hour really is repeated: the moment and the one
    // an hour earlier both read 2 o'clock.
    ASSERT_EQ(secondTwoThirty.GetHour(), 2);
    ASSERT_EQ((secondTwoThirty - CTimeDelta(3600)).GetHour(), 2);
    const CTimeValue to = secondTwoThirty + CTimeDelta(10);

    // A copy, since the Step functions move the start they are given. The moment itself is needed
    // again for the formatting below.
    CTimeValue from = secondTwoThirty;
    EXPECT_EQ(StepYears(from, to), 0);
    // A count of 0 is not enough: the start could have been rebuilt from its reading and moved
    // back by 3600 seconds without any unit being counted.
    EXPECT_EQ(from, secondTwoThirty) << Describe(from);
    EXPECT_EQ(StepMonths(from, to), 0);
    EXPECT_EQ(from, secondTwoThirty) << Describe(from);
    // With a start moved to the first 2:30 this would read an hour and ten seconds.
    EXPECT_EQ(FormatCountMonths(secondTwoThirty, to), "10 Secs");
    EXPECT_EQ(FormatCountWeeks(secondTwoThirty, to), "10 Secs");
    // Whole days are exact seconds, so counting three of them does not send the start through its
    // local reading either.
    EXPECT_EQ(FormatCountMonths(secondTwoThirty, to + CTimeDelta(3 * kDay)), "3 Days, & 10 Secs");
}

// A span from a local reading in a zone to a moment, counted in both variants.
struct ToAMoment {
    const char* name;
    const char* zone;
    Local from;
    // Seconds since 1970 and not a reading, because the ends of the ranges are fixed moments that
    // show a different local time in each zone.
    std::int64_t to;
    const char* months;
    const char* weeks;
};

void PrintTo(const ToAMoment& c, std::ostream* os) {
    *os << c.name << " (" << c.zone << ")";
}

class CountToAMoment : public ::testing::TestWithParam<ToAMoment> {
protected:
    // The zone is part of the row, so it is entered here, before the body builds the start from
    // its reading.
    TzScope m_tz{GetParam().zone};
};

TEST_P(CountToAMoment, ReadsInBothVariants) {
    const ToAMoment& c = GetParam();
    const CTimeValue from = c.from.Build();
    // An invalid start would make both texts meaningless, so the test stops before comparing them.
    ASSERT_TRUE(from.IsValid());
    const CTimeValue to(c.to);
    EXPECT_EQ(FormatCountMonths(from, to), c.months) << "from " << Describe(from);
    // The New York row from summer 2037 shows where the variants part. Six calendar months lead to
    // 18 December and leave a second less than 31 days. In exact time there are 214 days less a
    // second, plus the hour gained in autumn: 30 weeks, 4 days, 59 minutes and 59 seconds.
    EXPECT_EQ(FormatCountWeeks(from, to), c.weeks) << "from " << Describe(from);
}

// Counts up to 2038-01-19 03:14:07 UTC, the last second of a signed 32-bit count, read as they
// always did; the candidates beyond it are ordinary moments now.
INSTANTIATE_TEST_SUITE_P(
    CountToTheEndOfTheSigned32BitCount, CountToAMoment,
    ::testing::Values(
        ToAMoment{"from 1970",
                  "UTC",
                  {1970, 1, 1, 0, 0, 0},
                  kMax32,
                  "68 Years, 18 Days, 3 Hrs, 14 Mins, & 7 Secs",
                  "68 Years, 2 Weeks, 4 Days, 3 Hrs, 14 Mins, & 7 Secs"},
        ToAMoment{"from March 2037",
                  "UTC",
                  {2037, 3, 1, 0, 0, 0},
                  kMax32,
                  "10 Months, 18 Days, 3 Hrs, 14 Mins, & 7 Secs",
                  "46 Weeks, 2 Days, 3 Hrs, 14 Mins, & 7 Secs"},
        // the last candidate is the very last second
        ToAMoment{"a year to the last second",
                  "UTC",
                  {2037, 1, 19, 3, 14, 7},
                  kMax32,
                  "1 Year, & 0 Secs",
                  "1 Year, & 0 Secs"},
        ToAMoment{"a second short of a year",
                  "UTC",
                  {2037, 1, 19, 3, 14, 8},
                  kMax32,
                  "11 Months, 30 Days, 23 Hrs, 59 Mins, & 59 Secs",
                  "52 Weeks, 23 Hrs, 59 Mins, & 59 Secs"},
        ToAMoment{"from the last day of 2037",
                  "UTC",
                  {2037, 12, 31, 12, 0, 0},
                  kMax32 - 7,
                  "18 Days, 15 Hrs, 14 Mins, & 0 Secs",
                  "2 Weeks, 4 Days, 15 Hrs, 14 Mins, & 0 Secs"},
        ToAMoment{"the last second itself", "UTC", {2038, 1, 19, 3, 14, 7}, kMax32, "0 Secs", "0 Secs"},
        // the last second reads 22:14:07 on 18 January in New York
        ToAMoment{"New York from 1970",
                  "America/New_York",
                  {1970, 1, 1, 0, 0, 0},
                  kMax32,
                  "68 Years, 17 Days, 22 Hrs, 14 Mins, & 7 Secs",
                  "68 Years, 2 Weeks, 3 Days, 22 Hrs, 14 Mins, & 7 Secs"},
        ToAMoment{"New York a year to the last second",
                  "America/New_York",
                  {2037, 1, 18, 22, 14, 7},
                  kMax32,
                  "1 Year, & 0 Secs",
                  "1 Year, & 0 Secs"},
        ToAMoment{"New York from summer 2037",
                  "America/New_York",
                  {2037, 6, 18, 22, 14, 8},
                  kMax32,
                  "6 Months, 30 Days, 23 Hrs, 59 Mins, & 59 Secs",
                  "30 Weeks, 4 Days, 59 Mins, & 59 Secs"}),
    testsupport::RowNamed{});

TEST(CountToTheEndOfTheSigned32BitCount, StepsAsBefore) {
    TzScope tz("UTC");
    const CTimeValue to(kMax32);
    // A year on from here is one second past the end of the span, so no whole year fits.
    CTimeValue from(2037, 1, 19, 3, 14, 8);
    EXPECT_EQ(StepYears(from, to), 0);
    // The year that was tried and found too long must not have moved the start, or the months
    // below would be counted from the wrong place.
    EXPECT_EQ(from, CTimeValue(2037, 1, 19, 3, 14, 8));
    // Eleven months lead to 19 December 2037; the twelfth would be the same second that was too
    // late as a year.
    EXPECT_EQ(StepMonths(from, to), 11);
    EXPECT_EQ(from, CTimeValue(2037, 12, 19, 3, 14, 8));
    // fixed units right up to the last second
    CTimeValue late(kMax32 - 2 * kDay - 5);
    // Two days bring the start to five seconds before the end. A third would go beyond it and is
    // not taken.
    EXPECT_EQ(StepDays(late, to), 2);
    EXPECT_EQ(late.GetTime(), kMax32 - 5);
    // Five seconds hold no minute, so the start stays and the remainder below is still 5.
    EXPECT_EQ(StepMinutes(late, to), 0);
    EXPECT_EQ(RemainingSeconds(late, to), 5);
}

// Candidates beyond 2106-02-07 06:28:14 UTC cannot be held (-1); the stepping still ends and
// counts the whole units that fit.
INSTANTIATE_TEST_SUITE_P(
    CountNearTheEndOfTime, CountToAMoment,
    ::testing::Values(
        ToAMoment{"from 1970",
                  "UTC",
                  {1970, 1, 1, 0, 0, 0},
                  kLast,
                  "136 Years, 1 Month, 6 Days, 6 Hrs, 28 Mins, & 14 Secs",
                  "136 Years, 5 Weeks, 2 Days, 6 Hrs, 28 Mins, & 14 Secs"},
        // the last candidate is the very last second
        ToAMoment{"a year to the last second",
                  "UTC",
                  {2105, 2, 7, 6, 28, 14},
                  kLast,
                  "1 Year, & 0 Secs",
                  "1 Year, & 0 Secs"},
        ToAMoment{"a second short of a year",
                  "UTC",
                  {2105, 2, 7, 6, 28, 15},
                  kLast,
                  "11 Months, 30 Days, 23 Hrs, 59 Mins, & 59 Secs",
                  "52 Weeks, 23 Hrs, 59 Mins, & 59 Secs"},
        ToAMoment{"from the end of the signed count",
                  "UTC",
                  {2038, 1, 19, 3, 14, 7},
                  kLast,
                  "68 Years, 19 Days, 3 Hrs, 14 Mins, & 7 Secs",
                  "68 Years, 2 Weeks, 5 Days, 3 Hrs, 14 Mins, & 7 Secs"},
        ToAMoment{"the last moment itself", "UTC", {2106, 2, 7, 6, 28, 14}, kLast, "0 Secs", "0 Secs"},
        // the last second reads 01:28:14 on 7 February in New York
        ToAMoment{"New York a year to the last second",
                  "America/New_York",
                  {2105, 2, 7, 1, 28, 14},
                  kLast,
                  "1 Year, & 0 Secs",
                  "1 Year, & 0 Secs"},
        ToAMoment{"New York from summer 2105",
                  "America/New_York",
                  {2105, 8, 7, 1, 28, 15},
                  kLast,
                  "5 Months, 30 Days, 23 Hrs, 59 Mins, & 59 Secs",
                  "26 Weeks, 2 Days, 59 Mins, & 59 Secs"}),
    testsupport::RowNamed{});

// Spans across 2038-01-19 03:14:07 UTC count on without a seam, in zones on either side of UTC.
const char* const kEitherSideOfUtc[] = {"Europe/Berlin", "America/New_York"};

using ZoneAndVariants = std::tuple<const char*, BothVariants>;

// Each row is run in both zones with one expected text. That works because the span lies in winter
// in both, with no clock change inside it.
class CountAcross2038 : public ::testing::TestWithParam<ZoneAndVariants> {
protected:
    TzScope m_tz{std::get<0>(GetParam())};
};

// In the row with every unit, a month from 31 December 12:34:56 is 31 January 12:34:56, and
// 12:27:07 remain up to 1 February 01:02:03. In weeks the month's 31 days are 4 weeks and 3 days,
// with the same rest.
TEST_P(CountAcross2038, FromTheLastDayOf2037ToFebruary2038) {
    const BothVariants& c = std::get<1>(GetParam());
    const CTimeValue from = c.from.Build();
    const CTimeValue to = c.to.Build();
    EXPECT_EQ(FormatCountMonths(from, to), c.months) << "from " << Describe(from) << " to " << Describe(to);
    EXPECT_EQ(FormatCountWeeks(from, to), c.weeks) << "from " << Describe(from) << " to " << Describe(to);
}

INSTANTIATE_TEST_SUITE_P(
    Zones, CountAcross2038,
    ::testing::Combine(::testing::ValuesIn(kEitherSideOfUtc),
                       ::testing::Values(BothVariants{"a month and a day",
                                                      {2037, 12, 31, 0, 0, 0},
                                                      {2038, 2, 1, 0, 0, 0},
                                                      "1 Month, 1 Day, & 0 Secs",
                                                      "4 Weeks, 4 Days, & 0 Secs"},
                                         BothVariants{"a month and a second",
                                                      {2037, 12, 31, 23, 59, 59},
                                                      {2038, 2, 1, 0, 0, 0},
                                                      "1 Month, & 1 Sec",
                                                      "4 Weeks, 3 Days, & 1 Sec"},
                                         BothVariants{"every unit",
                                                      {2037, 12, 31, 12, 34, 56},
                                                      {2038, 2, 1, 1, 2, 3},
                                                      "1 Month, 12 Hrs, 27 Mins, & 7 Secs",
                                                      "4 Weeks, 3 Days, 12 Hrs, 27 Mins, & 7 Secs"},
                                         BothVariants{"into 19 January",
                                                      {2038, 1, 1, 0, 0, 0},
                                                      {2038, 1, 19, 12, 0, 0},
                                                      "18 Days, 12 Hrs, & 0 Secs",
                                                      "2 Weeks, 4 Days, 12 Hrs, & 0 Secs"})),
    [](const ::testing::TestParamInfo<ZoneAndVariants>& row) {
        // Here the full zone name is used, so it needs RowName too: "America/New_York" becomes
        // "America_New_York".
        return testsupport::RowName(std::get<0>(row.param)) + "_" +
               testsupport::RowName(std::get<1>(row.param).name);
    });

// The seconds either side of the end of the signed count, whatever the zone shows for them.
class CountAcrossTheEndOfTheSignedCount : public ::testing::TestWithParam<const char*> {
protected:
    TzScope m_tz{GetParam()};
};

TEST_P(CountAcrossTheEndOfTheSignedCount, SecondsEitherSide) {
    const CTimeValue last(kMax32);
    EXPECT_EQ(FormatCountMonths(last, last + CTimeDelta(1)), "1 Sec");
    // 59 seconds before and 61 after make 120, so one whole minute ends beyond the boundary.
    EXPECT_EQ(FormatCountMonths(last - CTimeDelta(59), last + CTimeDelta(61)), "2 Mins, & 0 Secs");
    // The start is local midnight and the end a fixed moment, so the text depends on the zone. The
    // end, 03:14:08 UTC on the 19th, is 04:14:08 in Berlin but still 22:14:08 on the 18th in New
    // York, hence 18 whole days against 17.
    EXPECT_EQ(FormatCountMonths(CTimeValue(2038, 1, 1, 0, 0, 0), last + CTimeDelta(1)),
              std::string(GetParam()) == "Europe/Berlin" ? "18 Days, 4 Hrs, 14 Mins, & 8 Secs"
                                                         : "17 Days, 22 Hrs, 14 Mins, & 8 Secs");
}

INSTANTIATE_TEST_SUITE_P(Zones, CountAcrossTheEndOfTheSignedCount, ::testing::ValuesIn(kEitherSideOfUtc),
                         [](const ::testing::TestParamInfo<const char*>& row) {
                             return testsupport::RowName(row.param);
                         });

// The steps on their own: counts, where they leave the start, and the remainder's sign.
TEST(CountSteps, AdvanceTheStartByTheWholeUnits) {
    TzScope tz("UTC");
    CTimeValue from(1996, 2, 29, 12, 0, 0);
    // The end is an hour short of four years, so three are counted.
    EXPECT_EQ(StepYears(from, CTimeValue(2000, 2, 29, 11, 0, 0)), 3);
    EXPECT_EQ(from, CTimeValue(1999, 3, 1, 12, 0, 0)); // 29 February of a common year
    from = CTimeValue(2021, 1, 31, 10, 0, 0);
    // The single step lands on 3 March, as February 2021 has 28 days. A second month would lead to
    // 31 March, past the 15th.
    EXPECT_EQ(StepMonths(from, CTimeValue(2021, 3, 15, 10, 0, 0)), 1);
    EXPECT_EQ(from, CTimeValue(2021, 3, 3, 10, 0, 0));
    from = CTimeValue(2021, 11, 30, 0, 0, 0);
    // December and January fit. The third candidate, 30 February, is 2 March and lies after the
    // end, so the start stays on 30 January.
    EXPECT_EQ(StepMonths(from, CTimeValue(2022, 2, 28, 0, 0, 0)), 2); // 30 February is in March
    EXPECT_EQ(from, CTimeValue(2022, 1, 30, 0, 0, 0));

    const CTimeValue start(1000000000);
    // Five days, three hours, two minutes and one second: each unit has a different count, so a
    // step that took the wrong unit would show.
    const CTimeValue end = start + CTimeDelta(5 * kDay + 3 * 3600 + 2 * 60 + 1);
    from = start;
    // The steps go from the largest unit down, each starting where the one before left off. Taken
    // out of order, StepHours would count the days' hours as well.
    EXPECT_EQ(StepDays(from, end), 5);
    EXPECT_EQ(from, start + CTimeDelta(5 * kDay));
    EXPECT_EQ(StepHours(from, end), 3);
    EXPECT_EQ(StepMinutes(from, end), 2);
    // After the minutes one second is left, which no step takes; RemainingSeconds reads it without
    // moving the start.
    EXPECT_EQ(from, end - CTimeDelta(1));
    EXPECT_EQ(RemainingSeconds(from, end), 1);
    EXPECT_EQ(StepDays(from, end), 0);
    EXPECT_EQ(from, end - CTimeDelta(1)) << "a span below one unit leaves the start";

    // What is left after whole minutes, even if StepMinutes was not called: 125 seconds are two
    // minutes and 5.
    EXPECT_EQ(RemainingSeconds(start, start + CTimeDelta(125)), 5);
    // With the moments exchanged the remainder keeps the sign of the difference, so -125 gives -5
    // and not 55.
    EXPECT_EQ(RemainingSeconds(start + CTimeDelta(125), start), -5);
}

} // namespace
