// The heartbeat's work by tick: the reminder dispatch every 30th tick whatever the window state,
// the count every tick while shown, the clock face every 5th tick otherwise.
#include "ViewFixture.h"

#include "CDeskClockWnd.h"
#include "CEvent.h"
#include "CReminderWnd.h"
#include "ReminderScheduler.h"

#include <algorithm>
#include <vector>

using namespace viewtest;

namespace {

class Tick : public ViewFixture {
protected:
    // A One Time reminder that beeps, due at the current minute.
    void AddDueReminder(bool popUp = false) {
        auto e = std::make_unique<CEvent>();
        e->m_astrMessage = {"due"};
        e->m_time = CTimeValue::GetCurrentTime();
        e->m_nFrequency = FREQ_ONETIME;
        e->m_bEnabled = true;
        e->m_bBeep = true;
        e->m_bPopUp = popUp;
        doc.AddEvent(std::move(e));
    }
    int Beeps() const {
        return static_cast<int>(std::count(services.calls.begin(), services.calls.end(), "Beep"));
    }
};

enum class State { Iconic, Shown, Hidden };

const char* Name(State s) {
    switch (s) {
    case State::Iconic:
        return "iconic";
    case State::Shown:
        return "shown";
    case State::Hidden:
        return "hidden behind the desktop clock";
    }
    return "?";
}

// Each cycle of 30 ticks in another window state: a reminder due from the first tick of the
// cycle on fires on its 30th tick and not before.
TEST_F(Tick, DispatchOnEveryThirtiethTickWhateverTheState) {
    int fired = 0;
    for (const State state : {State::Iconic, State::Shown, State::Hidden}) {
        if (state == State::Shown) {
            Show(420, 340);
        } else if (state == State::Hidden) {
            doc.m_bDeskTop = true;
            frame->MinimizeToClock();
        }
        AddDueReminder();
        Ticks(29);
        EXPECT_EQ(Beeps(), fired) << Name(state) << ": fired before the 30th tick";
        EXPECT_EQ(doc.GetEventCount(), 1) << Name(state);
        Ticks(1);
        ++fired;
        EXPECT_EQ(Beeps(), fired) << Name(state) << ": not fired on the 30th tick";
        EXPECT_EQ(doc.GetEventCount(), 0) << Name(state) << ": the One Time reminder stayed";
        clock.AdvanceSeconds(30);
    }
}

// A pop-up reminder goes to the view's one pop-up window, which shows it and runs its actions.
TEST_F(Tick, PopUpReminderGoesToThePopUpWindow) {
    AddDueReminder(true);
    Ticks(30);
    CReminderWnd& wnd = *view->GetReminderWnd();
    EXPECT_EQ(view->GetScheduler().GetQueueSize(), 1);
    EXPECT_TRUE(wnd.isVisible());
    EXPECT_EQ(Beeps(), 1) << "the presented reminder's actions did not run";
    wnd.OnAcknowledge();
    EXPECT_FALSE(wnd.isVisible());
}

// While shown the count is recomputed every tick; while not shown never, and the clock face that
// shows is looked at every fifth tick and repainted when the time it shows has turned. The face
// count rests while shown.
TEST_F(Tick, CountWhileShownFaceEveryFifthOtherwise) {
    doc.m_bDeskTop = true;
    frame->MinimizeToClock(); // hidden behind the desktop clock
    ASSERT_TRUE(frame->DeskClock().isVisible());
    Settle();
    PaintCounter face(&frame->DeskClock());
    // The minute turns after the 2nd tick and after the 11th: the face follows on the 5th and
    // the 15th, and a look within the same minute (the 10th) paints nothing.
    const std::vector<int> wantPaints = {0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2};
    for (int tick = 1; tick <= 15; ++tick) {
        view->OnTimer();
        Settle();
        EXPECT_EQ(face.paints, wantPaints[static_cast<std::size_t>(tick - 1)]) << "after tick " << tick;
        if (tick == 2 || tick == 11) {
            clock.AdvanceSeconds(60);
        }
    }
    EXPECT_TRUE(Line().GetText().isEmpty()) << "counted while not shown";

    Ticks(2);
    ASSERT_EQ(view->IconTicks(), 2);
    frame->DeskClock().hide();
    doc.m_timeBigEvent = CTimeValue::GetCurrentTime(); // the count starts again from 0 Secs
    Show(420, 340);
    face.paints = 0;
    for (int tick = 1; tick <= 7; ++tick) {
        clock.AdvanceSeconds(1);
        view->OnTimer();
        EXPECT_EQ(Line().GetText().toStdString(), std::to_string(tick) + (tick == 1 ? " Sec" : " Secs"))
            << "tick " << tick;
    }
    EXPECT_EQ(view->IconTicks(), 2) << "the face count moved while shown";
}

} // namespace
