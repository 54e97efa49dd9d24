#include "ClockToolTip.h"
#include "IClock.h"

#include "CVarnoletDoc.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The tool tip's count is the main window's count (the same units) in short: its two largest
// units, the seconds only when there is nothing else.
TEST(ShortCount, TheTwoLargestUnitsOfTheWindowsCountAndSecondsOnlyAlone) {
    struct Case {
        CTimeValue from, to;
        bool weeks;
        const char* count; // the main window's count
        const char* want;
    };
    const CTimeValue t(2026, 1, 5, 9, 0, 0);
    const std::vector<Case> cases = {
        {CTimeValue(2024, 11, 2, 4, 54, 54), t, false, "1 Year, 2 Months, 3 Days, 4 Hrs, 5 Mins, & 6 Secs",
         "1 Year, 2 Months"},
        {CTimeValue(2026, 1, 2, 4, 54, 54), t, false, "3 Days, 4 Hrs, 5 Mins, & 6 Secs", "3 Days, 4 Hrs"},
        {CTimeValue(2025, 12, 22, 9, 0, 0), t, true, "2 Weeks, & 0 Secs", "2 Weeks"},
        {CTimeValue(2026, 1, 5, 8, 54, 59), t, false, "5 Mins, & 1 Sec", "5 Mins"},
        {CTimeValue(2026, 1, 5, 8, 59, 54), t, false, "6 Secs", "6 Secs"},
        {CTimeValue(2026, 1, 5, 8, 59, 59), t, true, "1 Sec", "1 Sec"},
        {t, t, false, "0 Secs", "0 Secs"},
    };
    for (const Case& c : cases) {
        const CountUnitList units = CountUnits(c.from, c.to, c.weeks);
        EXPECT_EQ(CountText(units), c.count);
        EXPECT_EQ(ShortCount(units), c.want) << c.count;
    }
}

// The date, the next reminder (its time, its day when it is not today, its first line) and the
// count in short, since or till the Big Event.
TEST(ClockToolTip, DateNextReminderAndCount) {
    const CTimeValue now(2026, 1, 5, 9, 5, 30);
    CVarnoletDoc doc;
    doc.m_strBigEventCaption = "Launch";
    doc.m_timeBigEvent = CTimeValue(2026, 1, 2, 6, 0, 0);
    EXPECT_EQ(ClockToolTip(doc, now), "Mon Jan 05, 2026\nNo reminder due\n3 Days, 3 Hrs since Launch");

    auto later = std::make_unique<CEvent>();
    later->m_bEnabled = true;
    later->m_time = CTimeValue(2026, 1, 6, 14, 0, 0);
    later->m_astrMessage = {"Call the dentist", "second line"};
    auto today = std::make_unique<CEvent>();
    today->m_bEnabled = true;
    today->m_time = CTimeValue(2026, 1, 5, 9, 30, 0);
    today->m_astrMessage = {""};
    auto off = std::make_unique<CEvent>();
    off->m_bEnabled = false;
    off->m_time = CTimeValue(2026, 1, 5, 9, 10, 0);
    off->m_astrMessage = {"disabled"};
    doc.m_events.push_back(std::move(later));
    doc.m_events.push_back(std::move(off));
    doc.m_timeBigEvent = CTimeValue(2026, 12, 25, 0, 0, 0);
    doc.m_bShowWeeks = true;
    EXPECT_EQ(
        ClockToolTip(doc, now),
        "Mon Jan 05, 2026\nNext reminder: 14:00 Tue Jan 06, Call the dentist\n50 Weeks, 3 Days till Launch");

    doc.m_events.push_back(std::move(today));
    EXPECT_EQ(ClockToolTip(doc, now).substr(17, 25), "Next reminder: 09:30\n50 W");
}

// A tool tip brought up to date at each moment NextToolTipCountChange names (and at each turn
// of the clock's minute, for the date and the next reminder) reads, every second, what it would
// read made afresh: never a unit behind, in either direction of the count, in weeks or months,
// near the Big Event and far from it, whatever second the Big Event fell on.
TEST(NextToolTipCountChange, TheToolTipIsNeverBehind) {
    struct Case {
        const char* what;
        CTimeValue bigEvent;
        CTimeValue from; // the first second looked at
        bool weeks;
    };
    const CTimeValue start(2026, 1, 5, 9, 5, 0);
    const std::vector<Case> cases = {
        {"since, 48 s ago, through the first minutes", CTimeValue(2026, 1, 5, 9, 4, 12), start, false},
        {"since, on a whole minute", CTimeValue(2026, 1, 5, 9, 0, 0), start, false},
        {"since, days ago at :37", CTimeValue(2026, 1, 2, 6, 59, 37), start, false},
        {"since, weeks", CTimeValue(2025, 12, 1, 8, 0, 23), start, true},
        {"till, 90 s ahead, through the Big Event", CTimeValue(2026, 1, 5, 9, 6, 30), start, false},
        {"till, an hour ahead at :05", CTimeValue(2026, 1, 5, 10, 3, 5), start, false},
        {"till, days ahead", CTimeValue(2026, 1, 9, 0, 0, 59), start, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CVarnoletDoc doc;
        doc.m_strBigEventCaption = "Launch";
        doc.m_timeBigEvent = c.bigEvent;
        doc.m_bShowWeeks = c.weeks;
        CTimeValue now = c.from;
        std::string shown = ClockToolTip(doc, now);
        CTimeValue due = NextToolTipCountChange(doc, now);
        int refreshes = 0;
        for (int second = 1; second <= 400; ++second) {
            now = c.from + CTimeDelta(second);
            if (now >= due || now.GetTime() % 60 == 0) {
                shown = ClockToolTip(doc, now);
                due = NextToolTipCountChange(doc, now);
                ++refreshes;
            }
            ASSERT_GT(due, now);
            ASSERT_EQ(shown, ClockToolTip(doc, now)) << "at " << now.Format("%H:%M:%S");
        }
        // far from the Big Event, a refresh a minute, not one a second
        if (std::string(c.what).find("days") != std::string::npos) {
            EXPECT_LE(refreshes, 16);
        }
    }
}

// Past the last moment the clock can hold there is no date to tell and no span to count.
TEST(ClockToolTip, PastTheLastMomentTheCountSaysSo) {
    ManualClock clock(CTimeValue::kLast + 1);
    ClockScope scope(clock);
    CVarnoletDoc doc;
    doc.m_strBigEventCaption = "Launch";
    doc.m_timeBigEvent = CTimeValue(2026, 1, 2, 6, 0, 0);
    const std::string tip = ClockToolTip(doc, CTimeValue::GetCurrentTime());
    EXPECT_TRUE(tip.ends_with("\nMore Than This Clock Can Count since Launch")) << tip;
}
