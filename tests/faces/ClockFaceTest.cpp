#include "ClockFace.h"
#include "CDC.h"
#include "CVarnoletDoc.h"
#include "ColorConversion.h"
#include "FontConversion.h"
#include "PixelCheck.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr COLORREF kText = RGB(0, 0, 255);
constexpr COLORREF kBack = RGB(255, 255, 0);
constexpr COLORREF kBorder = RGB(255, 0, 0);
const QRgb kTextPx = qRgb(0, 0, 255);
const QRgb kBackPx = qRgb(255, 255, 0);
const QRgb kBorderPx = qRgb(255, 0, 0);
const QRgb kNone = qRgba(0, 0, 0, 0);

ClockLook Look(bool border, bool date, const QFont* font = nullptr) {
    ClockLook look;
    look.crText = kText;
    look.crBack = kBack;
    look.crBorder = kBorder;
    look.bBorder = border;
    look.bDate = date;
    look.pFont = font;
    return look;
}

QFont IconFont() {
    LOGFONT lf;
    lf.lfHeight = -13;
    lf.lfWeight = 700;
    std::strcpy(lf.lfFaceName, "Arial");
    return FontFromLogFont(lf);
}

CTimeValue At(int hour, int minute) {
    return CTimeValue(2026, 1, 5, hour, minute, 0);
}

QImage Transparent(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// What the text alone looks like at (x, y) over `base`, drawn with the plain primitives.
QImage WithText(QImage base, const QFont* font, int x, int y, const QString& text) {
    QPainter painter(&base);
    CDC dc(painter);
    dc.SetBkModeTransparent(true);
    dc.SetTextColor(kText);
    dc.SelectFont(font);
    dc.TextOut(x, y, text);
    return base;
}

QSize Extent(const QFont* font, const QString& text) {
    QImage scratch(1, 1, QImage::Format_ARGB32);
    QPainter painter(&scratch);
    CDC dc(painter);
    dc.SelectFont(font);
    return dc.GetTextExtent(text);
}

} // namespace

TEST(ClockTimeText, BlanksALeadingZeroAndKeepsTwelveHours) {
    struct Case {
        const char* name;
        int hour, minute;
        const char* want;
    };
    const std::vector<Case> cases = {
        {"morning, leading zero blanked", 9, 5, " 9:05"},
        {"evening, no AM or PM", 21, 5, " 9:05"},
        {"half past noon", 12, 30, "12:30"},
        {"ten o'clock keeps its zero", 10, 0, "10:00"},
        {"just after midnight is 12", 0, 15, "12:15"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClockTimeText(At(c.hour, c.minute)).toStdString(), c.want) << c.name;
    }
    EXPECT_EQ(ClockDateText(At(9, 5)).toStdString(), "Jan 05");
}

// The icon's rings, pixel for pixel on 64 x 64: the four separate outer lines each stop short of
// their end point, so the outer ring has open pixels at and beside the corners.
TEST(IconFace, BorderRingsWithOpenCorners) {
    const QImage face = RenderIconFace(Look(true, true), 64, 64, At(9, 5));
    struct Px {
        const char* what;
        int x, y;
        QRgb want;
    };
    const std::vector<Px> pixels = {
        {"top-left corner open", 0, 0, kNone},          {"top line starts at 1", 1, 0, kTextPx},
        {"top line ends before w-2", 61, 0, kTextPx},   {"top line's end point", 62, 0, kNone},
        {"top-right corner open", 63, 0, kNone},        {"right line starts at 1", 63, 1, kTextPx},
        {"right line's end point", 63, 62, kNone},      {"bottom-right corner open", 63, 63, kNone},
        {"bottom line starts at w-2", 62, 63, kTextPx}, {"bottom line's end point", 1, 63, kNone},
        {"bottom-left corner open", 0, 63, kNone},      {"left line starts at h-2", 0, 62, kTextPx},
        {"left line's end point", 0, 1, kNone},         {"middle ring top-left", 1, 1, kBorderPx},
        {"middle ring right", 62, 30, kBorderPx},       {"middle ring bottom-right", 62, 62, kBorderPx},
        {"middle ring bottom", 30, 62, kBorderPx},      {"inner ring top-left", 2, 2, kTextPx},
        {"inner ring right", 61, 10, kTextPx},          {"inner ring bottom", 10, 61, kTextPx},
        {"background inside", 3, 3, kBackPx},           {"background bottom-right", 60, 60, kBackPx},
    };
    for (const Px& p : pixels) {
        EXPECT_TRUE(PixelIs(face, p.x, p.y, p.want)) << p.what;
    }
}

