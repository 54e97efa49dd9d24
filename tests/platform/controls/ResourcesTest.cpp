// The resources as data: pictures, icon, strings, the dialog tables' own consistency, the guide.
#include "AllTemplates.h"
#include "Dialogs.h"
#include "Pictures.h"
#include "Resource.h"
#include "Strings.h"

#include <QFile>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Each picture is checked twice against its PNG: the indexed image by colour table and pixel
// index, then the copy for painting by the colour that comes out. The failure text carries the id
// or file name, as both pictures run through the same loop.
TEST(Resources, BitmapsHaveTheirSizesAndSixteenColours) {
    const struct {
        int id;
        const char* file;
        int width, height;
    } cases[] = {{IDB_BACKGROUND, "background.png", 385, 278}, {IDB_LOGO, "logo.png", 121, 50}};
    for (const auto& c : cases) {
        const QImage image = LoadBitmap(c.id);
        ASSERT_FALSE(image.isNull()) << c.id;
        EXPECT_EQ(image.size(), QSize(c.width, c.height)) << c.id;
        EXPECT_LE(image.colorCount(), 16) << c.id;
        EXPECT_GT(image.colorCount(), 0) << c.id << " is an indexed picture";
        // the compiled-in picture is the committed one: its colours and every pixel's index
        const QImage png(QStringLiteral(VARNOLET_PICTURES_DIR "/") + QString::fromLatin1(c.file), "PNG");
        ASSERT_EQ(png.format(), QImage::Format_Indexed8) << c.file;
        // Equal pixel indices mean equal colours only when the tables agree, so the table is part
        // of the comparison and not just the indices below.
        EXPECT_EQ(image.colorTable(), png.colorTable()) << c.file;
        // and unpacked for a paint it is the same picture, in the window's RGB32
        const QImage forPaint = LoadBitmapForPaint(c.id);
        ASSERT_EQ(forPaint.format(), QImage::Format_RGB32) << c.file;
        // png sets the bounds of the loops below, so a paint copy of another size must end the
        // test here instead of being read outside its pixels.
        ASSERT_EQ(forPaint.size(), png.size()) << c.file;
        for (int y = 0; y < png.height(); ++y) {
            for (int x = 0; x < png.width(); ++x) {
                // ASSERT stops at the first wrong pixel; the background alone has 385 x 278 =
                // 107030 of them, and EXPECT could report every one.
                ASSERT_EQ(image.pixelIndex(x, y), png.pixelIndex(x, y))
                    << c.file << " at (" << x << ", " << y << ")";
                ASSERT_EQ(forPaint.pixel(x, y), png.pixel(x, y))
                    << c.file << " for a paint at (" << x << ", " << y << ")";
            }
        }
    }
    // the festive picture stands on white, the logo on the dialogs' grey
    EXPECT_EQ(LoadBitmap(IDB_BACKGROUND).pixelColor(192, 139), QColor(255, 255, 255));
    // 120, 49 is the last pixel of the 121 x 50 logo, its bottom right corner, while the
    // background above is sampled at its middle, 385 / 2 and 278 / 2.
    EXPECT_EQ(LoadBitmap(IDB_LOGO).pixelColor(120, 49), QColor(192, 192, 192));
    // An id without a picture must give a null image from both loaders, which a caller can tell by
    // isNull().
    EXPECT_TRUE(LoadBitmap(104).isNull());
    EXPECT_TRUE(LoadBitmapForPaint(104).isNull());
}

TEST(Resources, AppIconIsDrawnAtEverySize) {
    const QIcon icon = AppIcon();
    ASSERT_FALSE(icon.isNull());
    for (const int size : {16, 32, 48, 64, 128}) {
        // QIcon may hand back a smaller pixmap than was asked for, so the size check is a real
        // one; the pixel comparison further down then rules out a picture scaled from another
        // size.
        const QImage image = icon.pixmap(size, size).toImage();
        EXPECT_EQ(image.size(), QSize(size, size)) << size;
        // a round face: transparent corners, an opaque middle
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << size;
        EXPECT_EQ(qAlpha(image.pixel(size / 2, size / 2)), 255) << size;
        // the compiled-in pixels are the committed picture's, every one, as a pixmap holds them
        const QImage png = QPixmap(QStringLiteral(VARNOLET_PICTURES_DIR "/clock-%1.png").arg(size), "PNG")
                               .toImage()
                               .convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(png.isNull()) << size;
        // A pixmap may keep its colours premultiplied by alpha, which rounds half-transparent
        // pixels. Both sides make the same trip through a pixmap and back to ARGB32, so they can
        // be compared exactly.
        const QImage shown = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                ASSERT_EQ(shown.pixel(x, y), png.pixel(x, y)) << size << " px at (" << x << ", " << y << ")";
            }
        }
    }
}

