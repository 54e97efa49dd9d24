/*
 * Checks what one pass of DispatchReminders does to a document, a pop-up window and the settings
 * file. Each test fills the document, sets the manual clock and dispatches; due reminders either
 * act at once through the recorded services or go by way of the sink to the window, which runs
 * their actions when it shows them. The tests then compare the recorded calls, the reminders left
 * over and the file on disk. The expected local readings hold only with Berlin as the process's
 * time zone.
 */
#include "CProfile.h"
#include "CVarnoletDoc.h"
#include "IClock.h"
#include "IServices.h"
#include "RecordingServices.h"
#include "ReminderTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QString>

#include <filesystem>
#include <string>
#include <vector>

using remtest::Make;
using remtest::Reminder;
using testsupport::LibcLocal;
using testsupport::LocalReading;
using Calls = std::vector<std::string>;

namespace {

// Member order matters here. Each scope refers to the object declared just before it, so it ends
// before that object goes. The document comes last and is destroyed first, while the temporary
// directory that its destructor may write to still exists.
class DispatchTest : public ::testing::Test {
protected:
    // Tuesday 12 March 2024, 10:15:30 in Berlin.
    const std::int64_t m_now = LibcLocal(2024, 3, 12, 10, 15, 30);
    // Set in seconds but read back through NowMilliseconds(), hence the division by 1000 wherever
    // a test needs seconds.
    ManualClock m_clock{m_now};
    ClockScope m_clockScope{m_clock};
    RecordingServices m_services;
    ServicesScope m_servicesScope{m_services};
    testsupport::TempDir m_dir;
    CProfile m_profile{QString::fromStdString(m_dir / "varnolet.ini")};
    CReminderWnd m_wnd{m_profile, [](const CEvent& e) { PerformActions(e); }};
    remtest::WindowSink m_sink{m_wnd};
    CVarnoletDoc m_doc;

    DispatchTest() {
        m_doc.m_strCfgPath = m_dir / "varnolet.cfg";
        m_wnd.CreatePopup();
    }