// Without the border the fill leaves the last column and the last row alone.
TEST(IconFace, FillWithoutBorderLeavesLastColumnAndRow) {
    const QImage face = RenderIconFace(Look(false, false), 64, 64, At(9, 5));
    EXPECT_TRUE(PixelIs(face, 0, 0, kBackPx));
    EXPECT_TRUE(PixelIs(face, 62, 62, kBackPx));
    EXPECT_TRUE(PixelIs(face, 62, 0, kBackPx));
    for (int i = 0; i < 64; ++i) {
        ASSERT_TRUE(PixelIs(face, 63, i, kNone)) << "last column";
        ASSERT_TRUE(PixelIs(face, i, 63, kNone)) << "last row";
    }
}

// The time is centred both ways in the icon's font, or in the context's default font while
// there is none.
TEST(IconFace, TimeCentredInItsFont) {
    const QFont font = IconFont();
    for (const QFont* f : {static_cast<const QFont*>(&font), static_cast<const QFont*>(nullptr)}) {
        const ClockLook look = Look(false, false, f);
        const QImage got = RenderIconFace(look, 64, 64, At(9, 5));
        const QSize ext = Extent(f, QStringLiteral(" 9:05"));
        QImage background = Transparent(64, 64);
        {
            QPainter painter(&background);
            painter.fillRect(0, 0, 63, 63, QColor(kBackPx));
        }
        const QImage want =
            WithText(background, f, 32 - ext.width() / 2, 32 - ext.height() / 2, QStringLiteral(" 9:05"));
        EXPECT_TRUE(ImagesEqual(got, want)) << (f != nullptr ? "icon font" : "default font");
    }
}

// A text larger than the area starts at 0, 0 and is cut off.
TEST(IconFace, TextLargerThanTheIconStartsAtTheEdge) {
    LOGFONT lf;
    lf.lfHeight = -60;
    std::strcpy(lf.lfFaceName, "Arial");
    const QFont big = FontFromLogFont(lf);
    const QImage got = RenderIconFace(Look(false, false, &big), 32, 32, At(12, 30));
    const QSize ext = Extent(&big, QStringLiteral("12:30"));
    ASSERT_GT(ext.width(), 32);
    QImage background = Transparent(32, 32);
    {
        QPainter painter(&background);
        painter.fillRect(0, 0, 31, 31, QColor(kBackPx));
    }
    const int y = 16 - ext.height() / 2;
    EXPECT_TRUE(ImagesEqual(got, WithText(background, &big, 0, y < 0 ? 0 : y, QStringLiteral("12:30"))));
}

