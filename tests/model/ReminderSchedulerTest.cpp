#include "ReminderScheduler.h"
#include "CVarnoletDoc.h"
#include "IClock.h"
#include "RecordingReminderSinks.h"
#include "ReminderFileStore.h"
#include "ReminderRecords.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using testsupport::LibcLocal;
using testsupport::LocalReading;
using Calls = std::vector<std::string>;

namespace {

using remtest::Make;
using remtest::Reminder;

// The store as the program has it (the settings file and the pending file in a fresh folder),
// with each call written down as well.
class RecordedFileStore final : public IReminderStore {
public:
    RecordedFileStore(CVarnoletDoc& doc, remsinks::Recorder& r) : file(doc), m_recorded(r) {}
    void SaveReminders() override {
        m_recorded.SaveReminders();
        file.SaveReminders();
    }
    void SavePending(std::span<const PendingPopups::Entry> waiting) override {
        m_recorded.SavePending(waiting);
        file.SavePending(waiting);
    }
    ReminderFileStore file;

private:
    remsinks::Store m_recorded;
};

// One run of the program's reminder story: a document, its store and the two sinks.
struct ProgramRun {
    explicit ProgramRun(const std::string& cfgPath) { doc.m_strCfgPath = cfgPath; }

    // The actions only, in order.
    Calls Actions() const {
        Calls out;
        for (const std::string& c : recorder.calls) {
            if (c == "Beep" || c.rfind("PlayWave ", 0) == 0 || c.rfind("StartProgram ", 0) == 0) {
                out.push_back(c);
            }
        }
        return out;
    }
    std::string Names() const {
        std::string out;
        for (int i = 0; i < doc.GetEventCount(); ++i) {
            out += (i ? " " : "") + doc.GetEvent(i)->m_astrMessage.front();
        }
        return out;
    }
    void Add(const Reminder& r) { doc.AddEvent(Make(r)); }

    CVarnoletDoc doc;
    remsinks::Recorder recorder;
    RecordedFileStore store{doc, recorder};
    remsinks::Popup popup{recorder};
    remsinks::Actions actions{recorder};
    ReminderScheduler scheduler{doc, store, popup, actions};
};

class ReminderSchedulerTest : public ::testing::Test {
protected:
    testsupport::TzScope m_tz{"Europe/Berlin"};
    // Tuesday 12 March 2024, 10:15:30 in Berlin.
    const std::int64_t m_now = LibcLocal(2024, 3, 12, 10, 15, 30);
    ManualClock m_clock{m_now};
    ClockScope m_clockScope{m_clock};
    testsupport::TempDir m_dir;
    std::string m_cfg = m_dir / "varnolet.cfg";
    std::unique_ptr<ProgramRun> m_run = std::make_unique<ProgramRun>(m_cfg);

    // Shortcuts into the one run most tests need.
    CVarnoletDoc& Doc() { return m_run->doc; }
    ReminderScheduler& Scheduler() { return m_run->scheduler; }
    void Add(const Reminder& r) { m_run->Add(r); }
    Calls Actions() const { return m_run->Actions(); }

