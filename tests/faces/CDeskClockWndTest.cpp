/*
 * Drives a real desktop clock widget over a settings file in a temporary directory, and checks
 * both the widget and what reached that file. A test writes the remembered place first, then
 * builds the profile and the clock on it; CreateClock takes up the place with the window still
 * hidden, and FitToFace sizes and shows it. Several tests delete the stored entries after that, so
 * that a later value, or its absence, tells whether the clock wrote. The last test steps a manual
 * time source and compares the window's pixels with a face painted separately.
 */
#include "CDeskClockWnd.h"
#include "CDC.h"
#include "CProfile.h"
#include "ClockFace.h"
#include "IClock.h"
#include "PixelCheck.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class DeskClock : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        iniPath = dir.filePath(QStringLiteral("varnolet.ini"));
    }

    void WriteIni(int x, int y) {
        QSettings ini(iniPath, QSettings::IniFormat);
        ini.setValue(QStringLiteral("DESKTOP/XPOS"), x);
        ini.setValue(QStringLiteral("DESKTOP/YPOS"), y);
    }
    // Syncs the profile before reading, so the values come from the file and not from the clock's
    // own state. A missing key gives an invalid QVariant, which toInt() would turn into 0; a test
    // that nothing was written must therefore ask isValid(). The profile must exist by then.
    QVariant IniValue(const char* key) {
        profile->Sync();
        QSettings ini(iniPath, QSettings::IniFormat);
        return ini.value(QStringLiteral("DESKTOP/") + QLatin1String(key));
    }

    // A clock created and shown as the frame shows it.
    void Show() {
        profile = std::make_unique<CProfile>(iniPath);
        clock = std::make_unique<CDeskClockWnd>(*profile, mainFrame);
        clock->CreateClock();
        clock->FitToFace();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(clock.get()));
    }

    QTemporaryDir dir;
    QString iniPath;
    QWidget mainFrame;
    // Declared before the clock, as is mainFrame, so both outlive it: the clock holds on to them
    // and still writes its place while it is being destroyed.
    std::unique_ptr<CProfile> profile;
    std::unique_ptr<CDeskClockWnd> clock;
};

} // namespace