// The desktop face: closed outer ring, the time at the top, the date below it.
TEST(DeskFace, BorderRingsClosedTimeAtTopDateBelow) {
    const QFont font = IconFont();
    const ClockLook look = Look(true, true, &font);
    const QSize size = DeskFaceSize(look);
    const int cx = size.width();
    const int cy = size.height();
    QImage got = Transparent(cx, cy);
    {
        QPainter painter(&got);
        CDC dc(painter);
        PaintDeskFace(dc, look, cx, cy, At(9, 5));
    }
    for (const QPoint corner : {QPoint(0, 0), QPoint(cx - 1, 0), QPoint(cx - 1, cy - 1), QPoint(0, cy - 1)}) {
        EXPECT_TRUE(PixelIs(got, corner.x(), corner.y(), kTextPx)) << "outer corner drawn";
    }
    EXPECT_TRUE(PixelIs(got, 1, 1, kBorderPx));
    EXPECT_TRUE(PixelIs(got, cx - 2, cy - 2, kBorderPx));
    EXPECT_TRUE(PixelIs(got, 2, 2, kTextPx));
    EXPECT_TRUE(PixelIs(got, cx - 3, cy - 3, kTextPx));

    // Everything inside the rings is the background plus the two text lines at their places.
    QImage want = got.copy();
    {
        QPainter painter(&want);
        painter.fillRect(3, 3, cx - 6, cy - 6, QColor(kBackPx));
    }
    const QSize time = Extent(&font, QStringLiteral(" 9:05"));
    const QSize date = Extent(&font, QStringLiteral("Jan 05"));
    want = WithText(want, &font, cx / 2 - time.width() / 2, 3, QStringLiteral(" 9:05"));
    want = WithText(want, &font, cx / 2 - date.width() / 2, 3 + time.height() + 1, QStringLiteral("Jan 05"));
    EXPECT_TRUE(ImagesEqual(got, want));
}

TEST(DeskFace, FillWithoutBorderCoversEveryPixelAndTimeAtRowOne) {
    const ClockLook look = Look(false, false);
    const QSize size = DeskFaceSize(look);
    QImage got = Transparent(size.width(), size.height());
    {
        QPainter painter(&got);
        CDC dc(painter);
        PaintDeskFace(dc, look, size.width(), size.height(), At(12, 30));
    }
    QImage background = Transparent(size.width(), size.height());
    background.fill(QColor(kBackPx));
    const QSize time = Extent(nullptr, QStringLiteral("12:30"));
    EXPECT_TRUE(ImagesEqual(
        got, WithText(background, nullptr, size.width() / 2 - time.width() / 2, 1, QStringLiteral("12:30"))));
}

TEST(DeskFaceSize, FitsTheWidestTextPlusBorderAndMargin) {
    const QFont font = IconFont();
    const QSize sept = Extent(&font, QStringLiteral("Sept. 00"));
    const QSize zeros = Extent(&font, QStringLiteral("00:00"));
    const QSize plain = Extent(nullptr, QStringLiteral("00:00"));
    struct Case {
        const char* name;
        bool border, date;
        const QFont* font;
        QSize want;
    };
    const std::vector<Case> cases = {
        {"date and border", true, true, &font, {sept.width() + 8, 2 * sept.height() + 8}},
        {"date, no border", false, true, &font, {sept.width() + 2, 2 * sept.height() + 2}},
        {"time and border", true, false, &font, {zeros.width() + 8, zeros.height() + 8}},
        {"time alone", false, false, &font, {zeros.width() + 2, zeros.height() + 2}},
        {"default font before the icon font exists",
         false,
         false,
         nullptr,
         {plain.width() + 2, plain.height() + 2}},
    };
    for (const Case& c : cases) {
        const QSize got = DeskFaceSize(Look(c.border, c.date, c.font));
        EXPECT_EQ(got, c.want) << c.name << ": got " << got.width() << "x" << got.height();
    }
}

namespace {

// The box around every pixel of the colour; empty when there is none.
QRect InkOf(const QImage& image, QRgb color) {
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == color) {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box;
}

// Rows of the box without a pixel of the colour: the gap between two lines of text.
int EmptyRowsWithin(const QImage& image, QRgb color, const QRect& box) {
    int empty = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        bool any = false;
        for (int x = box.left(); x <= box.right() && !any; ++x) {
            any = image.pixel(x, y) == color;
        }
        empty += any ? 0 : 1;
    }
    return empty;
}

QFont DefaultIconFont() {
    LOGFONT lf;
    lf.lfHeight = -13;
    lf.lfWeight = 400;
    lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    std::strcpy(lf.lfFaceName, "Courier");
    return FontFromLogFont(lf);
}

} // namespace