    // The settings file as the next start reads it.
    std::unique_ptr<CVarnoletDoc> OnDisk() const {
        auto doc = std::make_unique<CVarnoletDoc>();
        doc->m_strCfgPath = m_cfg;
        doc->ReadSettingsFile();
        return doc;
    }
};

TEST_F(ReminderSchedulerTest, EmptyListFiresNothingAndWritesNothing) {
    EXPECT_EQ(Scheduler().Dispatch(), 0);
    EXPECT_EQ(m_run->recorder.calls, Calls{});
    EXPECT_FALSE(std::filesystem::exists(m_cfg)) << m_dir.Listing();
}

TEST_F(ReminderSchedulerTest, DueOneTimeRemindersFireFromTheLastToTheFirstAndAllGo) {
    Add({.name = "first", .due = m_now - 60, .wav = true});
    Add({.name = "second", .due = m_now - 30, .wav = true});
    Add({.name = "later", .due = m_now + 60, .wav = true});
    EXPECT_EQ(Scheduler().Dispatch(), 2);
    EXPECT_EQ(Actions(), (Calls{"PlayWave /snd/second.wav", "PlayWave /snd/first.wav"}));
    EXPECT_EQ(m_run->Names(), "later");
}

TEST_F(ReminderSchedulerTest, DisabledReminderIsNeitherTestedNorChanged) {
    // A default reminder, accepted with "Disabled" still set: its moment comes and goes.
    auto e = std::make_unique<CEvent>();
    e->m_nMonth = 3;
    e->m_nDay = 12;
    e->m_nHour = 10;
    e->m_nMinute = 20;
    e->m_bBeep = true;
    e->ComputeNext();
    Doc().AddEvent(std::move(e));
    Add({.name = "past", .due = m_now - 3 * 86400 + 17, .enabled = false, .beep = true});
    const std::int64_t accepted = Doc().GetEvent(0)->m_time.GetTime();
    for (int tick = 0; tick < 20; ++tick) { // ten minutes of dispatches
        m_clock.AdvanceSeconds(30);
        EXPECT_EQ(Scheduler().Dispatch(), 0) << "at " << LocalReading(m_clock.NowMilliseconds() / 1000);
    }
    EXPECT_EQ(m_run->recorder.calls, Calls{});
    ASSERT_EQ(Doc().GetEventCount(), 2);
    EXPECT_EQ(Doc().GetEvent(0)->m_time.GetTime(), accepted);
    // Not even truncated to its minute: an untested reminder is untouched.
    EXPECT_EQ(Doc().GetEvent(1)->m_time.GetTime(), m_now - 3 * 86400 + 17);
}

TEST_F(ReminderSchedulerTest, ReminderDueDaysAgoFiresAtTheFirstTestAndOnlyThen) {
    Add({.name = "daily",
         .due = LibcLocal(2024, 3, 7, 8, 0, 0),
         .frequency = FREQ_DAILY,
         .beep = true,
         .hour = 8});
    EXPECT_EQ(Scheduler().Dispatch(), 1);
    EXPECT_EQ(LocalReading(Doc().GetEvent(0)->m_time.GetTime()), "2024-03-13 08:00:00 CET");
    m_clock.AdvanceSeconds(30);
    EXPECT_EQ(Scheduler().Dispatch(), 0);
    EXPECT_EQ(Actions(), Calls{"Beep"});
}

// Every recurrence moved on in one dispatch from the same reading of the clock, as one by one.
TEST_F(ReminderSchedulerTest, RecurringRemindersMoveOnAsComputeNextMovesThem) {
    const Frequency frequencies[] = {FREQ_DAILY, FREQ_WEEKLY, FREQ_MONTHLY, FREQ_YEARLY};
    for (Frequency f : frequencies) {
        auto e = Make({.name = "r" + std::to_string(FrequencyWord(f)),
                       .due = m_now - 600,
                       .frequency = f,
                       .hour = 10,
                       .minute = 5});
        e->m_nDay = 31;
        e->m_nMonth = 3;
        Doc().AddEvent(std::move(e));
    }
    EXPECT_EQ(Scheduler().Dispatch(), 4);
    for (int i = 0; i < Doc().GetEventCount(); ++i) {
        const CEvent& moved = *Doc().GetEvent(i);
        auto alone = moved.Clone();
        alone->ComputeNext();
        EXPECT_EQ(LocalReading(moved.m_time.GetTime()), LocalReading(alone->m_time.GetTime()))
            << moved.m_astrMessage.front();
        EXPECT_GT(moved.m_time.GetTime(), m_now) << moved.m_astrMessage.front();
    }
}

TEST_F(ReminderSchedulerTest, ActionsRunInTheirFixedOrderEachOnlyWhenItsFlagIsSet) {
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
        m_run->recorder.calls.clear();
        auto e = Make({.name = "r", .due = m_now, .beep = c.beep, .wav = c.wav, .launch = c.launch});
        e->m_strWorkDir = c.workDir;
        e->m_strProgram = c.program;
        Doc().AddEvent(std::move(e));
        EXPECT_EQ(Scheduler().Dispatch(), 1) << c.what;
        EXPECT_EQ(Actions(), c.expected) << c.what;
        EXPECT_EQ(Doc().GetEventCount(), 0) << c.what;
    }
}

