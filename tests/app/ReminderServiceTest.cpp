// The reminders as the program wires them: the real scheduler, pop-up window, actions and store
// under a settable clock and a recording services double, driven by the heartbeat.
#include "ReminderService.h"

#include "CEvent.h"
#include "CReminderWnd.h"
#include "DocumentFixture.h"
#include "PendingPopups.h"
#include "ReminderRecords.h"
#include "ReminderScheduler.h"

#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

class Reminders : public DocumentFixture {
protected:
    void SetUp() override {
        DocumentFixture::SetUp();
        StartService();
    }
    void TearDown() override { service.reset(); }

    // A new service over the same document, as the next start of the program makes it.
    void StartService() {
        service.reset();
        service = std::make_unique<ReminderService>(doc, *profile);
        std::string problem;
        service->RestorePendingPopups(problem);
        ASSERT_EQ(problem, "");
    }

    // A One Time reminder that beeps, due at the current minute.
    void AddDueReminder(bool popUp, const char* message = "due") {
        doc.AddEvent(remtest::Make(
            {.name = message, .due = clock.NowMilliseconds() / 1000, .popUp = popUp, .beep = true}));
    }
    int Beeps() const {
        return static_cast<int>(std::count(services.calls.begin(), services.calls.end(), "Beep"));
    }
    void Beats(int n) {
        for (int i = 0; i < n; ++i) {
            service->OnBeat();
        }
    }
    CReminderWnd& Popup() const { return service->PopupWindow(); }
    std::string ShownMessage() const {
        const CEvent* shown = Popup().GetCurrentEntry();
        return shown != nullptr && !shown->m_astrMessage.empty() ? shown->m_astrMessage.front() : "(none)";
    }

    std::unique_ptr<ReminderService> service;
};

// Each beat is told on once, after the reminders have had it: on the 30th the due reminder has
// fired by the time whoever paints hears of the beat, and not one beat earlier. The count of beats
// wraps with each dispatch.
TEST_F(Reminders, EveryThirtiethBeatDispatchesBeforeTheBeatIsToldOn) {
    std::vector<int> beepsWhenTold;
    service->SetBeatListener([&] { beepsWhenTold.push_back(Beeps()); });
    for (int cycle = 1; cycle <= 3; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        AddDueReminder(false);
        beepsWhenTold.clear();
        Beats(13);
        EXPECT_EQ(service->ReminderTicks(), 13);
        Beats(16);
        EXPECT_EQ(Beeps(), cycle - 1) << "fired before the 30th beat";
        EXPECT_EQ(doc.GetEventCount(), 1);
        Beats(1);
        EXPECT_EQ(service->ReminderTicks(), 0) << "the 30th beat starts a new cycle";
        ASSERT_EQ(beepsWhenTold.size(), 30u) << "not told of each beat once";
        EXPECT_EQ(beepsWhenTold[28], cycle - 1);
        EXPECT_EQ(beepsWhenTold[29], cycle) << "told of the 30th beat before the dispatch";
        EXPECT_EQ(doc.GetEventCount(), 0) << "the One Time reminder stayed";
        clock.AdvanceSeconds(30);
    }
}

// A pop-up reminder goes to the one pop-up window, which shows it and runs its actions; the
// window's Acknowledge is the scheduler's.
TEST_F(Reminders, PopUpReminderGoesToThePopUpWindowAndItsAcknowledgeToTheScheduler) {
    AddDueReminder(true);
    Beats(30);
    EXPECT_EQ(service->Scheduler().GetQueueSize(), 1);
    EXPECT_TRUE(Popup().isVisible());
    EXPECT_EQ(ShownMessage(), "due");
    EXPECT_EQ(Beeps(), 1) << "the presented reminder's actions did not run";
    Popup().OnAcknowledge();
    EXPECT_FALSE(Popup().isVisible());
    EXPECT_EQ(service->Scheduler().GetQueueSize(), 0) << "the acknowledgement did not reach the scheduler";
}

