#include "CMainFrame.h"
#include "CDeskClockWnd.h"
#include "ClockFace.h"
#include "FrameFixture.h"
#include "PixelCheck.h"
#include "TestSupport.h"
#include "WindowPlacement.h"

#include <QApplication>
#include <QIcon>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

TEST(CenteredPosition, CentresAndClampsToTheScreen) {
    struct Case {
        const char* name;
        QSize screen, window;
        QPoint want;
    };
    const std::vector<Case> cases = {
        {"fits: centred", {640, 480}, {200, 100}, {220, 190}},
        {"wider than the screen: right edges line up", {640, 480}, {700, 100}, {-60, 190}},
        {"taller than the screen: bottom edges line up", {640, 480}, {200, 500}, {220, -20}},
        {"odd sizes truncate each halving", {641, 481}, {201, 101}, {220, 190}},
        {"exactly the screen", {640, 480}, {640, 480}, {0, 0}},
    };
    for (const Case& c : cases) {
        const QPoint got = CenteredPosition(c.screen, c.window);
        EXPECT_EQ(got, c.want) << c.name << ": got (" << got.x() << ", " << got.y() << ")";
    }
}

namespace {

class MainFrame : public FrameFixture {
protected:
    void SetUp() override {
        UsePlainFaceColours();
        FrameFixture::SetUp();
    }

    QImage IconImage() const {
        return frame->windowIcon()
            .pixmap(CMainFrame::kIconSize)
            .toImage()
            .convertToFormat(QImage::Format_ARGB32);
    }

    // The 64-pixel face of the icon's sizes, as the frame hands it over (a font too large for a
    // size is made to fit it).
    static QImage LargestIconFace(const ClockLook& look) {
        for (const QImage& face : RenderIconFaces(look, CTimeValue::GetCurrentTime())) {
            if (face.width() == CMainFrame::kIconSize)
                return face;
        }
        return {};
    }

    static QImage AppIconImage() {
        return QApplication::windowIcon()
            .pixmap(CMainFrame::kIconSize)
            .toImage()
            .convertToFormat(QImage::Format_ARGB32);
    }
};

} // namespace

TEST_F(MainFrame, TitleRules) {
    doc.m_strBigEventCaption = "Varnolet Startup";
    EXPECT_EQ(frame->CaptionTitle().toStdString(), "Varnolet Startup Clock");
    doc.m_strBigEventCaption = "Caf\xe9";
    EXPECT_EQ(frame->CaptionTitle(), QStringLiteral("Caf\u00e9 Clock")) << "the caption is Windows-1252";
    doc.m_bIconDate = true;
    EXPECT_EQ(frame->IconTitle(CTimeValue::GetCurrentTime()).toStdString(), "Jan 05");
    doc.m_bIconDate = false;
    EXPECT_EQ(frame->IconTitle(CTimeValue::GetCurrentTime()).toStdString(), " ");
}

// Minimizing paints the face into a 64 x 64 icon and titles the window with the date;
// restoring gives back the caption and the application's icon.
TEST_F(MainFrame, IconClockWhileMinimizedAndCaptionWhenRestored) {
    QImage appIcon(64, 64, QImage::Format_ARGB32);
    appIcon.fill(QColor(0, 128, 0));
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(appIcon)));
    doc.m_bDeskTop = false;
    frame->MinimizeToClock();
    EXPECT_TRUE(frame->isMinimized());
    EXPECT_FALSE(frame->IsFrameShowing());
    EXPECT_EQ(frame->ClientSize(), QSize(64, 64));
    EXPECT_EQ(frame->windowTitle().toStdString(), "Jan 05");
    EXPECT_TRUE(
        ImagesEqual(IconImage(), RenderIconFace(frame->IconLook(), 64, 64, CTimeValue::GetCurrentTime())));

    frame->showNormal();
    EXPECT_TRUE(frame->IsFrameShowing());
    EXPECT_EQ(frame->windowTitle().toStdString(), "Varnolet Startup Clock");
    EXPECT_TRUE(ImagesEqual(IconImage(), AppIconImage())) << "the restored window shows the application icon";
}

// The icon is painted and sent again only when the time it shows has turned: a look within the
// same minute leaves the icon as it was.
TEST_F(MainFrame, RefreshClockFaceRepaintsTheIconWhenTheTimeShownTurns) {
    frame->MinimizeToClock();
    const QImage before = IconImage();
    const qint64 sent = frame->windowIcon().cacheKey();
    clock.AdvanceSeconds(55); // 9:05:55
    frame->RefreshClockFace();
    EXPECT_EQ(frame->windowIcon().cacheKey(), sent) << "an unchanged face was sent again";
    clock.AdvanceSeconds(5);
    frame->RefreshClockFace();
    const QImage after = IconImage();
    EXPECT_NE(frame->windowIcon().cacheKey(), sent);
    EXPECT_FALSE(ImagesEqual(before, after)) << "the icon still shows 9:05";
    EXPECT_TRUE(ImagesEqual(after, RenderIconFace(frame->IconLook(), 64, 64, CTimeValue::GetCurrentTime())));
}

