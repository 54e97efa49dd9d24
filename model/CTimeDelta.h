#pragma once

#include <cstdint>

// A span between two moments: a signed 32-bit count of seconds.
class CTimeDelta {
public:
    constexpr CTimeDelta() = default;
    constexpr explicit CTimeDelta(std::int32_t seconds) : m_seconds(seconds) {}
    // ((days * 24 + hours) * 60 + minutes) * 60 + seconds, in 32-bit arithmetic that wraps
    CTimeDelta(std::int32_t days, std::int16_t hours, std::int16_t minutes, std::int16_t seconds);

    constexpr std::int32_t GetTotalSeconds() const { return m_seconds; }

    friend constexpr bool operator==(CTimeDelta a, CTimeDelta b) = default;

private:
    std::int32_t m_seconds = 0;
};
