#include "CTrayClock.h"
#include "CDeskClockWnd.h"
#include "CMainFrame.h"
#include "CProfile.h"
#include "CVarnoletDoc.h"
#include "ClockFace.h"
#include "IClock.h"
#include "PixelCheck.h"

#include <QApplication>
#include <QIcon>
#include <QSystemTrayIcon>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The offscreen platform has no tray: these tests pretend one through the tray clock's check,
// and look at what the frame hands to it.
namespace {

QImage Argb(const QPixmap& pixmap) {
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

class TrayClock : public testing::Test {
protected:
    TrayClock() : scope(clock) {}
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        profile = std::make_unique<CProfile>(dir.filePath(QStringLiteral("varnolet.ini")));
        doc.m_clrIconText = RGB(0, 0, 0);
        doc.m_clrIconBack = RGB(255, 255, 255);
        doc.m_clrIconBorder = RGB(255, 0, 0);
        frame = std::make_unique<CMainFrame>(doc, *profile);
    }
    void PretendTray(bool present) {
        frame->TrayClock().SetTrayCheck([present] { return present; });
    }
    QImage WindowIconImage() const { return Argb(frame->windowIcon().pixmap(CMainFrame::kIconSize)); }
    QImage TrayIconImage() const {
        const QSystemTrayIcon* icon = frame->TrayClock().Icon();
        return icon != nullptr ? Argb(icon->icon().pixmap(CMainFrame::kIconSize)) : QImage();
    }

    ManualClock clock{CTimeValue(2026, 1, 5, 9, 5, 0).GetTime()};
    ClockScope scope;
    QTemporaryDir dir;
    std::unique_ptr<CProfile> profile;
    CVarnoletDoc doc;
    std::unique_ptr<CMainFrame> frame;
};

} // namespace

TEST_F(TrayClock, WithoutATrayNothingIsMadeAndTheIconClockIsAsBefore) {
    PretendTray(false);
    frame->MinimizeToClock();
    EXPECT_TRUE(frame->isMinimized());
    EXPECT_EQ(frame->TrayClock().Icon(), nullptr);
    EXPECT_FALSE(frame->TrayClock().IsShowing());
    EXPECT_TRUE(ImagesEqual(WindowIconImage(),
                            RenderIconFace(frame->IconLook(), 64, 64, CTimeValue::GetCurrentTime())));
}

// The tray shows the window icon's own pixmap, painted once, and follows it on every repaint.
TEST_F(TrayClock, ShowsTheWindowIconsFaceWithTheDateWhileMinimized) {
    PretendTray(true);
    doc.m_bIconDate = 0; // the title is a blank then; the tool tip still tells the date
    frame->MinimizeToClock();
    CTrayClock& tray = frame->TrayClock();
    ASSERT_NE(tray.Icon(), nullptr);
    EXPECT_TRUE(tray.IsShowing());
    EXPECT_EQ(tray.Face().cacheKey(), frame->windowIcon().pixmap(CMainFrame::kIconSize).cacheKey())
        << "the tray and the window icon share one pixmap";
    EXPECT_TRUE(ImagesEqual(TrayIconImage(), WindowIconImage()));
    EXPECT_TRUE(ImagesEqual(Argb(tray.Face()),
                            RenderIconFace(frame->IconLook(), 64, 64, CTimeValue::GetCurrentTime())));
    EXPECT_EQ(tray.Icon()->toolTip().toStdString(), "Jan 05");
    EXPECT_EQ(frame->windowTitle().toStdString(), " ");

    const QImage before = TrayIconImage();
    clock.AdvanceSeconds(24 * 3600 + 60);
    frame->RefreshClockFace();
    EXPECT_FALSE(ImagesEqual(TrayIconImage(), before)) << "the tray still shows 9:05";
    EXPECT_TRUE(ImagesEqual(TrayIconImage(), WindowIconImage()));
    EXPECT_EQ(tray.Icon()->toolTip().toStdString(), "Jan 06");
}

TEST_F(TrayClock, AClickOrDoubleClickRestoresTheWindowAndHidesTheTray) {
    struct Case {
        const char* what;
        QSystemTrayIcon::ActivationReason reason;
        bool restores;
    };
    const std::vector<Case> cases = {
        {"click", QSystemTrayIcon::Trigger, true},
        {"double click", QSystemTrayIcon::DoubleClick, true},
        {"context menu click", QSystemTrayIcon::Context, false},
        {"middle click", QSystemTrayIcon::MiddleClick, false},
    };
    PretendTray(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frame->MinimizeToClock();
        ASSERT_TRUE(frame->isMinimized());
        ASSERT_TRUE(frame->TrayClock().IsShowing());
        emit frame->TrayClock().Icon()->activated(c.reason);
        EXPECT_EQ(frame->IsFrameShowing(), c.restores);
        EXPECT_EQ(frame->TrayClock().IsShowing(), !c.restores);
        if (c.restores) {
            EXPECT_EQ(frame->windowTitle().toStdString(), "Varnolet Startup Clock");
        }
        frame->showNormal();
    }
}

TEST_F(TrayClock, HiddenWhileTheDesktopClockShows) {
    PretendTray(true);
    frame->MinimizeToClock();
    ASSERT_TRUE(frame->TrayClock().IsShowing());
    frame->showNormal();
    doc.m_bDeskTop = 1;
    frame->MinimizeToClock();
    EXPECT_TRUE(frame->DeskClock().isVisible());
    EXPECT_FALSE(frame->TrayClock().IsShowing());
    frame->RefreshClockFace(); // the desktop clock's repaint brings no tray back
    EXPECT_FALSE(frame->TrayClock().IsShowing());
}

// A tray that comes up while the program is minimized is used from the next minute's face on.
TEST_F(TrayClock, ATrayThatStartsLaterIsFoundWhenTheFaceNextChanges) {
    bool present = false;
    frame->TrayClock().SetTrayCheck([&present] { return present; });
    frame->MinimizeToClock();
    EXPECT_FALSE(frame->TrayClock().IsShowing());
    present = true;
    // Within the minute the face is unchanged and nothing is sent, not even a tray query.
    frame->RefreshClockFace();
    EXPECT_FALSE(frame->TrayClock().IsShowing());
    clock.AdvanceSeconds(60);
    frame->RefreshClockFace();
    EXPECT_TRUE(frame->TrayClock().IsShowing());
    EXPECT_TRUE(ImagesEqual(TrayIconImage(), WindowIconImage()));
}
