#pragma once

#include <cstdint>

// A span between two moments: a signed count of seconds, 64 bits wide so that any difference of
// two moments and any sum of units the program builds is exact.
class CTimeDelta {
public:
    constexpr CTimeDelta() = default;
    constexpr explicit CTimeDelta(std::int64_t seconds) : m_seconds(seconds) {}
    // ((days * 24 + hours) * 60 + minutes) * 60 + seconds
    constexpr CTimeDelta(std::int32_t days, std::int16_t hours, std::int16_t minutes, std::int16_t seconds)
        : m_seconds(((static_cast<std::int64_t>(days) * 24 + hours) * 60 + minutes) * 60 + seconds) {}

    constexpr std::int64_t GetTotalSeconds() const { return m_seconds; }

    friend constexpr bool operator==(CTimeDelta a, CTimeDelta b) = default;

private:
    std::int64_t m_seconds = 0;
};
