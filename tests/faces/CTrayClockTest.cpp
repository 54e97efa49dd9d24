#include "CTrayClock.h"
#include "CCommandRouter.h"
#include "CDeskClockWnd.h"
#include "CMainFrame.h"
#include "CVarnoletDoc.h"
#include "ClockFace.h"
#include "FrameFixture.h"
#include "PixelCheck.h"
#include "Resource.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The offscreen platform has no tray: these tests pretend one through the tray clock's check,
// and look at what it hands to the tray.
namespace {

// Brings pixmaps to one format with alpha, since the platform decides how a pixmap is stored.
QImage Argb(const QPixmap& pixmap) {
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

// The main menu's DeskTop command and the two dialogs' commands, as the view handles them:
// what was routed, and whether the main window showed when it ran.
class FakeView : public ICommandTarget {
public:
    FakeView(CVarnoletDoc& doc, CMainFrame& frame) : m_doc(doc), m_frame(frame) {}
    bool OnCommand(int id) override {
        routed.push_back(id);
        frameShowingThen.push_back(m_frame.IsFrameShowing());
        if (id == ID_SETUP_ICON_DESKTOP) {
            m_doc.m_bDeskTop = !m_doc.m_bDeskTop;
        }
        return true;
    }
    bool OnUpdateCommand(int id, CCmdUI& ui) override {
        if (id == ID_EVENTS_BROWSE) {
            ui.Enable(browsable);
            return true;
        }
        if (id != ID_SETUP_ICON_DESKTOP) {
            return false;
        }
        ui.SetCheck(m_doc.m_bDeskTop);
        return true;
    }
    std::vector<int> routed;
    std::vector<bool> frameShowingThen;
    bool browsable = true; // what Events > Browse says

private:
    CVarnoletDoc& m_doc;
    CMainFrame& m_frame;
};

class TrayClock : public FrameFixture {
protected:
    void SetUp() override {
        UsePlainFaceColours();
        FrameFixture::SetUp();
        view = std::make_unique<FakeView>(doc, *frame);
        router.SetTargets({view.get()});
        frame->SetCommandRouter(&router);
    }
    void TearDown() override {
        router.SetTargets({});
        FrameFixture::TearDown();
    }
    void PretendTray(bool present) {
        frame->TrayClock().SetTrayCheck([present] { return present; });
    }
    CTrayClock& Tray() { return frame->TrayClock(); }
    QImage TrayImage(int size) const {
        const QSystemTrayIcon* icon = frame->TrayClock().Icon();
        return icon != nullptr ? Argb(icon->icon().pixmap(size)) : QImage();
    }
    QAction* MenuItem(const QString& text) {
        for (QAction* action : Tray().Menu()->actions()) {
            if (action->text() == text) {
                return action;
            }
        }
        return nullptr;
    }
    void OpenMenu() { emit Tray().Menu()->aboutToShow(); }

    std::unique_ptr<FakeView> view;
    CCommandRouter router;
};

} // namespace

TEST_F(TrayClock, WithoutATrayNothingIsMadeAndTheWindowIconHasEverySize) {
    PretendTray(false);
    frame->MinimizeToClock();
    EXPECT_TRUE(frame->isMinimized());
    EXPECT_EQ(Tray().Icon(), nullptr);
    EXPECT_FALSE(Tray().IsShowing());
    const std::vector<QImage> faces = RenderIconFaces(frame->IconLook(), CTimeValue::GetCurrentTime());
    const QIcon icon = frame->windowIcon();
    // With equal counts and a match at each size below, the window icon holds the drawn faces
    // themselves and no scaled copies.
    ASSERT_EQ(icon.availableSizes().size(), kIconFaceSizes.size());
    for (std::size_t i = 0; i < kIconFaceSizes.size(); ++i) {
        const int size = kIconFaceSizes[i];
        SCOPED_TRACE(size);
        EXPECT_TRUE(ImagesEqual(Argb(icon.pixmap(size)), faces[i]));
    }
}

// The tray gets a face drawn for each size, the tray's own slot among them, and the tool tip the
// application gives; it repaints at the minute's turn and sends nothing new within the minute.
TEST_F(TrayClock, ShowsItsOwnFaceAtEverySizeWithTheToolTip) {
    PretendTray(true);
    // Set before the icon is made, so that its first tool tip already comes from this source.
    Tray().SetToolTipSource([](CTimeValue time) { return QStringLiteral("tip ") + ClockDateText(time); });
    frame->MinimizeToClock();
    ASSERT_NE(Tray().Icon(), nullptr);
    EXPECT_TRUE(Tray().IsShowing());
    const std::vector<QSize> sizes = Tray().FaceSizes();
    ASSERT_EQ(Tray().Faces().size(), sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        SCOPED_TRACE(sizes[i].width());
        const QImage want = RenderTrayFace(frame->IconLook(), sizes[i].width(), sizes[i].height(),
                                           CTimeValue::GetCurrentTime());
        // The first check looks at the faces the tray clock keeps, the second at what its QIcon
        // hands out for that size. FaceSizes() and Faces() run in parallel, entry by entry.
        EXPECT_TRUE(ImagesEqual(Tray().Faces()[i], want));
        EXPECT_TRUE(ImagesEqual(TrayImage(sizes[i].width()), want)) << "what the tray paints at that size";
    }
    EXPECT_EQ(Tray().Icon()->toolTip().toStdString(), "tip Jan 05");

    // A QIcon's cache key changes when its content is replaced, so an equal key later means that
    // no new icon was set.
    const qint64 sent = Tray().Icon()->icon().cacheKey();
    clock.AdvanceSeconds(30);
    Tray().Refresh();
    EXPECT_EQ(Tray().Icon()->icon().cacheKey(), sent) << "the same minute sent again";
    const QImage before = TrayImage(22);
    // A day and a minute on from 9:05:30, it is 9:06:30 on Jan 06. The day changes the tool tip,
    // and the extra minute changes the dial even if the face shows no date.
    clock.AdvanceSeconds(24 * 3600 + 60);
    Tray().Refresh();
    EXPECT_FALSE(ImagesEqual(TrayImage(22), before)) << "the tray still shows 9:05";
    EXPECT_EQ(Tray().Icon()->toolTip().toStdString(), "tip Jan 06");
}

// The tray clock is the program's handle for the whole run: restored, or behind the desktop clock.
TEST_F(TrayClock, StaysWhileRestoredAndBesideTheDesktopClock) {
    PretendTray(true);
    frame->MinimizeToClock();
    frame->showNormal();
    EXPECT_TRUE(frame->IsFrameShowing());
    EXPECT_TRUE(Tray().IsShowing());
    clock.AdvanceSeconds(60);
    Tray().Refresh();
    EXPECT_TRUE(
        ImagesEqual(TrayImage(22), RenderTrayFace(frame->IconLook(), 22, 22, CTimeValue::GetCurrentTime())))
        << "kept to the minute while restored";
    doc.m_bDeskTop = true;
    frame->MinimizeToClock();
    EXPECT_TRUE(frame->DeskClock().isVisible());
    EXPECT_TRUE(Tray().IsShowing());
}

TEST_F(TrayClock, AClickTogglesTheWindowADoubleClickBringsItBack) {
    struct Case {
        const char* what;
        QSystemTrayIcon::ActivationReason reason;
        bool minimizedBefore;
        bool showingAfter;
    };
    // A plain click toggles the window and a double click leaves it showing from either state. The
    // other two reasons must leave a minimized frame as it is.
    const std::vector<Case> cases = {
        {"click on the icon clock", QSystemTrayIcon::Trigger, true, true},
        {"click on the restored window", QSystemTrayIcon::Trigger, false, false},
        {"double click on the icon clock", QSystemTrayIcon::DoubleClick, true, true},
        {"double click on the restored window", QSystemTrayIcon::DoubleClick, false, true},
        {"context menu click", QSystemTrayIcon::Context, true, false},
        {"middle click", QSystemTrayIcon::MiddleClick, true, false},
    };
    PretendTray(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the minimized state and restores if it needs to, so the result of
        // the case before does not carry over.
        frame->MinimizeToClock();
        if (!c.minimizedBefore) {
            frame->showNormal();
        }
        ASSERT_EQ(frame->IsFrameShowing(), !c.minimizedBefore);
        emit Tray().Icon()->activated(c.reason);
        EXPECT_EQ(frame->IsFrameShowing(), c.showingAfter);
        EXPECT_TRUE(Tray().IsShowing());
        if (c.showingAfter) {
            // Minimizing had put the date or a blank in the title, so the caption proves a full
            // restore.
            EXPECT_EQ(frame->windowTitle().toStdString(), "Varnolet Startup Clock");
        }
    }
}

TEST_F(TrayClock, TheMenuOffersTheWindowTheDesktopClockAndTheReminders) {
    PretendTray(true);
    frame->MinimizeToClock();
    ASSERT_NE(Tray().Menu(), nullptr);
    // Gathered before the first opening, so the item must already read &Restore by then.
    QStringList items;
    for (const QAction* action : Tray().Menu()->actions()) {
        items << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    OpenMenu();
    EXPECT_EQ(items.join(QLatin1Char('|')).toStdString(),
              "&Restore|&DeskTop Clock|-|&Schedule (New)|&Browse|-|E&xit");
    EXPECT_FALSE(MenuItem(QStringLiteral("&DeskTop Clock"))->isChecked());
    frame->showNormal();
    OpenMenu();
    // The label names what the item would do now, so it follows the window's state at each
    // opening.
    EXPECT_EQ(Tray().WindowAction()->text().toStdString(), "&Minimize");
    Tray().WindowAction()->trigger();
    EXPECT_TRUE(frame->isMinimized());
    OpenMenu();
    EXPECT_EQ(Tray().WindowAction()->text().toStdString(), "&Restore");
}

// The tool tip is brought up to date on the beat at the moments its source says it changes,
// not only when the clock's minute turns: here a text that changes every 7 seconds.
TEST_F(TrayClock, TheToolTipFollowsItsOwnChangesOnTheBeat) {
    PretendTray(true);
    const auto text = [](CTimeValue t) { return QString::number(t.GetTime() / 7); };
    Tray().SetToolTipSource(text);
    Tray().SetToolTipChangeSource([](CTimeValue t) { return CTimeValue((t.GetTime() / 7 + 1) * 7); });
    frame->MinimizeToClock();
    ASSERT_NE(Tray().Icon(), nullptr);
    int changes = 0;
    QString last = Tray().Icon()->toolTip();
    for (int second = 0; second < 30; ++second) {
        clock.AdvanceSeconds(1);
        Tray().Tick();
        const CTimeValue now = CTimeValue::GetCurrentTime();
        ASSERT_EQ(Tray().Icon()->toolTip(), text(now)) << "at " << now.GetTime();
        changes += Tray().Icon()->toolTip() != last ? 1 : 0;
        last = Tray().Icon()->toolTip();
    }
    EXPECT_GE(changes, 4);
}

// Browse is enabled when the main menu's is (there are reminders), and disabled while a dialog is
// open whatever it says.
TEST_F(TrayClock, BrowseFollowsTheMainMenusBrowse) {
    PretendTray(true);
    frame->MinimizeToClock();
    QAction* browse = MenuItem(QStringLiteral("&Browse"));
    ASSERT_NE(browse, nullptr);
    view->browsable = false;
    OpenMenu();
    EXPECT_FALSE(browse->isEnabled()) << "no reminders: nothing to browse";
    EXPECT_TRUE(MenuItem(QStringLiteral("&Schedule (New)"))->isEnabled());
    view->browsable = true;
    OpenMenu();
    EXPECT_TRUE(browse->isEnabled()) << "a reminder: Browse as in the main menu";
}

// DeskTop Clock is Setup > Icon > DeskTop through the same routing; the minimized clock follows
// the new choice at once.
TEST_F(TrayClock, DeskTopClockIsTheMenuCommandAndTheClockFollowsIt) {
    PretendTray(true);
    frame->MinimizeToClock();
    QAction* deskTop = MenuItem(QStringLiteral("&DeskTop Clock"));
    deskTop->trigger();
    EXPECT_EQ(view->routed, std::vector<int>{ID_SETUP_ICON_DESKTOP});
    EXPECT_TRUE(doc.m_bDeskTop);
    EXPECT_TRUE(frame->DeskClock().isVisible()) << "the desktop clock in place of the icon clock";
    EXPECT_FALSE(frame->isVisible());
    OpenMenu();
    EXPECT_TRUE(deskTop->isChecked());

    deskTop->trigger();
    EXPECT_FALSE(doc.m_bDeskTop);
    EXPECT_FALSE(frame->DeskClock().isVisible());
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(frame->isMinimized()) << "back to the icon clock";

    // While the window shows, the choice is only made, as the main menu makes it.
    frame->showNormal();
    deskTop->trigger();
    EXPECT_TRUE(doc.m_bDeskTop);
    EXPECT_TRUE(frame->IsFrameShowing());
    EXPECT_FALSE(frame->DeskClock().isVisible());
}

// A dialog comes up over the restored window, which goes back to its clock afterwards; Exit is
// the main menu's Exit.
TEST_F(TrayClock, ScheduleBrowseAndExitAreRouted) {
    PretendTray(true);
    frame->MinimizeToClock();
    MenuItem(QStringLiteral("&Schedule (New)"))->trigger();
    MenuItem(QStringLiteral("&Browse"))->trigger();
    MenuItem(QStringLiteral("E&xit"))->trigger();
    EXPECT_EQ(view->routed, (std::vector<int>{ID_EVENTS_SCHEDULENEW, ID_EVENTS_BROWSE, ID_APP_EXIT}));
    // Both dialogs' commands found the window restored. The false for Exit shows that the frame
    // was minimized again after Browse, and that Exit runs without restoring it.
    EXPECT_EQ(view->frameShowingThen, (std::vector<bool>{true, true, false}));
    EXPECT_TRUE(frame->isMinimized()) << "back to the icon clock after the dialogs";
}

// A tray that comes up while the program runs is used from the next minute on.
TEST_F(TrayClock, ATrayThatStartsLaterIsFoundAtTheNextRefresh) {
    bool present = false;
    // Captured by reference, unlike in PretendTray, so that the answer can change while the frame
    // keeps the same check.
    Tray().SetTrayCheck([&present] { return present; });
    frame->MinimizeToClock();
    EXPECT_FALSE(Tray().IsShowing());
    present = true;
    // The time has not moved since the frame was minimized, so it is the tray's appearance, not a
    // turned minute, that makes the icon here.
    Tray().Refresh();
    EXPECT_TRUE(Tray().IsShowing());
    EXPECT_FALSE(Tray().Faces().empty());
}