TEST_F(DeskClock, CreatedHiddenAtTheRememberedPlace) {
    WriteIni(300, 200);
    profile = std::make_unique<CProfile>(iniPath);
    clock = std::make_unique<CDeskClockWnd>(*profile, mainFrame);
    clock->CreateClock();
    EXPECT_FALSE(clock->isVisible());
    EXPECT_EQ(clock->pos(), QPoint(300, 200));
    EXPECT_TRUE(clock->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(clock->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The window type is a value spread over several bits, not a single flag, so it is masked out
    // and compared whole. testFlag(Qt::Tool) would also accept a type that contains the same bits,
    // such as Qt::SplashScreen.
    EXPECT_EQ(clock->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
}

TEST_F(DeskClock, WithoutProfileEntriesItShowsAtTheTopLeftCorner) {
    Show();
    EXPECT_EQ(clock->pos(), QPoint(0, 0));
    EXPECT_EQ(clock->size(), DeskFaceSize(clock->Look()));
    EXPECT_EQ(clock->size(), clock->FaceSize());
}

// Nothing moves while the button is down; the release moves the window by the travel and
// writes the new place at once.
TEST_F(DeskClock, DragMovesByTheTravelOnReleaseAndWritesThePlace) {
    WriteIni(100, 50);
    Show();
    QTest::mousePress(clock.get(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(clock->IsDragging());
    // Points are relative to the window, which stays put during the drag, so the travel is release
    // minus press: (25,12) - (5,5) = (20,7), and (100,50) becomes (120,57).
    QTest::mouseMove(clock.get(), QPoint(15, 9));
    QTest::mouseMove(clock.get(), QPoint(25, 12));
    EXPECT_EQ(clock->pos(), QPoint(100, 50)) << "moved while the button was down";
    QTest::mouseRelease(clock.get(), Qt::LeftButton, {}, QPoint(25, 12));
    EXPECT_FALSE(clock->IsDragging());
    EXPECT_EQ(clock->pos(), QPoint(120, 57));
    // The clock is still alive here, so these values come from the release and not from the write
    // at destruction.
    EXPECT_EQ(IniValue("XPOS").toInt(), 120);
    EXPECT_EQ(IniValue("YPOS").toInt(), 57);
}

TEST_F(DeskClock, DragOffTheScreenIsKept) {
    WriteIni(10, 10);
    Show();
    clock->StartDrag(QPoint(5, 5));
    // The travel is (-95,-45) - (5,5) = (-100,-50), which takes (10,10) to (-90,-40). A dragged
    // place may be negative and is stored as it is, not clamped to the screen's edge.
    clock->MoveByDrag(QPoint(-95, -45));
    EXPECT_EQ(clock->pos(), QPoint(-90, -40));
    EXPECT_EQ(IniValue("XPOS").toInt(), -90);
    EXPECT_EQ(IniValue("YPOS").toInt(), -40);
}

TEST_F(DeskClock, PressAndReleaseOnOneSpotChangeNothing) {
    WriteIni(100, 50);
    Show();
    // With the entries gone, even a write of the unchanged 100 and 50 would show. The temporary
    // QSettings saves the removal when it is destroyed at the end of the statement.
    QSettings(iniPath, QSettings::IniFormat).remove(QStringLiteral("DESKTOP"));
    QTest::mousePress(clock.get(), Qt::LeftButton, {}, QPoint(7, 3));
    QTest::mouseRelease(clock.get(), Qt::LeftButton, {}, QPoint(7, 3));
    EXPECT_EQ(clock->pos(), QPoint(100, 50));
    EXPECT_FALSE(IniValue("XPOS").isValid()) << "the profile was written";
}

TEST_F(DeskClock, DoubleClickHidesItAndRestoresTheMainWindow) {
    Show();
    // The fixture never shows mainFrame, so if it is visible afterwards, the clock's handler did
    // it.
    QTest::mouseDClick(clock.get(), Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_FALSE(clock->isVisible());
    EXPECT_TRUE(mainFrame.isVisible());
    EXPECT_FALSE(mainFrame.isMinimized());
    EXPECT_EQ(clock->pos(), QPoint(0, 0)) << "a double click is no drag";
}

// The clock is the only way back to the hidden main window: closing it must not lose that.
TEST_F(DeskClock, CloseRequestBringsBackTheMainWindow) {
    Show();
    // close() returns false when the widget ignores the close event, so the clock is hidden by its
    // own handling and the window itself lives on.
    EXPECT_FALSE(clock->close());
    EXPECT_TRUE(mainFrame.isVisible());
    EXPECT_FALSE(clock->isVisible());
}

TEST_F(DeskClock, DestructionWritesThePlace) {
    WriteIni(40, 30);
    Show();
    // Removed while the clock still exists, so the values read below can only have been put back
    // by its destructor.
    QSettings(iniPath, QSettings::IniFormat).remove(QStringLiteral("DESKTOP"));
    clock.reset();
    EXPECT_EQ(IniValue("XPOS").toInt(), 40);
    EXPECT_EQ(IniValue("YPOS").toInt(), 30);
}

// A place wholly off every screen is brought onto the nearest one and written at once, so a
// clock shown there is never out of reach.
TEST_F(DeskClock, WhollyOffTheScreenItIsBroughtBackAndThePlaceWritten) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    WriteIni(5000, 3000);
    ASSERT_FALSE(area.contains(QPoint(5000, 3000))) << "the test screen is too large";
    Show();
    // QRect::right() is the last column inside the rectangle, hence the + 1. With an area 800 wide
    // from 0 and a clock 100 wide, right() is 799 and the clock goes to 700, its last column being
    // 799. The stored place lies beyond both far edges, so the nearest spot is the bottom right
    // corner.
    const QPoint want(area.right() + 1 - clock->width(), area.bottom() + 1 - clock->height());
    EXPECT_EQ(clock->pos(), want);
    EXPECT_TRUE(area.contains(clock->geometry()));
    EXPECT_EQ(IniValue("XPOS").toInt(), want.x());
    EXPECT_EQ(IniValue("YPOS").toInt(), want.y());
    EXPECT_EQ(clock->Position(), want);
}

TEST_F(DeskClock, PartlyOnTheScreenItStaysAndNothingIsWritten) {
    WriteIni(-20, 40);
    profile = std::make_unique<CProfile>(iniPath);
    clock = std::make_unique<CDeskClockWnd>(*profile, mainFrame);
    clock->CreateClock();
    // Removed between the two calls: CreateClock has already taken the place, so a value found
    // later would have been written by FitToFace.
    QSettings(iniPath, QSettings::IniFormat).remove(QStringLiteral("DESKTOP"));
    clock->FitToFace();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(clock.get()));
    EXPECT_EQ(clock->pos(), QPoint(-20, 40));
    EXPECT_FALSE(IniValue("XPOS").isValid()) << "the profile was written";
}

namespace {

// What the screen shows of a window: its backing store, as the last paints left it (a grab()
// would paint it afresh).
QImage OnScreen(QWidget& w) {
    return w.screen()->grabWindow(w.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

QImage FaceAt(const ClockLook& look, QSize size, CTimeValue time) {
    QImage image(size, QImage::Format_RGB32);
    // A new QImage holds undefined pixels; filling it makes the comparison repeatable should the
    // face leave a pixel unpainted.
    image.fill(Qt::black);
    QPainter painter(&image);
    CDC dc(painter);
    PaintDeskFace(dc, look, size.width(), size.height(), time);
    return image;
}

} // namespace

// The face is repainted only when the time or date it shows has turned: a refresh within the
// minute paints nothing, the first refresh after the minute turned shows the new time.
TEST_F(DeskClock, RefreshFacePaintsOnlyWhenTheTimeShownTurns) {
    // The scope makes this the time that CTimeValue::GetCurrentTime() gives, so the minute turns
    // when the test says so.
    ManualClock time{CTimeValue(2026, 1, 5, 9, 5, 10).GetTime()};
    const ClockScope scope(time);
    const QFont font(QStringLiteral("DejaVu Sans"), 9);
    ClockLook look;
    look.crText = RGB(0, 0, 255);
    look.crBack = RGB(255, 255, 0);
    look.bBorder = true;
    look.bDate = true;
    look.pFont = &font;
    profile = std::make_unique<CProfile>(iniPath);
    clock = std::make_unique<CDeskClockWnd>(*profile, mainFrame);
    clock->CreateClock();
    // The look goes in before FitToFace, because the size of the face depends on it.
    clock->SetLook(look);
    clock->FitToFace();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(clock.get()));
    // Lets outstanding paints finish before the first comparison, and before the counter below is
    // installed, so they are not counted.
    QCoreApplication::processEvents();
    const QImage nineOFive = FaceAt(look, clock->size(), CTimeValue::GetCurrentTime());
    EXPECT_TRUE(ImagesEqual(OnScreen(*clock), nineOFive));

    int paints = 0;
    struct Counter : QObject {
        int& n;
        explicit Counter(int& count) : n(count) {}
        bool eventFilter(QObject*, QEvent* e) override {
            n += e->type() == QEvent::Paint ? 1 : 0;
            // Returning false passes the event on, so the clock still paints while it is being
            // counted.
            return false;
        }
    } counter(paints);
    clock->installEventFilter(&counter);
    time.AdvanceSeconds(45); // 9:05:55
    clock->RefreshFace();
    QCoreApplication::processEvents();
    EXPECT_EQ(paints, 0) << "a refresh within the minute painted";
    EXPECT_TRUE(ImagesEqual(OnScreen(*clock), nineOFive));

    time.AdvanceSeconds(5); // 9:06:00
    clock->RefreshFace();
    QCoreApplication::processEvents();
    EXPECT_EQ(paints, 1);
    EXPECT_TRUE(ImagesEqual(OnScreen(*clock), FaceAt(look, clock->size(), CTimeValue::GetCurrentTime())));
    // Guards the check above: had the two faces looked alike, a stale window would have passed it.
    EXPECT_FALSE(ImagesEqual(OnScreen(*clock), nineOFive)) << "the screen still shows 9:05";
}
