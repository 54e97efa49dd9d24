#pragma once

#include "CTimeValue.h"
#include "LOGFONT.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Raised when a loading archive runs out of bytes inside a field.
class CArchiveException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The settings file's encodings over a byte buffer: little-endian integers, strings with a one-byte
// length (0-254) or 0xFF and a 16-bit length, 50-byte font records, 16-bit-counted string lists.
// A storing archive appends to its buffer; a loading archive reads from the bytes it was given.
class CArchive {
public:
    // The most a string or a string list's count can be: each goes in an unsigned 16-bit length.
    static constexpr std::size_t kMaxStringBytes = 0xFFFF;
    static constexpr std::size_t kMaxListCount = 0xFFFF;

    static CArchive ForStoring();
    static CArchive ForLoading(std::string_view bytes);

    bool IsStoring() const { return m_storing; }

    // storing
    void WriteInt16(std::int16_t v);
    void WriteInt32(std::int32_t v);
    void WriteUInt32(std::uint32_t v);
    void WriteString(const std::string& s); // longer than kMaxStringBytes is cut to it
    void WriteStringList(const std::vector<std::string>& lines);
    void WriteLogFont(const LOGFONT& lf);
    void WriteTime(CTimeValue t);
    void Reserve(std::size_t n); // room for n bytes, so that a large file is not copied as it grows
    const std::string& Bytes() const { return m_out; }

    // loading; each throws CArchiveException at the end of the bytes
    std::int16_t ReadInt16();
    std::int32_t ReadInt32();
    std::uint32_t ReadUInt32();
    std::string ReadString();
    std::vector<std::string> ReadStringList();
    LOGFONT ReadLogFont();
    CTimeValue ReadTime();
    std::size_t Position() const { return m_pos; }

private:
    explicit CArchive(bool storing) : m_storing(storing) {}
    void Need(std::size_t n) const;
    std::uint8_t ReadByte();

    bool m_storing;
    std::string m_out;
    std::string_view m_in;
    std::size_t m_pos = 0;
};