// The wave plays without holding anyone up; whatever comes after it (its program, the next
// reminder's actions) waits for its end, and a pop-up still shows at once.
TEST_F(ReminderSchedulerTest, ActionsAfterAWaveWaitForItsEnd) {
    m_run->actions.holdWaves = true;
    Add({.name = "shown", .due = m_now, .popUp = true, .beep = true, .launch = true});
    Add({.name = "second", .due = m_now, .beep = true, .wav = true, .launch = true});
    Add({.name = "first", .due = m_now, .wav = true, .launch = true});
    EXPECT_EQ(Scheduler().Dispatch(), 3);
    EXPECT_EQ(Actions(), Calls{"PlayWave /snd/first.wav"});
    EXPECT_EQ(m_run->popup.shown, "shown") << "the message does not wait for a sound";
    EXPECT_TRUE(Scheduler().ActionsPending());

    ASSERT_TRUE(m_run->actions.EndWave());
    EXPECT_EQ(Actions(), (Calls{"PlayWave /snd/first.wav", "StartProgram /opt/first", "Beep",
                                "PlayWave /snd/second.wav"}));
    // A dispatch meanwhile queues behind as well.
    Add({.name = "third", .due = m_now + 60, .beep = true});
    m_clock.AdvanceSeconds(60);
    EXPECT_EQ(Scheduler().Dispatch(), 1);
    EXPECT_EQ(Actions().size(), 4U);

    ASSERT_TRUE(m_run->actions.EndWave());
    EXPECT_EQ(Actions(),
              (Calls{"PlayWave /snd/first.wav", "StartProgram /opt/first", "Beep", "PlayWave /snd/second.wav",
                     "StartProgram /opt/second", "Beep", "StartProgram /opt/shown", "Beep"}));
    EXPECT_FALSE(Scheduler().ActionsPending());
    EXPECT_FALSE(m_run->actions.EndWave());
}

TEST_F(ReminderSchedulerTest, TwoDuePopUpsShowTheLaterFirstAndTheOtherAfterAcknowledgement) {
    Add({.name = "early", .due = m_now - 60, .popUp = true, .beep = true, .wav = true});
    Add({.name = "late", .due = m_now - 60, .popUp = true, .beep = true, .wav = true});
    Calls seen;
    m_run->recorder.onCall = [&](const std::string& call) {
        if (call == "Beep" || call.rfind("PlayWave", 0) == 0) {
            seen.push_back(call + " showing " + m_run->popup.shown);
        }
    };

    EXPECT_EQ(Scheduler().Dispatch(), 2);
    EXPECT_EQ(Doc().GetEventCount(), 0) << "the queue holds copies, the list loses One Time reminders";
    EXPECT_EQ(Scheduler().GetQueueSize(), 2);
    EXPECT_EQ(m_run->popup.shown, "late");
    EXPECT_EQ(seen, (Calls{"Beep showing late", "PlayWave /snd/late.wav showing late"}));

    Scheduler().Acknowledge();
    EXPECT_EQ(m_run->popup.shown, "early");
    EXPECT_EQ(seen, (Calls{"Beep showing late", "PlayWave /snd/late.wav showing late", "Beep showing early",
                           "PlayWave /snd/early.wav showing early"}));
    Scheduler().Acknowledge();
    EXPECT_EQ(m_run->popup.shown, "");
    EXPECT_EQ(Scheduler().GetQueueSize(), 0);
    EXPECT_EQ(Scheduler().GetCurrent(), 0);
    EXPECT_EQ(m_run->recorder.Only("Hide"), Calls{"Hide"});
    Scheduler().Acknowledge(); // nothing shown: nothing happens
    EXPECT_EQ(m_run->recorder.Only("Hide"), Calls{"Hide"});
}

