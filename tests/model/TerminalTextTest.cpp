/*
 * Feeds strings holding control characters through Line and Lines and compares the escaped text
 * byte for byte. Line is run over a table of inputs; Lines gets a single input, to show where the
 * two differ.
 */
#include "TerminalText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// What a settings file can carry into a terminal line, and what reaches the terminal.
TEST(TerminalText, ControlCharactersAreEscapedAndTextIsKept) {
    // Inputs are std::string so that a row can hold a NUL; that row passes its length, 6, since
    // the literal alone would end at the NUL.
    struct Case {
        const char* name;
        std::string in;
        std::string line;
    } cases[] = {
        {"a colour sequence", "\x1B[31mred\x1B[0m", "\\x1B[31mred\\x1B[0m"},
        {"a title sequence ended by BEL", "\x1B]0;owned\x07", "\\x1B]0;owned\\x07"},
        {"a newline makes no second line", "one\ntwo\r", "one\\x0Atwo\\x0D"},
        {"tab, NUL and DEL", std::string("a\tb\0c\x7F", 6), "a\\x09b\\x00c\\x7F"},
        {"C1 controls as UTF-8 (U+009B, U+0085)",
         "\xC2\x9B"
         "31m \xC2\x85",
         "\\x9B31m \\x85"},
        {"a stray byte an 8-bit terminal reads as CSI",
         "\x9B"
         "31m",
         "\\x9B31m"},
        {"cut and overlong sequences", "\xE2\x82 \xC0\xAF \xED\xA0\x80",
         "\\xE2\\x82 \\xC0\\xAF \\xED\\xA0\\x80"},
        {"text of every script, and the backslash",
         "Caf\xC3\xA9 \xE2\x82\xAC \xE4\xB8\xAD \xF0\x9F\x8D\xB5 C:\\x.wav",
         "Caf\xC3\xA9 \xE2\x82\xAC \xE4\xB8\xAD \xF0\x9F\x8D\xB5 C:\\x.wav"},
        {"U+00A0 is no control",
         "a\xC2\xA0"
         "b",
         "a\xC2\xA0"
         "b"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TerminalText::Line(c.in), c.line) << c.name;
    }
    // Line would turn each newline into \x0A; Lines leaves both and escapes just the ESC.
    EXPECT_EQ(TerminalText::Lines("1  on  \x1B[2J\n2  off x\n"), "1  on  \\x1B[2J\n2  off x\n")
        << "lines keep the newlines that end them";
}

} // namespace
