#include "CVarnoletView.h"
#include "FontConversion.h"
#include "ViewFixture.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The view made but not yet drawn: the tests draw it, or paint it, themselves.
class View : public viewtest::ViewFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        CreateView();
    }

    QImage Icon() const { return frame->windowIcon().pixmap(CMainFrame::kIconSize).toImage(); }
};

} // namespace

TEST_F(View, CreationGivesTheFrameTheIconFont) {
    ASSERT_NE(frame->IconFont(), nullptr);
    EXPECT_EQ(*frame->IconFont(), FontFromLogFont(*doc.GetLogFont(FONT_ICON)));
}

TEST_F(View, FirstDrawMinimizesOnceOnly) {
    view->FirstDraw();
    EXPECT_FALSE(view->FirstDrawPending());
    EXPECT_TRUE(frame->isMinimized());
    frame->showNormal();
    view->FirstDraw();
    // Both routes to a first draw, the direct call and a paint, must leave the restored frame
    // alone.
    view->repaint();
    EXPECT_FALSE(frame->isMinimized()) << "a later drawing minimized again";
}

TEST_F(View, FirstPaintMinimizesWhenNobodyDrewBefore) {
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    QApplication::processEvents();
    view->repaint();
    EXPECT_FALSE(view->FirstDrawPending());
    EXPECT_TRUE(frame->isMinimized());
}

// While minimized the face is repainted on every fifth beat; the minute shown changes only then.
TEST_F(View, IconRefreshedEveryFifthTickWhileMinimized) {
    view->FirstDraw();
    const QImage at905 = Icon();
    // The clock jumps to 9:06 at once, so the icon is already out of date during the next four
    // ticks.
    clock.AdvanceSeconds(60);
    Ticks(4);
    EXPECT_EQ(Icon(), at905) << "repainted before the fifth tick";
    EXPECT_EQ(view->IconTicks(), 4);
    Ticks(1);
    EXPECT_NE(Icon(), at905) << "not repainted on the fifth tick";
    EXPECT_EQ(view->IconTicks(), 0);
}

// The icon count rests while the frame shows.
TEST_F(View, IconCountRestsWhileTheFrameShows) {
    view->FirstDraw();
    Ticks(3);
    frame->showNormal();
    ASSERT_TRUE(frame->IsFrameShowing());
    Ticks(10);
    EXPECT_EQ(view->IconTicks(), 3);
}
