/*
 * Checks the conversion between Windows-1252 bytes and UTF-8 in both directions. Bytes must
 * survive the way to UTF-8 and back, while characters without a byte of their own turn into
 * question marks. Results are mostly compared as hex, so that a failure shows unprintable bytes.
 */
#include "Win1252.h"
#include "TestSupport.h"

using testsupport::Hex;

namespace {

TEST(Win1252, EveryByteSurvivesARoundTrip) {
    for (int b = 0; b < 256; ++b) {
        // Built from a count and a character, so that byte 0 gives a string of length one and not
        // an empty one.
        const std::string one(1, static_cast<char>(b));
        const std::string utf8 = Win1252ToUtf8(one);
        EXPECT_EQ(Utf8ToWin1252(utf8), one) << "byte " << Hex(one) << " via " << Hex(utf8);
    }
    std::string all;
    for (int b = 0; b < 256; ++b) {
        all.push_back(static_cast<char>(b));
    }
    // All 256 in one string: the zero byte at its start must not end the text.
    EXPECT_EQ(Utf8ToWin1252(Win1252ToUtf8(all)), all);
}

TEST(Win1252, MapsTheWindowsRangeAsWindowsDoes) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string utf8;
    } cases[] = {
        {"ASCII", "Hello", "Hello"},
        {"euro", "\x80", "\u20AC"},
        {"low double quote", "\x84", "\u201E"},
        {"trade mark", "\x99", "\u2122"},
        {"Y with diaeresis", "\x9F", "\u0178"},
        {"undefined 0x81 is its C1 control", "\x81", "\xC2\x81"},
        {"undefined 0x9D is its C1 control", "\x9D", "\xC2\x9D"},
        {"no-break space", "\xA0", "\u00A0"},
        {"e acute", "\xE9", "\u00E9"},
        {"y with diaeresis", "\xFF", "\u00FF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Hex(Win1252ToUtf8(c.bytes)), Hex(c.utf8)) << c.name;
        EXPECT_EQ(Hex(Utf8ToWin1252(c.utf8)), Hex(c.bytes)) << c.name;
    }
}

// One question mark stands for a whole character, not for each of its bytes: the four-byte emoji
// gives a single one.
TEST(Win1252, CharactersItCannotHoldBecomeQuestionMarks) {
    struct Case {
        const char* name;
        std::string utf8;
        std::string bytes;
    } cases[] = {
        {"CJK", "\u65E5\u672C", "??"},
        {"emoji", "a\U0001F600b", "a?b"},
        {"C1 control whose byte means the euro", "\xC2\x80", "?"},
        {"Greek", "\u03A9", "?"},
        {"truncated sequence", "\xE2\x82", "?"},
        {"stray continuation byte", "\x80x", "?x"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Hex(Utf8ToWin1252(c.utf8)), Hex(c.bytes)) << c.name;
    }
}

// Across the whole Basic Multilingual Plane a character becomes '?' unless Windows-1252 holds it.
TEST(Win1252, OnlyItsOwnCharactersAreKept) {
    int kept = 0;
    for (char32_t cp = 0x80; cp < 0x10000; ++cp) {
        // Surrogates are not characters and have no valid UTF-8 form.
        if (cp >= 0xD800 && cp < 0xE000) {
            continue;
        }
        std::string utf8;
        if (cp < 0x800) {
            utf8 = {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))};
        } else {
            // U+20AC becomes E2 82 AC.
            utf8 = {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                    static_cast<char>(0x80 | (cp & 0x3F))};
        }
        const std::string b = Utf8ToWin1252(utf8);
        ASSERT_EQ(b.size(), 1u);
        // The loop starts above ASCII, so a question mark here can only mean a refused character.
        if (b != "?") {
            ++kept;
            EXPECT_EQ(Win1252ToUtf8(b), utf8) << "U+" << std::hex << static_cast<unsigned>(cp);
        }
    }
    // One character for each byte from 0x80 up, the undefined bytes with their C1 controls
    // included.
    EXPECT_EQ(kept, 128) << "0x80-0xFF";
}

} // namespace
