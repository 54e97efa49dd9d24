/*
 * Walks the text once from front to back and builds a new string, in which each character is
 * either kept or turned into \xNN. Line and Lines differ only in the flag they hand to Safe, which
 * judges ASCII itself and asks SequenceLength about bytes from 0x80 up. Text that ends in the
 * middle of a sequence is escaped byte by byte.
 */
#include "TerminalText.h"

namespace TerminalText {

namespace {

void Escape(std::string& out, unsigned char byte) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += "\\x";
    out.push_back(kHex[byte >> 4]);
    out.push_back(kHex[byte & 0xF]);
}

bool Continuation(unsigned byte) {
    return (byte & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence at text[i] (overlong forms and surrogates are not
// well formed), 0 when there is none.
std::size_t SequenceLength(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // Past the end this gives 0, which lies in none of the ranges tested below, so a sequence cut
    // short fails there.
    const auto at = [&](std::size_t k) -> unsigned {
        return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0U;
    };
    if (lead >= 0xC2 && lead <= 0xDF) {
        return Continuation(at(1)) ? 2 : 0;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        // E0 80 would begin an overlong form and ED A0 a surrogate (U+D800), hence the narrower
        // ranges after these two leads.
        const unsigned low = lead == 0xE0 ? 0xA0U : 0x80U;
        const unsigned high = lead == 0xED ? 0x9FU : 0xBFU;
        return at(1) >= low && at(1) <= high && Continuation(at(2)) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        // F0 needs 0x90 to reach U+10000; F4 stops at 0x8F, the end of Unicode at U+10FFFF.
        const unsigned low = lead == 0xF0 ? 0x90U : 0x80U;
        const unsigned high = lead == 0xF4 ? 0x8FU : 0xBFU;
        return at(1) >= low && at(1) <= high && Continuation(at(2)) && Continuation(at(3)) ? 4 : 0;
    }
    return 0;
}

std::string Safe(std::string_view text, bool keepNewlines) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if ((c < 0x20 && !(keepNewlines && c == '\n')) || c == 0x7F) {
                Escape(out, c);
            } else {
                out.push_back(static_cast<char>(c));
            }
            ++i;
            continue;
        }
        const std::size_t n = SequenceLength(text, i);
        if (n == 0) {
            Escape(out, c); // a stray byte: an 8-bit terminal would take 0x9B for a control
            ++i;
        } else if (n == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
            // After C2 the second byte equals the code point: C2 9B is U+009B and gives \x9B.
            Escape(out, static_cast<unsigned char>(text[i + 1])); // U+0080 to U+009F, the C1 controls
            i += 2;
        } else {
            out.append(text.substr(i, n));
            i += n;
        }
    }
    return out;
}

} // namespace

std::string Line(std::string_view utf8) {
    return Safe(utf8, false);
}

std::string Lines(std::string_view utf8) {
    return Safe(utf8, true);
}

} // namespace TerminalText