// Snooze is an acknowledgement that leaves a One Time copy behind: the queue goes on, and the
// copy, saved at once, fires with its actions and says when it was snoozed.
TEST_F(ReminderSchedulerTest, SnoozeAcknowledgesAndItsCopyFiresLaterLikeAnyReminder) {
    std::string problem;
    m_run->store.file.LoadPending(problem);
    EXPECT_FALSE(Scheduler().Snooze(10)) << "nothing shown, nothing to snooze";
    EXPECT_EQ(Doc().GetEventCount(), 0);

    Add({.name = "early", .due = m_now - 60, .popUp = true});
    Add({.name = "tea",
         .due = m_now - 60,
         .frequency = FREQ_DAILY,
         .popUp = true,
         .beep = true,
         .wav = true,
         .hour = 10,
         .minute = 14});
    ASSERT_EQ(Scheduler().Dispatch(), 2);
    ASSERT_EQ(m_run->popup.shown, "tea");
    const Calls before = Actions();

    ASSERT_TRUE(Scheduler().Snooze(10));
    EXPECT_EQ(m_run->popup.shown, "early") << "the queue went on as with Acknowledge";
    ASSERT_EQ(Doc().GetEventCount(), 2) << "the daily one, moved on, and the copy";
    const CEvent& copy = *Doc().GetEvent(1);
    EXPECT_EQ(copy.m_nFrequency, FREQ_ONETIME);
    EXPECT_EQ(copy.m_time.GetTime(), LibcLocal(2024, 3, 12, 10, 25, 0));
    EXPECT_EQ(OnDisk()->GetEventCount(), 2) << "saved at once";
    EXPECT_EQ(OnDisk()->GetEvent(1)->m_time, copy.m_time);
    EXPECT_EQ(m_run->recorder.calls.back().rfind("SavePending", 0), 0U)
        << "the settings file first, then the queue without the snoozed pop-up";

    Scheduler().Acknowledge();
    m_clock.AdvanceSeconds(9 * 60);
    EXPECT_EQ(Scheduler().Dispatch(), 0) << "10:24:30: not yet";
    m_clock.AdvanceSeconds(30);
    ASSERT_EQ(Scheduler().Dispatch(), 1);
    EXPECT_EQ(m_run->recorder.Only("Show").back(), "Show tea [Snoozed at 10:15]");
    Calls want = before;
    want.insert(want.end(), {"Beep", "PlayWave /snd/tea.wav"});
    EXPECT_EQ(Actions(), want) << "its actions ran again, as the reminder's own";
    EXPECT_EQ(Doc().GetEventCount(), 1) << "a One Time reminder: gone once fired";
}

TEST_F(ReminderSchedulerTest, PopUpDueWhileAnotherShowsWaitsWithItsActions) {
    Add({.name = "first", .due = m_now, .popUp = true, .beep = true});
    Scheduler().Dispatch();
    Add({.name = "second", .due = m_now + 60, .popUp = true, .wav = true, .launch = true});
    m_clock.AdvanceSeconds(60);
    EXPECT_EQ(Scheduler().Dispatch(), 1);
    EXPECT_EQ(Actions(), Calls{"Beep"}) << "nothing of the waiting one yet";
    EXPECT_EQ(m_run->popup.shown, "first");
    EXPECT_EQ(Doc().GetEventCount(), 0) << "the waiting copy is its own";
    Scheduler().Acknowledge();
    EXPECT_EQ(m_run->popup.shown, "second");
    EXPECT_EQ(Actions(), (Calls{"Beep", "PlayWave /snd/second.wav", "StartProgram /opt/second"}));
}

TEST_F(ReminderSchedulerTest, FiringDispatchWritesTheSettingsFileAtOnce) {
    Add({.name = "once", .due = m_now - 120, .beep = true});
    Add({.name = "daily",
         .due = m_now - 120,
         .frequency = FREQ_DAILY,
         .beep = true,
         .hour = 10,
         .minute = 13});
    Add({.name = "idle", .due = m_now + 3600, .frequency = FREQ_WEEKLY});
    ASSERT_EQ(Scheduler().Dispatch(), 2);

    const auto reread = OnDisk();
    ASSERT_EQ(reread->GetEventCount(), 2);
    EXPECT_EQ(reread->GetEvent(0)->m_astrMessage.front(), "daily");
    EXPECT_EQ(LocalReading(reread->GetEvent(0)->m_time.GetTime()), "2024-03-13 10:13:00 CET");
    EXPECT_EQ(reread->GetEvent(1)->m_astrMessage.front(), "idle");
    // Tested, so truncated to its minute, but not moved.
    EXPECT_EQ(LocalReading(reread->GetEvent(1)->m_time.GetTime()), "2024-03-12 11:15:00 CET");
}

