// Due moments put right at start-up and after the clock is set back: moments worked out in a zone
// that is no longer in force, and moments a clock that ran ahead left in the future.
#include "ReminderRealign.h"

#include "CEvent.h"
#include "ReminderRecords.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

using remtest::MakeReminder;
using remtest::Rule;
using testsupport::FixedNow;
using testsupport::LibcLocal;
using testsupport::LocalReading;
using testsupport::TzScope;
using testsupport::Utc;

namespace {

struct Reading {
    int y, mo, d, h, mi;
};

// ---- a zone change while the program was off ----

struct RestartCase {
    const char* name;
    const char* oldZone;
    std::int64_t computed; // UTC: the last run worked the moment out then, in the old zone
    const char* newZone;
    std::int64_t restart; // UTC: the next start, in the new zone
    Rule rule;
    Reading due; // in the new zone
};

const RestartCase kRestarts[] = {
    // Made in Berlin on a Wednesday: Sunday 01:30 CET is Saturday 19:30 in New York. Started there
    // on Saturday afternoon it is due on Sunday at 01:30 New York time, not Saturday evening.
    {"WeeklySunday0130BerlinToNewYork",
     "Europe/Berlin",
     Utc(2026, 11, 4, 12, 0, 0),
     "America/New_York",
     Utc(2026, 11, 7, 20, 0, 0),
     {FREQ_WEEKLY, 1, 1, 1, 30},
     {2026, 11, 8, 1, 30}},
    // The same started after Saturday 19:30: the stored moment has passed, but Sunday 01:30 in
    // New York has not; nothing fires that evening.
    {"WeeklyPastStoredMomentNotYetLocal",
     "Europe/Berlin",
     Utc(2026, 11, 4, 12, 0, 0),
     "America/New_York",
     Utc(2026, 11, 8, 1, 0, 0),
     {FREQ_WEEKLY, 1, 1, 1, 30},
     {2026, 11, 8, 1, 30}},
    // Daily 07:30 worked out at 05:00 in Berlin (06:30 UTC, 01:30 in New York); started at midnight
    // in New York it is due at 07:30 there the same day.
    {"DailyBerlinToNewYork",
     "Europe/Berlin",
     Utc(2026, 11, 2, 4, 0, 0),
     "America/New_York",
     Utc(2026, 11, 2, 5, 0, 0),
     {FREQ_DAILY, 1, 1, 7, 30},
     {2026, 11, 2, 7, 30}},
    // Off for a day as well: the 07:30 it waited for has passed in New York too; it is due at once,
    // as any reminder missed while the program was off, and says when it was due.
    {"DailyMissedWhileOffFiresLate",
     "Europe/Berlin",
     Utc(2026, 11, 2, 4, 0, 0),
     "America/New_York",
     Utc(2026, 11, 3, 15, 0, 0),
     {FREQ_DAILY, 1, 1, 7, 30},
     {2026, 11, 2, 7, 30}},
    // East: 07:30 in New York is 13:30 in Berlin; started at noon in Berlin, Berlin's 07:30 has
    // passed and is due at once, as the running program does on a trip east.
    {"DailyNewYorkToBerlinJumpsOverIt",
     "America/New_York",
     Utc(2026, 11, 2, 10, 0, 0),
     "Europe/Berlin",
     Utc(2026, 11, 2, 11, 0, 0),
     {FREQ_DAILY, 1, 1, 7, 30},
     {2026, 11, 2, 7, 30}},
    // Monthly on the 31st is 30 April; Tokyo +9 to Lord Howe +10:30 (its daylight-saving time
    // ended on 5 April).
    {"MonthlyEndOfMonthTokyoToLordHowe",
     "Asia/Tokyo",
     Utc(2026, 4, 20, 0, 0, 0),
     "Australia/Lord_Howe",
     Utc(2026, 4, 25, 0, 0, 0),
     {FREQ_MONTHLY, 1, 31, 9, 0},
     {2026, 4, 30, 9, 0}},
    // Lord Howe in summer (+11) to Tokyo: 07:30 on 24 December there is 05:30 in Tokyo.
    {"YearlyLordHoweToTokyo",
     "Australia/Lord_Howe",
     Utc(2026, 12, 1, 0, 0, 0),
     "Asia/Tokyo",
     Utc(2026, 12, 10, 0, 0, 0),
     {FREQ_YEARLY, 12, 24, 7, 30},
     {2026, 12, 24, 7, 30}},
    // Weekly Monday 23:45 across the date line: Tokyo's Monday night is Monday morning in New York.
    {"WeeklyLateEveningTokyoToNewYork",
     "Asia/Tokyo",
     Utc(2026, 6, 3, 0, 0, 0),
     "America/New_York",
     Utc(2026, 6, 4, 0, 0, 0),
     {FREQ_WEEKLY, 1, 2, 23, 45},
     {2026, 6, 8, 23, 45}},
    // Kiritimati (+14) and Pago Pago (-11) are 25 hours apart, so a stored moment reads as the
    // hour of two days. Made in Kiritimati, waiting for Thursday 07:30 there; started in Pago
    // Pago at 01:00 on Wednesday: due at 07:30 that morning, the next 07:30 there.
    {"DailyTwentyFiveHoursWest",
     "Pacific/Kiritimati",
     Utc(2026, 6, 10, 0, 0, 0),
     "Pacific/Pago_Pago",
     Utc(2026, 6, 10, 12, 0, 0),
     {FREQ_DAILY, 1, 1, 7, 30},
     {2026, 6, 10, 7, 30}},
    // Made in Pago Pago, waiting for Wednesday 07:30 there (18:30 UTC); started in Kiritimati at
    // 19:00 on Wednesday. Of the two days it can stand for, the later is taken: due on Thursday
    // at 07:30 rather than at once for a Wednesday 07:30 that had not come where it was made.
    {"DailyTwentyFiveHoursEast",
     "Pacific/Pago_Pago",
     Utc(2026, 6, 10, 0, 0, 0),
     "Pacific/Kiritimati",
     Utc(2026, 6, 10, 5, 0, 0),
     {FREQ_DAILY, 1, 1, 7, 30},
     {2026, 6, 11, 7, 30}},
};

void PrintTo(const RestartCase& c, std::ostream* os) {
    *os << c.name;
}

class RestartInAnotherZone : public testing::TestWithParam<RestartCase> {};

TEST_P(RestartInAnotherZone, DueAtItsOwnHourInTheZoneInForce) {
    const RestartCase& c = GetParam();
    CEventArray events;
    {
        TzScope old(c.oldZone);
        FixedNow then(c.computed);
        events.push_back(MakeReminder(c.rule));
        events.back()->ComputeNext();
    }
    TzScope zone(c.newZone);
    FixedNow now(c.restart);
    const std::int64_t stored = events.back()->m_time.GetTime();
    EXPECT_TRUE(ReminderRealign::AtStart(events)) << "stored " << LocalReading(stored);
    const std::int64_t want = LibcLocal(c.due.y, c.due.mo, c.due.d, c.due.h, c.due.mi, 0);
    EXPECT_EQ(events.back()->m_time.GetTime(), want)
        << "due " << LocalReading(events.back()->m_time.GetTime()) << ", want " << LocalReading(want);
    EXPECT_TRUE(events.back()->OccursAt(events.back()->m_time));
    // Put right once: the next start finds nothing to change.
    EXPECT_FALSE(ReminderRealign::AtStart(events));
}

INSTANTIATE_TEST_SUITE_P(ReminderRealign, RestartInAnotherZone, testing::ValuesIn(kRestarts),
                         [](const testing::TestParamInfo<RestartCase>& row) {
                             return std::string(row.param.name);
                         });

// Moments that read as their own hour on a day of their rule are left alone, whatever else is
// true of them: a start in the zone they were worked out in writes nothing.
TEST(ReminderRealign, MomentsThatAreOccurrencesInTheZoneInForceStayAsStored) {
    TzScope berlin("Europe/Berlin");
    // 29 March 2026, the spring change: 02:30 does not exist and is due at 03:30.
    FixedNow now(LibcLocal(2026, 3, 28, 12, 0, 0));
    CEventArray events;
    for (const Rule& r :
         {Rule{FREQ_DAILY, 1, 1, 2, 30}, Rule{FREQ_WEEKLY, 1, 1, 2, 30}, Rule{FREQ_MONTHLY, 1, 31, 23, 59},
          Rule{FREQ_YEARLY, 2, 29, 8, 0}, Rule{FREQ_YEARLY, 12, 31, 0, 0}}) {
        events.push_back(MakeReminder(r));
        events.back()->ComputeNext();
    }
    ASSERT_EQ(LocalReading(events[0]->m_time.GetTime()), "2026-03-29 03:30:00 CEST");
    ASSERT_EQ(LocalReading(events[3]->m_time.GetTime()), "2027-03-01 08:00:00 CET");
    // Missed while the program was off: still an occurrence, so it fires late as it always has.
    events.push_back(MakeReminder({FREQ_DAILY, 1, 1, 7, 30}, LibcLocal(2026, 3, 20, 7, 30, 0)));
    std::vector<std::int64_t> before;
    for (const auto& e : events) {
        before.push_back(e->m_time.GetTime());
    }
    EXPECT_FALSE(ReminderRealign::AtStart(events));
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i]->m_time.GetTime(), before[i]) << "reminder " << i;
    }
}

