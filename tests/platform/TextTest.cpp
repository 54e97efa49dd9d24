#include "Text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Text, EveryByteSurvivesTheRoundTrip) {
    std::string all;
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

} // namespace
