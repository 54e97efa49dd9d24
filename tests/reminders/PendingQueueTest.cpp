#include "CProfile.h"
#include "CVarnoletDoc.h"
#include "IClock.h"
#include "IServices.h"
#include "RecordingReminderSinks.h"
#include "RecordingServices.h"
#include "ReminderActions.h"
#include "ReminderScheduler.h"
#include "ReminderTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QPushButton>

#include <memory>
#include <string>
#include <vector>

using remtest::Make;
using remtest::Shown;
using Calls = std::vector<std::string>;
using Messages = std::vector<std::vector<std::string>>;

namespace {

// Entries as the first version of the pending file gives them back: messages, no actions.
PendingPopups::Entries FromLastRun(const Messages& messages) {
    PendingPopups::Entries entries;
    for (const auto& lines : messages) {
        PendingPopups::Entry entry{std::make_unique<CEvent>(), false, {}};
        entry.reminder->m_bPopUp = true;
        entry.reminder->m_astrMessage = lines;
        entries.push_back(std::move(entry));
    }
    return entries;
}

// The pop-up as the view makes it: the scheduler with the real window and the real actions
// against recorded services, and the pending saves written down in order.
class PendingQueueTest : public ::testing::Test {
protected:
    ManualClock m_clock{1'710'000'000};
    ClockScope m_clockScope{m_clock};
    RecordingServices m_services;
    ServicesScope m_servicesScope{m_services};
    testsupport::TempDir m_dir;
    CProfile m_profile{QString::fromStdString(m_dir / "varnolet.ini")};
    CVarnoletDoc m_doc;
    remsinks::Recorder m_recorder;
    remsinks::Store m_store{m_recorder};
    ReminderActions m_actions;
    CReminderWnd m_wnd{m_profile};
    std::unique_ptr<ReminderScheduler> m_scheduler =
        std::make_unique<ReminderScheduler>(m_doc, m_store, m_wnd, m_actions);

    PendingQueueTest() {
        m_doc.m_strCfgPath = m_dir / "varnolet.cfg";
        m_wnd.CreatePopup();
        m_wnd.SetAcknowledgeCallback([this] { m_scheduler->Acknowledge(); });
    }
    // A pop-up reminder with every action on fires.
    void Fire(const std::string& name) {
        m_doc.AddEvent(Make({.name = name,
                             .due = m_clock.NowMilliseconds() / 1000,
                             .popUp = true,
                             .beep = true,
                             .wav = true,
                             .launch = true}));
        ASSERT_EQ(m_scheduler->Dispatch(), 1);
    }
    std::vector<std::string> CurrentLines() const {
        const CEvent* e = m_wnd.GetCurrentEntry();
        return e != nullptr ? e->m_astrMessage : std::vector<std::string>{};
    }
};

// Messages brought back from the last run are shown at once with their lines, one after the
// other, and none of them beeps, plays or launches again.
TEST_F(PendingQueueTest, RequeuedMessagesShowTheirLinesAndRunNoAction) {
    m_scheduler->Restore(FromLastRun({{"Dentist", "at 3 pm"}, {"caf\xE9 \x80 5"}, {}}));
    EXPECT_TRUE(m_wnd.isVisible());
    EXPECT_EQ(m_scheduler->GetQueueSize(), 3);
    EXPECT_EQ(CurrentLines(), (std::vector<std::string>{"Dentist", "at 3 pm"}));
    m_wnd.OnAcknowledge();
    EXPECT_EQ(CurrentLines(), (std::vector<std::string>{"caf\xE9 \x80 5"}));
    m_wnd.GetAcknowledgeButton()->click();
    EXPECT_EQ(m_scheduler->GetQueueSize(), 3);
    EXPECT_EQ(m_scheduler->GetCurrent(), 2);
    EXPECT_EQ(CurrentLines(), std::vector<std::string>{});
    m_wnd.OnAcknowledge();
    EXPECT_FALSE(m_wnd.isVisible());
    EXPECT_EQ(m_services.calls, Calls{});

    // The recording is live: a reminder that fires now does its actions.
    Fire("fresh");
    EXPECT_EQ(m_services.calls, (Calls{"Beep", "PlayWave /snd/fresh.wav", "StartProgram /opt/fresh"}));
}

TEST_F(PendingQueueTest, RequeuedBehindAShownReminderWaitsAndStaysSilent) {
    Fire("now");
    m_services.calls.clear();
    m_scheduler->Restore(FromLastRun({{"from before"}}));
    EXPECT_EQ(Shown(m_wnd), "now") << "the shown reminder stays";
    m_wnd.OnAcknowledge();
    EXPECT_EQ(Shown(m_wnd), "from before");
    EXPECT_EQ(m_services.calls, Calls{});
}

// Every change saves what still waits (the shown entry and those behind it), and the save comes
// before the entry's actions, so that a crash inside one loses nothing and repeats nothing.
TEST_F(PendingQueueTest, EveryChangeSavesWhatWaitsBeforeAnyActionRuns) {
    Calls atActions;
    m_services.onCall = [this, &atActions](const std::string& call) {
        if (call == "Beep") {
            const Calls saves = m_recorder.Only("SavePending");
            atActions.push_back(saves.empty() ? "(no save)" : saves.back());
        }
    };
    Fire("A");
    Fire("B");
    m_wnd.OnAcknowledge();
    Fire("C");
    m_wnd.OnAcknowledge();
    m_wnd.OnAcknowledge();
    EXPECT_EQ(m_recorder.Only("SavePending"),
              (Calls{"SavePending A", "SavePending A|B*", "SavePending B", "SavePending B|C*",
                     "SavePending C", "SavePending (none)"}));
    EXPECT_EQ(atActions, (Calls{"SavePending A", "SavePending B", "SavePending C"}));
}

TEST_F(PendingQueueTest, RequeueSavesOnceAndNothingRequeuesNothing) {
    m_scheduler->Restore({});
    EXPECT_FALSE(m_wnd.isVisible());
    EXPECT_EQ(m_recorder.calls, Calls{});
    m_scheduler->Restore(FromLastRun({{"one"}, {"two"}}));
    EXPECT_EQ(m_recorder.Only("SavePending"), Calls{"SavePending one|two"});
}

// Ending the program is no acknowledgement: what waits is not saved away.
TEST_F(PendingQueueTest, EndingTheProgramLeavesTheLastSaveStanding) {
    Fire("A");
    Fire("B");
    m_scheduler.reset();
    EXPECT_EQ(m_recorder.Only("SavePending"), (Calls{"SavePending A", "SavePending A|B*"}));
    EXPECT_TRUE(m_wnd.isVisible()) << "the window goes with the view, after the scheduler";
}

TEST_F(PendingQueueTest, FailingActionsDoNotStopTheOthersNorTheDispatch) {
    m_services.playWaveDefault = false;
    m_services.startProgramDefault = false;
    for (const char* name : {"a", "b"}) {
        m_doc.AddEvent(Make({.name = name,
                             .due = m_clock.NowMilliseconds() / 1000,
                             .beep = true,
                             .wav = true,
                             .launch = true}));
    }
    EXPECT_EQ(m_scheduler->Dispatch(), 2);
    EXPECT_EQ(m_services.calls, (Calls{"Beep", "PlayWave /snd/b.wav", "StartProgram /opt/b", "Beep",
                                       "PlayWave /snd/a.wav", "StartProgram /opt/a"}));
    EXPECT_EQ(m_doc.GetEventCount(), 0);
    EXPECT_FALSE(m_scheduler->ActionsPending());
}

} // namespace
