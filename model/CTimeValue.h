#pragma once

#include "CTimeDelta.h"

#include <compare>
#include <cstdint>
#include <ctime>
#include <string>

// A moment: seconds since 1970-01-01 00:00:00 UTC, computed in 64 bits. The settings file stores a
// moment in 32 bits read as unsigned, with 0xFFFFFFFF for "no valid moment", so the moments that
// can be held run from 1970-01-01 00:00:00 to 2106-02-07 06:28:14 UTC (kLast). -1 marks a moment
// outside that range (before 1970, after kLast, or a reading the calendar cannot build).
class CTimeValue {
public:
    static constexpr std::int64_t kInvalid = -1;
    static constexpr std::int64_t kLast = 0xFFFFFFFE;

    constexpr CTimeValue() = default;
    constexpr explicit CTimeValue(std::int64_t seconds) : m_time(seconds) {}
    // Local calendar components, month 1-12; out-of-range parts are normalised as mktime does and
    // the daylight-saving flag follows the zone: a reading the clocks skip reads an hour later, a
    // reading that occurs twice is its first occurrence (CTimeValue.cpp says why not mktime).
    CTimeValue(int year, int month, int day, int hour, int minute, int second);

    // A local reading as seconds counted as if the wall clock were UTC, normalised as above. No
    // zone offset reaches a day, so readings more than a day apart compare as their moments do,
    // without asking the zone rules (which glibc works out anew on every call after 2037).
    static std::int64_t WallSeconds(int year, int month, int day, int hour, int minute, int second);

    // Now, from the program's clock interface (IClock.h).
    static CTimeValue GetCurrentTime();
    // Whether that clock reads later than kLast, where GetCurrentTime has no moment to give.
    static bool ClockPastLastMoment();

    constexpr std::int64_t GetTime() const { return m_time; }
    constexpr bool IsValid() const { return m_time >= 0 && m_time <= kLast; }

    // Local breakdown; false for a moment that is not valid (it has none).
    bool GetLocalTm(std::tm& out) const;
    // Component accessors; 0 for a moment without a breakdown.
    int GetYear() const;
    int GetMonth() const; // 1-12
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const; // 1 = Sunday ... 7 = Saturday

    // strftime with the "C" locale's English names, whatever the user's locale, into 128 bytes;
    // empty when the result does not fit or the moment has no breakdown.
    std::string Format(const char* pattern) const;

    friend constexpr auto operator<=>(CTimeValue a, CTimeValue b) = default;

    // The difference of the counts; moments lie far inside 64 bits, so it is exact.
    friend constexpr CTimeDelta operator-(CTimeValue a, CTimeValue b) {
        return CTimeDelta(static_cast<std::int64_t>(static_cast<std::uint64_t>(a.m_time) -
                                                    static_cast<std::uint64_t>(b.m_time)));
    }
    // A sum outside the range of moments that can be held is -1, like every other such moment.
    friend constexpr CTimeValue operator+(CTimeValue t, CTimeDelta d) {
        std::int64_t s = 0;
        return __builtin_add_overflow(t.m_time, d.GetTotalSeconds(), &s) ? CTimeValue(kInvalid) : Held(s);
    }
    friend constexpr CTimeValue operator-(CTimeValue t, CTimeDelta d) {
        std::int64_t s = 0;
        return __builtin_sub_overflow(t.m_time, d.GetTotalSeconds(), &s) ? CTimeValue(kInvalid) : Held(s);
    }
    constexpr CTimeValue& operator+=(CTimeDelta d) { return *this = *this + d; }
    constexpr CTimeValue& operator-=(CTimeDelta d) { return *this = *this - d; }

private:
    static constexpr CTimeValue Held(std::int64_t t) {
        return CTimeValue(t >= 0 && t <= kLast ? t : kInvalid);
    }

    std::int64_t m_time = 0;
};