// The pop-ups still waiting are kept in the pending file beside the settings file: the next start
// shows them again, without running their actions a second time, and one acknowledged is gone
// for good.
TEST_F(Reminders, WaitingPopUpsComeBackAtTheNextStart) {
    AddDueReminder(true, "first");
    AddDueReminder(true, "second");
    ASSERT_EQ(service->DispatchReminders(), 2);
    ASSERT_EQ(service->Scheduler().GetQueueSize(), 2);
    const std::string shownFirst = ShownMessage();
    ASSERT_EQ(Beeps(), 1);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(PendingPopups::PathBeside(doc.m_strCfgPath))));

    StartService();
    EXPECT_EQ(service->Scheduler().GetQueueSize(), 2);
    EXPECT_TRUE(Popup().isVisible());
    EXPECT_EQ(ShownMessage(), shownFirst);
    EXPECT_EQ(Beeps(), 1) << "the shown reminder's actions ran again";

    Popup().OnAcknowledge();
    EXPECT_EQ(Beeps(), 2) << "the one waiting behind did not run its actions when shown";
    StartService();
    EXPECT_EQ(service->Scheduler().GetQueueSize(), 1);
    EXPECT_NE(ShownMessage(), shownFirst) << "an acknowledged pop-up came back";
    EXPECT_EQ(Beeps(), 2);
}

// The shown pop-up is put off by the snooze time the profile gives, 10 minutes when it gives none
// that can be used: a One Time copy due at the start of that minute, and the pop-up goes.
TEST_F(Reminders, SnoozePutsTheShownPopUpOffByTheProfilesMinutes) {
    struct Case {
        const char* setting; // nullptr: none
        int minutes;
    };
    for (const Case& c : {Case{nullptr, 10}, Case{" 25 ", 25}, Case{"a while", 10}, Case{"0", 10}}) {
        SCOPED_TRACE(c.setting != nullptr ? c.setting : "no setting");
        if (c.setting != nullptr) {
            profile->WriteProfileString(QStringLiteral("Reminder"), QStringLiteral("SnoozeMinutes"),
                                        QString::fromLatin1(c.setting));
        }
        ASSERT_EQ(service->SnoozeMinutes(), c.minutes);
        AddDueReminder(true);
        clock.AdvanceSeconds(20); // 20 seconds into the minute: the copy is due on a whole minute
        ASSERT_EQ(service->DispatchReminders(), 1);
        ASSERT_TRUE(Popup().isVisible());
        const CTimeValue now = CTimeValue::GetCurrentTime();

        EXPECT_TRUE(service->SnoozeShownPopup(service->SnoozeMinutes()));
        EXPECT_FALSE(Popup().isVisible());
        EXPECT_EQ(service->Scheduler().GetQueueSize(), 0);
        ASSERT_EQ(doc.GetEventCount(), 1);
        const CEvent& copy = *doc.m_events.front();
        EXPECT_EQ(copy.m_time.GetTime(), now.GetTime() - 20 + 60 * c.minutes);
        EXPECT_EQ(copy.m_astrMessage, std::vector<std::string>{"due"});
        EXPECT_FALSE(service->SnoozeShownPopup(c.minutes)) << "snoozed with nothing shown";
        doc.m_events.clear();
        clock.AdvanceSeconds(40);
    }
}

// Started 200 ms before a second turns, the first beat comes on that boundary.
TEST_F(Reminders, BeatStartsOnTheSecondBoundary) {
    clock.SetMilliseconds(clock.NowMilliseconds() + 800);
    int beats = 0;
    service->SetBeatListener([&beats] { ++beats; });
    service->Start();
    EXPECT_TRUE(QTest::qWaitFor([&beats] { return beats == 1; }, 1000)) << "no beat within a second";
    EXPECT_EQ(service->ReminderTicks(), 1);
}

} // namespace