// Each size is a face of its own, not a scaled copy of the large one. From 48 px up it is the
// classic icon face: where the font's time fits, exactly the icon face at that size (the 64 x 64
// one as it always was); where it would be cut off, the time in a smaller size of the font, whole
// and centred.
TEST(IconFaces, EverySizeIsDrawnAtItsOwnSize) {
    const QFont font = DefaultIconFont();
    LOGFONT lf;
    lf.lfHeight = -40;
    std::strcpy(lf.lfFaceName, "Courier");
    const QFont large = FontFromLogFont(lf);
    for (const bool border : {true, false}) {
        for (const QFont* f : {&font, &large}) {
            SCOPED_TRACE(testing::Message()
                         << (border ? "border, " : "no border, ") << f->pixelSize() << " px");
            const ClockLook look = Look(border, false, f);
            const std::vector<QImage> faces = RenderIconFaces(look, At(12, 30));
            ASSERT_EQ(faces.size(), kIconFaceSizes.size());
            const QSize fullExtent = Extent(f, QStringLiteral("12:30"));
            for (std::size_t i = 0; i < faces.size(); ++i) {
                const int size = kIconFaceSizes[i];
                SCOPED_TRACE(size);
                ASSERT_EQ(faces[i].size(), QSize(size, size));
                if (size < 64) {
                    const QImage scaled =
                        faces.back().scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                    EXPECT_FALSE(ImagesEqual(faces[i], scaled)) << "a scaled copy of the 64 x 64 face";
                }
                if (size < kSmallFaceBelow) {
                    continue; // laid out for its size: see SmallIconFaces
                }
                if (fullExtent.width() <= size && fullExtent.height() <= size) {
                    EXPECT_TRUE(ImagesEqual(faces[i], RenderIconFace(look, size, size, At(12, 30))));
                    continue;
                }
                const QRect ink = InkOf(faces[i], kTextPx);
                ASSERT_FALSE(ink.isEmpty());
                // Inside the rings (they are text-coloured too) the time is whole and centred.
                const QRect inner = border ? InkOf(faces[i].copy(3, 3, size - 6, size - 6), kTextPx) : ink;
                const int left = inner.left();
                const int right = (border ? size - 6 : size) - 1 - inner.right();
                EXPECT_GE(left, 0);
                EXPECT_LE(std::abs(left - right), 2)
                    << "ink from " << inner.left() << " to " << inner.right();
            }
        }
    }
}

