#pragma once

#include <cstdint>
#include <cstring>

// The logical-font record exactly as the settings file stores it: 50 bytes, little-endian words.
// The platform layer converts it to and from a real font; the model only carries it.
struct LOGFONT {
    std::int16_t lfHeight = 0; // < 0: character height in pixels, > 0: cell height
    std::int16_t lfWidth = 0;
    std::int16_t lfEscapement = 0;
    std::int16_t lfOrientation = 0;
    std::int16_t lfWeight = 0; // 400 normal, 700 bold
    std::uint8_t lfItalic = 0;
    std::uint8_t lfUnderline = 0;
    std::uint8_t lfStrikeOut = 0;
    std::uint8_t lfCharSet = 0;
    std::uint8_t lfOutPrecision = 0;
    std::uint8_t lfClipPrecision = 0;
    std::uint8_t lfQuality = 0;
    std::uint8_t lfPitchAndFamily = 0;
    char lfFaceName[32] = {}; // NUL-terminated, Windows-1252

    static constexpr std::size_t kStoredSize = 50;

    friend bool operator==(const LOGFONT& a, const LOGFONT& b) {
        return a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth && a.lfEscapement == b.lfEscapement &&
               a.lfOrientation == b.lfOrientation && a.lfWeight == b.lfWeight && a.lfItalic == b.lfItalic &&
               a.lfUnderline == b.lfUnderline && a.lfStrikeOut == b.lfStrikeOut &&
               a.lfCharSet == b.lfCharSet && a.lfOutPrecision == b.lfOutPrecision &&
               a.lfClipPrecision == b.lfClipPrecision && a.lfQuality == b.lfQuality &&
               a.lfPitchAndFamily == b.lfPitchAndFamily &&
               std::memcmp(a.lfFaceName, b.lfFaceName, sizeof a.lfFaceName) == 0;
    }
};

// Pitch and family bits of lfPitchAndFamily.
inline constexpr std::uint8_t DEFAULT_PITCH = 0x00;
inline constexpr std::uint8_t FIXED_PITCH = 0x01;
inline constexpr std::uint8_t VARIABLE_PITCH = 0x02;
inline constexpr std::uint8_t FF_DONTCARE = 0x00;
inline constexpr std::uint8_t FF_ROMAN = 0x10;
inline constexpr std::uint8_t FF_SWISS = 0x20;
inline constexpr std::uint8_t FF_MODERN = 0x30;
inline constexpr std::uint8_t FF_SCRIPT = 0x40;
inline constexpr std::uint8_t FF_DECORATIVE = 0x50;
