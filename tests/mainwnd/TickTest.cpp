// What the view paints by beat: the count every beat while shown, the clock face every 5th beat
// otherwise.
#include "ViewFixture.h"

#include "CDeskClockWnd.h"

#include <vector>

using namespace viewtest;

namespace {

using Tick = ViewFixture;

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
        view->OnBeat();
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
        view->OnBeat();
        EXPECT_EQ(Line().GetText().toStdString(), std::to_string(tick) + (tick == 1 ? " Sec" : " Secs"))
            << "tick " << tick;
    }
    EXPECT_EQ(view->IconTicks(), 2) << "the face count moved while shown";
}

} // namespace