// A change of zone: the icon and its title show the new zone's time and date at once, without
// waiting for the next refresh.
// In UTC the two readings are 9:05 and 22:05, which the dial shows apart.
TEST_F(MainFrame, RepaintFacesNowShowsTheNewZoneAtOnce) {
    const testsupport::TzScope zone("UTC");
    frame->MinimizeToClock();
    ASSERT_EQ(frame->windowTitle().toStdString(), "Jan 05");
    const QImage before = IconImage();
    ::setenv("TZ", "Pacific/Pago_Pago", 1); // 9:05 UTC is 22:05 of the day before there
    LocalZone::Reread();
    frame->RepaintFacesNow();
    const QString title = frame->windowTitle();
    const QImage after = IconImage();
    const QImage want = RenderIconFace(frame->IconLook(), 64, 64, CTimeValue::GetCurrentTime());
    ::setenv("TZ", "UTC", 1);
    LocalZone::Reread();
    EXPECT_EQ(title.toStdString(), "Jan 04");
    EXPECT_FALSE(ImagesEqual(before, after)) << "the icon still shows 9:05";
    EXPECT_TRUE(ImagesEqual(after, want));
}

// A new look (colours or font changed while the main window showed) paints the next icon anew,
// even within the same minute; so does a new icon font of the same address.
TEST_F(MainFrame, ANewLookPaintsTheIconAgainWithinTheMinute) {
    frame->SetIconFont(std::make_unique<QFont>(QStringLiteral("DejaVu Sans"), 9));
    frame->MinimizeToClock();
    frame->showNormal();
    doc.m_clrIconBack = RGB(0, 255, 0);
    frame->MinimizeToClock();
    EXPECT_TRUE(ImagesEqual(IconImage(), LargestIconFace(frame->IconLook()))) << "the new colour";

    frame->SetIconFont(std::make_unique<QFont>(QStringLiteral("DejaVu Sans"), 20));
    frame->RefreshClockFace();
    EXPECT_TRUE(ImagesEqual(IconImage(), LargestIconFace(frame->IconLook()))) << "the new font";
}

// With DeskTop the frame hides (it is not minimized) and the desktop clock shows, with the
// look copied from the document and the frame's icon font.
TEST_F(MainFrame, DeskTopHidesTheFrameAndShowsTheDesktopClock) {
    doc.m_bDeskTop = true;
    doc.m_bIconBorder = false;
    doc.m_bIconDate = true;
    frame->SetIconFont(std::make_unique<QFont>(QStringLiteral("DejaVu Sans"), 9));
    frame->show();
    frame->MinimizeToClock();
    EXPECT_FALSE(frame->isVisible());
    EXPECT_FALSE(frame->isMinimized());
    EXPECT_FALSE(frame->IsFrameShowing());
    CDeskClockWnd& desk = frame->DeskClock();
    EXPECT_TRUE(desk.isVisible());
    EXPECT_EQ(desk.Look().crBorder, RGB(255, 0, 0));
    EXPECT_FALSE(desk.Look().bBorder);
    EXPECT_TRUE(desk.Look().bDate);
    EXPECT_EQ(desk.Look().pFont, frame->IconFont());
    EXPECT_EQ(desk.size(), DeskFaceSize(desk.Look()));
}

TEST_F(MainFrame, CenterOnScreenUsesThePrimaryScreen) {
    QWidget dialog;
    dialog.resize(200, 100);
    CenterOnScreen(&dialog);
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    EXPECT_EQ(dialog.pos(), CenteredPosition(screen, QSize(200, 100)));
}

// A window that starts as its icon lays out no menu bar until it first shows; then the bar is
// there, above the view, however the window came back (restored from the clock or by the
// window system), and a later minimize keeps it. That first show is told once.
TEST_F(MainFrame, MenuBarWaitsForTheFirstShow) {
    auto* view = new QWidget;
    frame->SetView(view);
    frame->menuBar()->addMenu(QStringLiteral("&File"));
    QSignalSpy firstShown(frame.get(), &CMainFrame::firstShown);
    frame->MinimizeToClock();
    EXPECT_TRUE(frame->menuBar()->isHidden()) << "an icon from the start has no menu bar laid out";
    EXPECT_EQ(firstShown.count(), 0) << "the icon is not the window's show";

    frame->RestoreFromClock();
    EXPECT_TRUE(frame->IsFrameShowing());
    EXPECT_FALSE(frame->menuBar()->isHidden()) << "restored from the clock";
    EXPECT_EQ(firstShown.count(), 1);
    frame->MinimizeToClock();
    EXPECT_FALSE(frame->menuBar()->isHidden()) << "a later minimize keeps the bar";
    frame->RestoreFromClock();
    EXPECT_EQ(firstShown.count(), 1) << "a later show is not the first";

    CMainFrame other(doc, *profile);
    other.menuBar()->addMenu(QStringLiteral("&File"));
    QSignalSpy otherShown(&other, &CMainFrame::firstShown);
    other.MinimizeToClock();
    other.showNormal(); // as a taskbar's click restores it
    EXPECT_FALSE(other.menuBar()->isHidden()) << "restored by the window system";
    EXPECT_EQ(otherShown.count(), 1);
}