// From 48 px up each face is, pixel for pixel, the icon face drawn with the plain text calls in
// the look's font where the time fits, else in the largest pixel size of that font whose time
// fits; and so it stays with what is kept from one minute to the next, across a change of font
// or border, and after what is kept was let go (while the window shows) of a look used again.
TEST(IconFaces, EachLargeFaceIsTheIconFaceInTheLargestFontThatFits) {
    const QFont courier = DefaultIconFont();
    QFont wide = courier;
    wide.setPixelSize(30);
    const auto expected = [](bool border, const QFont* font, int size, CTimeValue time) {
        const QString text = ClockTimeText(time);
        QFont fitted = font != nullptr ? *font : CDC::DefaultFont();
        QSize extent = Extent(&fitted, text);
        for (int pixels = QFontInfo(fitted).pixelSize() - 1;
             (extent.width() > size || extent.height() > size) && pixels >= 4; --pixels) {
            fitted.setPixelSize(pixels);
            extent = Extent(&fitted, text);
        }
        const bool fits = extent.width() <= size && extent.height() <= size;
        return RenderIconFace(
            Look(border, false,
                 fits && fitted == (font != nullptr ? *font : CDC::DefaultFont()) ? font : &fitted),
            size, size, time);
    };
    QFont huge = courier;
    huge.setPixelSize(56);
    IconFaceCache kept;
    const struct {
        bool border;
        const QFont* font;
        int hour, minute;
        bool forgotten = false; // what is kept is let go before
    } steps[] = {{true, &courier, 12, 30}, {true, &courier, 12, 31},       {true, &courier, 1, 11},
                 {true, &wide, 1, 11},     {true, &wide, 10, 48},          {true, &huge, 10, 48},
                 {true, nullptr, 10, 48},  {false, nullptr, 10, 48},       {false, &courier, 10, 49},
                 {true, &courier, 10, 49}, {true, &courier, 10, 49, true}, {true, &wide, 10, 50, true}};
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message()
                     << (step.border ? "border, " : "no border, ")
                     << (step.font == nullptr ? 0 : step.font->pixelSize()) << " px, " << step.hour << ":"
                     << step.minute << (step.forgotten ? ", forgotten" : ""));
        if (step.forgotten) {
            kept.Forget();
        }
        const CTimeValue time = At(step.hour, step.minute);
        const ClockLook look = Look(step.border, false, step.font);
        const std::vector<QImage> fresh = RenderIconFaces(look, time);
        const std::vector<QImage> got = RenderIconFaces(look, time, kept);
        ASSERT_EQ(got.size(), kIconFaceSizes.size());
        ASSERT_EQ(fresh.size(), kIconFaceSizes.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            if (kIconFaceSizes[i] < kSmallFaceBelow) {
                continue;
            }
            SCOPED_TRACE(kIconFaceSizes[i]);
            const QImage want = expected(step.border, step.font, kIconFaceSizes[i], time);
            EXPECT_TRUE(ImagesEqual(fresh[i], want)) << "fresh";
            EXPECT_TRUE(ImagesEqual(got[i], want)) << "kept";
        }
    }
}

// The 48 and 64 px faces are pixel for pixel the ones the program has always drawn (kept as PNG
// files since), with and without the border, for the default settings' font and colours.
TEST(IconFaces, LargeFacesAsTheyAlwaysWere) {
    CVarnoletDoc doc;
    ASSERT_TRUE(doc.LoadFrom(VARNOLET_TEST_DATA_DIR "/settings/defaults.cfg"));
    const QFont font = FontFromLogFont(*doc.GetLogFont(FONT_ICON));
    for (const bool border : {true, false}) {
        ClockLook look;
        look.crText = doc.GetIconTextColor();
        look.crBack = doc.GetIconBackColor();
        look.crBorder = doc.GetIconBorderColor();
        look.bBorder = border;
        look.pFont = &font;
        for (const auto& [hour, minute] : {std::pair{1, 5}, std::pair{10, 58}}) {
            const std::vector<QImage> faces = RenderIconFaces(look, At(hour, minute));
            for (std::size_t i = 0; i < kIconFaceSizes.size(); ++i) {
                if (kIconFaceSizes[i] != 48 && kIconFaceSizes[i] != 64) {
                    continue;
                }
                const QString name =
                    QStringLiteral(VARNOLET_TEST_DATA_DIR "/faces/icon-%1-%2-%3%4.png")
                        .arg(kIconFaceSizes[i])
                        .arg(border ? QStringLiteral("defaults") : QStringLiteral("noborder"))
                        .arg(hour, 2, 10, QLatin1Char('0'))
                        .arg(minute, 2, 10, QLatin1Char('0'));
                const QImage golden(name);
                ASSERT_FALSE(golden.isNull()) << name.toStdString();
                EXPECT_TRUE(ImagesEqual(faces[i].convertToFormat(QImage::Format_ARGB32),
                                        golden.convertToFormat(QImage::Format_ARGB32)))
                    << name.toStdString();
            }
        }
    }
}

namespace {

// The runs of rows of `area` that hold a pixel of the colour: the lines of text, as
// (first row, height).
std::vector<std::pair<int, int>> InkRuns(const QImage& image, QRgb color, const QRect& area) {
    std::vector<std::pair<int, int>> runs;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        bool any = false;
        for (int x = area.left(); x <= area.right() && !any; ++x) {
            any = image.pixel(x, y) == color;
        }
        if (any && (runs.empty() || runs.back().first + runs.back().second != y)) {
            runs.emplace_back(y, 0);
        }
        if (any) {
            ++runs.back().second;
        }
    }
    return runs;
}

