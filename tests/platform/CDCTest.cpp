/*
 * Paints with CDC on small in-memory images and compares the result with expected colours pixel by
 * pixel. A test sets up a Canvas, draws through its dc, then calls End() once and hands the
 * returned image to PixelsAre or to loops of its own. Expected pictures are written as functions
 * of x and y, so pixels outside a shape are checked as strictly as those inside. Text tests take
 * their positions from font metrics instead of fixed pictures. Drawing and text measuring must
 * come before End(), which destroys the context.
 */
#include "CDC.h"
#include "COLORREF.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// QRgb is laid out as 0xAARRGGBB. The alpha byte must be FF here because pixel() on a Format_RGB32
// image reports opaque pixels, and the comparisons take in all 32 bits.
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kBlue = 0xFF0000FF;
constexpr QRgb kGreen = 0xFF00FF00;
constexpr QRgb kBlack = 0xFF000000;

// Prints the alpha byte too, so kRed shows as ffff0000 in a failure message.
std::string Hex(QRgb rgb) {
    std::ostringstream out;
    out << std::hex << rgb;
    return out.str();
}

// Compares every pixel with what `expected` says; reports the first few that differ.
::testing::AssertionResult PixelsAre(const QImage& image, const std::function<QRgb(int, int)>& expected) {
    std::ostringstream out;
    int differences = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb got = image.pixel(x, y);
            const QRgb want = expected(x, y);
            if (got != want) {
                // Only the text is capped at eight entries; the count goes on. A 10 by 8 image
                // that is wrong everywhere reports 80 pixels and lists the first eight, row by row
                // from the top.
                if (differences < 8) {
                    out << " (" << x << "," << y << ") is " << Hex(got) << ", expected " << Hex(want) << ";";
                }
                ++differences;
            }
        }
    }
    if (differences == 0) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << differences << " pixels differ:" << out.str();
}

using PixelSet = std::set<std::pair<int, int>>;

// Suits drawings in a single colour on the untouched white canvas: a pixel missing from the set
// must still be white, so a stray pixel fails as surely as a missing one.
QRgb OnSet(const PixelSet& pixels, int x, int y, QRgb on) {
    return pixels.count({x, y}) != 0 ? on : kWhite;
}

// A white image with a painter and a context over it; End() finishes painting.
class Canvas {
public:
    Canvas(int w, int h) : image(w, h, QImage::Format_RGB32) {
        image.fill(kWhite);
        painter = std::make_unique<QPainter>(&image);
        dc = std::make_unique<CDC>(*painter);
    }
    // The context goes first because it was built on the painter, and the painter ends before the
    // image is read. dc is null afterwards, so no drawing may follow. The result refers to the
    // canvas's own image and is valid only while the Canvas lives.
    const QImage& End() {
        dc.reset();
        painter->end();
        return image;
    }

    // The order of these members matters: destruction runs in reverse, so context and painter are
    // gone before the image they paint on, even when a failed ASSERT leaves a test before End().
    QImage image;
    std::unique_ptr<QPainter> painter;
    std::unique_ptr<CDC> dc;
};

TEST(CDCRectangle, OutlineOnFirstAndLastInsideEdgesBrushInside) {
    Canvas c(10, 8);
    c.dc->SelectPen(RGB(255, 0, 0));
    c.dc->SelectBrush(RGB(0, 0, 255));
    // The right and bottom arguments are exclusive: 2, 1, 8, 6 covers columns 2 to 7 and rows 1 to
    // 5. The red outline takes the outermost pixels of that area, leaving columns 3 to 6 and rows
    // 2 to 4 to the brush.
    c.dc->Rectangle(2, 1, 8, 6);
    EXPECT_TRUE(PixelsAre(c.End(), [](int x, int y) {
        if (x < 2 || x > 7 || y < 1 || y > 5) {
            return kWhite;
        }
        return x == 2 || x == 7 || y == 1 || y == 5 ? kRed : kBlue;
    }));
}

