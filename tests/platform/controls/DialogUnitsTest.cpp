/*
 * Checks how dialog units become pixels and where the base units come from. A table of hand-worked
 * rectangles goes through MapDialogRect, fonts of several sizes go through BaseUnitsOf, and
 * CDialog::TemplateFont must turn a template's point size into a plausible pixel height. The tests
 * share no state and can run in any order.
 */
#include "DialogUnits.h"
#include "CDialog.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

struct ConversionCase {
    const char* what;
    DialogBaseUnits units;
    QRect du;       // x, y, width, height in dialog units
    QRect expected; // in pixels
};

std::string Str(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

TEST(DialogUnits, ConvertWithTheBaseUnitsTruncatingTowardZero) {
    const ConversionCase cases[] = {
        {"exact multiples", {8, 16}, {4, 8, 40, 16}, {8, 16, 80, 32}},
        {"a 6 x 13 font, About icon", {6, 13}, {17, 7, 18, 20}, {25, 11, 27, 32}},
        {"a 6 x 13 font, Big Event OK", {6, 13}, {68, 135, 50, 14}, {102, 219, 75, 22}},
        {"a wider substitute, 7 x 14", {7, 14}, {231, 83, 50, 14}, {404, 145, 87, 24}},
        {"fractions below a half are dropped", {5, 13}, {1, 1, 3, 3}, {1, 1, 3, 4}},
        {"fractions above a half are dropped too", {7, 15}, {5, 3, 1, 1}, {8, 5, 1, 1}},
        {"negative places truncate toward zero", {6, 13}, {-3, -5, 0, 0}, {-4, -8, 0, 0}},
        {"zero units give zero", {0, 0}, {10, 10, 10, 10}, {0, 0, 0, 0}},
    };
    for (const ConversionCase& c : cases) {
        // Horizontal values are multiplied by cxChar / 4 and vertical ones by cyChar / 8. For the
        // About icon, 17 * 6 / 4 = 25.5 gives 25 and 20 * 13 / 8 = 32.5 gives 32. Negatives go
        // toward zero: -3 * 6 / 4 = -4.5 gives -4, where rounding down would give -5.
        const QRect got = MapDialogRect(c.du.x(), c.du.y(), c.du.width(), c.du.height(), c.units);
        EXPECT_EQ(Str(got), Str(c.expected)) << c.what;
    }
}

TEST(DialogUnits, BaseUnitsAreTheRoundedAverageOfTheLettersAndTheFontHeight) {
    for (const int pixels : {9, 11, 13, 17, 24}) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(pixels);
        const QFontMetrics metrics(font);
        const double letters =
            metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
        const DialogBaseUnits units = BaseUnitsOf(font);
        // The 52 letters are both alphabets. The average is rounded, not cut: 338 pixels make 6.5
        // and so 7.
        EXPECT_EQ(units.cxChar, static_cast<int>(std::lround(letters / 52.0)))
            << pixels << " px: letters " << letters << " wide";
        EXPECT_EQ(units.cyChar, metrics.height()) << pixels << " px";
    }
}

TEST(DialogUnits, TemplateFontIsEightPointsAsElevenPixelsWithASansFace) {
    DialogTemplate t{1, "x", 0, 0, 10, 10, "MS Sans Serif", 8, {}};
    const QFont font = CDialog::TemplateFont(t);
    const QFontMetrics metrics(font);
    // 8 pt at 96 dpi is a character height of 11 px; the cell is taller by the leading
    EXPECT_GE(metrics.height(), 11);
    EXPECT_LE(metrics.height(), 16);
    EXPECT_FALSE(font.fixedPitch());
    // The same 96 dpi rule gives 12 * 96 / 72 = 16, so the size must follow the template.
    t.pointSize = 12; // 16 px
    EXPECT_GT(QFontMetrics(CDialog::TemplateFont(t)).height(), metrics.height());
}

} // namespace
