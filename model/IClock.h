#pragma once

#include <cstdint>

// The program's one source of "now". The real clock reads the system clock; tests install their
// own for a scope with ClockScope and never touch the machine's clock.
class IClock {
public:
    virtual ~IClock() = default;
    // Milliseconds since 1970-01-01 00:00:00 UTC.
    virtual std::int64_t NowMilliseconds() const = 0;
};

class SystemClock final : public IClock {
public:
    std::int64_t NowMilliseconds() const override;
};

// The clock in force; the system clock unless a ClockScope is active.
const IClock& CurrentClock();

// Installs a clock for the lifetime of the scope, restoring the previous one afterwards.
class ClockScope {
public:
    explicit ClockScope(const IClock& clock);
    ~ClockScope();
    ClockScope(const ClockScope&) = delete;
    ClockScope& operator=(const ClockScope&) = delete;

private:
    const IClock* m_previous;
};

// A settable clock for tests and for the benchmark harness.
class ManualClock final : public IClock {
public:
    explicit ManualClock(std::int64_t seconds = 0) : m_ms(seconds * 1000) {}
    std::int64_t NowMilliseconds() const override { return m_ms; }
    void SetSeconds(std::int64_t seconds) { m_ms = seconds * 1000; }
    void SetMilliseconds(std::int64_t ms) { m_ms = ms; }
    void AdvanceSeconds(std::int64_t seconds) { m_ms += seconds * 1000; }

private:
    std::int64_t m_ms;
};
