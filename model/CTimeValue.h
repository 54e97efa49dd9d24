#pragma once

#include "CTimeDelta.h"

#include <compare>
#include <cstdint>
#include <ctime>
#include <string>

// A moment: a signed 32-bit count of seconds since 1970-01-01 00:00:00 UTC, as the settings file
// stores it. -1 marks a moment that cannot be held (before 1970, after 2038-01-19 03:14:07 UTC,
// or anything mktime cannot build), whatever the width of the platform's time_t.
class CTimeValue {
public:
    static constexpr std::int32_t kInvalid = -1;

    constexpr CTimeValue() = default;
    constexpr explicit CTimeValue(std::int32_t seconds) : m_time(seconds) {}
    // Local calendar components, month 1-12; out-of-range parts are normalised as mktime does and
    // the daylight-saving flag follows the zone: a reading the clocks skip reads an hour later, a
    // reading that occurs twice is its first occurrence (CTimeValue.cpp says why not mktime).
    CTimeValue(int year, int month, int day, int hour, int minute, int second);

    // Now, from the program's clock interface (IClock.h).
    static CTimeValue GetCurrentTime();

    constexpr std::int32_t GetTime() const { return m_time; }
    constexpr bool IsValid() const { return m_time >= 0; }

    // Local breakdown; false for a negative moment (it has none).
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

    friend CTimeDelta operator-(CTimeValue a, CTimeValue b);
    friend CTimeValue operator+(CTimeValue t, CTimeDelta d);
    friend CTimeValue operator-(CTimeValue t, CTimeDelta d);
    CTimeValue& operator+=(CTimeDelta d);
    CTimeValue& operator-=(CTimeDelta d);

private:
    std::int32_t m_time = 0;
};