std::string RunsText(const std::vector<std::pair<int, int>>& runs) {
    std::string text;
    for (const auto& [top, height] : runs) {
        text += std::to_string(top) + "+" + std::to_string(height) + " ";
    }
    return text;
}

// The small faces as the plain text calls draw them: the frame painted with plain primitives,
// and the time in the look's font set by QFontMetrics and drawn by QPainter::drawText at the
// largest pixel size that fits, found by trying each size from the largest down.
QImage PlainSmallFace(const ClockLook& look, int size, CTimeValue time) {
    QImage face = Transparent(size, size);
    QRect area;
    int spare = 1;
    if (look.bBorder && size >= 32) {
        face = RenderIconFace(look, size, size, FaceTexts{}); // the classic rings, no time
        area = QRect(3, 3, size - 6, size - 6);
    } else if (look.bBorder && size >= 22) {
        QPainter painter(&face);
        painter.fillRect(1, 1, size - 2, size - 2, ToQColor(look.crBack));
        const QColor border = ToQColor(look.crBorder);
        painter.fillRect(1, 0, size - 3, 1, border);        // top, corners open
        painter.fillRect(2, size - 1, size - 3, 1, border); // bottom
        painter.fillRect(0, 2, 1, size - 3, border);        // left
        painter.fillRect(size - 1, 1, 1, size - 3, border); // right
        area = QRect(1, 1, size - 2, size - 2);
    } else {
        QPainter painter(&face);
        painter.fillRect(0, 0, size - 1, size - 1, ToQColor(look.crBack));
        area = QRect(0, 0, size - 1, size - 1);
        spare = size < 22 ? 0 : 1;
    }
    const QString text = ClockTimeText(time).trimmed();
    const QStringList split{text.section(QLatin1Char(':'), 0, 0), text.section(QLatin1Char(':'), 1)};
    const int gap = std::max(1, size / 12);
    const QSize room = area.size() - QSize(2 * spare, 2 * spare);
    QFont font = CDC::PaintFont(look.pFont != nullptr ? *look.pFont : CDC::DefaultFont());
    struct Set {
        QStringList lines;
        int pixels = 4;
        int digits = 0;
    };
    const auto largest = [&](const QStringList& lines) {
        Set set{lines};
        for (int pixels = 2 * size; pixels >= 4; --pixels) {
            font.setPixelSize(pixels);
            const QFontMetrics metrics(font, &face);
            const int height = metrics.tightBoundingRect(QStringLiteral("0123456789")).height();
            int width = 0;
            for (const QString& line : lines) {
                width = std::max(width, metrics.tightBoundingRect(line).width());
            }
            const int n = static_cast<int>(lines.size());
            if (width <= room.width() && n * height + (n - 1) * gap <= room.height()) {
                set.pixels = pixels;
                set.digits = height;
                return set;
            }
        }
        font.setPixelSize(4);
        set.digits = QFontMetrics(font, &face).tightBoundingRect(QStringLiteral("0123456789")).height();
        return set;
    };
    const Set one = largest({text});
    const Set two = largest(split);
    const Set& chosen = two.digits > one.digits ? two : one;
    font.setPixelSize(chosen.pixels);
    QPainter painter(&face);
    painter.setFont(font);
    painter.setPen(ToQColor(look.crText));
    const QFontMetrics metrics(font, &face);
    const QRect digits = metrics.tightBoundingRect(QStringLiteral("0123456789"));
    const int n = static_cast<int>(chosen.lines.size());
    int top = area.top() + (area.height() - (n * digits.height() + (n - 1) * gap)) / 2;
    for (const QString& line : chosen.lines) {
        const QRect ink = metrics.tightBoundingRect(line);
        painter.drawText(
            QPoint(area.left() + (area.width() - ink.width()) / 2 - ink.left(), top - digits.top()), line);
        top += digits.height() + gap;
    }
    return face;
}

} // namespace

