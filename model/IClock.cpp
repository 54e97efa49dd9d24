/*
 * Hands out the current clock through one unsynchronised global pointer, which nested scopes
 * redirect.
 */
#include "IClock.h"

#include <chrono>

namespace {
const SystemClock g_systemClock;
const IClock* g_clock = &g_systemClock;
} // namespace

std::int64_t SystemClock::NowMilliseconds() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

const IClock& CurrentClock() {
    return *g_clock;
}

ClockScope::ClockScope(const IClock& clock) : m_previous(g_clock) {
    // Only the address is kept, so the clock must outlive this scope.
    g_clock = &clock;
}

ClockScope::~ClockScope() {
    g_clock = m_previous;
}
