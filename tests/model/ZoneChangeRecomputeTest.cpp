// The coming due moments worked out again after the system's time zone changed.
#include "ZoneChangeRecompute.h"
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

struct ZoneCase {
    const char* name;
    const char* oldZone;
    const char* newZone;
    std::int64_t now; // UTC
    Rule reminder;
    // the local reading in the new zone the reminder is due at
    int y, mo, d, h, mi;
};

// Computed in the old zone, as the program had it; then the zone changes at the same moment.
const ZoneCase kCases[] = {
    // 06:00 in Berlin, the 07:30 of today ahead; in New York it is 01:00 of the same day.
    {"DailyWestSameDay",
     "Europe/Berlin",
     "America/New_York",
     Utc(2026, 3, 10, 5, 0, 0),
     {FREQ_DAILY, 1, 1, 7, 30},
     2026,
     3,
     10,
     7,
     30},
    // Across the date line westward: Tokyo's tomorrow 07:30 was coming; in Los Angeles it is
    // still the day before, whose 07:30 comes first.
    {"DailyWestAcrossTheDateLine",
     "Asia/Tokyo",
     "America/Los_Angeles",
     Utc(2026, 12, 25, 11, 0, 0),
     {FREQ_DAILY, 1, 1, 7, 30},
     2026,
     12,
     25,
     7,
     30},
    // Weekly on Monday (2), computed on a Sunday in Honolulu; in Auckland it is Monday already,
    // 21 hours on: the Monday 07:30 there has passed, the reminder is due at once.
    {"WeeklyEastJumpsOverItsMoment",
     "Pacific/Honolulu",
     "Pacific/Auckland",
     Utc(2026, 6, 7, 20, 0, 0),
     {FREQ_WEEKLY, 1, 2, 7, 30},
     2026,
     6,
     8,
     7,
     30},
    // New York 06:00 (EDT), the 07:30 of today coming; in Tokyo it is 19:00: that 07:30 has
    // passed, and a One Time reminder is due at once rather than next year.
    {"OneTimeEastJumpsOverItsMoment",
     "America/New_York",
     "Asia/Tokyo",
     Utc(2026, 3, 10, 10, 0, 0),
     {FREQ_ONETIME, 3, 10, 7, 30},
     2026,
     3,
     10,
     7,
     30},
    // Monthly on the 31st in April is the 30th; the move west keeps the 30th.
    {"MonthlyEndOfMonthWest",
     "Europe/London",
     "America/Chicago",
     Utc(2026, 4, 29, 12, 0, 0),
     {FREQ_MONTHLY, 1, 31, 9, 0},
     2026,
     4,
     30,
     9,
     0},
    // Yearly 24 December 07:30: in the new zone it reads 07:30 again.
    {"YearlyKeepsItsReading",
     "Europe/Berlin",
     "Australia/Sydney",
     Utc(2026, 12, 1, 0, 0, 0),
     {FREQ_YEARLY, 12, 24, 7, 30},
     2026,
     12,
     24,
     7,
     30},
};

void PrintTo(const ZoneCase& c, std::ostream* os) {
    *os << c.name << " (" << c.oldZone << " to " << c.newZone << ")";
}

class ZoneChangeRecomputeTable : public testing::TestWithParam<ZoneCase> {};

TEST_P(ZoneChangeRecomputeTable, DueAtTheStoredReadingInTheNewZone) {
    const ZoneCase& c = GetParam();
    FixedNow now(c.now);
    CEventArray events;
    std::unique_ptr<ZoneChangeRecompute> recompute;
    {
        TzScope old(c.oldZone);
        events.push_back(MakeReminder(c.reminder));
        events.back()->ComputeNext();
        ASSERT_GT(events.back()->m_time.GetTime(), c.now) << "the reminder is coming in the old zone";
        recompute = std::make_unique<ZoneChangeRecompute>(events);
    }
    TzScope zone(c.newZone);
    EXPECT_TRUE(recompute->Apply(events));
    const std::int64_t want = LibcLocal(c.y, c.mo, c.d, c.h, c.mi, 0);
    EXPECT_EQ(events.back()->m_time.GetTime(), want)
        << "due at " << LocalReading(events.back()->m_time.GetTime()) << ", want " << LocalReading(want);
    // Due now exactly when its reading in the new zone has passed: nothing is put off.
    EXPECT_EQ(events.back()->IsDue(), want <= c.now);
}

INSTANTIATE_TEST_SUITE_P(ZoneChange, ZoneChangeRecomputeTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ZoneCase>& row) {
                             return std::string(row.param.name);
                         });

