#include "CVarnoletView.h"
#include "CMainFrame.h"
#include "CProfile.h"
#include "CVarnoletDoc.h"
#include "FontConversion.h"
#include "IClock.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class View : public testing::Test {
protected:
    View() : scope(clock) {}
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        profile = std::make_unique<CProfile>(dir.filePath(QStringLiteral("varnolet.ini")));
        frame = std::make_unique<CMainFrame>(doc, *profile);
        view = new CVarnoletView(doc, *frame);
        frame->SetView(view);
        view->OnCreate();
    }

    QImage Icon() const { return frame->windowIcon().pixmap(CMainFrame::kIconSize).toImage(); }
    void Ticks(int n) {
        for (int i = 0; i < n; ++i) {
            view->OnBeat();
        }
    }

    ManualClock clock{CTimeValue(2026, 1, 5, 9, 5, 0).GetTime()};
    ClockScope scope;
    QTemporaryDir dir;
    std::unique_ptr<CProfile> profile;
    CVarnoletDoc doc;
    std::unique_ptr<CMainFrame> frame;
    CVarnoletView* view = nullptr;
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
