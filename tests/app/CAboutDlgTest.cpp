/*
 * Checks where the About box puts its logo and what it then paints there. One test works on
 * rectangles alone; the other opens the real dialog, compares its place and pixels with the screen
 * size and the bitmap resource, and closes it from inside its own modal loop.
 */
#include "CAboutDlg.h"
#include "CMainFrame.h"
#include "IServices.h"
#include "Pictures.h"
#include "Resource.h"
#include "WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

TEST(CAboutDlg, LogoOffsetIsWindowRectangleMinusDialogWindowRectangle) {
    // The group box at client (240, 40) of a dialog framed 3 px left and 22 px on top.
    const QRect dialog(100, 80, 420, 260);
    const QRect control(100 + 3 + 240, 80 + 22 + 40, 110, 75);
    EXPECT_EQ(CAboutDlg::LogoOffset(control, dialog), QPoint(243, 62));
}

// Opened, the box is centred on the screen and shows 120 x 50 of the logo at the offset.
TEST(CAboutDlg, OpensCentredWithTheLogo) {
    CAboutDlg dlg;
    bool checked = false;
    // DoModal blocks until the dialog ends, so the checks are queued first and run from its event
    // loop while the box is open. The flag shows afterwards that they ran at all.
    QTimer::singleShot(0, &dlg, [&] {
        checked = true;
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        EXPECT_EQ(dlg.pos(), CenteredPosition(screen, dlg.frameGeometry().size()));
        const QWidget* marker = dlg.GetDlgItem(IDC_ABOUT_LOGO);
        ASSERT_NE(marker, nullptr);
        EXPECT_FALSE(marker->isVisible()) << "the group box only marks the place";
        const QPoint at = dlg.LogoOffset();
        const QImage shown = dlg.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage logo = LoadBitmap(IDB_LOGO).convertToFormat(QImage::Format_RGB32);
        // The bitmap is one column wider than the 120 compared below, so its last column is left
        // out.
        ASSERT_EQ(logo.size(), QSize(121, 50));
        int differing = 0;
        for (int y = 0; y < CAboutDlg::kLogoHeight; ++y) {
            for (int x = 0; x < CAboutDlg::kLogoWidth; ++x) {
                if (shown.pixel(at.x() + x, at.y() + y) != logo.pixel(x, y) && differing++ == 0) {
                    ADD_FAILURE() << "logo pixel (" << x << ", " << y << ") differs on the screen";
                }
            }
        }
        EXPECT_EQ(differing, 0);
        dlg.EndDialog(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(checked);
}
