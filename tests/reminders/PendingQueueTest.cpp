#include "CProfile.h"
#include "RecordingServices.h"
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
using Messages = CReminderWnd::Messages;

namespace {

std::string Describe(const Messages& messages) {
    std::string out;
    for (const auto& lines : messages) {
        out += "{";
        for (const std::string& line : lines) {
            out += "[" + line + "]";
        }
        out += "}";
    }
    return out.empty() ? "(none)" : out;
}

// The pop-up as the view makes it (the real action sequence against recorded services), with
// the messages it reports as waiting written down in order.
class PendingQueueTest : public ::testing::Test {
protected:
    ManualClock m_clock{1'710'000'000};
    ClockScope m_clockScope{m_clock};
    RecordingServices m_services;
    ServicesScope m_servicesScope{m_services};
    testsupport::TempDir m_dir;
    CProfile m_profile{QString::fromStdString(m_dir / "varnolet.ini")};
    std::unique_ptr<CReminderWnd> m_wnd =
        std::make_unique<CReminderWnd>(m_profile, [](const CEvent& e) { PerformActions(e); });
    std::vector<std::string> m_reports; // each report as Describe() writes it

    PendingQueueTest() {
        m_wnd->CreatePopup();
        m_wnd->SetPendingCallback([this](const Messages& m) { m_reports.push_back(Describe(m)); });
    }
    // A fired pop-up reminder with every action on.
    void Fire(const std::string& name) {
        m_wnd->Enqueue(Make({.name = name, .popUp = true, .beep = true, .wav = true, .launch = true}));
    }
    std::vector<std::string> CurrentLines() const {
        const CEvent* e = m_wnd->GetCurrentEntry();
        return e != nullptr ? e->m_astrMessage : std::vector<std::string>{};
    }
};

// Messages brought back from the last run are shown at once with their lines, one after the
// other, and none of them beeps, plays or launches again.
TEST_F(PendingQueueTest, RequeuedMessagesShowTheirLinesAndRunNoAction) {
    m_wnd->Requeue({{"Dentist", "at 3 pm"}, {"caf\xE9 \x80 5"}, {}});
    EXPECT_TRUE(m_wnd->isVisible());
    EXPECT_EQ(m_wnd->GetQueueSize(), 3);
    EXPECT_EQ(CurrentLines(), (std::vector<std::string>{"Dentist", "at 3 pm"}));
    m_wnd->OnAcknowledge();
    EXPECT_EQ(CurrentLines(), (std::vector<std::string>{"caf\xE9 \x80 5"}));
    m_wnd->GetAcknowledgeButton()->click();
    EXPECT_EQ(m_wnd->GetQueueSize(), 3);
    EXPECT_EQ(m_wnd->GetCurrent(), 2);
    EXPECT_EQ(CurrentLines(), std::vector<std::string>{});
    m_wnd->OnAcknowledge();
    EXPECT_FALSE(m_wnd->isVisible());
    EXPECT_EQ(m_services.calls, Calls{});

    // The recording is live: a reminder that fires now does its actions.
    Fire("fresh");
    EXPECT_EQ(m_services.calls, (Calls{"Beep", "PlayWave /snd/fresh.wav", "StartProgram /opt/fresh"}));
}

TEST_F(PendingQueueTest, RequeuedBehindAShownReminderWaitsAndStaysSilent) {
    Fire("now");
    m_services.calls.clear();
    m_wnd->Requeue({{"from before"}});
    EXPECT_EQ(Shown(*m_wnd), "now") << "the shown reminder stays";
    m_wnd->OnAcknowledge();
    EXPECT_EQ(Shown(*m_wnd), "from before");
    EXPECT_EQ(m_services.calls, Calls{});
}

// Every change reports what still waits (the shown entry and those behind it), and the report
// comes before the entry's actions, so that a crash inside one loses nothing.
TEST_F(PendingQueueTest, EveryChangeReportsWhatWaitsBeforeAnyActionRuns) {
    std::vector<std::string> atActions;
    m_services.onCall = [this, &atActions](const std::string& call) {
        if (call == "Beep") {
            atActions.push_back(m_reports.empty() ? "(no report)" : m_reports.back());
        }
    };
    Fire("A");
    Fire("B");
    m_wnd->OnAcknowledge();
    Fire("C");
    m_wnd->OnAcknowledge();
    m_wnd->OnAcknowledge();
    EXPECT_EQ(m_reports,
              (std::vector<std::string>{"{[A]}", "{[A]}{[B]}", "{[B]}", "{[B]}{[C]}", "{[C]}", "(none)"}));
    EXPECT_EQ(atActions, (std::vector<std::string>{"{[A]}", "{[B]}", "{[C]}"}));
}

TEST_F(PendingQueueTest, RequeueReportsOnceAndNothingRequeuesNothing) {
    m_wnd->Requeue({});
    EXPECT_FALSE(m_wnd->isVisible());
    EXPECT_EQ(m_reports, std::vector<std::string>{});
    m_wnd->Requeue({{"one"}, {"two"}});
    EXPECT_EQ(m_reports, std::vector<std::string>{"{[one]}{[two]}"});
}

// Ending the program is no acknowledgement: what waits is not reported away.
TEST_F(PendingQueueTest, DestroyingTheWindowLeavesTheLastReportStanding) {
    Fire("A");
    Fire("B");
    m_wnd.reset();
    EXPECT_EQ(m_reports, (std::vector<std::string>{"{[A]}", "{[A]}{[B]}"}));
}

} // namespace