// The issue's own case, traced from the first computation to the firing: a daily 07:30 made in
// Berlin is due at 07:30 in New York after the change, and after firing there at 07:30 again.
TEST(ZoneChangeRecompute, Daily0730IsDueAt0730InTheNewZoneAndStaysThere) {
    FixedNow now(Utc(2026, 11, 2, 4, 0, 0)); // 05:00 in Berlin
    CEventArray events;
    std::unique_ptr<ZoneChangeRecompute> recompute;
    {
        TzScope berlin("Europe/Berlin");
        events.push_back(MakeReminder({FREQ_DAILY, 1, 1, 7, 30}));
        events.back()->ComputeNext();
        EXPECT_EQ(events.back()->m_time.GetTime(), Utc(2026, 11, 2, 6, 30, 0));
        recompute = std::make_unique<ZoneChangeRecompute>(events);
    }
    TzScope newYork("America/New_York");
    ASSERT_TRUE(recompute->Apply(events));
    CEvent& e = *events.back();
    EXPECT_EQ(e.m_time.GetTime(), Utc(2026, 11, 2, 12, 30, 0)) << LocalReading(e.m_time.GetTime());
    now.Set(Utc(2026, 11, 2, 12, 29, 59));
    EXPECT_FALSE(e.IsDue()) << "not due at 07:29 in New York";
    now.Set(Utc(2026, 11, 2, 12, 30, 5));
    EXPECT_TRUE(e.IsDue()) << "due at 07:30 in New York";
    e.ComputeNext();
    EXPECT_EQ(e.m_time.GetTime(), Utc(2026, 11, 3, 12, 30, 0)) << LocalReading(e.m_time.GetTime());
}

// Only enabled reminders with a known rule whose moment is still ahead move; everything else
// keeps its moment as stored, and a switch to a zone of the same rules changes nothing.
TEST(ZoneChangeRecompute, LeavesAloneWhatIsNotComing) {
    const std::int64_t t0 = Utc(2026, 3, 10, 5, 0, 0);
    FixedNow now(t0);
    CEventArray events;
    std::unique_ptr<ZoneChangeRecompute> recompute;
    {
        TzScope berlin("Europe/Berlin");
        events.push_back(MakeReminder({FREQ_DAILY, 1, 1, 7, 30}));
        events.back()->m_bEnabled = false;
        events.back()->ComputeNext();
        events.push_back(MakeReminder({FREQ_DAILY, 1, 1, 7, 30}, t0 - 120)); // due, not yet dispatched
        events.push_back(MakeReminder({FrequencyOfWord(7), 1, 1, 7, 30}, t0 + 3600)); // a rule not ours
        events.push_back(MakeReminder({FREQ_DAILY, 1, 1, 7, 30}, CTimeValue::kInvalid));
        recompute = std::make_unique<ZoneChangeRecompute>(events);
        EXPECT_EQ(recompute->Size(), 0U);
    }
    std::vector<std::int64_t> before;
    for (const auto& e : events) {
        before.push_back(e->m_time.GetTime());
    }
    TzScope newYork("America/New_York");
    EXPECT_FALSE(recompute->Apply(events));
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i]->m_time.GetTime(), before[i]) << "reminder " << i;
    }
}

TEST(ZoneChangeRecompute, TheSameRulesUnderAnotherNameChangeNothing) {
    FixedNow now(Utc(2026, 3, 10, 5, 0, 0));
    CEventArray events;
    std::unique_ptr<ZoneChangeRecompute> recompute;
    {
        TzScope berlin("Europe/Berlin");
        events.push_back(MakeReminder({FREQ_WEEKLY, 1, 4, 18, 15}));
        events.back()->ComputeNext();
        recompute = std::make_unique<ZoneChangeRecompute>(events);
        EXPECT_EQ(recompute->Size(), 1U);
    }
    const std::int64_t before = events.back()->m_time.GetTime();
    TzScope paris("Europe/Paris");
    EXPECT_FALSE(recompute->Apply(events));
    EXPECT_EQ(events.back()->m_time.GetTime(), before);
}

// A reminder removed (or a list replaced) between the reading and the switch is not looked for;
// a reminder added since keeps its moment, which was computed in the new zone already.
TEST(ZoneChangeRecompute, MatchesRemindersByIdentityNotPosition) {
    FixedNow now(Utc(2026, 3, 10, 5, 0, 0));
    CEventArray events;
    std::unique_ptr<ZoneChangeRecompute> recompute;
    {
        TzScope berlin("Europe/Berlin");
        events.push_back(MakeReminder({FREQ_DAILY, 1, 1, 8, 0}));
        events.back()->ComputeNext();
        events.push_back(MakeReminder({FREQ_DAILY, 1, 1, 7, 30}));
        events.back()->ComputeNext();
        recompute = std::make_unique<ZoneChangeRecompute>(events);
    }
    TzScope newYork("America/New_York");
    events.erase(events.begin());
    events.push_back(MakeReminder({FREQ_DAILY, 1, 1, 9, 0}));
    events.back()->ComputeNext();
    const std::int64_t added = events.back()->m_time.GetTime();
    EXPECT_TRUE(recompute->Apply(events));
    EXPECT_EQ(events[0]->m_time.GetTime(), LibcLocal(2026, 3, 10, 7, 30, 0))
        << LocalReading(events[0]->m_time.GetTime());
    EXPECT_EQ(events[1]->m_time.GetTime(), added);
}

} // namespace