// One Time reminders keep their moments; so do disabled ones, rules this program does not know
// and moments that cannot be held.
TEST(ReminderRealign, LeavesAloneWhatHasNoRuleToCheckAgainst) {
    CEventArray events;
    {
        TzScope berlin("Europe/Berlin");
        FixedNow then(Utc(2026, 11, 2, 4, 0, 0));
        events.push_back(MakeReminder({FREQ_ONETIME, 11, 2, 7, 30}));
        events.back()->ComputeNext();
        events.push_back(MakeReminder({FREQ_DAILY, 1, 1, 7, 30}));
        events.back()->ComputeNext();
        events.back()->m_bEnabled = false;
        events.push_back(MakeReminder({FrequencyOfWord(9), 1, 1, 7, 30}, Utc(2026, 11, 2, 6, 30, 0)));
        events.push_back(MakeReminder({FREQ_DAILY, 1, 1, 7, 30}, CTimeValue::kInvalid));
    }
    std::vector<std::int64_t> before;
    for (const auto& e : events) {
        before.push_back(e->m_time.GetTime());
    }
    // Another zone, and the clock ten years back: neither moves them.
    TzScope newYork("America/New_York");
    FixedNow tenYearsBack(Utc(2016, 11, 2, 5, 0, 0));
    EXPECT_FALSE(ReminderRealign::AtStart(events));
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i]->m_time.GetTime(), before[i]) << "reminder " << i;
    }
}