// Below 48 px a face is laid out for its size, so that a taskbar's icon can be read: every digit
// whole inside the face and its border, the hours over the minutes, and the digits at least 7 px
// tall at 16 px, with a row between the lines; the border one ring (22, 24) or the three (32),
// and at 16 px none, as the two lines need every row.
TEST(SmallIconFaces, EveryDigitWholeAndTallInsideTheBorder) {
    const QFont font = DefaultIconFont();
    struct Case {
        int size;
        int inset;      // where the rings end
        int minDigits;  // rows of each line's ink
        bool ringDrawn; // with the border option
    };
    const std::vector<Case> cases = {
        {16, 0, 7, false},
        {22, 1, 8, true},
        {24, 1, 8, true},
        {32, 3, 10, true},
    };
    const struct { int hour, minute; } times[] = {{1, 5}, {9, 59}, {10, 58}, {12, 0}, {11, 11}, {4, 44}};
    for (const bool border : {true, false}) {
        const ClockLook look = Look(border, false, &font);
        for (const auto& t : times) {
            const std::vector<QImage> faces = RenderIconFaces(look, At(t.hour, t.minute));
            for (std::size_t i = 0; i < kIconFaceSizes.size(); ++i) {
                const int size = kIconFaceSizes[i];
                const auto c =
                    std::find_if(cases.begin(), cases.end(), [&](const Case& k) { return k.size == size; });
                if (c == cases.end()) {
                    continue;
                }
                SCOPED_TRACE(testing::Message() << (border ? "border, " : "no border, ") << size << " px, "
                                                << t.hour << ":" << t.minute);
                const QImage& face = faces[i];
                const int inset = border ? c->inset : 0;
                // The fill leaves the last column and row alone, as the large face's does.
                const QRect area = inset == 0 ? QRect(0, 0, size - 1, size - 1)
                                              : QRect(inset, inset, size - 2 * inset, size - 2 * inset);
                const QRect ink = InkOf(face.copy(area), kTextPx).translated(area.topLeft());
                ASSERT_FALSE(ink.isEmpty());
                if (size > 16) {
                    // A pixel of the background between the digits and the rings.
                    EXPECT_TRUE(area.adjusted(1, 1, -1, -1).contains(ink))
                        << "ink " << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
                }
                const auto runs = InkRuns(face, kTextPx, area);
                ASSERT_EQ(runs.size(), 2U) << "hours over minutes, a row apart: rows " << RunsText(runs);
                for (const auto& [top, height] : runs) {
                    EXPECT_GE(height, c->minDigits) << "rows " << RunsText(runs);
                }
                if (border && c->ringDrawn) {
                    const QRgb ring = c->inset == 1 ? kBorderPx : kTextPx;
                    EXPECT_TRUE(PixelIs(face, size / 2, 0, ring)) << "top ring";
                    EXPECT_TRUE(PixelIs(face, 0, size / 2, ring)) << "left ring";
                    EXPECT_TRUE(PixelIs(face, size - 1, size / 2, ring)) << "right ring";
                    EXPECT_TRUE(PixelIs(face, size / 2, size - 1, ring)) << "bottom ring";
                    EXPECT_TRUE(PixelIs(face, 0, 0, kNone)) << "open corner";
                }
                // Everything else inside the face is the background.
                for (int y = area.top(); y <= area.bottom(); ++y) {
                    for (int x = area.left(); x <= area.right(); ++x) {
                        const QRgb px = face.pixel(x, y);
                        ASSERT_TRUE(px == kTextPx || px == kBackPx)
                            << "pixel " << x << "," << y << " is " << PixelName(px);
                    }
                }
            }
        }
    }
}