    // Adds at the end of the list, so the order of the calls gives the indexes the tests rely on.
    void Add(const Reminder& r) { m_doc.AddEvent(Make(r)); }
    // Joins the first message line of each reminder with single spaces, in list order. Every
    // reminder needs at least one line, because front() on an empty list is undefined.
    std::string Names() const {
        std::string out;
        for (int i = 0; i < m_doc.GetEventCount(); ++i) {
            out += (i ? " " : "") + m_doc.GetEvent(i)->m_astrMessage.front();
        }
        return out;
    }
};

TEST_F(DispatchTest, EmptyListFiresNothingAndWritesNothing) {
    EXPECT_EQ(DispatchReminders(m_doc, m_sink), 0);
    EXPECT_EQ(m_services.calls, Calls{});
    EXPECT_FALSE(std::filesystem::exists(m_doc.m_strCfgPath)) << m_dir.Listing();
}

// Due at 10:14:30, 10:15:00 and 10:16:30 against a clock at 10:15:30, so two fire. The walk goes
// from the end of the list, which puts "second" before "first" and lets fired One Time reminders
// go without shifting those still to be tested.
TEST_F(DispatchTest, DueOneTimeRemindersFireFromTheLastToTheFirstAndAllGo) {
    Add({.name = "first", .due = m_now - 60, .wav = true});
    Add({.name = "second", .due = m_now - 30, .wav = true});
    Add({.name = "later", .due = m_now + 60, .wav = true});
    EXPECT_EQ(DispatchReminders(m_doc, m_sink), 2);
    EXPECT_EQ(m_services.calls, (Calls{"PlayWave /snd/second.wav", "PlayWave /snd/first.wav"}));
    EXPECT_EQ(Names(), "later");
}

TEST_F(DispatchTest, DisabledReminderIsNeitherTestedNorChanged) {
    // A default reminder, accepted with "Disabled" still set: its moment comes and goes.
    auto e = std::make_unique<CEvent>();
    // Set to 10:20, which the ten minutes of dispatches below pass on the way from 10:15:30 to
    // 10:25:30.
    e->m_nMonth = 3;
    e->m_nDay = 12;
    e->m_nHour = 10;
    e->m_nMinute = 20;
    e->m_bBeep = 1;
    e->ComputeNext();
    m_doc.AddEvent(std::move(e));
    // Lands on 9 March at 10:15:47. The odd seconds are there to reveal a truncation, which would
    // turn them into 10:15:00.
    Add({.name = "past", .due = m_now - 3 * 86400 + 17, .enabled = false, .beep = true});
    const std::int64_t accepted = m_doc.GetEvent(0)->m_time.GetTime();
    for (int tick = 0; tick < 20; ++tick) { // ten minutes of dispatches
        m_clock.AdvanceSeconds(30);
        EXPECT_EQ(DispatchReminders(m_doc, m_sink), 0)
            << "at " << LocalReading(m_clock.NowMilliseconds() / 1000);
    }
    EXPECT_EQ(m_services.calls, Calls{});
    ASSERT_EQ(m_doc.GetEventCount(), 2);
    EXPECT_EQ(m_doc.GetEvent(0)->m_time.GetTime(), accepted);
    // Not even truncated to its minute: an untested reminder is untouched.
    EXPECT_EQ(m_doc.GetEvent(1)->m_time.GetTime(), m_now - 3 * 86400 + 17);
}

// The 8:00 moments of 7 to 12 March have all passed, yet they give one beep, not six. The next
// time is computed from the clock, so it jumps straight to 13 March and the dispatch 30 seconds
// later finds nothing due.
TEST_F(DispatchTest, ReminderDueDaysAgoFiresAtTheFirstTestAndOnlyThen) {
    Add({.name = "daily",
         .due = LibcLocal(2024, 3, 7, 8, 0, 0),
         .frequency = FREQ_DAILY,
         .beep = true,
         .hour = 8});
    EXPECT_EQ(DispatchReminders(m_doc, m_sink), 1);
    EXPECT_EQ(LocalReading(m_doc.GetEvent(0)->m_time.GetTime()), "2024-03-13 08:00:00 CET");
    m_clock.AdvanceSeconds(30);
    EXPECT_EQ(DispatchReminders(m_doc, m_sink), 0);
    EXPECT_EQ(m_services.calls, Calls{"Beep"});
}

TEST_F(DispatchTest, ActionsRunInTheirFixedOrderEachOnlyWhenItsFlagIsSet) {
    // One row of the table: the three flags, the two strings joined for the launch, and the exact
    // calls expected in order. The text in "what" names the row when a check fails.
    struct Case {
        const char* what;
        bool beep, wav, launch;
        std::string workDir, program;
        Calls expected;
    };
    const Case cases[] = {
        {"no action fires silently", false, false, false, "/opt/", "x", {}},
        {"beep only", true, false, false, "/opt/", "x", {"Beep"}},
        {"wave only", false, true, false, "/opt/", "x", {"PlayWave /snd/r.wav"}},
        {"launch only", false, false, true, "/opt/", "tool --flag", {"StartProgram /opt/tool --flag"}},
        {"all three: beep, wave, then launch",
         true,
         true,
         true,
         "/opt/bin/",
         "tool a b",
         {"Beep", "PlayWave /snd/r.wav", "StartProgram /opt/bin/tool a b"}},
        {"directory without its slash joins as typed",
         false,
         false,
         true,
         "/opt/bin",
         "tool",
         {"StartProgram /opt/bintool"}},
        {"no directory", false, false, true, "", "xterm -e top", {"StartProgram xterm -e top"}},
    };
    for (const Case& c : cases) {
        // The rows share one recorder and one document, so the calls are cleared here, while the
        // document empties itself as each One Time reminder fires.
        m_services.calls.clear();
        // Due exactly at the clock's time, which already counts as due.
        auto e = Make({.name = "r", .due = m_now, .beep = c.beep, .wav = c.wav, .launch = c.launch});
        // Replaces the directory and program that Make fills in, which would otherwise launch
        // /opt/r.
        e->m_strWorkDir = c.workDir;
        e->m_strProgram = c.program;
        m_doc.AddEvent(std::move(e));
        EXPECT_EQ(DispatchReminders(m_doc, m_sink), 1) << c.what;
        EXPECT_EQ(m_services.calls, c.expected) << c.what;
        EXPECT_EQ(m_doc.GetEventCount(), 0) << c.what;
    }
}

// Both services report failure, yet each reminder still runs its whole sequence and is removed.
// The equal due times also show that list position decides the order: "b" goes before "a".
TEST_F(DispatchTest, FailingActionsDoNotStopTheOthersNorTheDispatch) {
    m_services.playWaveDefault = false;
    m_services.startProgramDefault = false;
    Add({.name = "a", .due = m_now, .beep = true, .wav = true, .launch = true});
    Add({.name = "b", .due = m_now, .beep = true, .wav = true, .launch = true});
    EXPECT_EQ(DispatchReminders(m_doc, m_sink), 2);
    EXPECT_EQ(m_services.calls, (Calls{"Beep", "PlayWave /snd/b.wav", "StartProgram /opt/b", "Beep",
                                       "PlayWave /snd/a.wav", "StartProgram /opt/a"}));
    EXPECT_EQ(m_doc.GetEventCount(), 0);
}

TEST_F(DispatchTest, TwoDuePopUpsShowTheLaterFirstAndTheOtherAfterAcknowledgement) {
    Add({.name = "early", .due = m_now - 60, .popUp = true, .beep = true, .wav = true});
    Add({.name = "late", .due = m_now - 60, .popUp = true, .beep = true, .wav = true});
    std::vector<std::string> seen;
    // Notes what the window shows at the moment of each call, which the plain call list can't
    // tell. It proves that a reminder is on screen before its own actions run.
    m_services.onCall = [&](const std::string& call) {
        seen.push_back(call + " showing " + remtest::Shown(m_wnd));
    };

    EXPECT_EQ(DispatchReminders(m_doc, m_sink), 2);
    EXPECT_EQ(m_doc.GetEventCount(), 0) << "the window holds copies, the list loses One Time reminders";
    EXPECT_TRUE(m_wnd.isVisible());
    // Both entries are queued by the one dispatch, but only the shown one has acted so far.
    EXPECT_EQ(m_wnd.GetQueueSize(), 2);
    EXPECT_EQ(remtest::Shown(m_wnd), "late");
    EXPECT_EQ(seen, (Calls{"Beep showing late", "PlayWave /snd/late.wav showing late"}));

    // Acknowledging brings up the next entry and runs its actions; the last acknowledgement hides
    // the window and empties the queue.
    m_wnd.OnAcknowledge();
    EXPECT_EQ(remtest::Shown(m_wnd), "early");
    EXPECT_EQ(seen, (Calls{"Beep showing late", "PlayWave /snd/late.wav showing late", "Beep showing early",
                           "PlayWave /snd/early.wav showing early"}));
    m_wnd.OnAcknowledge();
    EXPECT_FALSE(m_wnd.isVisible());
    EXPECT_EQ(m_wnd.GetQueueSize(), 0);
}

TEST_F(DispatchTest, PopUpDueWhileAnotherShowsWaitsWithItsActions) {
    Add({.name = "first", .due = m_now, .popUp = true, .beep = true});
    DispatchReminders(m_doc, m_sink);
    Add({.name = "second", .due = m_now + 60, .popUp = true, .wav = true, .launch = true});
    m_clock.AdvanceSeconds(60);
    // The count covers reminders that fired, even when their actions still wait behind the shown
    // pop-up.
    EXPECT_EQ(DispatchReminders(m_doc, m_sink), 1);
    EXPECT_EQ(m_services.calls, Calls{"Beep"}) << "nothing of the waiting one yet";
    EXPECT_EQ(remtest::Shown(m_wnd), "first");
    // The waiting copy is its own: the document's reminder is long gone.
    EXPECT_EQ(m_doc.GetEventCount(), 0);
    m_wnd.OnAcknowledge();
    EXPECT_EQ(remtest::Shown(m_wnd), "second");
    EXPECT_EQ(m_services.calls, (Calls{"Beep", "PlayWave /snd/second.wav", "StartProgram /opt/second"}));
}

TEST_F(DispatchTest, FiringDispatchWritesTheSettingsFileAtOnce) {
    Add({.name = "once", .due = m_now - 120, .beep = true});
    Add({.name = "daily",
         .due = m_now - 120,
         .frequency = FREQ_DAILY,
         .beep = true,
         .hour = 10,
         .minute = 13});
    // Not due for an hour, so it shows what the write stores for a reminder that was tested but
    // did not fire.
    Add({.name = "idle", .due = m_now + 3600, .frequency = FREQ_WEEKLY});
    ASSERT_EQ(DispatchReminders(m_doc, m_sink), 2);

    // A second document reads the file back, so the checks see what reached the disk and not what
    // is in memory. "once" has gone from it, which moves "daily" to index 0.
    CVarnoletDoc reread;
    reread.m_strCfgPath = m_doc.m_strCfgPath;
    reread.ReadSettingsFile();
    reread.m_strCfgPath.clear(); // not written back by its destructor
    ASSERT_EQ(reread.GetEventCount(), 2);
    EXPECT_EQ(reread.GetEvent(0)->m_astrMessage.front(), "daily");
    EXPECT_EQ(LocalReading(reread.GetEvent(0)->m_time.GetTime()), "2024-03-13 10:13:00 CET");
    EXPECT_EQ(reread.GetEvent(1)->m_astrMessage.front(), "idle");
    // Tested, so truncated to its minute, but not moved.
    EXPECT_EQ(LocalReading(reread.GetEvent(1)->m_time.GetTime()), "2024-03-12 11:15:00 CET");
}

TEST_F(DispatchTest, SettingsFileIsOnDiskBeforeTheFirstActionRuns) {
    // A long sound holds the thread; a crash during it must not bring the reminder back.
    Add({.name = "once", .due = m_now - 60, .wav = true});
    // Puts the reminder on disk first, so that a count of 0 later can only come from a write made
    // by the dispatch.
    ASSERT_TRUE(m_doc.WriteSettingsFile());
    // Stays at -1 if the sound never plays, which keeps that case apart from an empty file.
    int remindersOnDisk = -1;
    m_services.onCall = [&](const std::string& call) {
        if (call.rfind("PlayWave", 0) == 0) {
            CVarnoletDoc onDisk;
            onDisk.m_strCfgPath = m_doc.m_strCfgPath;
            onDisk.ReadSettingsFile();
            // This document is destroyed inside the callback, in the middle of the dispatch; with
            // its path still set it would write to the very file being checked.
            onDisk.m_strCfgPath.clear();
            remindersOnDisk = onDisk.GetEventCount();
        }
    };
    ASSERT_EQ(DispatchReminders(m_doc, m_sink), 1);
    EXPECT_EQ(remindersOnDisk, 0) << "the fired One Time reminder was still in the file while it played";
}

TEST_F(DispatchTest, DispatchThatFiresNothingLeavesTheFileAlone) {
    // Being enabled, this one is tested and cut to 10:16:00 in memory, but that change alone must
    // not cause a write either.
    Add({.name = "later", .due = m_now + 60, .beep = true});
    Add({.name = "off", .due = m_now - 60, .enabled = false, .beep = true});
    ASSERT_TRUE(m_doc.WriteSettingsFile());
    const std::string before = testsupport::ReadFile(m_doc.m_strCfgPath);
    // A change in memory only; a needless write would carry it to the disk.
    m_doc.m_strBigEventCaption = "changed in memory";
    EXPECT_EQ(DispatchReminders(m_doc, m_sink), 0);
    const std::string after = testsupport::ReadFile(m_doc.m_strCfgPath);
    EXPECT_EQ(before, after) << testsupport::FirstDifference(before, after);
    // Keeps the destructor from writing the changed caption out.
    m_doc.m_strCfgPath.clear();
}

} // namespace