TEST(CDCRectangle, NullPenFillsOnePixelLessRightAndBottom) {
    Canvas c(10, 8);
    c.dc->SelectNullPen();
    c.dc->SelectBrush(RGB(0, 0, 255));
    // The same corners with a pen cover 6 by 5 pixels; without one the fill is 5 by 4, columns 2
    // to 6 and rows 1 to 4. It still starts at the left and top edges.
    c.dc->Rectangle(2, 1, 8, 6);
    EXPECT_TRUE(PixelsAre(
        c.End(), [](int x, int y) { return x >= 2 && x <= 6 && y >= 1 && y <= 4 ? kBlue : kWhite; }));
}

TEST(CDCRectangle, NullBrushLeavesInsideAlone) {
    Canvas c(6, 6);
    c.dc->SelectPen(RGB(255, 0, 0));
    c.dc->SelectNullBrush();
    c.dc->Rectangle(0, 0, 6, 6);
    EXPECT_TRUE(PixelsAre(c.End(),
                          [](int x, int y) { return x == 0 || x == 5 || y == 0 || y == 5 ? kRed : kWhite; }));
}

// The face without a border: Rectangle(0, 0, w - 1, h - 1) leaves the last column and row.
TEST(CDCRectangle, IconFillLeavesLastColumnAndRow) {
    Canvas c(8, 6);
    c.dc->SelectPen(RGB(0, 0, 255));
    c.dc->SelectBrush(RGB(0, 0, 255));
    // Pen and brush share one colour, so outline and inside merge into a solid block over columns
    // 0 to 6 and rows 0 to 4 of the 8 by 6 image.
    c.dc->Rectangle(0, 0, 7, 5);
    EXPECT_TRUE(PixelsAre(c.End(), [](int x, int y) { return x < 7 && y < 5 ? kBlue : kWhite; }));
}

TEST(CDCRectangle, SwappedCornersDrawTheSameRectangle) {
    Canvas a(8, 8);
    a.dc->SelectPen(RGB(255, 0, 0));
    a.dc->SelectBrush(RGB(0, 0, 255));
    // Both pairs are reversed, right before left and bottom before top. The second canvas, drawn
    // with ordered corners, supplies the expected pixels.
    a.dc->Rectangle(6, 7, 1, 2);
    Canvas b(8, 8);
    b.dc->SelectPen(RGB(255, 0, 0));
    b.dc->SelectBrush(RGB(0, 0, 255));
    b.dc->Rectangle(1, 2, 6, 7);
    const QImage& expected = b.End();
    EXPECT_TRUE(PixelsAre(a.End(), [&](int x, int y) { return expected.pixel(x, y); }));
}

// One line to draw and the exact pixels it must set. The start belongs to the set and the end does
// not, so an empty set means that nothing is drawn. The name also becomes part of the test's name,
// so it must be unique and made of letters, digits or underscores.
struct LineCase {
    const char* name;
    QPoint from;
    QPoint to;
    PixelSet pixels;
};

// Found by GoogleTest through the namespace of LineCase, so a failing parameter is shown by its
// name.
void PrintTo(const LineCase& c, std::ostream* out) {
    *out << c.name;
}

class CDCLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(CDCLine, StopsOnePixelBeforeTheEnd) {
    const LineCase& lc = GetParam();
    Canvas c(8, 8);
    c.dc->SelectPen(RGB(255, 0, 0));
    c.dc->MoveTo(lc.from.x(), lc.from.y());
    c.dc->LineTo(lc.to.x(), lc.to.y());
    EXPECT_TRUE(PixelsAre(c.End(), [&](int x, int y) { return OnSet(lc.pixels, x, y, kRed); }));
}