// ---- a clock set back ----

struct StepCase {
    const char* name;
    Rule rule;
    std::int64_t stepBack; // seconds
    bool recomputed;       // false: the moment stays as the clock ahead left it
};

constexpr std::int64_t kHour = 3600;
constexpr std::int64_t kDay = 86400;
constexpr std::int64_t kTenYears = 3652 * kDay;

const StepCase kSteps[] = {
    // Less than a period: the occurrence that fired before the step would fire again.
    {"DailyBackAnHour", {FREQ_DAILY, 1, 1, 15, 17}, kHour, false},
    {"DailyBackTenMinutes", {FREQ_DAILY, 1, 1, 15, 17}, 600, false},
    {"WeeklyBackADay", {FREQ_WEEKLY, 1, 3, 15, 17}, kDay, false},
    {"MonthlyBackADay", {FREQ_MONTHLY, 1, 31, 15, 17}, kDay, false},
    {"YearlyBackADay", {FREQ_YEARLY, 3, 12, 15, 17}, kDay, false},
    // One period exactly: the stored moment is the occurrence after next, not beyond it.
    {"DailyBackOneDay", {FREQ_DAILY, 1, 1, 15, 17}, kDay, false},
    // More than a period: it would miss occurrences, and is due at the next one.
    {"DailyBackTwoDays", {FREQ_DAILY, 1, 1, 15, 17}, 2 * kDay, true},
    {"WeeklyBackFifteenDays", {FREQ_WEEKLY, 1, 3, 15, 17}, 15 * kDay, true},
    {"DailyBackTenYears", {FREQ_DAILY, 1, 1, 15, 17}, kTenYears, true},
    {"WeeklyBackTenYears", {FREQ_WEEKLY, 1, 3, 15, 17}, kTenYears, true},
    {"MonthlyBackTenYears", {FREQ_MONTHLY, 1, 31, 15, 17}, kTenYears, true},
    {"YearlyBackTenYears", {FREQ_YEARLY, 3, 12, 15, 17}, kTenYears, true},
    {"OneTimeBackTenYears", {FREQ_ONETIME, 3, 12, 15, 17}, kTenYears, false},
};