TEST_F(ReminderSchedulerTest, SettingsFileIsOnDiskBeforeTheFirstActionRuns) {
    // A crash during a long sound must not bring the reminder back.
    Add({.name = "once", .due = m_now - 60, .wav = true});
    ASSERT_TRUE(Doc().WriteSettingsFile());
    int remindersOnDisk = -1;
    m_run->recorder.onCall = [&](const std::string& call) {
        if (call.rfind("PlayWave", 0) == 0) {
            remindersOnDisk = OnDisk()->GetEventCount();
        }
    };
    ASSERT_EQ(Scheduler().Dispatch(), 1);
    EXPECT_EQ(remindersOnDisk, 0) << "the fired One Time reminder was still in the file while it played";
}

TEST_F(ReminderSchedulerTest, DispatchThatFiresNothingLeavesTheFileAlone) {
    Add({.name = "later", .due = m_now + 60, .beep = true});
    Add({.name = "off", .due = m_now - 60, .enabled = false, .beep = true});
    ASSERT_TRUE(Doc().WriteSettingsFile());
    const std::string before = testsupport::ReadFile(m_cfg);
    // A change in memory only; a needless write would carry it to the disk.
    Doc().m_strBigEventCaption = "changed in memory";
    EXPECT_EQ(Scheduler().Dispatch(), 0);
    const std::string after = testsupport::ReadFile(m_cfg);
    EXPECT_EQ(before, after) << testsupport::FirstDifference(before, after);
}

// Many pop-ups due at once: one write of each file for the dispatch, one of the pending file for
// each acknowledgement, each before the actions it guards.
TEST_F(ReminderSchedulerTest, FilesAreWrittenOncePerDispatchAndOncePerAcknowledgement) {
    constexpr int kPopups = 1000;
    for (int i = 0; i < kPopups; ++i) {
        Add({.name = "p" + std::to_string(i), .due = m_now - 60, .popUp = true, .beep = true});
    }
    Add({.name = "plain", .due = m_now - 60, .beep = true});
    EXPECT_EQ(Scheduler().Dispatch(), kPopups + 1);
    const Calls& calls = m_run->recorder.calls;
    ASSERT_GE(calls.size(), 4U);
    EXPECT_EQ(calls[0], "SaveReminders");
    EXPECT_EQ(calls[1], "Show p999 [Due 10:14, Tue Mar 12]") << "fired 90 s after its minute: late";
    EXPECT_EQ(calls[2].substr(0, 22), "SavePending p999|p998*") << "the shown one's actions are done";
    EXPECT_EQ(calls[3], "Beep") << "the plain one's";
    EXPECT_EQ(calls[4], "Beep") << "the shown one's";
    EXPECT_EQ(m_run->recorder.Only("SaveReminders").size(), 1U);
    EXPECT_EQ(m_run->recorder.Only("SavePending").size(), 1U);

    m_run->recorder.calls.clear();
    Scheduler().Acknowledge();
    EXPECT_EQ(m_run->recorder.Only("SavePending").size(), 1U);
    EXPECT_EQ(m_run->recorder.calls.front(), "Show p998 [Due 10:14, Tue Mar 12]");
    EXPECT_EQ(m_run->recorder.calls.back(), "Beep");
    EXPECT_EQ(m_run->recorder.Only("SaveReminders").size(), 0U);
}

// The story of the issue: two pop-ups fire together, the program ends before the user
// acknowledges; the next start shows the first again without its actions, and the one waiting
// behind it rings, plays and launches when its turn comes.
TEST_F(ReminderSchedulerTest, WaitingPopUpKeepsItsActionsAcrossARestart) {
    std::string problem;
    EXPECT_TRUE(m_run->store.file.LoadPending(problem).empty());
    EXPECT_EQ(problem, "");
    Add({.name = "waits", .due = m_now - 60, .popUp = true, .wav = true, .launch = true});
    Add({.name = "shown", .due = m_now - 60, .popUp = true, .beep = true});
    ASSERT_EQ(Scheduler().Dispatch(), 2);
    EXPECT_EQ(Actions(), Calls{"Beep"});
    m_run.reset(); // SIGTERM

    m_run = std::make_unique<ProgramRun>(m_cfg);
    Doc().ReadSettingsFile();
    EXPECT_EQ(Doc().GetEventCount(), 0) << "both left the settings file";
    PendingPopups::Entries waiting = m_run->store.file.LoadPending(problem);
    EXPECT_EQ(problem, "");
    ASSERT_EQ(waiting.size(), 2U);
    Scheduler().Restore(std::move(waiting));
    EXPECT_EQ(m_run->popup.shown, "shown");
    EXPECT_EQ(Actions(), Calls{}) << "its bell rang in the last run";
    Scheduler().Acknowledge();
    EXPECT_EQ(m_run->popup.shown, "waits");
    EXPECT_EQ(Actions(), (Calls{"PlayWave /snd/waits.wav", "StartProgram /opt/waits"}));
    Scheduler().Acknowledge();
    EXPECT_FALSE(std::filesystem::exists(m_dir / "varnolet.pending")) << m_dir.Listing();
}

