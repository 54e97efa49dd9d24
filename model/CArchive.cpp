#include "CArchive.h"

#include <algorithm>
#include <cstring>

CArchive CArchive::ForStoring() {
    return CArchive(true);
}

CArchive CArchive::ForLoading(std::string_view bytes) {
    CArchive ar(false);
    ar.m_in = bytes;
    return ar;
}

void CArchive::WriteInt16(std::int16_t v) {
    const auto u = static_cast<std::uint16_t>(v);
    const char b[2] = {static_cast<char>(u & 0xFFu), static_cast<char>(u >> 8)};
    m_out.append(b, 2);
}

void CArchive::WriteInt32(std::int32_t v) {
    WriteUInt32(static_cast<std::uint32_t>(v));
}

void CArchive::WriteUInt32(std::uint32_t v) {
    const char b[4] = {static_cast<char>(v & 0xFFu), static_cast<char>((v >> 8) & 0xFFu),
                       static_cast<char>((v >> 16) & 0xFFu), static_cast<char>(v >> 24)};
    m_out.append(b, 4);
}

void CArchive::WriteString(const std::string& s) {
    const std::size_t n = std::min(s.size(), kMaxStringBytes);
    if (n < 0xFF) {
        m_out.push_back(static_cast<char>(n));
    } else {
        m_out.push_back(static_cast<char>(0xFF));
        WriteInt16(static_cast<std::int16_t>(static_cast<std::uint16_t>(n)));
    }
    m_out.append(s, 0, n);
}

// The count is an unsigned 16-bit word; lines beyond 65535 cannot be stored.
void CArchive::WriteStringList(const std::vector<std::string>& lines) {
    const std::size_t n = std::min(lines.size(), kMaxListCount);
    WriteInt16(static_cast<std::int16_t>(static_cast<std::uint16_t>(n)));
    for (std::size_t i = 0; i < n; ++i) {
        WriteString(lines[i]);
    }
}

void CArchive::WriteLogFont(const LOGFONT& lf) {
    WriteInt16(lf.lfHeight);
    WriteInt16(lf.lfWidth);
    WriteInt16(lf.lfEscapement);
    WriteInt16(lf.lfOrientation);
    WriteInt16(lf.lfWeight);
    for (std::uint8_t b : {lf.lfItalic, lf.lfUnderline, lf.lfStrikeOut, lf.lfCharSet, lf.lfOutPrecision,
                           lf.lfClipPrecision, lf.lfQuality, lf.lfPitchAndFamily}) {
        m_out.push_back(static_cast<char>(b));
    }
    // The name up to its terminator, then zeros: what follows the terminator means nothing.
    char face[sizeof lf.lfFaceName] = {};
    const std::size_t len = strnlen(lf.lfFaceName, sizeof lf.lfFaceName - 1);
    std::memcpy(face, lf.lfFaceName, len);
    m_out.append(face, sizeof face);
}

// A moment is four bytes read as unsigned seconds since 1970; 0xFFFFFFFF is "no valid moment",
// the -1 of files whose moments were signed, so every such file reads and writes as it always did.
constexpr std::uint32_t kNoMoment = 0xFFFFFFFF;

void CArchive::WriteTime(CTimeValue t) {
    WriteUInt32(t.IsValid() ? static_cast<std::uint32_t>(t.GetTime()) : kNoMoment);
}

void CArchive::Reserve(std::size_t n) {
    m_out.reserve(n);
}

void CArchive::Need(std::size_t n) const {
    if (m_storing || m_in.size() - m_pos < n) [[unlikely]] {
        throw CArchiveException(m_storing ? "archive is not loading" : "unexpected end of file");
    }
}

std::uint8_t CArchive::ReadByte() {
    Need(1);
    return static_cast<std::uint8_t>(m_in[m_pos++]);
}

std::int16_t CArchive::ReadInt16() {
    Need(2);
    const auto lo = static_cast<std::uint16_t>(static_cast<std::uint8_t>(m_in[m_pos]));
    const auto hi = static_cast<std::uint16_t>(static_cast<std::uint8_t>(m_in[m_pos + 1]));
    m_pos += 2;
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
}

std::int32_t CArchive::ReadInt32() {
    return static_cast<std::int32_t>(ReadUInt32());
}

std::uint32_t CArchive::ReadUInt32() {
    Need(4);
    std::uint32_t v = 0;
    for (int k = 3; k >= 0; --k) {
        v = (v << 8) | static_cast<std::uint8_t>(m_in[m_pos + static_cast<std::size_t>(k)]);
    }
    m_pos += 4;
    return v;
}

std::string CArchive::ReadString() {
    std::size_t n = ReadByte();
    if (n == 0xFF) {
        n = static_cast<std::uint16_t>(ReadInt16());
    }
    Need(n);
    std::string s(m_in.substr(m_pos, n));
    m_pos += n;
    return s;
}

std::vector<std::string> CArchive::ReadStringList() {
    const auto n = static_cast<std::uint16_t>(ReadInt16());
    std::vector<std::string> lines;
    // Every line takes at least its length byte, so a damaged count cannot reserve more than the
    // bytes that are left.
    lines.reserve(std::min<std::size_t>(n, m_in.size() - m_pos));
    for (std::uint16_t i = 0; i < n; ++i) {
        lines.push_back(ReadString());
    }
    return lines;
}

LOGFONT CArchive::ReadLogFont() {
    Need(LOGFONT::kStoredSize);
    LOGFONT lf;
    lf.lfHeight = ReadInt16();
    lf.lfWidth = ReadInt16();
    lf.lfEscapement = ReadInt16();
    lf.lfOrientation = ReadInt16();
    lf.lfWeight = ReadInt16();
    lf.lfItalic = ReadByte();
    lf.lfUnderline = ReadByte();
    lf.lfStrikeOut = ReadByte();
    lf.lfCharSet = ReadByte();
    lf.lfOutPrecision = ReadByte();
    lf.lfClipPrecision = ReadByte();
    lf.lfQuality = ReadByte();
    lf.lfPitchAndFamily = ReadByte();
    std::memcpy(lf.lfFaceName, m_in.data() + m_pos, sizeof lf.lfFaceName);
    m_pos += sizeof lf.lfFaceName;
    // A name without its terminator would run past the record in every user of it; the bytes
    // after the terminator mean nothing and are cleared so that equal fonts compare equal.
    const std::size_t len = strnlen(lf.lfFaceName, sizeof lf.lfFaceName - 1);
    std::memset(lf.lfFaceName + len, 0, sizeof lf.lfFaceName - len);
    return lf;
}

CTimeValue CArchive::ReadTime() {
    const std::uint32_t v = ReadUInt32();
    return CTimeValue(v == kNoMoment ? CTimeValue::kInvalid : static_cast<std::int64_t>(v));
}