// Opposite directions are separate cases because the omitted pixel changes with the direction:
// between columns 1 and 5, the rightward line leaves out column 5 and the leftward one column 1.
INSTANTIATE_TEST_SUITE_P(
    Directions, CDCLine,
    ::testing::Values(LineCase{"Rightward", {1, 1}, {5, 1}, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}},
                      LineCase{"Leftward", {5, 2}, {1, 2}, {{5, 2}, {4, 2}, {3, 2}, {2, 2}}},
                      LineCase{"Downward", {3, 0}, {3, 4}, {{3, 0}, {3, 1}, {3, 2}, {3, 3}}},
                      LineCase{"Upward", {3, 4}, {3, 0}, {{3, 4}, {3, 3}, {3, 2}, {3, 1}}},
                      LineCase{"DiagonalDownRight", {0, 0}, {4, 4}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
                      LineCase{"DiagonalUpLeft", {4, 4}, {0, 0}, {{4, 4}, {3, 3}, {2, 2}, {1, 1}}},
                      LineCase{"DiagonalUpRight", {1, 5}, {4, 2}, {{1, 5}, {2, 4}, {3, 3}}},
                      LineCase{"OnePixelLong", {2, 2}, {3, 2}, {{2, 2}}},
                      LineCase{"ZeroLength", {2, 2}, {2, 2}, {}}),
    [](const ::testing::TestParamInfo<LineCase>& param) { return std::string(param.param.name); });

// A shallow line: one pixel per column, each within half a pixel of the ideal line, the end
// column left out.
TEST(CDCLineShallow, OnePixelPerColumnNearTheIdealLine) {
    Canvas c(8, 4);
    c.dc->SelectPen(RGB(255, 0, 0));
    c.dc->MoveTo(0, 0);
    c.dc->LineTo(6, 2);
    const QImage& image = c.End();
    for (int x = 0; x < 8; ++x) {
        std::vector<int> rows;
        for (int y = 0; y < 4; ++y) {
            if (image.pixel(x, y) == kRed) {
                rows.push_back(y);
            }
        }
        if (x >= 6) {
            EXPECT_TRUE(rows.empty()) << "column " << x << " is past the end";
            continue;
        }
        ASSERT_EQ(rows.size(), 1U) << "column " << x;
        // The ideal row is x / 3, so columns 0 to 5 must hold rows 0, 0, 1, 1, 1, 2. In column 4
        // the ideal is 1.33: row 1 is 0.33 away and passes, row 2 is 0.67 away and fails. The tiny
        // addition absorbs floating-point rounding.
        EXPECT_LE(std::abs(rows[0] - x / 3.0), 0.5 + 1e-9) << "column " << x << " row " << rows[0];
    }
}

TEST(CDCLineTo, LineToMovesTheCurrentPositionAndJoinsSegments) {
    Canvas c(6, 6);
    c.dc->SelectPen(RGB(255, 0, 0));
    c.dc->MoveTo(1, 1);
    c.dc->LineTo(4, 1);
    // The first line stops at (3,1); the corner (4,1) is set only because this one starts there.
    // Its own end, (4,4), stays white.
    c.dc->LineTo(4, 4);
    const PixelSet expected{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {4, 2}, {4, 3}};
    EXPECT_TRUE(PixelsAre(c.End(), [&](int x, int y) { return OnSet(expected, x, y, kRed); }));
}

TEST(CDCLineTo, NullPenDrawsNothingButMoves) {
    Canvas c(6, 6);
    c.dc->SelectNullPen();
    c.dc->MoveTo(0, 0);
    c.dc->LineTo(5, 0);
    c.dc->SelectPen(RGB(255, 0, 0));
    // Starts at (5,0), where the undrawn line ended. Had the null pen left the position at (0,0),
    // this line would slant across the image.
    c.dc->LineTo(5, 3);
    const PixelSet expected{{5, 0}, {5, 1}, {5, 2}};
    EXPECT_TRUE(PixelsAre(c.End(), [&](int x, int y) { return OnSet(expected, x, y, kRed); }));
}

