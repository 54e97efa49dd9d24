/*
 * Converts between single bytes and UTF-8 by way of code points, with kHigh serving both
 * directions: a byte is its index plus 0x80. Bytes outside 0x80 to 0x9F equal their code points
 * and need no table. CharactersWin1252Loses sends each character through both conversions and
 * compares, so it follows any change made to them.
 */
#include "Win1252.h"

#include <array>
#include <cstdint>

namespace {

// Code points of 0x80..0x9F; the undefined five are their own C1 code points.
constexpr std::array<char32_t, 32> kHigh = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                            0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Three bytes are enough here, as the callers pass a byte or an entry of kHigh, none above 0xFFFF.
// 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Decodes one UTF-8 sequence at s[i]; advances i. A malformed sequence yields U+FFFD.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
    // The caller must make sure that i is inside s. At least one byte is taken whatever it is,
    // which is what ends the callers' loops.
    const auto lead = static_cast<std::uint8_t>(s[i++]);
    if (lead < 0x80) {
        return lead;
    }
    int extra = 0;
    char32_t cp = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
    } else {
        return 0xFFFD;
    }
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks a sequence is not taken, so it starts the next character: E2 41
        // gives U+FFFD and then 'A'.
        if (i >= s.size() || (static_cast<std::uint8_t>(s[i]) & 0xC0) != 0x80) {
            return 0xFFFD;
        }
        cp = (cp << 6) | (static_cast<std::uint8_t>(s[i++]) & 0x3F);
    }
    return cp;
}

} // namespace

std::string Win1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<std::uint8_t>(c);
        if (b >= 0x80 && b <= 0x9F) {
            AppendUtf8(out, kHigh[b - 0x80]);
        } else {
            AppendUtf8(out, b);
        }
    }
    return out;
}

std::string Utf8ToWin1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const char32_t cp = NextCodePoint(utf8, i);
        // U+0080 to U+009F are left to the table: U+0081 is found there and keeps its byte, U+0080
        // is not and becomes '?'.
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            out.push_back(static_cast<char>(static_cast<std::uint8_t>(cp)));
            continue;
        }
        char mapped = '?';
        for (std::size_t k = 0; k < kHigh.size(); ++k) {
            if (kHigh[k] == cp) {
                mapped = static_cast<char>(static_cast<std::uint8_t>(0x80 + k));
                break;
            }
        }
        out.push_back(mapped);
    }
    return out;
}

std::string CharactersWin1252Loses(std::string_view utf8) {
    std::string lost;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const std::size_t from = i;
        // Called only to move i past one character; the code point is not needed.
        NextCodePoint(utf8, i);
        const std::string_view one = utf8.substr(from, i - from);
        // Comparing with the original tells a real '?', which comes back as itself, from one put
        // in for a lost character. A sequence decoded as U+FFFD comes back as '?' too and is
        // listed.
        if (Win1252ToUtf8(Utf8ToWin1252(one)) != one && lost.find(one) == std::string::npos) {
            lost += one;
        }
    }
    return lost;
}
