/*
 * Checks the conversion between Windows-1252 byte strings and QString in both directions, and the
 * listing of characters that the bytes cannot hold.
 */
#include "Text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Text, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    // Zero is left out, so 255 characters prove one per byte, the bytes that Windows-1252 leaves
    // undefined included.
    for (int b = 1; b < 256; ++b) {
        all.push_back(static_cast<char>(b));
    }
    const QString text = ToQString(all);
    EXPECT_EQ(text.size(), 255);
    EXPECT_EQ(FromQString(text), all);
}

TEST(Text, Windows1252MeetsUnicode) {
    EXPECT_EQ(ToQString("\x80 \xE9"), QStringLiteral("\u20AC \u00E9"));
    EXPECT_EQ(FromQString(QStringLiteral("\u2026\u00FC")), "\x85\xFC");
    // What Windows-1252 cannot hold becomes '?'.
    EXPECT_EQ(FromQString(QStringLiteral("a\u4E2Db")), "a?b");
    EXPECT_EQ(ToQString(""), QString());
}

TEST(Text, CharactersWindows1252CannotHoldAreNamedOnceEach) {
    struct Case {
        const char* what;
        QString text;
        QString refused;
    };
    // The refused characters come back in order of first appearance with a space between them. The
    // repeated snowman adds nothing, and the emoji counts as one character although QString holds
    // it as two code units.
    const Case cases[] = {
        {"Western European text", QStringLiteral("Caf\u00E9 \u20AC \u2026 \u00FC ?"), QString()},
        {"empty", QString(), QString()},
        {"each once, in order", QStringLiteral("\u2603 and \u2713 and \u2603"),
         QStringLiteral("\u2603 \u2713")},
        {"Chinese", QStringLiteral("\u65E5\u672C"), QStringLiteral("\u65E5 \u672C")},
        {"beyond the BMP", QStringLiteral("a\U0001F600b"), QStringLiteral("\U0001F600")},
        {"an undefined byte's character is kept", QStringLiteral("\u0081"), QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CharactersNotInWin1252(c.text), c.refused) << c.what;
    }
}

} // namespace
