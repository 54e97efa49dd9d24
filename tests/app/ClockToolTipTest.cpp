#include "ClockToolTip.h"
#include "IClock.h"

#include "CVarnoletDoc.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

TEST(ShortCount, TheTwoLargestUnitsAndSecondsOnlyAlone) {
    struct Case {
        const char* count;
        const char* want;
    };
    const std::vector<Case> cases = {
        {"1 Year, 2 Months, 3 Days, 4 Hrs, 5 Mins, & 6 Secs", "1 Year, 2 Months"},
        {"3 Days, 4 Hrs, 5 Mins, & 6 Secs", "3 Days, 4 Hrs"},
        {"2 Weeks, & 0 Secs", "2 Weeks"},
        {"5 Mins, & 1 Sec", "5 Mins"},
        {"6 Secs", "6 Secs"},
        {"1 Sec", "1 Sec"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShortCount(c.count), c.want) << c.count;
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
    later->m_bEnabled = 1;
    later->m_time = CTimeValue(2026, 1, 6, 14, 0, 0);
    later->m_astrMessage = {"Call the dentist", "second line"};
    auto today = std::make_unique<CEvent>();
    today->m_bEnabled = 1;
    today->m_time = CTimeValue(2026, 1, 5, 9, 30, 0);
    today->m_astrMessage = {""};
    auto off = std::make_unique<CEvent>();
    off->m_bEnabled = 0;
    off->m_time = CTimeValue(2026, 1, 5, 9, 10, 0);
    off->m_astrMessage = {"disabled"};
    doc.m_events.push_back(std::move(later));
    doc.m_events.push_back(std::move(off));
    doc.m_timeBigEvent = CTimeValue(2026, 12, 25, 0, 0, 0);
    doc.m_bShowWeeks = 1;
    EXPECT_EQ(
        ClockToolTip(doc, now),
        "Mon Jan 05, 2026\nNext reminder: 14:00 Tue Jan 06, Call the dentist\n50 Weeks, 3 Days till Launch");

    doc.m_events.push_back(std::move(today));
    EXPECT_EQ(ClockToolTip(doc, now).substr(17, 25), "Next reminder: 09:30\n50 W");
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
