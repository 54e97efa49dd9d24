// The reminder pop-up keeps its own colours under a dark desktop theme: the message black on
// white, and the Acknowledge button readable.
#include "CProfile.h"
#include "ReminderTestSupport.h"
#include "TestSupport.h"
#include "TextContrast.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPushButton>

#include <memory>

namespace {

// Gives every role the same dark grey, so any colour the window fails to set for itself shows up
// in the picture. Black text on this grey has a contrast of only about 1.3 to 1, well below the
// 4.5 the test asks for.
QPalette DarkPalette() {
    QPalette dark;
    for (int role = 0; role < QPalette::NColorRoles; ++role)
        dark.setColor(static_cast<QPalette::ColorRole>(role), QColor(35, 35, 35));
    dark.setColor(QPalette::WindowText, QColor(0, 0, 0)); // the program's text on the theme's ground
    dark.setColor(QPalette::ButtonText, QColor(0, 0, 0));
    return dark;
}

TEST(ReminderWndColors, ReadableUnderADarkTheme) {
    // The palette belongs to the whole application, so it is kept here and put back at the end for
    // the tests that follow.
    const QPalette desktop = QApplication::palette();
    QApplication::setPalette(DarkPalette());
    testsupport::TempDir dir;
    CProfile profile(QString::fromStdString(dir / "varnolet.ini"));
    CReminderWnd wnd(profile);
    wnd.CreatePopup();
    wnd.ShowReminder(*remtest::Make({.name = "Dentist", .popUp = true}));

    // Format_RGB32 has no transparency, so the corner pixel compares as a plain colour.
    const QImage shown = wnd.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(TextContrast::Hex(shown.pixel(1, 1)), "#FFFFFF") << "the ground is white";
    QPushButton* button = wnd.GetAcknowledgeButton();
    ASSERT_NE(button, nullptr);
    // Taken once, before the text changes, so both pictures cover the same pixels and differ only
    // where the text is drawn.
    const QRect area = button->geometry();
    const QImage with = wnd.grab(area).toImage();
    button->setText(QString());
    const QImage without = wnd.grab(area).toImage();
    button->setText(QStringLiteral("Acknowledge"));
    const TextContrast contrast = TextContrast::Of(with, without);
    EXPECT_GT(contrast.differing, 0) << "the button's text is not drawn";
    EXPECT_GE(contrast.ratio, 4.5) << "Acknowledge: " << contrast.Describe();
    QApplication::setPalette(desktop);
}

} // namespace