// A Daily 09:00 pop-up last moved on to Sunday 09:00 fires on Tuesday at 10:15: its line says
// when it was due and that three occurrences went by; one fired in its own minute has none. The
// line comes back with the pop-up at the next start, and the one that was on time says when it
// was due once it comes back later.
TEST_F(ReminderSchedulerTest, ALatePopUpSaysWhenItWasDueAlsoAfterARestart) {
    std::string problem;
    m_run->store.file.LoadPending(problem);
    Add({.name = "pills",
         .due = LibcLocal(2024, 3, 10, 9, 0, 0),
         .frequency = FREQ_DAILY,
         .popUp = true,
         .hour = 9});
    Add({.name = "tea", .due = LibcLocal(2024, 3, 12, 10, 15, 0), .popUp = true});
    ASSERT_EQ(Scheduler().Dispatch(), 2);
    EXPECT_EQ(m_run->recorder.Only("Show"), Calls{"Show tea"}) << "fired 30 s into its minute: on time";
    Scheduler().Acknowledge();
    EXPECT_EQ(m_run->recorder.Only("Show").back(), "Show pills [Due 09:00, Sun Mar 10 (3 missed)]");
    EXPECT_EQ(Doc().GetEvent(0)->m_time.GetTime(), LibcLocal(2024, 3, 13, 9, 0, 0)) << "moved on as ever";
    m_run.reset(); // SIGTERM

    m_clock.AdvanceSeconds(2 * 3600);
    m_run = std::make_unique<ProgramRun>(m_cfg);
    Scheduler().Restore(m_run->store.file.LoadPending(problem));
    EXPECT_EQ(problem, "");
    EXPECT_EQ(m_run->recorder.Only("Show"), Calls{"Show pills [Due 09:00, Sun Mar 10 (3 missed)]"});

    // An on-time pop-up left unacknowledged, back two hours later.
    Scheduler().Acknowledge();
    Add({.name = "walk", .due = m_now + 2 * 3600, .popUp = true});
    ASSERT_EQ(Scheduler().Dispatch(), 1);
    EXPECT_EQ(m_run->popup.shownLate, "");
    m_run.reset();
    m_clock.AdvanceSeconds(2 * 3600);
    m_run = std::make_unique<ProgramRun>(m_cfg);
    Scheduler().Restore(m_run->store.file.LoadPending(problem));
    EXPECT_EQ(m_run->popup.shown, "walk");
    EXPECT_EQ(m_run->popup.shownLate, "Due 12:15, Tue Mar 12");
}

TEST_F(ReminderSchedulerTest, ShutdownStopsThePlayingWaveAndDropsWhatWaitsBehindIt) {
    m_run->actions.holdWaves = true;
    Add({.name = "next", .due = m_now, .beep = true});
    Add({.name = "long", .due = m_now, .wav = true, .launch = true});
    ASSERT_EQ(Scheduler().Dispatch(), 2);
    ASSERT_TRUE(m_run->actions.Playing());
    Scheduler().Shutdown();
    EXPECT_EQ(m_run->recorder.calls, (Calls{"SaveReminders", "PlayWave /snd/long.wav", "StopWave"}));
    EXPECT_FALSE(m_run->actions.Playing());
    Add({.name = "after", .due = m_now, .beep = true});
    EXPECT_EQ(Scheduler().Dispatch(), 0) << "nothing fires once shut down";
    EXPECT_EQ(Doc().GetEventCount(), 1);
}

