/*
 * Checks the conversion between LOGFONT records and QFont in both directions. FontFromLogFont is
 * tested for how it reads height, weight, flags, family bits and face name. LogFontFromFont
 * updates an existing record in place, so its tests look both at what a new font overwrites and at
 * what must survive. The round trip joins the two: converting a record and writing the unchanged
 * font back must alter nothing. Several expectations need the DejaVu and Liberation fonts to be
 * installed.
 */
#include "FontConversion.h"

#include <QFontInfo>
#include <QFontMetrics>

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>

namespace {

// Sets just the fields the tests vary and leaves the others at LOGFONT's initial values. A face is
// cut after one byte less than the array holds, leaving the last byte untouched.
LOGFONT Record(const char* face, std::int16_t height, std::int16_t weight = 400,
               std::uint8_t pitchAndFamily = DEFAULT_PITCH | FF_DONTCARE) {
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfPitchAndFamily = pitchAndFamily;
    std::strncpy(lf.lfFaceName, face, sizeof lf.lfFaceName - 1);
    return lf;
}

// Spells out the fields for failure messages. to_string turns the byte-sized ones into numbers,
// where streaming them directly would print characters.
std::string Describe(const LOGFONT& lf) {
    return "h=" + std::to_string(lf.lfHeight) + " w=" + std::to_string(lf.lfWidth) +
           " esc=" + std::to_string(lf.lfEscapement) + " or=" + std::to_string(lf.lfOrientation) +
           " wt=" + std::to_string(lf.lfWeight) + " i=" + std::to_string(lf.lfItalic) +
           " u=" + std::to_string(lf.lfUnderline) + " s=" + std::to_string(lf.lfStrikeOut) +
           " cs=" + std::to_string(lf.lfCharSet) + " op=" + std::to_string(lf.lfOutPrecision) +
           " cp=" + std::to_string(lf.lfClipPrecision) + " q=" + std::to_string(lf.lfQuality) +
           " pf=" + std::to_string(lf.lfPitchAndFamily) + " face=" + lf.lfFaceName;
}

TEST(FontFromLogFont, NegativeHeightIsTheCharacterHeight) {
    for (const std::int16_t h : std::initializer_list<std::int16_t>{-8, -11, -13, -20, -37}) {
        const QFont font = FontFromLogFont(Record("DejaVu Sans", h));
        EXPECT_EQ(font.pixelSize(), -h);
        // The cell is the character height plus the internal leading: never smaller.
        EXPECT_GE(QFontMetrics(font).height(), -h) << "height " << h;
    }
}

TEST(FontFromLogFont, PositiveHeightIsTheCellHeight) {
    for (const std::int16_t h : std::initializer_list<std::int16_t>{9, 13, 16, 24, 40}) {
        const QFont font = FontFromLogFont(Record("DejaVu Sans", h));
        const int cell = QFontMetrics(font).height();
        EXPECT_LE(cell, h) << "height " << h;
        // The largest such size: one pixel more would not fit.
        QFont larger = font;
        // Starts from a copy, so face and hints stay the same and the pixel size is the one
        // difference. For a height of 24 the chosen size must fit into 24 pixels and the next one
        // must not.
        larger.setPixelSize(font.pixelSize() + 1);
        EXPECT_GT(QFontMetrics(larger).height(), h) << "height " << h;
    }
}

TEST(FontFromLogFont, AttributesCarryOver) {
    LOGFONT lf = Record("DejaVu Sans", -12, 700);
    lf.lfItalic = 1;
    lf.lfUnderline = 1;
    lf.lfStrikeOut = 1;
    const QFont font = FontFromLogFont(lf);
    EXPECT_EQ(font.family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(font.weight(), QFont::Bold);
    EXPECT_TRUE(font.italic());
    EXPECT_TRUE(font.underline());
    EXPECT_TRUE(font.strikeOut());
    // Weight 0 means "don't care" and must give a normal weight, not the thinnest one.
    EXPECT_EQ(FontFromLogFont(Record("DejaVu Sans", -12, 0)).weight(), QFont::Normal);
}

// The face is empty, so the hint can come from the family bits alone. Fixed pitch has two sources:
// FF_MODERN implies it without the pitch bits, and FIXED_PITCH sets it without a family.
TEST(FontFromLogFont, FamilyBitsChooseTheStyleHint) {
    EXPECT_EQ(FontFromLogFont(Record("", -12, 400, FF_SWISS)).styleHint(), QFont::SansSerif);
    EXPECT_EQ(FontFromLogFont(Record("", -12, 400, FF_ROMAN)).styleHint(), QFont::Serif);
    const QFont modern = FontFromLogFont(Record("", -12, 400, FF_MODERN));
    EXPECT_EQ(modern.styleHint(), QFont::TypeWriter);
    EXPECT_TRUE(modern.fixedPitch());
    EXPECT_TRUE(FontFromLogFont(Record("", -12, 400, FIXED_PITCH)).fixedPitch());
}

// The faces the settings records name must come out as their look-alikes.
TEST(FontFromLogFont, ClassicFacesResolveToLookAlikes) {
    // QFontInfo reports the font actually used, not the one asked for, so this checks the
    // substitution and not just the requested name.
    const QFontInfo courier(FontFromLogFont(Record("Courier", -13, 400, FIXED_PITCH | FF_MODERN)));
    EXPECT_TRUE(courier.fixedPitch()) << courier.family().toStdString();
    EXPECT_EQ(courier.family(), QStringLiteral("Liberation Mono"));
    // Even without the pitch bits "Courier" is a monospace.
    EXPECT_TRUE(QFontInfo(FontFromLogFont(Record("Courier", -13))).fixedPitch());
    const QFontInfo sans(FontFromLogFont(Record("MS Sans Serif", -11, 400, VARIABLE_PITCH | FF_SWISS)));
    EXPECT_FALSE(sans.fixedPitch()) << sans.family().toStdString();
    EXPECT_EQ(sans.family(), QStringLiteral("DejaVu Sans"));
}

TEST(FontFromLogFont, FaceNameIsWindows1252) {
    // "Caf\xE9" is "Café" in Windows-1252.
    EXPECT_EQ(FontFromLogFont(Record("Caf\xE9", -12)).family(), QStringLiteral("Caf\u00E9"));
}

// A record read from a settings file comes back unchanged.
TEST(LogFontRoundTrip, RecordSurvivesByteForByte) {
    struct Case {
        const char* name;
        LOGFONT lf;
    };
    LOGFONT full = Record("Courier", -13, 700, FIXED_PITCH | FF_MODERN);
    full.lfItalic = 1;
    full.lfUnderline = 1;
    full.lfStrikeOut = 1;
    // The width must survive because the size doesn't change. With a new size it is reset to 0, as
    // the next test shows.
    full.lfWidth = 7;
    full.lfEscapement = 900;
    full.lfOrientation = 900;
    full.lfCharSet = 255;
    full.lfOutPrecision = 3;
    full.lfClipPrecision = 2;
    full.lfQuality = 1;
    LOGFONT oddFlags = Record("MS Sans Serif", -11, 400, VARIABLE_PITCH | FF_SWISS);
    // An italic flag of FF is as true as 1. Writing a plain 1 back would change the record though
    // the font is the same.
    oddFlags.lfItalic = 0xFF;
    const Case cases[] = {
        {"everything set", full},
        {"cell height", Record("MS Sans Serif", 16, 400, VARIABLE_PITCH | FF_SWISS)},
        {"don't-care weight and default height", Record("Arial", 0, 0)},
        {"empty face", Record("", -12)},
        {"roman", Record("Times New Roman", -20, 400, FF_ROMAN)},
        {"flag byte not 1", oddFlags},
    };
    for (const Case& c : cases) {
        LOGFONT lf = c.lf;
        // The record is input and output at once: its old values decide what counts as changed.
        // Height 16 must not turn into a negative character height, nor may height 0 and weight 0
        // be replaced by the values they resolve to.
        LogFontFromFont(FontFromLogFont(lf), lf);
        EXPECT_TRUE(lf == c.lf) << c.name << ": " << Describe(c.lf) << " became " << Describe(lf);
    }
}

// Size, weight, style and face all differ from the record, so they are written: -13 becomes -24
// and 400 becomes 700. Escapement, output precision and quality start at values other than 0, so
// losing them would show.
TEST(LogFontFromFont, ChosenFontWritesItsValuesAndKeepsTheRest) {
    LOGFONT lf = Record("Courier", -13, 400, FIXED_PITCH | FF_MODERN);
    lf.lfWidth = 8;
    lf.lfEscapement = 450;
    lf.lfCharSet = 0;
    lf.lfOutPrecision = 3;
    lf.lfQuality = 2;
    QFont chosen(QStringLiteral("DejaVu Serif"));
    chosen.setPixelSize(24);
    chosen.setWeight(QFont::Bold);
    chosen.setItalic(true);
    chosen.setUnderline(true);
    LogFontFromFont(chosen, lf);
    EXPECT_EQ(lf.lfHeight, -24);
    EXPECT_EQ(lf.lfWidth, 0) << "an average width belongs to the old size";
    EXPECT_EQ(lf.lfWeight, 700);
    EXPECT_EQ(lf.lfItalic, 1);
    EXPECT_EQ(lf.lfUnderline, 1);
    EXPECT_EQ(lf.lfStrikeOut, 0);
    EXPECT_STREQ(lf.lfFaceName, "DejaVu Serif");
    // The old record was FIXED_PITCH, so the pitch bits must follow the new proportional face.
    EXPECT_EQ(lf.lfPitchAndFamily & 0x03, VARIABLE_PITCH);
    EXPECT_EQ(lf.lfEscapement, 450);
    EXPECT_EQ(lf.lfOutPrecision, 3);
    EXPECT_EQ(lf.lfQuality, 2);
}

TEST(LogFontFromFont, PointSizedFontBecomesItsPixelHeight) {
    LOGFONT lf = Record("DejaVu Sans", -10);
    QFont chosen(QStringLiteral("DejaVu Sans"));
    chosen.setPointSize(12);
    LogFontFromFont(chosen, lf);
    // A font sized in points has no pixel size of its own, since QFont::pixelSize() gives -1 for
    // it, so the height has to come from the resolved font. At 96 dots per inch 12 points are 16
    // pixels, giving -16.
    EXPECT_EQ(lf.lfHeight, -QFontInfo(chosen).pixelSize());
    EXPECT_LT(lf.lfHeight, 0);
}

// Of the 40 letters 31 are kept, and index 31 holds the terminator, so the name can still be read
// as a C string.
TEST(LogFontFromFont, LongFaceNameIsCutToFitWithItsTerminator) {
    LOGFONT lf = Record("DejaVu Sans", -10);
    const QString longName(40, QLatin1Char('x'));
    QFont chosen(longName);
    chosen.setPixelSize(10);
    LogFontFromFont(chosen, lf);
    EXPECT_EQ(std::string(lf.lfFaceName), std::string(31, 'x'));
    EXPECT_EQ(lf.lfFaceName[31], '\0');
}

} // namespace
