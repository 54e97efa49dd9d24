#pragma once

#include "CArchive.h"
#include "CTimeValue.h"
#include "Frequency.h"
#include "LOGFONT.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

// How each kind of field of the settings file is written, read and sized. A record lists its
// fields once, as a tuple of references in file order (its Fields()); writing, reading, copying,
// comparing and the size estimate walk that one list.
namespace StoredFields {

inline void Write(CArchive& ar, const std::string& v) {
    ar.WriteString(v);
}
inline void Write(CArchive& ar, std::int16_t v) {
    ar.WriteInt16(v);
}
inline void Write(CArchive& ar, Frequency v) {
    ar.WriteInt16(FrequencyWord(v));
}
// A flag is a 16-bit word in the file: 1 for set, 0 for clear.
inline void Write(CArchive& ar, bool v) {
    ar.WriteInt16(v ? 1 : 0);
}
inline void Write(CArchive& ar, std::uint32_t v) {
    ar.WriteUInt32(v);
}
inline void Write(CArchive& ar, CTimeValue v) {
    ar.WriteTime(v);
}
inline void Write(CArchive& ar, const std::vector<std::string>& v) {
    ar.WriteStringList(v);
}
inline void Write(CArchive& ar, const LOGFONT& v) {
    ar.WriteLogFont(v);
}
template <class T, std::size_t N> void Write(CArchive& ar, const std::array<T, N>& v) {
    for (const T& item : v) {
        Write(ar, item);
    }
}

inline void Read(CArchive& ar, std::string& v) {
    v = ar.ReadString();
}
inline void Read(CArchive& ar, std::int16_t& v) {
    v = ar.ReadInt16();
}
// Every word is kept, one this program does not know as well.
inline void Read(CArchive& ar, Frequency& v) {
    v = FrequencyOfWord(ar.ReadInt16());
}
// Any word but 0 is a set flag, as a reader of this layout has always taken it.
inline void Read(CArchive& ar, bool& v) {
    v = ar.ReadInt16() != 0;
}
inline void Read(CArchive& ar, std::uint32_t& v) {
    v = ar.ReadUInt32();
}
inline void Read(CArchive& ar, CTimeValue& v) {
    v = ar.ReadTime();
}
inline void Read(CArchive& ar, std::vector<std::string>& v) {
    v = ar.ReadStringList();
}
inline void Read(CArchive& ar, LOGFONT& v) {
    v = ar.ReadLogFont();
}
template <class T, std::size_t N> void Read(CArchive& ar, std::array<T, N>& v) {
    for (T& item : v) {
        Read(ar, item);
    }
}

// About the bytes a field takes, for reserving room before a large write (never for the layout).
inline std::size_t Estimate(const std::string& v) {
    return 3 + v.size();
}
inline std::size_t Estimate(std::int16_t) {
    return 2;
}
inline std::size_t Estimate(bool) {
    return 2;
}
inline std::size_t Estimate(Frequency) {
    return 2;
}
inline std::size_t Estimate(CTimeValue) {
    return 4;
}
inline std::size_t Estimate(const std::vector<std::string>& v) {
    std::size_t bytes = 2;
    for (const std::string& line : v) {
        bytes += Estimate(line);
    }
    return bytes;
}

// Each field in turn; a field read is stored at once, so an archive that ends early leaves the
// field it ends in, and every field after it, as they were.
template <class Fields> void WriteAll(CArchive& ar, const Fields& fields) {
    std::apply([&ar](const auto&... field) { (Write(ar, field), ...); }, fields);
}
template <class Fields> void ReadAll(CArchive& ar, Fields&& fields) {
    std::apply([&ar](auto&... field) { (Read(ar, field), ...); }, fields);
}
template <class Fields> std::size_t EstimateAll(const Fields& fields) {
    return std::apply([](const auto&... field) { return (std::size_t{0} + ... + Estimate(field)); }, fields);
}

} // namespace StoredFields
