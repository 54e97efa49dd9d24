/*
 * Checks when a reminder is next due, when it counts as due, and how a CEvent starts out,
 * compares, copies and keeps its serial. The tests of due moments set up in a fixed order: a
 * TzScope picks the zone, a FixedNow pins the clock, and then a CEvent is built, because its
 * constructor takes the pinned clock as its due moment. ComputeNext then writes the next
 * occurrence to m_time, and IsDue and TruncateToMinute are tried against it. Many cases are table
 * rows: the row's name becomes part of the test's name, and PrintTo gives what a failure shows.
 */
#include "CArchive.h"
#include "CEvent.h"
#include "Calendar.h"
#include "TestSupport.h"

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

using testsupport::FixedNow;
using testsupport::LibcLocal;
using testsupport::LocalReading;
using testsupport::RowName;
using testsupport::RowNamed;
using testsupport::TzScope;
using testsupport::Utc;

namespace {

// One schedule, the clock it is computed at, and the answer. Fields a frequency does not use still
// need a value; a daily row, for instance, usually carries month 1 and day 1.
struct NextCase {
    const char* name;
    const char* zone;
    int y, mo, d, h, mi, s; // now, local
    Frequency frequency;
    // day has two meanings. In a weekly row it is the weekday counted from Sunday as 1, so 2 is
    // Monday and 7 is Saturday; in monthly, yearly and one-time rows it is the day of the month.
    std::int16_t month, day, hour, minute;
    // The zone's abbreviation is part of the reading, so a result with the right clock time but
    // the wrong offset fails too. A moment that cannot be held reads "invalid (-1)".
    const char* expected; // local reading of the next due moment
};

// GoogleTest finds this overload through the argument's namespace, so it has to stay beside the
// type. Without it a failing row would be shown as raw bytes.
void PrintTo(const NextCase& c, std::ostream* os) {
    *os << c.name << " (" << c.zone << ")";
}

// Two tables run through this one fixture: the general cases, and those around the ends of the
// 32-bit counts.
class ComputeNextTable : public ::testing::TestWithParam<NextCase> {};

// Pins the clock to the row's local time, stores the schedule, and reads m_time back as local
// text. The reminder is left disabled, as it is built, so the rows also show that ComputeNext does
// not depend on m_bEnabled.
TEST_P(ComputeNextTable, NextDueMoment) {
    const NextCase& c = GetParam();
    TzScope tz(c.zone);
    // The row's time is a reading in its own zone, so the zone must be in force before the reading
    // is turned into a moment.
    FixedNow now(LibcLocal(c.y, c.mo, c.d, c.h, c.mi, c.s));
    CEvent e;
    e.m_nFrequency = c.frequency;
    e.m_nMonth = c.month;
    e.m_nDay = c.day;
    e.m_nHour = c.hour;
    e.m_nMinute = c.minute;
    e.ComputeNext();
    EXPECT_EQ(LocalReading(e.m_time.GetTime()), c.expected);
}

// The next moment must lie strictly after now: a daily 08:00 computed at exactly 08:00:00 goes to
// tomorrow. A monthly day past the month's end falls back to the last day, so day 31 gives 30
// April, yet the stored 31 stays and the following month gives 31 May. A one-time 29 February in
// 2023 rolls over to 1 March instead. For the yearly 1 March row, now is June 2105, so the next
// occurrence is 1 March 2106, after the last moment in February 2106, and the result is -1.
const NextCase kNextCases[] = {
    {"daily before its time: today", "UTC", 2024, 5, 6, 7, 59, 30, FREQ_DAILY, 1, 1, 8, 0,
     "2024-05-06 08:00:00 UTC"},
    {"daily right after firing: tomorrow", "UTC", 2024, 5, 6, 8, 0, 20, FREQ_DAILY, 1, 1, 8, 0,
     "2024-05-07 08:00:00 UTC"},
    {"daily exactly at its time: tomorrow", "UTC", 2024, 5, 6, 8, 0, 0, FREQ_DAILY, 1, 1, 8, 0,
     "2024-05-07 08:00:00 UTC"},
    {"daily on new year's eve: next year", "UTC", 2024, 12, 31, 23, 45, 0, FREQ_DAILY, 1, 1, 23, 30,
     "2025-01-01 23:30:00 UTC"},
    {"daily ignores month and day", "UTC", 2024, 5, 6, 7, 0, 0, FREQ_DAILY, 9, 17, 8, 15,
     "2024-05-06 08:15:00 UTC"},
    {"weekly Monday from a Wednesday", "UTC", 2024, 3, 13, 12, 0, 0, FREQ_WEEKLY, 1, 2, 9, 30,
     "2024-03-18 09:30:00 UTC"},
    {"weekly Friday from a Wednesday", "UTC", 2024, 3, 13, 12, 0, 0, FREQ_WEEKLY, 1, 6, 9, 30,
     "2024-03-15 09:30:00 UTC"},
    {"weekly Saturday on a Saturday, still ahead", "UTC", 2024, 3, 16, 8, 0, 0, FREQ_WEEKLY, 1, 7, 9, 0,
     "2024-03-16 09:00:00 UTC"},
    {"weekly Saturday on a Saturday, passed", "UTC", 2024, 3, 16, 9, 0, 10, FREQ_WEEKLY, 1, 7, 9, 0,
     "2024-03-23 09:00:00 UTC"},
    {"weekly Sunday from a Saturday across a month", "UTC", 2024, 3, 30, 9, 0, 0, FREQ_WEEKLY, 1, 1, 7, 0,
     "2024-03-31 07:00:00 UTC"},
    {"monthly 31 on 15 April", "UTC", 2024, 4, 15, 12, 0, 0, FREQ_MONTHLY, 1, 31, 10, 0,
     "2024-04-30 10:00:00 UTC"},
    {"monthly 31 after firing on 30 April", "UTC", 2024, 4, 30, 10, 0, 20, FREQ_MONTHLY, 1, 31, 10, 0,
     "2024-05-31 10:00:00 UTC"},
    {"monthly 31 after firing on 31 January, common year", "UTC", 2023, 1, 31, 10, 0, 20, FREQ_MONTHLY, 1, 31,
     10, 0, "2023-02-28 10:00:00 UTC"},
    {"monthly 31 after firing on 31 January, leap year", "UTC", 2024, 1, 31, 10, 0, 20, FREQ_MONTHLY, 1, 31,
     10, 0, "2024-02-29 10:00:00 UTC"},
    {"monthly 31 after firing on 28 February", "UTC", 2023, 2, 28, 10, 0, 20, FREQ_MONTHLY, 1, 31, 10, 0,
     "2023-03-31 10:00:00 UTC"},
    {"monthly 31 after firing in December", "UTC", 2024, 12, 31, 10, 0, 20, FREQ_MONTHLY, 1, 31, 10, 0,
     "2025-01-31 10:00:00 UTC"},
    {"monthly 15 before its day", "UTC", 2024, 6, 3, 0, 0, 0, FREQ_MONTHLY, 1, 15, 6, 45,
     "2024-06-15 06:45:00 UTC"},
    {"yearly right after firing", "UTC", 2024, 3, 12, 9, 0, 10, FREQ_YEARLY, 3, 12, 9, 0,
     "2025-03-12 09:00:00 UTC"},
    {"yearly later this year", "UTC", 2024, 3, 12, 9, 0, 10, FREQ_YEARLY, 11, 2, 9, 0,
     "2024-11-02 09:00:00 UTC"},
    {"one time defaults on 1 January at midnight", "UTC", 2024, 1, 1, 0, 0, 0, FREQ_ONETIME, 1, 1, 0, 0,
     "2025-01-01 00:00:00 UTC"},
    {"one time defaults in June", "UTC", 2024, 6, 5, 14, 0, 0, FREQ_ONETIME, 1, 1, 0, 0,
     "2025-01-01 00:00:00 UTC"},
    {"one time 29 February in a common year", "UTC", 2023, 1, 10, 0, 0, 0, FREQ_ONETIME, 2, 29, 12, 0,
     "2023-03-01 12:00:00 UTC"},
    {"yearly beyond 2106 cannot be held", "UTC", 2105, 6, 1, 0, 0, 0, FREQ_YEARLY, 3, 1, 0, 0,
     "invalid (-1)"},
    {"daily across spring forward keeps 08:00", "America/New_York", 2024, 3, 9, 8, 0, 20, FREQ_DAILY, 1, 1, 8,
     0, "2024-03-10 08:00:00 EDT"},
    {"daily across fall back keeps 08:00", "America/New_York", 2024, 11, 2, 8, 0, 20, FREQ_DAILY, 1, 1, 8, 0,
     "2024-11-03 08:00:00 EST"},
    {"daily in the skipped hour reads an hour later", "America/New_York", 2024, 3, 9, 3, 0, 0, FREQ_DAILY, 1,
     1, 2, 30, "2024-03-10 03:30:00 EDT"},
    {"weekly across spring forward keeps 08:00", "America/New_York", 2024, 3, 3, 8, 0, 20, FREQ_WEEKLY, 1, 1,
     8, 0, "2024-03-10 08:00:00 EDT"},
    {"weekly across fall back keeps 08:00", "Europe/Berlin", 2024, 10, 21, 9, 0, 0, FREQ_WEEKLY, 1, 1, 8, 0,
     "2024-10-27 08:00:00 CET"},
    {"daily across spring forward, Berlin", "Europe/Berlin", 2024, 3, 30, 8, 0, 20, FREQ_DAILY, 1, 1, 8, 0,
     "2024-03-31 08:00:00 CEST"},
    {"daily across fall back, Berlin", "Europe/Berlin", 2024, 10, 26, 8, 0, 20, FREQ_DAILY, 1, 1, 8, 0,
     "2024-10-27 08:00:00 CET"},
    {"monthly across fall back", "Europe/Berlin", 2024, 10, 1, 8, 0, 20, FREQ_MONTHLY, 1, 1, 8, 0,
     "2024-11-01 08:00:00 CET"},
};

// RowNamed builds the test name from the row's name, so two rows of one table must not come out
// with the same name.
INSTANTIATE_TEST_SUITE_P(CEventComputeNext, ComputeNextTable, ::testing::ValuesIn(kNextCases), RowNamed{});

// Every frequency computed just before 2038-01-19 03:14:08 UTC (the second a signed 32-bit count
// cannot hold), with the next occurrence after it, and near the last moment of 2106.
const NextCase kAcrossTheSigned32BitEnd[] = {
    {"one time, minutes after the boundary", "UTC", 2038, 1, 19, 3, 10, 20, FREQ_ONETIME, 1, 19, 3, 15,
     "2038-01-19 03:15:00 UTC"},
    {"one time, passed: next year", "UTC", 2038, 1, 19, 3, 15, 20, FREQ_ONETIME, 1, 19, 3, 15,
     "2039-01-19 03:15:00 UTC"},
    {"daily, the minute after the boundary", "UTC", 2038, 1, 19, 3, 14, 0, FREQ_DAILY, 1, 1, 3, 15,
     "2038-01-19 03:15:00 UTC"},
    {"daily 03:14 right after firing: the next day", "UTC", 2038, 1, 19, 3, 14, 20, FREQ_DAILY, 1, 1, 3, 14,
     "2038-01-20 03:14:00 UTC"},
    {"weekly Tuesday, the boundary's own day", "UTC", 2038, 1, 19, 3, 10, 0, FREQ_WEEKLY, 1, 3, 3, 15,
     "2038-01-19 03:15:00 UTC"},
    {"weekly Monday from the day before", "UTC", 2038, 1, 18, 12, 0, 0, FREQ_WEEKLY, 1, 2, 9, 0,
     "2038-01-25 09:00:00 UTC"},
    {"monthly 19 at 03:15", "UTC", 2038, 1, 19, 3, 0, 0, FREQ_MONTHLY, 1, 19, 3, 15,
     "2038-01-19 03:15:00 UTC"},
    {"monthly 31 after firing on 31 December 2037", "UTC", 2037, 12, 31, 10, 0, 20, FREQ_MONTHLY, 1, 31, 10,
     0, "2038-01-31 10:00:00 UTC"},
    {"monthly 31 after firing on 31 January 2038", "UTC", 2038, 1, 31, 10, 0, 20, FREQ_MONTHLY, 1, 31, 10, 0,
     "2038-02-28 10:00:00 UTC"},
    {"yearly 19 January from 2037", "UTC", 2037, 6, 1, 0, 0, 0, FREQ_YEARLY, 1, 19, 3, 15,
     "2038-01-19 03:15:00 UTC"},
    {"yearly after firing in 2038", "UTC", 2038, 1, 19, 3, 15, 10, FREQ_YEARLY, 1, 19, 3, 15,
     "2039-01-19 03:15:00 UTC"},
    {"daily in Berlin, an hour east", "Europe/Berlin", 2038, 1, 19, 4, 14, 20, FREQ_DAILY, 1, 1, 4, 15,
     "2038-01-19 04:15:00 CET"},
    {"weekly in New York, the evening before", "America/New_York", 2038, 1, 18, 22, 10, 0, FREQ_WEEKLY, 1, 2,
     22, 15, "2038-01-18 22:15:00 EST"},
    {"daily across the spring change of 2038, Berlin", "Europe/Berlin", 2038, 3, 27, 8, 0, 20, FREQ_DAILY, 1,
     1, 8, 0, "2038-03-28 08:00:00 CEST"},
    {"daily across the autumn change of 2038, New York", "America/New_York", 2038, 11, 6, 8, 0, 20,
     FREQ_DAILY, 1, 1, 8, 0, "2038-11-07 08:00:00 EST"},
    {"daily, the last minute there is", "UTC", 2106, 2, 7, 6, 0, 0, FREQ_DAILY, 1, 1, 6, 28,
     "2106-02-07 06:28:00 UTC"},
    {"daily, a minute past the last moment", "UTC", 2106, 2, 7, 6, 0, 0, FREQ_DAILY, 1, 1, 6, 29,
     "invalid (-1)"},
    {"monthly, beyond the last moment", "UTC", 2106, 1, 20, 0, 0, 0, FREQ_MONTHLY, 1, 7, 6, 29,
     "invalid (-1)"},
};

// The same fixture is instantiated a second time, which needs a prefix other than
// CEventComputeNext to keep the two sets of test names apart.
INSTANTIATE_TEST_SUITE_P(CEventComputeNextAcrossTheEndOfTheSigned32BitCount, ComputeNextTable,
                         ::testing::ValuesIn(kAcrossTheSigned32BitEnd), RowNamed{});

// The parameter is the raw 16-bit word, so values outside the known frequencies can be tried.
class UnknownFrequency : public ::testing::TestWithParam<std::int16_t> {};

// The preset moment, 1234567, is 15 January 1970 at 06:56:07 UTC. It is long past and has odd
// seconds, so both a recomputation and a mere cut to the minute would change it and be noticed.
TEST_P(UnknownFrequency, ComputeNextLeavesTheDueMomentAlone) {
    TzScope tz("UTC");
    FixedNow now(Utc(2024, 5, 6, 12, 0, 0));
    CEvent e;
    e.m_nFrequency = FrequencyOfWord(GetParam());
    // Set after construction, which had put the pinned clock's moment here.
    e.m_time = CTimeValue(1234567);
    e.ComputeNext();
    EXPECT_EQ(e.m_time.GetTime(), 1234567);
}

// One value below the range, 5 and 9 above it, and the largest a signed 16-bit word can hold.
INSTANTIATE_TEST_SUITE_P(CEventComputeNext, UnknownFrequency, ::testing::Values(-1, 5, 9, 32767),
                         [](const ::testing::TestParamInfo<std::int16_t>& row) {
                             // A test name may hold only letters, digits and underscores, so the
                             // minus sign is spelled out: -1 becomes "minus_1".
                             return row.param < 0 ? "minus_" + std::to_string(-row.param)
                                                  : std::to_string(row.param);
                         });

// The dispatcher's loop, at its 30-second beat, over days around each change of the clocks:
// a daily or weekly reminder fires once on each of its days, at its stored reading.
struct WalkCase {
    // A schedule, the first day to walk from, and the complete set of firings wanted.
    const char* name;
    const char* zone;
    int y, mo, d; // first day of the walk; it runs five days
    Frequency frequency;
    std::int16_t weekday, hour, minute;
    // A day without an entry must have no firing, since the whole maps are compared. The weekly
    // row therefore lists just one of its five days.
    std::map<std::string, std::string> expectedFirings; // local date -> local time
};

void PrintTo(const WalkCase& c, std::ostream* os) {
    *os << c.name;
}

// Each day of a five-day walk from the given first day, at the same reading.
std::map<std::string, std::string> EveryDay(std::vector<std::string> days, const std::string& at) {
    // Days are keyed as "2024-03-08" and times kept as "08:00", the same pieces the walk cuts out
    // of its readings.
    std::map<std::string, std::string> firings;
    for (const std::string& day : days) {
        firings[day] = at;
    }
    return firings;
}

// Joins ComputeNext and IsDue in one loop, where the table tests above try a single computation.
class DaylightSavingWalk : public ::testing::TestWithParam<WalkCase> {};

// Moves the clock from local midnight in steps of 30 seconds, 14400 of them, and notes the local
// date and time whenever IsDue answers yes. ComputeNext is called after each firing, with the
// clock still at the firing's moment.
TEST_P(DaylightSavingWalk, FiresOncePerDayAtItsReading) {
    const WalkCase& c = GetParam();
    TzScope tz(c.zone);
    const std::int64_t start = LibcLocal(c.y, c.mo, c.d, 0, 0, 0);
    FixedNow now(start);
    CEvent e;
    e.m_bEnabled = true;
    e.m_nFrequency = c.frequency;
    e.m_nDay = c.weekday;
    e.m_nHour = c.hour;
    e.m_nMinute = c.minute;
    // Computed at midnight, so a reading later on the first day is still ahead and that day counts
    // as well.
    e.ComputeNext();
    std::map<std::string, std::string> firings;
    // Collects second firings on one day apart from the map, which has room for one time a day. A
    // daily 01:30 that fired in both passes of the repeated hour would write "01:30" twice under
    // the same date, and the map alone would look right.
    std::string twice;
    // The walk lasts 120 elapsed hours, not five local days. Across spring forward it runs on to
    // 01:00 of the sixth day, and across fall back it stops at 23:00 of the fifth. A new row with
    // a reading in those hours would fire once more or once less than its five dates suggest.
    for (std::int64_t t = start; t < start + 5 * 86400; t += 30) {
        now.Set(t);
        if (e.IsDue()) {
            const std::string reading = LocalReading(t);
            // A reading looks like "2024-03-08 08:00:00 EST": the first 10 characters are the
            // date, and 5 characters from position 11 are the hour and minute.
            const std::string day = reading.substr(0, 10);
            if (firings.count(day) != 0) {
                twice += " " + reading;
            }
            firings[day] = reading.substr(11, 5);
            // Moves the due moment on. Without this the next step, 30 seconds later and still
            // within the same minute, would find the reminder due again.
            e.ComputeNext();
        }
    }
    EXPECT_EQ(firings, c.expectedFirings);
    EXPECT_EQ(twice, "") << "fired twice on a day";
}

// These day lists must stand above kWalks: its rows copy them while it is being initialised, and
// objects in one source file are initialised in the order they are defined.
const std::vector<std::string> kNewYorkMarch = {"2024-03-08", "2024-03-09", "2024-03-10", "2024-03-11",
                                                "2024-03-12"};
const std::vector<std::string> kNewYorkNovember = {"2024-11-01", "2024-11-02", "2024-11-03", "2024-11-04",
                                                   "2024-11-05"};
const std::vector<std::string> kBerlinOctober = {"2024-10-25", "2024-10-26", "2024-10-27", "2024-10-28",
                                                 "2024-10-29"};
const std::vector<std::string> kBerlinMarch = {"2024-03-29", "2024-03-30", "2024-03-31", "2024-04-01",
                                               "2024-04-02"};

// The weekday is 1 in all rows, but only the weekly row uses it, as Sunday; 27 October 2024 is the
// one Sunday in its five days. For 02:30 in New York the reading on 10 March is 03:30, since 02:30
// does not exist that day, and the next day must be back at 02:30: the shift must not find its way
// into the stored hour.
const WalkCase kWalks[] = {
    {"New York daily 08:00 across spring forward", "America/New_York", 2024, 3, 8, FREQ_DAILY, 1, 8, 0,
     EveryDay(kNewYorkMarch, "08:00")},
    {"New York daily 08:00 across fall back", "America/New_York", 2024, 11, 1, FREQ_DAILY, 1, 8, 0,
     EveryDay(kNewYorkNovember, "08:00")},
    {"New York daily 01:30, in the repeated hour", "America/New_York", 2024, 11, 1, FREQ_DAILY, 1, 1, 30,
     EveryDay(kNewYorkNovember, "01:30")},
    {"New York daily 02:30, in the skipped hour",
     "America/New_York",
     2024,
     3,
     8,
     FREQ_DAILY,
     1,
     2,
     30,
     {{"2024-03-08", "02:30"},
      {"2024-03-09", "02:30"},
      {"2024-03-10", "03:30"},
      {"2024-03-11", "02:30"},
      {"2024-03-12", "02:30"}}},
    {"Berlin daily 02:15, in the repeated hour", "Europe/Berlin", 2024, 10, 25, FREQ_DAILY, 1, 2, 15,
     EveryDay(kBerlinOctober, "02:15")},
    {"Berlin daily 08:00 across spring forward", "Europe/Berlin", 2024, 3, 29, FREQ_DAILY, 1, 8, 0,
     EveryDay(kBerlinMarch, "08:00")},
    {"Berlin weekly Sunday 02:30, in the repeated hour",
     "Europe/Berlin",
     2024,
     10,
     25,
     FREQ_WEEKLY,
     1,
     2,
     30,
     {{"2024-10-27", "02:30"}}},
};

INSTANTIATE_TEST_SUITE_P(CEventComputeNext, DaylightSavingWalk, ::testing::ValuesIn(kWalks), RowNamed{});

// A due moment and a clock, both as seconds since 1970, with the answer IsDue must give.
struct DueCase {
    const char* name;
    std::int64_t due;
    std::int64_t now;
    bool expected;
    // Expected once TruncateToMinute has run. Until then m_time must still equal due, seconds
    // included.
    std::int64_t dueAfter; // m_time after the test
};

void PrintTo(const DueCase& c, std::ostream* os) {
    *os << c.name;
}

class IsDueTable : public ::testing::TestWithParam<DueCase> {};

// Asks IsDue before and after TruncateToMinute and wants the same answer, so cutting the seconds
// off cannot make a reminder due earlier or later. The reminder stays disabled here and rows still
// expect true: IsDue judges the moment, and a caller has to look at m_bEnabled itself.
TEST_P(IsDueTable, DueByTheMinuteAndChangesNothing) {
    const DueCase& c = GetParam();
    TzScope tz("UTC");
    FixedNow now(c.now);
    CEvent e;
    e.m_time = CTimeValue(c.due);
    EXPECT_EQ(e.IsDue(), c.expected);
    EXPECT_EQ(e.m_time.GetTime(), c.due) << "the test changes nothing";
    e.TruncateToMinute();
    EXPECT_EQ(e.m_time.GetTime(), c.dueAfter);
    EXPECT_EQ(e.IsDue(), c.expected);
}

// Defined ahead of the table, whose rows are computed from it during initialisation.
const std::int64_t t1015 = Utc(2024, 5, 6, 10, 15, 0);
// The comparison is by whole minutes. A due moment of 10:15:45 tested at 10:15:05 is due although
// 40 seconds are left, because both lie in minute 10:15; one of 10:16:00 tested at 10:15:59 is
// not. A count of 0 is an ordinary moment, not a mark for "unset", so it is due at second 30.
const DueCase kDueCases[] = {
    {"tested within its minute", t1015, t1015 + 5, true, t1015},
    {"tested a second before its minute", t1015, t1015 - 1, false, t1015},
    {"days in the past", t1015 - 3 * 86400, t1015, true, t1015 - 3 * 86400},
    {"seconds of the due moment are cut off", t1015 + 45, t1015 + 5, true, t1015},
    {"next minute is not due", t1015 + 60, t1015 + 59, false, t1015 + 60},
    {"the first moment", 0, 30, true, 0},
    {"the first minute after the 32-bit count, within it", Utc(2038, 1, 19, 3, 15, 0),
     Utc(2038, 1, 19, 3, 15, 5), true, Utc(2038, 1, 19, 3, 15, 0)},
    {"the first minute after the 32-bit count, before it", Utc(2038, 1, 19, 3, 15, 0),
     Utc(2038, 1, 19, 3, 14, 59), false, Utc(2038, 1, 19, 3, 15, 0)},
    {"due at 03:14 of 19 January 2038, tested at 03:14:08", Utc(2038, 1, 19, 3, 14, 0),
     Utc(2038, 1, 19, 3, 14, 8), true, Utc(2038, 1, 19, 3, 14, 0)},
    {"the last minute there is", Utc(2106, 2, 7, 6, 28, 0), Utc(2106, 2, 7, 6, 28, 14), true,
     Utc(2106, 2, 7, 6, 28, 0)},
};

INSTANTIATE_TEST_SUITE_P(CEventIsDue, IsDueTable, ::testing::ValuesIn(kDueCases), RowNamed{});

// Such a reminder would otherwise fire on every test, since firing never moves it on.
struct NeverDueCase {
    const char* name;
    // Kept by CTimeValue as given, even when negative or beyond kLast; the test reads the same
    // number back at the end.
    std::int64_t time;
    Frequency frequency;
};

void PrintTo(const NeverDueCase& c, std::ostream* os) {
    *os << c.name;
}

class NeverDue : public ::testing::TestWithParam<NeverDueCase> {};

// The clock stands in 2030, so for the rows with an old moment it is the unknown frequency alone
// that keeps them from being due. The moment 1000045 has 25 seconds over a whole minute: a
// TruncateToMinute that touched such a reminder would leave 1000020, and the last checks would
// show it.
TEST_P(NeverDue, InvalidMomentOrUnknownFrequencyIsNeverDueAndStaysAsItIs) {
    const NeverDueCase& c = GetParam();
    TzScope tz("UTC");
    FixedNow now(Utc(2030, 1, 1, 0, 0, 0));
    CEvent e;
    e.m_bEnabled = true;
    e.m_nFrequency = c.frequency;
    e.m_time = CTimeValue(c.time);
    // Three rounds at the 30-second beat, so a change that one call makes and a later one trips
    // over is caught as well.
    for (int i = 0; i < 3; ++i) {
        e.TruncateToMinute();
        EXPECT_FALSE(e.IsDue()) << "test " << i;
        now.Advance(30);
    }
    EXPECT_EQ(e.m_time.GetTime(), c.time);
    // An unknown frequency must also survive as it is, not be replaced by a known one.
    EXPECT_EQ(e.m_nFrequency, c.frequency);
}

// Two ways of being undue: a moment outside the range with a known frequency, and a past moment
// with a frequency word of 9, -1 or 5.
const NeverDueCase kNeverDue[] = {
    {"due moment -1", -1, FREQ_DAILY},
    {"beyond the last moment", CTimeValue::kLast + 60, FREQ_DAILY},
    {"due moment -1, one time", -1, FREQ_ONETIME},
    {"other negative due moment", -12345, FREQ_WEEKLY},
    {"frequency 9, long past", 1000045, FrequencyOfWord(9)},
    {"frequency -1, long past", 1000045, FrequencyOfWord(-1)},
    {"frequency 5", 1000045, FrequencyOfWord(5)},
};

INSTANTIATE_TEST_SUITE_P(CEventIsDue, NeverDue, ::testing::ValuesIn(kNeverDue), RowNamed{});

// IsDue cuts the seconds off by arithmetic on the count; that is the local clock's own minute
// only because offsets are whole minutes. Checked in zones with odd offsets.
class WholeMinuteZone : public ::testing::TestWithParam<const char*> {};

// Samples the zone about 7000 times up to the last moment and compares the local clock's second
// with the remainder of the count by 60. The step is a week and 108 seconds, so the samples drift
// through the day and do not all fall on the same second. The counts are positive throughout, so
// the remainder is too.
TEST_P(WholeMinuteZone, CountSecondsAreLocalSeconds) {
    TzScope tz(GetParam());
    int mismatches = 0;
    std::string first;
    // From 1972, when the last zone with a seconds offset (Liberia) changed to whole minutes.
    for (std::int64_t t = Utc(1972, 6, 1, 0, 0, 0); t <= CTimeValue::kLast; t += 86413 * 7 + 17) {
        const CTimeValue v(t);
        if (v.GetSecond() != static_cast<int>(t % 60)) {
            // Counts each mismatch but keeps the reading of the first, which is enough to find the
            // change of offset behind it.
            if (mismatches++ == 0) {
                first = LocalReading(t);
            }
        }
    }
    EXPECT_EQ(mismatches, 0) << "first at " << first;
}

// Several of these are off the full hour, such as Kathmandu at 5:45 and Eucla at 8:45, and Lord
// Howe moves its clocks by half an hour. Monrovia is the zone the starting year was chosen for.
// RowName makes a valid test name out of a zone name with its slash.
INSTANTIATE_TEST_SUITE_P(CEventIsDue, WholeMinuteZone,
                         ::testing::Values("UTC", "America/New_York", "Europe/Berlin", "Asia/Kolkata",
                                           "Asia/Kathmandu", "Australia/Lord_Howe", "Pacific/Chatham",
                                           "America/St_Johns", "Africa/Monrovia", "Asia/Tehran",
                                           "Australia/Eucla"),
                         [](const ::testing::TestParamInfo<const char*>& row) { return RowName(row.param); });

struct MonthLength {
    std::int16_t year, month, expected;
};

void PrintTo(const MonthLength& c, std::ostream* os) {
    *os << c.year << "-" << c.month;
}

class DaysInMonth : public ::testing::TestWithParam<MonthLength> {};

// DaysInMonth is static and depends on its two arguments alone, so neither a zone nor a clock is
// set up.
TEST_P(DaysInMonth, OfAYearAndAMonth) {
    EXPECT_EQ(CEvent::DaysInMonth(GetParam().year, GetParam().month), GetParam().expected);
}

// A century year is a leap year only when 400 divides it: 2000 has 29 days in February, 1900 and
// 2100 have 28. The months 13, 0 and -1 do not exist and still give 31, so a caller gets a usable
// length for a damaged month.
INSTANTIATE_TEST_SUITE_P(CEvent, DaysInMonth,
                         ::testing::Values(MonthLength{1900, 2, 28}, MonthLength{2000, 2, 29},
                                           MonthLength{1996, 2, 29}, MonthLength{2023, 2, 28},
                                           MonthLength{2100, 2, 28}, MonthLength{2023, 1, 31},
                                           MonthLength{2023, 4, 30}, MonthLength{2023, 6, 30},
                                           MonthLength{2023, 9, 30}, MonthLength{2023, 11, 30},
                                           MonthLength{2023, 12, 31}, MonthLength{1996, 13, 31},
                                           MonthLength{1996, 0, 31}, MonthLength{1996, -1, 31}),
                         [](const ::testing::TestParamInfo<MonthLength>& row) {
                             const MonthLength& c = row.param;
                             // Gives names such as "2023_month_4" and "1996_month_minus_1",
                             // keeping the invalid months apart from the valid ones.
                             return std::to_string(c.year) + "_month_" + (c.month < 0 ? "minus_" : "") +
                                    std::to_string(c.month < 0 ? -c.month : c.month);
                         });

// A reminder has no year: its day lists offer February 28 days, whatever year it is now.
TEST(Calendar, CommonMonthsOfTheDayLists) {
    const int expected[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int month = 1; month <= 12; ++month) {
        EXPECT_EQ(Calendar::DaysInCommonMonth(month), expected[month - 1]) << month;
    }
    // A month outside 1 to 12 gives 31 here as well, in line with CEvent::DaysInMonth.
    EXPECT_EQ(Calendar::DaysInCommonMonth(0), 31);
    EXPECT_EQ(Calendar::LongestMonth(2), 29) << "29 February is a date of its own";
    EXPECT_EQ(Calendar::LongestMonth(4), 30);
    EXPECT_LT(Calendar::kFirstListedYear, Calendar::kLastListedYear);
}

// With the clock pinned, the due moment can be compared exactly. 1'700'000'123 lies 23 seconds
// into its minute, so this also shows that construction does not cut the seconds off.
TEST(CEvent, DefaultsAreADisabledOneTimeReminderDueNow) {
    TzScope tz("UTC");
    FixedNow now(1'700'000'123);
    CEvent e;
    EXPECT_EQ(e.m_time.GetTime(), 1'700'000'123);
    EXPECT_EQ(e.m_nFrequency, FREQ_ONETIME);
    EXPECT_EQ(e.m_nMonth, 1);
    EXPECT_EQ(e.m_nDay, 1);
    EXPECT_EQ(e.m_nHour, 0);
    EXPECT_EQ(e.m_nMinute, 0);
    EXPECT_FALSE(e.m_bEnabled);
    // Checked as one sum: a flag that is set counts as 1, so any of the four would lift the total
    // above 0 while the reserved words are 0.
    EXPECT_EQ(e.m_bPopUp + e.m_bBeep + e.m_bPlayWav + e.m_bLaunch + e.m_nReserved1 + e.m_nReserved2, 0);
    EXPECT_TRUE(e.m_strProgram.empty() && e.m_strWorkDir.empty() && e.m_strWavFile.empty());
    EXPECT_TRUE(e.m_astrMessage.empty());
}

// Gives each field a value unlike its default, so a field that Clone, Copy or the comparison
// forgets will show. A field added to CEvent needs a line here too.
void Fill(CEvent& e) {
    e.m_strProgram = "notes.exe";
    e.m_strWorkDir = "/home/u/";
    e.m_strWavFile = "chime.wav";
    e.m_nFrequency = FREQ_WEEKLY;
    e.m_nMonth = 7;
    e.m_nDay = 3;
    e.m_nHour = 17;
    e.m_nMinute = 45;
    e.m_bEnabled = true;
    e.m_bPopUp = true;
    e.m_bBeep = true;
    e.m_bPlayWav = true;
    e.m_bLaunch = true;
    e.m_nReserved1 = 11;
    e.m_nReserved2 = -12;
    e.m_time = CTimeValue(123456);
    e.m_astrMessage = {"Call", "the", "dentist"};
}

// One edit that must make two otherwise equal reminders differ.
struct FieldChange {
    const char* name;
    std::function<void(CEvent&)> change;
};

void PrintTo(const FieldChange& c, std::ostream* os) {
    *os << c.name;
}

class EqualityOfFields : public ::testing::TestWithParam<FieldChange> {};

// Starts from a clone known to be equal, so the difference can come from the row's edit alone.
// Both operators are asked, since == and != must give opposite answers.
TEST_P(EqualityOfFields, AChangedFieldMakesAnotherReminder) {
    CEvent a;
    Fill(a);
    auto b = a.Clone();
    // Stops here if the clone already differs, because the checks below would then pass without
    // proving anything.
    ASSERT_TRUE(*b == a);
    GetParam().change(*b);
    EXPECT_FALSE(*b == a);
    EXPECT_TRUE(*b != a);
}

// A field that takes part in the comparison should have a row here, with a value other than the
// one Fill sets. Case counts in paths and in message lines, and so does line order: the last row
// swaps two lines, leaving the count and the words the same. m_time has no row, as the comparison
// leaves it out.
const FieldChange kFieldChanges[] = {
    {"program", [](CEvent& e) { e.m_strProgram += "x"; }},
    {"program case", [](CEvent& e) { e.m_strProgram = "Notes.exe"; }},
    {"work dir", [](CEvent& e) { e.m_strWorkDir.clear(); }},
    {"wave file", [](CEvent& e) { e.m_strWavFile = "CHIME.WAV"; }},
    {"frequency", [](CEvent& e) { e.m_nFrequency = FREQ_DAILY; }},
    {"month", [](CEvent& e) { e.m_nMonth = 8; }},
    {"day", [](CEvent& e) { e.m_nDay = 4; }},
    {"hour", [](CEvent& e) { e.m_nHour = 18; }},
    {"minute", [](CEvent& e) { e.m_nMinute = 46; }},
    {"enabled", [](CEvent& e) { e.m_bEnabled = false; }},
    {"pop-up", [](CEvent& e) { e.m_bPopUp = false; }},
    {"beep", [](CEvent& e) { e.m_bBeep = false; }},
    {"play wave", [](CEvent& e) { e.m_bPlayWav = false; }},
    {"launch", [](CEvent& e) { e.m_bLaunch = false; }},
    {"reserved 1", [](CEvent& e) { e.m_nReserved1 = 0; }},
    {"reserved 2", [](CEvent& e) { e.m_nReserved2 = 0; }},
    {"line count", [](CEvent& e) { e.m_astrMessage.pop_back(); }},
    {"case of a line", [](CEvent& e) { e.m_astrMessage[1] = "The"; }},
    {"order of lines", [](CEvent& e) { std::swap(e.m_astrMessage[0], e.m_astrMessage[2]); }},
};

INSTANTIATE_TEST_SUITE_P(CEvent, EqualityOfFields, ::testing::ValuesIn(kFieldChanges), RowNamed{});

// ComputeNext moves m_time on, so if it counted, a reminder would stop being equal to its own
// earlier copy once it had fired.
TEST(CEvent, EqualityIgnoresTheDueMoment) {
    CEvent a;
    Fill(a);
    auto later = a.Clone();
    later->m_time = CTimeValue(999999);
    EXPECT_TRUE(*later == a);
    EXPECT_FALSE(*later != a);
}

// Edits a clone's lines both in place and by adding one, then looks at the original: shared lines
// would show either change. The due moment is compared separately, because == would not notice its
// loss.
TEST(CEvent, CloneAndCopyOwnTheirLines) {
    CEvent a;
    Fill(a);
    auto b = a.Clone();
    EXPECT_EQ(b->m_time, a.m_time);
    EXPECT_EQ(b->m_astrMessage, a.m_astrMessage);
    b->m_astrMessage[0] = "Email";
    b->m_astrMessage.push_back("now");
    EXPECT_EQ(a.m_astrMessage, (std::vector<std::string>{"Call", "the", "dentist"}));

    CEvent c;
    // Four lines against the source's three: Copy has to replace the list, not just write over its
    // beginning, or "four" would remain.
    c.m_astrMessage = {"old", "lines", "here", "four"};
    EXPECT_TRUE(c.Copy(a));
    EXPECT_EQ(c.m_astrMessage, a.m_astrMessage);
    EXPECT_EQ(c.m_time, a.m_time);
    EXPECT_TRUE(c == a);
    // Copying a reminder onto itself must leave it whole, which a Copy that cleared its lines
    // first would not.
    EXPECT_TRUE(c.Copy(c));
    EXPECT_TRUE(c == a);
}

// The serial tells records apart; it is not a field of the reminder.
TEST(CEvent, SerialIsTheRecordsOwnNeverStoredComparedOrCopied) {
    TzScope tz{"UTC"};
    FixedNow now{Utc(2024, 5, 6, 12, 0, 0)};
    CEvent a;
    Fill(a);
    const std::uint64_t serial = a.Serial();
    EXPECT_NE(serial, 0u) << "0 is left for no reminder";

    auto clone = a.Clone();
    EXPECT_NE(clone->Serial(), serial) << "a clone is a record of its own";
    EXPECT_TRUE(*clone == a);
    // Writes a reminder to an archive in memory and returns the bytes. Two records with different
    // serials must give the same bytes.
    const auto stored = [](CEvent& e) {
        auto ar = CArchive::ForStoring();
        e.Serialize(ar);
        return ar.Bytes();
    };
    EXPECT_EQ(stored(*clone), stored(a)) << "the file does not hold it";

    CEvent b;
    // Read before the Copy, so it can be compared with what the destination has afterwards.
    const std::uint64_t bSerial = b.Serial();
    EXPECT_NE(bSerial, serial);
    EXPECT_TRUE(b.Copy(a));
    EXPECT_EQ(b.Serial(), bSerial) << "Copy keeps the destination's";

    // The answer is not needed; the call is here for what it might do to the serial.
    a.IsDue();
    a.ComputeNext();
    a.m_nMinute = 1;
    EXPECT_EQ(a.Serial(), serial) << "firing and editing keep it";
}

} // namespace