TEST(CDCPolyline, ClosedOutlineDrawsEveryCorner) {
    Canvas c(9, 7);
    c.dc->SelectPen(RGB(255, 0, 0));
    c.dc->MoveTo(0, 0);
    // Each segment leaves out its end, which the next one draws as its start. Repeating the first
    // point closes the ring, since the last segment's missing end (1,1) was already set by the
    // first.
    c.dc->Polyline({{1, 1}, {7, 1}, {7, 5}, {1, 5}, {1, 1}});
    // Polyline leaves the current position alone.
    c.dc->SelectPen(RGB(0, 0, 255));
    // Draws the single pixel (0,0), the position set by MoveTo. If Polyline had moved the position
    // to its last point, (1,1) would turn blue instead.
    c.dc->LineTo(0, 1);
    EXPECT_TRUE(PixelsAre(c.End(), [](int x, int y) {
        if (x == 0 && y == 0) {
            return kBlue;
        }
        const bool ring = x >= 1 && x <= 7 && y >= 1 && y <= 5 && (x == 1 || x == 7 || y == 1 || y == 5);
        return ring ? kRed : kWhite;
    }));
}

TEST(CDCPolyline, OpenOutlineLeavesItsLastPoint) {
    Canvas c(6, 6);
    c.dc->SelectPen(RGB(255, 0, 0));
    c.dc->Polyline({{1, 1}, {4, 1}, {4, 4}});
    const PixelSet expected{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {4, 2}, {4, 3}};
    EXPECT_TRUE(PixelsAre(c.End(), [&](int x, int y) { return OnSet(expected, x, y, kRed); }));
}

// The icon clock's outer ring: four lines, each short of its end, leave the corners open.
TEST(CDCLineTo, FourLinesLeaveTheCornersOpen) {
    constexpr int w = 8;
    constexpr int h = 6;
    Canvas c(w, h);
    c.dc->SelectPen(RGB(255, 0, 0));
    c.dc->MoveTo(1, 0);
    c.dc->LineTo(w - 2, 0);
    c.dc->MoveTo(w - 1, 1);
    c.dc->LineTo(w - 1, h - 2);
    c.dc->MoveTo(w - 2, h - 1);
    c.dc->LineTo(1, h - 1);
    c.dc->MoveTo(0, h - 2);
    c.dc->LineTo(0, 1);
    EXPECT_TRUE(PixelsAre(c.End(), [](int x, int y) {
        // With w = 8 the top line runs from column 1 towards 6 and sets columns 1 to 5. Besides
        // the four corners, the end pixel of each line therefore stays white: (6,0), (7,4), (1,5)
        // and (0,1).
        const bool top = y == 0 && x >= 1 && x <= w - 3;
        const bool right = x == w - 1 && y >= 1 && y <= h - 3;
        const bool bottom = y == h - 1 && x >= 2 && x <= w - 2;
        const bool left = x == 0 && y >= 2 && y <= h - 2;
        return top || right || bottom || left ? kRed : kWhite;
    }));
}

TEST(CDCFill, FillSolidRectCoversExactlyItsPixels) {
    Canvas c(6, 6);
    // The third and fourth arguments are width and height, not a far corner as in Rectangle: 3 by
    // 2 pixels from (1,2) give columns 1 to 3 and rows 2 to 3.
    c.dc->FillSolidRect(1, 2, 3, 2, RGB(0, 255, 0));
    EXPECT_TRUE(PixelsAre(
        c.End(), [](int x, int y) { return x >= 1 && x <= 3 && y >= 2 && y <= 3 ? kGreen : kWhite; }));
}

QFont TestFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    // A size in pixels, unlike one in points, does not depend on the resolution of the device.
    font.setPixelSize(20);
    return font;
}

// Inclusive bounds of the pixels that differ from the background. The start values lie beyond any
// real coordinate, so the first such pixel replaces them all. With none found, right stays -1 and
// onlyBlack stays true, so check right before relying on the rest.
struct Ink {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool onlyBlack = true;
};

Ink FindInk(const QImage& image, QRgb background) {
    Ink ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (p == background) {
                continue;
            }
            ink.onlyBlack = ink.onlyBlack && p == kBlack;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
        }
    }
    return ink;
}

