/*
 * Pins the byte layout that CArchive writes and reads, working wholly in memory. Most tests store
 * values through a storing archive, compare the bytes as hex text, then open a loading archive on
 * those bytes and expect the same values back. A loading archive keeps a position that each read
 * moves forward, so reads must come in the order and widths of the writes. Running out of bytes
 * inside a field throws CArchiveException.
 */
#include "CArchive.h"
#include "TestSupport.h"

#include <functional>

using testsupport::Hex;

namespace {

// Runs the given writes on a fresh storing archive and returns its bytes, so no state carries over
// from one check to the next.
std::string Stored(const std::function<void(CArchive&)>& write) {
    auto ar = CArchive::ForStoring();
    write(ar);
    return ar.Bytes();
}

TEST(CArchive, IntegersAreLittleEndian) {
    EXPECT_EQ(Hex(Stored([](CArchive& ar) { ar.WriteInt16(0x1234); })), "34 12");
    EXPECT_EQ(Hex(Stored([](CArchive& ar) { ar.WriteInt16(-2); })), "FE FF");
    EXPECT_EQ(Hex(Stored([](CArchive& ar) { ar.WriteInt32(-13); })), "F3 FF FF FF");
    EXPECT_EQ(Hex(Stored([](CArchive& ar) { ar.WriteUInt32(0x00C8C8C8u); })), "C8 C8 C8 00");
    EXPECT_EQ(Hex(Stored([](CArchive& ar) { ar.WriteTime(CTimeValue(0x7FFFFFFF)); })), "FF FF FF 7F");

    // The explicit length keeps the zero in the 12th byte from ending the string early. The reads
    // take 2 + 2 + 4 + 4 + 4 = 16 bytes, which leaves nothing for the last one, so it throws.
    const std::string bytes("\x34\x12\xFE\xFF\xF3\xFF\xFF\xFF\xC8\xC8\xC8\x00\x01\x02\x03\x04", 16);
    auto ar = CArchive::ForLoading(bytes);
    EXPECT_EQ(ar.ReadInt16(), 0x1234);
    EXPECT_EQ(ar.ReadInt16(), -2);
    EXPECT_EQ(ar.ReadInt32(), -13);
    EXPECT_EQ(ar.ReadUInt32(), 0x00C8C8C8u);
    EXPECT_EQ(ar.ReadTime().GetTime(), 0x04030201);
    EXPECT_EQ(ar.Position(), bytes.size());
    EXPECT_THROW(ar.ReadInt16(), CArchiveException);
}

// Lengths up to 254 take one byte. From 255 on, FF marks a little-endian word that follows, so 256
// is FF 00 01. The word ends at 65535, and a longer string is cut to that length when stored: of
// 70000 characters the first 65535 remain.
TEST(CArchive, StringLengthPrefixes) {
    struct Case {
        std::size_t length;
        const char* prefix;
        std::size_t storedLength;
    } cases[] = {
        {0, "00", 0},
        {1, "01", 1},
        {254, "FE", 254},
        {255, "FF FF 00", 255},
        {256, "FF 00 01", 256},
        {65535, "FF FF FF", 65535},
        {70000, "FF FF FF", 65535},
    };
    for (const auto& c : cases) {
        std::string s(c.length, 'x');
        // A running alphabet instead of one repeated letter makes a shifted or wrongly cut string
        // compare unequal.
        for (std::size_t i = 0; i < s.size(); ++i) {
            s[i] = static_cast<char>('a' + i % 26);
        }
        const std::string bytes = Stored([&](CArchive& ar) { ar.WriteString(s); });
        const std::size_t prefixLen = c.length < 255 ? 1 : 3;
        EXPECT_EQ(Hex(bytes.substr(0, prefixLen)), c.prefix) << c.length;
        EXPECT_EQ(bytes.size(), prefixLen + c.storedLength) << c.length;
        auto ar = CArchive::ForLoading(bytes);
        EXPECT_EQ(ar.ReadString(), s.substr(0, c.storedLength)) << c.length;
    }
}

// The count is a word, 03 00, and each line carries its own length prefix: 01 61 for "a", a lone
// 00 for the empty line, and FF 2C 01 for 300 (0x012C).
TEST(CArchive, StringListIsCountedWithAWord) {
    const std::vector<std::string> lines = {"a", "", std::string(300, '\x81')};
    const std::string bytes = Stored([&](CArchive& ar) { ar.WriteStringList(lines); });
    EXPECT_EQ(Hex(bytes.substr(0, 5)), "03 00 01 61 00");
    EXPECT_EQ(Hex(bytes.substr(5, 3)), "FF 2C 01");
    auto ar = CArchive::ForLoading(bytes);
    EXPECT_EQ(ar.ReadStringList(), lines);
}

// Five words, eight single bytes and a 32-byte face name make 10 + 8 + 32 = 50. Negative values
// are stored in two's complement, so -900 is FC7C and appears as 7C FC.
TEST(CArchive, FontRecordIsFiftyBytes) {
    LOGFONT lf;
    lf.lfHeight = -13;
    lf.lfWidth = 7;
    lf.lfEscapement = -900;
    lf.lfOrientation = 900;
    lf.lfWeight = 700;
    lf.lfItalic = 1;
    lf.lfUnderline = 1;
    lf.lfStrikeOut = 1;
    lf.lfCharSet = 0xEE;
    lf.lfOutPrecision = 3;
    lf.lfClipPrecision = 2;
    lf.lfQuality = 1;
    lf.lfPitchAndFamily = 0x31;
    std::strcpy(lf.lfFaceName, "Arial");
    lf.lfFaceName[20] = 'j'; // junk after the terminator is not written
    const std::string bytes = Stored([&](CArchive& ar) { ar.WriteLogFont(lf); });
    ASSERT_EQ(bytes.size(), 50u);
    EXPECT_EQ(Hex(bytes.substr(0, 18)), "F3 FF 07 00 7C FC 84 03 BC 02 01 01 01 EE 03 02 01 31");
    EXPECT_EQ(bytes.substr(18), std::string("Arial") + std::string(27, '\0'));

    auto ar = CArchive::ForLoading(bytes);
    const LOGFONT back = ar.ReadLogFont();
    // The junk byte was left out of the record and comes back as zero, so it is cleared here
    // before the two fonts are compared.
    lf.lfFaceName[20] = '\0';
    EXPECT_TRUE(back == lf);
}

// Two records stand back to back, so the second reads correctly only if the first consumed exactly
// 50 bytes. The first has 32 name bytes without a zero; 31 are kept to leave room for the
// terminator.
TEST(CArchive, FontNameWithoutTerminatorIsCutToFit) {
    std::string bytes(18, '\0');
    bytes += std::string(32, 'Q');
    bytes += std::string("\x05\x00\x06\x00\x07\x00\x08\x00\x09\x00\x01\x00\x00\x00\x00\x00\x00\x00", 18);
    bytes += std::string("Sym\0junk", 8) + std::string(24, 'z');
    auto ar = CArchive::ForLoading(bytes);
    const LOGFONT a = ar.ReadLogFont();
    EXPECT_EQ(std::string(a.lfFaceName), std::string(31, 'Q'));
    const LOGFONT b = ar.ReadLogFont();
    EXPECT_EQ(b.lfHeight, 5);
    EXPECT_EQ(b.lfWeight, 9);
    EXPECT_EQ(b.lfItalic, 1);
    EXPECT_EQ(std::string(b.lfFaceName), "Sym");
    EXPECT_EQ(b.lfFaceName[4], '\0') << "bytes after the terminator are cleared";
}

TEST(CArchive, EveryReadStopsAtTheEndInsideItsField) {
    struct Case {
        const char* name;
        std::string bytes;
        std::function<void(CArchive&)> read;
    };
    // Each input ends partway through its field or before it: 255 characters where the prefix FF
    // 00 01 promises 256, or 49 bytes of a 50-byte font. In "string body" the literal is split
    // because a, b and c are hex digits and would otherwise join the \x05 escape.
    const std::vector<Case> cases = {
        {"word", "\x01", [](CArchive& ar) { ar.ReadInt16(); }},
        {"long", std::string("\x01\x02\x03", 3), [](CArchive& ar) { ar.ReadInt32(); }},
        {"colour", "", [](CArchive& ar) { ar.ReadUInt32(); }},
        {"string length", "", [](CArchive& ar) { ar.ReadString(); }},
        {"string body",
         "\x05"
         "abc",
         [](CArchive& ar) { ar.ReadString(); }},
        {"long string length", "\xFF\x01", [](CArchive& ar) { ar.ReadString(); }},
        {"long string body", std::string("\xFF\x00\x01", 3) + std::string(255, 'x'),
         [](CArchive& ar) { ar.ReadString(); }},
        {"list count", "\x02", [](CArchive& ar) { ar.ReadStringList(); }},
        {"list lines", std::string("\xFF\xFF\x01\x61", 4), [](CArchive& ar) { ar.ReadStringList(); }},
        {"font", std::string(49, '\0'), [](CArchive& ar) { ar.ReadLogFont(); }},
        {"time", "\x01\x02", [](CArchive& ar) { ar.ReadTime(); }},
    };
    for (const auto& c : cases) {
        auto ar = CArchive::ForLoading(c.bytes);
        EXPECT_THROW(c.read(ar), CArchiveException) << c.name;
    }
    auto storing = CArchive::ForStoring();
    EXPECT_THROW(storing.ReadInt16(), CArchiveException) << "a storing archive has nothing to read";
}

} // namespace
