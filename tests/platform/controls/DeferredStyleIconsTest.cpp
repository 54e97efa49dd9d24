// The style that reads the menu bar's extension arrow only when it is drawn: the arrow, and every
// other icon, look as the plain style draws them, and nothing of the style's look changes.
#include "DeferredStyleIcons.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QStyle>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Both pixmaps are brought to ARGB32 first, so pixmaps stored in different formats are compared by
// the same colour and alpha values. The comparison stops at the first difference, which the
// failure message names. Two null pixmaps count as the same: both are 0x0 and the loops do not
// run.
testing::AssertionResult SamePixmap(const QPixmap& got, const QPixmap& want) {
    const QImage a = got.toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage b = want.toImage().convertToFormat(QImage::Format_ARGB32);
    // Must come before the loops: they run over b's bounds and read a at the same coordinates,
    // which a smaller a would not have.
    if (a.size() != b.size()) {
        return testing::AssertionFailure()
               << "size " << a.width() << "x" << a.height() << ", want " << b.width() << "x" << b.height();
    }
    for (int y = 0; y < b.height(); ++y) {
        for (int x = 0; x < b.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                return testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << std::hex
                                                   << a.pixel(x, y) << ", want " << b.pixel(x, y);
            }
        }
    }
    return testing::AssertionSuccess();
}

} // namespace

TEST(DeferredStyleIcons, IconsAndMetricsAreThePlainStyles) {
    const std::unique_ptr<QStyle> plain(QStyleFactory::create(QStringLiteral("Fusion")));
    // Wraps a second Fusion instance, so the plain style it is compared with shares no object with
    // it.
    const std::unique_ptr<QStyle> deferred(
        MakeDeferredIconStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    ASSERT_NE(plain, nullptr);
    const struct {
        const char* name;
        QStyle::StandardPixmap which;
    } icons[] = {
        {"the menu bar's extension arrow", QStyle::SP_ToolBarHorizontalExtensionButton},
        {"the tool bar's vertical extension arrow", QStyle::SP_ToolBarVerticalExtensionButton},
        {"a message box's warning", QStyle::SP_MessageBoxWarning},
        {"a file dialog's parent folder", QStyle::SP_FileDialogToParent},
    };
    for (const auto& icon : icons) {
        const QIcon want = plain->standardIcon(icon.which);
        const QIcon got = deferred->standardIcon(icon.which);
        EXPECT_EQ(got.isNull(), want.isNull()) << icon.name;
        EXPECT_EQ(got.availableSizes(), want.availableSizes()) << icon.name;
        // These are the sizes asked for; an icon may return a smaller pixmap, so SamePixmap
        // compares the sizes that really come back as well.
        for (const int size : {12, 16, 24, 32}) {
            EXPECT_TRUE(SamePixmap(got.pixmap(size, size), want.pixmap(size, size)))
                << icon.name << " at " << size;
            // A disabled pixmap is looked up or greyed separately from the normal one, so a match
            // above proves nothing about it.
            EXPECT_TRUE(
                SamePixmap(got.pixmap(size, size, QIcon::Disabled), want.pixmap(size, size, QIcon::Disabled)))
                << icon.name << " disabled at " << size;
        }
        // a copy of the icon (as a button keeps one) draws the same
        const QIcon copy = got; // NOLINT(performance-unnecessary-copy-initialization)
        EXPECT_TRUE(SamePixmap(copy.pixmap(16, 16), want.pixmap(16, 16))) << icon.name << ", copied";
    }
    // Asked without an option or a widget, so each style answers from its own defaults.
    EXPECT_EQ(deferred->pixelMetric(QStyle::PM_ToolBarExtensionExtent),
              plain->pixelMetric(QStyle::PM_ToolBarExtensionExtent));
    EXPECT_EQ(deferred->pixelMetric(QStyle::PM_MenuBarItemSpacing),
              plain->pixelMetric(QStyle::PM_MenuBarItemSpacing));
}
