#include "CTimeDelta.h"

namespace {
// Signed overflow is undefined in C++; the count wraps like the 32-bit arithmetic it stands for.
std::uint32_t U(std::int32_t v) {
    return static_cast<std::uint32_t>(v);
}
} // namespace

CTimeDelta::CTimeDelta(std::int32_t days, std::int16_t hours, std::int16_t minutes, std::int16_t seconds) {
    const std::uint32_t total = ((U(days) * 24u + U(hours)) * 60u + U(minutes)) * 60u + U(seconds);
    m_seconds = static_cast<std::int32_t>(total);
}
