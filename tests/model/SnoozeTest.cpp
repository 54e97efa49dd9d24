/*
 * Checks how a shown reminder is put off: SnoozedCopy makes a separate One Time event due some
 * minutes after a given moment, and Line tells from that event when it was snoozed. The tests pass
 * in the current moment instead of reading the clock, so the expected times are fixed. Daily
 * builds the source reminder, and ThroughTheFile stores a copy and loads it into a new event, to
 * show that the due moment and the line survive. Tests that depend on local time use the
 * Europe/Berlin fixture; the minutes range and the raw tag need no zone.
 */
#include "Snooze.h"
#include "CArchive.h"
#include "CEvent.h"
#include "LateNote.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using testsupport::LibcLocal;
using testsupport::LocalReading;
using testsupport::Utc;

namespace {

class SnoozeTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so the zone is set before the test body works
    // out any local time. The expected CET and CEST readings and both clock-change cases depend on
    // it.
    testsupport::TzScope m_tz{"Europe/Berlin"};
};

// Leaves m_time unset; a test that needs the reminder's own moment sets it.
std::unique_ptr<CEvent> Daily(std::string line) {
    auto e = std::make_unique<CEvent>();
    e->m_nFrequency = FREQ_DAILY;
    e->m_nHour = 9;
    e->m_bEnabled = true;
    e->m_bPopUp = true;
    e->m_bBeep = true;
    e->m_bPlayWav = true;
    e->m_strWavFile = "/snd/tea.wav";
    e->m_bLaunch = true;
    e->m_strWorkDir = "/opt/";
    e->m_strProgram = "kettle --boil";
    e->m_astrMessage = {std::move(line), "second line"};
    return e;
}

// The copy through the settings file's record layout, as the next start (or an older program)
// reads it.
std::unique_ptr<CEvent> ThroughTheFile(CEvent& e) {
    CArchive out = CArchive::ForStoring();
    e.Serialize(out);
    // Loading into a fresh event means that a value can only come back if Serialize wrote it.
    auto back = std::make_unique<CEvent>();
    CArchive in = CArchive::ForLoading(out.Bytes());
    back->Serialize(in);
    return back;
}

// The moment now is in seconds, and the four fields repeat the month, day, hour and minute of due.
// The line shows the start of the snooze, not its end: 23:55 plus 10 minutes is due at 00:05 but
// reads "Snoozed at 23:55".
struct CopyCase {
    const char* what;
    std::int64_t now;
    int minutes;
    const char* due; // how the copy's moment reads on the local clock
    std::int16_t month, day, hour, minute;
    const char* line;
};

TEST_F(SnoozeTest, TheCopyIsDueOnceAtTheMinuteTheSnoozeEndsWhereverThatFalls) {
    // Seconds are dropped from the due moment: 09:00:40 plus 10 minutes gives 09:10:00, and
    // 12:00:59 plus 1 minute gives 12:01:00, just one second later. The October start is given in
    // UTC because 02:50 occurs twice that night: 00:50 UTC is 02:50 CEST, and ten minutes on it is
    // 02:00 CET.
    const CopyCase cases[] = {
        {"ten minutes, in the middle of a minute", LibcLocal(2026, 12, 24, 9, 0, 40), 10,
         "2026-12-24 09:10:00 CET", 12, 24, 9, 10, "Snoozed at 09:00"},
        {"across midnight of 31 December: next year's 1 January", LibcLocal(2026, 12, 31, 23, 55, 0), 10,
         "2027-01-01 00:05:00 CET", 1, 1, 0, 5, "Snoozed at 23:55"},
        {"a whole day, into a leap day", LibcLocal(2028, 2, 28, 7, 30, 0), 1440, "2028-02-29 07:30:00 CET", 2,
         29, 7, 30, "Snoozed at 07:30"},
        {"into the hour the clocks go back: the second 02:00, ten minutes on", Utc(2026, 10, 25, 0, 50, 0),
         10, "2026-10-25 02:00:00 CET", 10, 25, 2, 0, "Snoozed at 02:50"},
        {"over the hour the clocks skip", LibcLocal(2026, 3, 29, 1, 55, 0), 10, "2026-03-29 03:05:00 CEST", 3,
         29, 3, 5, "Snoozed at 01:55"},
        {"one minute", LibcLocal(2026, 6, 1, 12, 0, 59), 1, "2026-06-01 12:01:00 CEST", 6, 1, 12, 1,
         "Snoozed at 12:00"},
    };
    // One reminder set for 09:00 serves all the cases, so the expected times must follow from now
    // and not from its own hour.
    const std::unique_ptr<CEvent> shown = Daily("Tea");
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<CEvent> copy = Snooze::SnoozedCopy(*shown, CTimeValue(c.now), c.minutes);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(LocalReading(copy->m_time.GetTime()), c.due);
        EXPECT_EQ(copy->m_nFrequency, FREQ_ONETIME);
        EXPECT_TRUE(copy->m_bEnabled);
        EXPECT_EQ((std::tuple{copy->m_nMonth, copy->m_nDay, copy->m_nHour, copy->m_nMinute}),
                  (std::tuple{c.month, c.day, c.hour, c.minute}))
            << "what the settings file keeps of a One Time reminder";
        EXPECT_EQ(Snooze::Line(*copy), c.line);
        const std::unique_ptr<CEvent> read = ThroughTheFile(*copy);
        // In the October case 02:00 occurs twice, so month, day, hour and minute alone do not tell
        // which is meant; the loaded event must still have the second one.
        EXPECT_EQ(read->m_time, copy->m_time);
        EXPECT_EQ(Snooze::Line(*read), c.line) << "the file keeps when it was snoozed";
    }
}