TEST(Resources, StringsAndTheDocumentTemplate) {
    EXPECT_EQ(LoadString(IDS_APP_TITLE).toStdString(), "Varnolet Windows Application");
    // An id without a string gives an empty string, not a failure.
    EXPECT_TRUE(LoadString(1).isEmpty());
    const struct {
        DocStringIndex index;
        const char* text;
    } pieces[] = {
        {DocStringIndex::windowTitle, "Varnolet Windows Application"},
        {DocStringIndex::docName, "Varnol"},
        {DocStringIndex::fileNewName, "Varnol Document"},
        {DocStringIndex::filterName, ""},
        {DocStringIndex::filterExt, ""},
        {DocStringIndex::regFileTypeId, "Varnol.Document"},
        {DocStringIndex::regFileTypeName, "Varnol Document"},
    };
    for (const auto& p : pieces) {
        EXPECT_EQ(GetDocString(p.index).toStdString(), p.text) << static_cast<int>(p.index);
    }
}

// The parameter is a function that hands out a dialog template, so each template becomes a test of
// its own with its own name.
class Template : public testing::TestWithParam<TemplateAccessor> {};

TEST_P(Template, IdsAreUniqueAndEveryControlLiesInsideTheDialog) {
    const DialogTemplate& t = *GetParam()();
    std::set<int> ids;
    for (const DialogControl& c : t.controls) {
        // -1 may stand on several controls of one dialog and is left out of the set. Any other id
        // must be new: Find, for one, returns the first match, so a second control with the same
        // id would never be reached.
        if (c.id != -1) {
            EXPECT_TRUE(ids.insert(c.id).second) << "dialog " << t.id << ": id " << c.id << " twice";
        }
        EXPECT_GE(c.x, 0) << c.id;
        EXPECT_GE(c.y, 0) << c.id;
        // Touching the edge is allowed: a control at x 10 with a width of 40 just fits a dialog 50
        // wide.
        EXPECT_LE(c.x + c.cx, t.cx) << "dialog " << t.id << ": id " << c.id << " \"" << c.text << "\"";
        EXPECT_LE(c.y + c.cy, t.cy) << "dialog " << t.id << ": id " << c.id << " \"" << c.text << "\"";
    }
    EXPECT_STREQ(t.fontFace, "MS Sans Serif");
    EXPECT_EQ(t.pointSize, 8);
}

INSTANTIATE_TEST_SUITE_P(All, Template, AllTemplates(), TemplateTestName);

// Gives a pointer into the template's own list, or null when no control has the id. It stays good
// only as long as the template does.
const DialogControl* Find(const DialogTemplate& t, int id) {
    for (const DialogControl& c : t.controls)
        if (c.id == id)
            return &c;
    return nullptr;
}

TEST(Resources, ListsHoldTheirEntriesInTheirOrder) {
    const DialogTemplate& big = BigEventDialogTemplate();
    const DialogControl* year = Find(big, IDC_BE_YEAR);
    ASSERT_NE(year, nullptr);
    // 56 entries starting at 1995 end at 1995 + 55 = 2050.
    ASSERT_EQ(year->items.size(), 56u);
    for (std::size_t i = 0; i < year->items.size(); ++i) {
        EXPECT_EQ(std::string(year->items[i]), std::to_string(1995 + i));
    }
    const DialogControl* day = Find(big, IDC_BE_DAY);
    // Entry n is day n + 1, so the 22nd stands at 21. The size is asserted first because entry 30
    // is read below.
    ASSERT_EQ(day->items.size(), 31u);
    EXPECT_STREQ(day->items[0], "1'st");
    EXPECT_STREQ(day->items[21], "22'nd");
    EXPECT_STREQ(day->items[30], "31'st");
    EXPECT_EQ(Find(big, IDC_BE_MONTH)->items.size(), 12u);

    const DialogTemplate& schedule = ScheduleDialogTemplate();
    EXPECT_TRUE(Find(schedule, IDC_SR_DAY)->items.empty()) << "the code fills the Day list";
    const DialogControl* month = Find(schedule, IDC_SR_MONTH);
    // The blank first entry makes 13 and moves the months up by one, so the index equals the
    // month's number and December is 12, not 11.
    ASSERT_EQ(month->items.size(), 13u);
    EXPECT_STREQ(month->items[0], "");
    EXPECT_STREQ(month->items[12], "December");
    EXPECT_EQ(Find(schedule, IDC_SR_FREQUENCY)->items.size(), 5u);
}

TEST(Resources, UserGuideIsSelfContained) {
    QFile file(QStringLiteral(VARNOLET_HELP_FILE));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << VARNOLET_HELP_FILE;
    const QString html = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(html.contains(QStringLiteral("<title>")));
    // HTML tag and attribute names may be written in either case, hence the searches without
    // regard to case.
    EXPECT_FALSE(html.contains(QStringLiteral("<script"), Qt::CaseInsensitive));
    EXPECT_FALSE(html.contains(QStringLiteral("http://"), Qt::CaseInsensitive));
    EXPECT_FALSE(html.contains(QStringLiteral("https://"), Qt::CaseInsensitive));
    EXPECT_FALSE(html.contains(QStringLiteral("src="), Qt::CaseInsensitive)) << "no outside pictures";
    // every menu item is explained
    for (const char* item : {"Exit", "Target Date", "Schedule (New)", "Browse", "DeskTop", "Border", "Date",
                             "Font", "Background", "Text", "Show Weeks", "Show Months", "Text Color", "Time",
                             "Index", "Using Help", "About Varnolet"})
        EXPECT_TRUE(html.contains(QString::fromLatin1(item))) << item;
}

} // namespace