// The small faces' text is set and drawn from one font engine scaled to each size; pixel for
// pixel it is what the plain text calls draw in a font of that size, across fonts, sizes, times,
// the border, and a cache kept across all of them.
TEST(SmallIconFaces, AsThePlainTextCallsDrawThem) {
    const QFont courier = DefaultIconFont();
    QFont wide = courier;
    wide.setPixelSize(30);
    QFont sans(QStringLiteral("DejaVu Sans"));
    sans.setPixelSize(12);
    sans.setBold(true);
    QFont serif(QStringLiteral("Liberation Serif"));
    serif.setPixelSize(15);
    serif.setItalic(true);
    IconFaceCache kept;
    const struct {
        bool border;
        const QFont* font;
        int hour, minute;
    } steps[] = {{true, &courier, 1, 5},  {true, &courier, 9, 59},  {true, &courier, 10, 58},
                 {true, &courier, 12, 0}, {false, &courier, 12, 1}, {true, &wide, 10, 58},
                 {true, nullptr, 10, 48}, {false, nullptr, 7, 30},  {true, &sans, 11, 47},
                 {false, &sans, 3, 33},   {true, &serif, 10, 10},   {true, &serif, 2, 22}};
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message()
                     << (step.border ? "border, " : "no border, ")
                     << (step.font == nullptr ? "default font" : step.font->family().toStdString()) << ", "
                     << step.hour << ":" << step.minute);
        const CTimeValue time = At(step.hour, step.minute);
        const ClockLook look = Look(step.border, false, step.font);
        const std::vector<QImage> fresh = RenderIconFaces(look, time);
        const std::vector<QImage> got = RenderIconFaces(look, time, kept);
        for (std::size_t i = 0; i < kIconFaceSizes.size() && kIconFaceSizes[i] < kSmallFaceBelow; ++i) {
            SCOPED_TRACE(kIconFaceSizes[i]);
            const QImage want = PlainSmallFace(look, kIconFaceSizes[i], time);
            EXPECT_TRUE(ImagesEqual(fresh[i], want)) << "fresh";
            EXPECT_TRUE(ImagesEqual(got[i], want)) << "kept";
        }
    }
}

// The tray's face: the icon colours only, no rings, and digits as tall as the slot allows: the
// hours over the minutes in a square slot, one line in a wide one.
TEST(TrayFace, DigitsAsLargeAsTheSlotAllows) {
    const QFont font = DefaultIconFont();
    const ClockLook look = Look(true, true, &font);
    struct Case {
        const char* what;
        int w, h;
        bool twoLines;
        int minInkHeight;
    };
    const std::vector<Case> cases = {
        {"22 x 22 tray slot", 22, 22, true, 16},
        {"24 x 24", 24, 24, true, 18},
        {"48 x 48", 48, 48, true, 36},
        {"wide 64 x 22 slot", 64, 22, false, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QImage face = RenderTrayFace(look, c.w, c.h, At(12, 30));
        ASSERT_EQ(face.size(), QSize(c.w, c.h));
        for (int y = 0; y < c.h; ++y) {
            for (int x = 0; x < c.w; ++x) {
                const QRgb px = face.pixel(x, y);
                ASSERT_TRUE(px == kTextPx || px == kBackPx)
                    << "pixel " << x << "," << y << " is " << PixelName(px);
            }
        }
        const QRect ink = InkOf(face, kTextPx);
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_GE(ink.height(), c.minInkHeight);
        EXPECT_GE(ink.left(), 1);
        EXPECT_GE(ink.top(), 1);
        EXPECT_LE(ink.right(), c.w - 2);
        EXPECT_LE(ink.bottom(), c.h - 2);
        EXPECT_EQ(EmptyRowsWithin(face, kTextPx, ink) > 0, c.twoLines);
    }
    // The same minute in the same slot is the same picture; the next minute is not.
    EXPECT_TRUE(
        ImagesEqual(RenderTrayFace(look, 22, 22, At(12, 30)), RenderTrayFace(look, 22, 22, At(12, 30))));
    EXPECT_FALSE(RenderTrayFace(look, 22, 22, At(12, 31)) == RenderTrayFace(look, 22, 22, At(12, 30)));
}