// A pop-up shown while another reminder's wave played has had none of its actions yet: a
// shutdown then keeps them for the next start.
TEST_F(ReminderSchedulerTest, ShownPopUpWhoseActionsWaitedBehindAWaveKeepsThemAtShutdown) {
    std::string problem;
    m_run->store.file.LoadPending(problem);
    m_run->actions.holdWaves = true;
    Add({.name = "popup", .due = m_now, .popUp = true, .beep = true});
    Add({.name = "sound", .due = m_now, .wav = true});
    ASSERT_EQ(Scheduler().Dispatch(), 2);
    EXPECT_EQ(m_run->popup.shown, "popup");
    EXPECT_EQ(m_run->recorder.Only("SavePending"), Calls{"SavePending popup"});
    Scheduler().Shutdown();
    EXPECT_EQ(m_run->recorder.Only("SavePending"), (Calls{"SavePending popup", "SavePending popup*"}));
    EXPECT_EQ(Actions(), Calls{"PlayWave /snd/sound.wav"});

    m_run = std::make_unique<ProgramRun>(m_cfg);
    Scheduler().Restore(m_run->store.file.LoadPending(problem));
    EXPECT_EQ(m_run->popup.shown, "popup");
    EXPECT_EQ(Actions(), Calls{"Beep"});
}

// Once any of its actions has begun, a shown pop-up's are done: a restart never repeats them.
TEST_F(ReminderSchedulerTest, ShownPopUpWhoseActionsBeganIsNotRepeatedAfterShutdown) {
    m_run->actions.holdWaves = true;
    Add({.name = "popup", .due = m_now, .popUp = true, .wav = true, .launch = true});
    ASSERT_EQ(Scheduler().Dispatch(), 1);
    ASSERT_TRUE(m_run->actions.Playing());
    Scheduler().Shutdown();
    EXPECT_EQ(m_run->recorder.Only("SavePending"), Calls{"SavePending popup"});
    EXPECT_EQ(Actions(), Calls{"PlayWave /snd/popup.wav"}) << "its program is not started after the stop";
}

} // namespace

// The beat sees the clock set back. After firing with the clock ten years ahead, a daily 15:17
// is due at today's 15:17 again, saved at once, and fires there once; after a step back of ten
// minutes (less than its period) it stays at tomorrow's, so the 15:17 that fired does not fire
// again.
TEST_F(ReminderSchedulerTest, ClockSetBackBringsRunAheadRemindersBackAndFiresNothingTwice) {
    const std::int64_t today = LibcLocal(2024, 3, 12, 15, 17, 0);
    const std::int64_t aheadByTenYears = LibcLocal(2034, 3, 12, 15, 17, 0);
    Add({.name = "daily",
         .due = aheadByTenYears,
         .frequency = FREQ_DAILY,
         .beep = true,
         .hour = 15,
         .minute = 17});
    m_clock.SetSeconds(aheadByTenYears + 20);
    EXPECT_FALSE(Scheduler().WatchClock(CTimeValue::GetCurrentTime()));
    EXPECT_EQ(Scheduler().Dispatch(), 1);
    EXPECT_EQ(LocalReading(Doc().GetEvent(0)->m_time.GetTime()), "2034-03-13 15:17:00 CET");

    m_clock.SetSeconds(today - 600);
    m_run->recorder.calls.clear();
    EXPECT_TRUE(Scheduler().WatchClock(CTimeValue::GetCurrentTime()));
    EXPECT_EQ(m_run->recorder.calls, Calls{"SaveReminders"});
    EXPECT_EQ(LocalReading(OnDisk()->GetEvent(0)->m_time.GetTime()), "2024-03-12 15:17:00 CET");
    for (int tick = 0; tick < 60; ++tick) { // half an hour of beats, forward
        m_clock.AdvanceSeconds(30);
        EXPECT_FALSE(Scheduler().WatchClock(CTimeValue::GetCurrentTime()));
        Scheduler().Dispatch();
    }
    EXPECT_EQ(Actions(), Calls{"Beep"}) << "today's 15:17 fired once";
    EXPECT_EQ(LocalReading(Doc().GetEvent(0)->m_time.GetTime()), "2024-03-13 15:17:00 CET");

    m_clock.SetSeconds(today + 20 - 600);
    m_run->recorder.calls.clear();
    EXPECT_FALSE(Scheduler().WatchClock(CTimeValue::GetCurrentTime())) << "ten minutes back moves nothing";
    for (int tick = 0; tick < 40; ++tick) {
        m_clock.AdvanceSeconds(30);
        Scheduler().Dispatch();
    }
    EXPECT_EQ(m_run->recorder.calls, Calls{}) << "the 15:17 that fired did not fire again";
}