void PrintTo(const StepCase& c, std::ostream* os) {
    *os << c.name;
}

class ClockSetBack : public testing::TestWithParam<StepCase> {};

// The reminder fired at an occurrence by a clock that ran ahead and moved on from it; then the
// clock is set back by the step.
TEST_P(ClockSetBack, RunAheadMomentsComeBackAndNothingFiresTwice) {
    const StepCase& c = GetParam();
    TzScope berlin("Europe/Berlin");
    CEventArray events;
    events.push_back(MakeReminder(c.rule));
    CEvent& e = *events.back();
    // Its occurrence in March 2036, fired 20 seconds into its minute.
    FixedNow now(LibcLocal(2036, 1, 1, 0, 0, 0));
    e.ComputeNext();
    while (e.m_time.GetMonth() < 3) {
        now.Set(e.m_time.GetTime());
        e.ComputeNext();
    }
    const std::int64_t fired = e.m_time.GetTime() + 20;
    now.Set(fired);
    e.ComputeNext();
    const std::int64_t stored = e.m_time.GetTime();
    ASSERT_GT(stored, fired);

    now.Set(fired - c.stepBack);
    const bool changed = ReminderRealign::RecomputeRunAhead(events, CTimeValue::GetCurrentTime());
    EXPECT_EQ(changed, c.recomputed);
    if (c.recomputed) {
        auto fresh = e.Clone();
        fresh->ComputeNext();
        EXPECT_EQ(e.m_time.GetTime(), fresh->m_time.GetTime())
            << "due " << LocalReading(e.m_time.GetTime()) << ", the next occurrence is "
            << LocalReading(fresh->m_time.GetTime());
    } else {
        EXPECT_EQ(e.m_time.GetTime(), stored)
            << "due " << LocalReading(e.m_time.GetTime()) << ", stored " << LocalReading(stored);
    }
}

INSTANTIATE_TEST_SUITE_P(ReminderRealign, ClockSetBack, testing::ValuesIn(kSteps),
                         [](const testing::TestParamInfo<StepCase>& row) {
                             return std::string(row.param.name);
                         });

// The issue's case whole: a daily 15:17 fired with the clock ten years ahead stays "next in
// 2036" after the clock is right; a start puts it at today's 15:17.
TEST(ReminderRealign, StartAfterTheClockWasSetBackTenYears) {
    TzScope berlin("Europe/Berlin");
    CEventArray events;
    events.push_back(MakeReminder({FREQ_DAILY, 1, 1, 15, 17}));
    FixedNow now(LibcLocal(2036, 12, 29, 15, 17, 20));
    events.back()->ComputeNext();
    ASSERT_EQ(LocalReading(events.back()->m_time.GetTime()), "2036-12-30 15:17:00 CET");
    now.Set(LibcLocal(2026, 12, 29, 9, 0, 0));
    EXPECT_TRUE(ReminderRealign::AtStart(events));
    EXPECT_EQ(LocalReading(events.back()->m_time.GetTime()), "2026-12-29 15:17:00 CET");
}

} // namespace