// A list whose moments are worked out again from the fields (a Browse that is confirmed, a change
// of zone) finds the copy where it was, also across the end of the year.
TEST_F(SnoozeTest, RecomputedBeforeItIsDueTheCopyStaysWhereItWas) {
    const CTimeValue now(LibcLocal(2026, 12, 31, 23, 55, 0));
    // The reminder from Daily is destroyed at the end of this statement, so the copy must not
    // refer to it.
    const std::unique_ptr<CEvent> copy = Snooze::SnoozedCopy(*Daily("Tea"), now, 10);
    ASSERT_NE(copy, nullptr);
    const CTimeValue due = copy->m_time;
    // The copy is due 600 seconds after now, so 599 is the last second before it.
    for (const std::int64_t at : {now.GetTime(), now.GetTime() + 299, now.GetTime() + 599}) {
        copy->ComputeNextAfter(CTimeValue(at));
        EXPECT_EQ(LocalReading(copy->m_time.GetTime()), LocalReading(due.GetTime()))
            << "recomputed at " << LocalReading(at);
    }
}

TEST_F(SnoozeTest, TheCopyHasTheMessageAndEveryActionOfTheShownReminder) {
    const std::unique_ptr<CEvent> shown = Daily("Tea");
    const std::unique_ptr<CEvent> copy =
        Snooze::SnoozedCopy(*shown, CTimeValue(LibcLocal(2026, 5, 5, 9, 0, 0)), 10);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_astrMessage, shown->m_astrMessage);
    EXPECT_EQ((std::tuple{copy->m_bPopUp, copy->m_bBeep, copy->m_bPlayWav, copy->m_bLaunch}),
              (std::tuple{shown->m_bPopUp, shown->m_bBeep, shown->m_bPlayWav, shown->m_bLaunch}));
    EXPECT_EQ(copy->m_strWavFile, shown->m_strWavFile);
    // Folder and program are compared joined, as "/opt/kettle --boil", so the test does not fix
    // where the copy divides them.
    EXPECT_EQ(copy->m_strWorkDir + copy->m_strProgram, shown->m_strWorkDir + shown->m_strProgram);
    EXPECT_EQ(Snooze::Line(*shown), "") << "the reminder itself was not snoozed";

    // Snoozed again, the copy of the copy says when it was last put off.
    const std::unique_ptr<CEvent> again =
        Snooze::SnoozedCopy(*copy, CTimeValue(LibcLocal(2026, 5, 5, 9, 10, 0)), 10);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Snooze::Line(*again), "Snoozed at 09:10");
}

TEST_F(SnoozeTest, AMomentThatCannotBeHeldMakesNoCopy) {
    // Ten minutes from here would end past kLast, the case in which no event can be made.
    EXPECT_EQ(Snooze::SnoozedCopy(*Daily("Tea"), CTimeValue(CTimeValue::kLast - 60), 10), nullptr);
    EXPECT_EQ(Snooze::SnoozedCopy(*Daily("Tea"), CTimeValue(CTimeValue::kInvalid), 10), nullptr);
}

TEST(SnoozeMinutes, OutsideOneToADayTheDefaultTenIsTaken) {
    const std::pair<long long, int> cases[] = {{1, 1},   {10, 10},   {1440, 1440},   {0, 10},
                                               {-5, 10}, {1441, 10}, {1LL << 40, 10}};
    for (const auto& [given, taken] : cases) {
        EXPECT_EQ(Snooze::MinutesOrDefault(given), taken) << given;
    }
}

// Only the program's own tag in the first reserved field, with a minute of the day in the second,
// makes the line: a foreign file's reserved values say nothing.
TEST(SnoozeLine, OnlyTheTagWithAMinuteOfTheDayMakesTheLine) {
    struct Case {
        std::int16_t tag, minute;
        const char* line;
    };
    // The second field counts minutes from midnight: 1439 is 23 * 60 + 59, and 1440 is one too
    // many. The last two rows hold a valid minute, 540 for 09:00, so there the tag alone leaves
    // the line empty.
    const Case cases[] = {{Snooze::kTag, 0, "Snoozed at 00:00"},
                          {Snooze::kTag, 1439, "Snoozed at 23:59"},
                          {Snooze::kTag, 1440, ""},
                          {Snooze::kTag, -1, ""},
                          {0, 540, ""},
                          {1, 540, ""}};
    for (const Case& c : cases) {
        CEvent e;
        e.m_nReserved1 = c.tag;
        e.m_nReserved2 = c.minute;
        EXPECT_EQ(Snooze::Line(e), c.line) << c.tag << " " << c.minute;
    }
}

TEST_F(SnoozeTest, ASnoozedCopyThatFiresLateSaysBoth) {
    const std::unique_ptr<CEvent> copy =
        Snooze::SnoozedCopy(*Daily("Tea"), CTimeValue(LibcLocal(2026, 12, 22, 9, 0, 0)), 10);
    ASSERT_NE(copy, nullptr);
    const CTimeValue now(LibcLocal(2026, 12, 24, 8, 0, 0));
    // A default LateNote adds no due part, even though the copy was due at 09:10 two days earlier;
    // that part appears only after Assess has compared the event with now.
    EXPECT_EQ(LateNote{}.PopupLine(*copy, now), "Snoozed at 09:00");
    EXPECT_EQ(LateNote::Assess(*copy, now).PopupLine(*copy, now), "Snoozed at 09:00; due 09:10, Tue Dec 22");
    const std::unique_ptr<CEvent> onTime = Daily("Tea");
    onTime->m_time = now;
    EXPECT_EQ(LateNote::Assess(*onTime, now).PopupLine(*onTime, now), "") << "neither snoozed nor late";
}

} // namespace