TEST(CDCText, PlacedByTopLeftWithTheBaselineAtTheAscent) {
    constexpr int x = 5;
    constexpr int y = 7;
    Canvas c(60, 50);
    c.dc->SelectFont(TestFont());
    c.dc->SetBkModeTransparent(true);
    c.dc->SetTextColor(RGB(0, 0, 0));
    // Measured while the context still exists; End() below destroys it.
    const QSize extent = c.dc->GetTextExtent(QStringLiteral("H"));
    c.dc->TextOut(x, y, QStringLiteral("H"));
    const QImage& image = c.End();

    const QFontMetrics metrics(TestFont(), &image);
    const Ink ink = FindInk(image, kWhite);
    ASSERT_GE(ink.right, 0) << "nothing drawn";
    // Smoothed edges would blend black with white into greys, and a single such pixel clears the
    // flag.
    EXPECT_TRUE(ink.onlyBlack) << "text is antialiased";
    // "H" stands on the baseline: its last row is the one above it.
    EXPECT_EQ(ink.bottom, y + metrics.ascent() - 1);
    // The cap height is a rounded metric, so the top row may be off by one, while the bottom row
    // above is checked exactly.
    EXPECT_NEAR(ink.top, y + metrics.ascent() - metrics.capHeight(), 1);
    EXPECT_GE(ink.left, x);
    EXPECT_LE(ink.left, x + 3);
    EXPECT_LT(ink.right, x + extent.width());
    EXPECT_EQ(extent, QSize(metrics.horizontalAdvance(QStringLiteral("H")), metrics.height()));
}

TEST(CDCText, OpaqueFillsTheTextCellWithTheBackgroundColour) {
    constexpr int x = 4;
    constexpr int y = 3;
    Canvas c(60, 40);
    c.dc->SelectFont(TestFont());
    c.dc->SetBkModeTransparent(false);
    c.dc->SetBkColor(RGB(0, 255, 0));
    c.dc->SetTextColor(RGB(0, 0, 0));
    const QSize extent = c.dc->GetTextExtent(QStringLiteral("Hi"));
    c.dc->TextOut(x, y, QStringLiteral("Hi"));
    const QImage& image = c.End();
    int ink = 0;
    for (int py = 0; py < image.height(); ++py) {
        for (int px = 0; px < image.width(); ++px) {
            // The cell is half open: it starts at the text position and stops just before position
            // plus extent. Inside it a pixel may only be pure text colour or pure background
            // colour, so blended edges fail as well.
            const bool inCell = px >= x && px < x + extent.width() && py >= y && py < y + extent.height();
            const QRgb p = image.pixel(px, py);
            if (!inCell) {
                ASSERT_EQ(p, kWhite) << "outside the cell at (" << px << "," << py << ")";
            } else if (p == kBlack) {
                ++ink;
            } else {
                ASSERT_EQ(p, kGreen) << "in the cell at (" << px << "," << py << ")";
            }
        }
    }
    // The colour checks alone would pass for a cell filled with green and no text in it.
    EXPECT_GT(ink, 10);
}

TEST(CDCText, TransparentLeavesTheBackgroundAlone) {
    Canvas c(60, 40);
    c.dc->SelectFont(TestFont());
    c.dc->SetBkModeTransparent(true);
    // Set although transparent mode must not use it: a green pixel would show that the cell was
    // filled after all.
    c.dc->SetBkColor(RGB(0, 255, 0));
    c.dc->SetTextColor(RGB(255, 0, 0));
    c.dc->TextOut(4, 3, QStringLiteral("Hi"));
    const QImage& image = c.End();
    int ink = 0;
    for (int py = 0; py < image.height(); ++py) {
        for (int px = 0; px < image.width(); ++px) {
            const QRgb p = image.pixel(px, py);
            ASSERT_TRUE(p == kWhite || p == kRed) << "(" << px << "," << py << ") is " << Hex(p);
            ink += p == kRed ? 1 : 0;
        }
    }
    EXPECT_GT(ink, 10);
}

TEST(CDCFont, SelectFontReturnsThePreviousAndNullRestoresTheDefault) {
    Canvas c(4, 4);
    EXPECT_EQ(c.dc->GetFont(), CDC::DefaultFont());
    const QFont font = TestFont();
    const QFont previous = c.dc->SelectFont(&font);
    EXPECT_EQ(previous, CDC::DefaultFont());
    EXPECT_EQ(c.dc->GetFont(), font);
    // A null pointer selects the default font, and the call still hands back the font that was
    // active until then.
    EXPECT_EQ(c.dc->SelectFont(nullptr), font);
    EXPECT_EQ(c.dc->GetFont(), CDC::DefaultFont());
    c.End();
}

TEST(CDCBitBlt, CopiesTheSourceRectangleInPlaceOfWhatIsThere) {
    QImage src(5, 5, QImage::Format_RGB32);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 5; ++x) {
            // Red encodes the column and green the row, so a copy shifted by even one pixel is
            // noticed: (2,3) is 80, 120, 7. The blue value 7 keeps source pixels distinct from the
            // kBlue background.
            src.setPixel(x, y, qRgb(x * 40, y * 40, 7));
        }
    }
    Canvas c(8, 8);
    c.dc->FillSolidRect(0, 0, 8, 8, RGB(0, 0, 255));
    // Arguments are the target position, the size, the source, then the source position. Target
    // (3,2) receives source (1,2), and the last pixel, (5,3), receives source (3,3).
    c.dc->BitBlt(3, 2, 3, 2, src, 1, 2);
    EXPECT_TRUE(PixelsAre(c.End(), [&](int x, int y) {
        if (x >= 3 && x < 6 && y >= 2 && y < 4) {
            return src.pixel(x - 3 + 1, y - 2 + 2);
        }
        return kBlue;
    }));
}

// Through a region with a hole (a child window over the picture) the copy lands where the region
// is and leaves the hole as it was, the same pixels as the whole copy elsewhere; a clip of the
// caller's own still holds.
TEST(CDCBitBlt, ThroughARegionOnlyWhereItIs) {
    QImage src(6, 6, QImage::Format_RGB32);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            src.setPixel(x, y, qRgb(x * 40, y * 40, 7));
        }
    }
    // The hole covers columns and rows 3 to 4, wholly within the picture's target area of 1 to 6,
    // so its four pixels must keep the blue laid down beforehand.
    const QRegion holed = QRegion(0, 0, 10, 10) - QRegion(3, 3, 2, 2);
    const auto picture = [&](int x, int y) { return x >= 1 && x < 7 && y >= 1 && y < 7; };
    {
        Canvas c(10, 10);
        c.dc->FillSolidRect(0, 0, 10, 10, RGB(0, 0, 255));
        c.dc->BitBlt(1, 1, 6, 6, src, 0, 0, holed);
        // Asked before End(), while the painter is still active. A clip left set would cut off
        // whatever is drawn next with the same painter.
        EXPECT_FALSE(c.painter->hasClipping()) << "the pieces' clip is not left behind";
        EXPECT_TRUE(PixelsAre(c.End(), [&](int x, int y) {
            return picture(x, y) && holed.contains(QPoint(x, y)) ? src.pixel(x - 1, y - 1) : kBlue;
        }));
    }
    {
        Canvas c(10, 10);
        c.dc->FillSolidRect(0, 0, 10, 10, RGB(0, 0, 255));
        // Limits painting to columns 0 to 3 before the copy. The expected picture depends on this
        // clip alone: columns 1 to 3 of rows 1 to 6 come from the source, including (3,3) and
        // (3,4), which lie in the region's hole.
        c.painter->setClipRect(0, 0, 4, 10);
        c.dc->BitBlt(1, 1, 6, 6, src, 0, 0, holed);
        EXPECT_TRUE(PixelsAre(
            c.End(), [&](int x, int y) { return picture(x, y) && x < 4 ? src.pixel(x - 1, y - 1) : kBlue; }));
    }
}

} // namespace
