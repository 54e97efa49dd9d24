// The count text as the main view makes it once a second, for short and long spans, with TZ set
// and unset (unset, glibc's mktime and localtime look at /etc/localtime on every call).
#include "BigEventCount.h"

#include "CTimeDelta.h"
#include "CTimeValue.h"
#include "LocalZone.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

// TZ for one benchmark run, restored afterwards; null unsets it.
class TzSetting {
public:
    // The old value is copied into a string because the pointer from getenv may stop being valid
    // once setenv or unsetenv changes the variable. The zone is reread after the change, so what
    // runs next works in the new one.
    explicit TzSetting(const char* zone) {
        if (const char* old = std::getenv("TZ")) {
            m_old = old;
        }
        if (zone != nullptr) {
            setenv("TZ", zone, 1);
        } else {
            unsetenv("TZ");
        }
        LocalZone::Reread();
    }
    ~TzSetting() {
        if (m_old) {
            setenv("TZ", m_old->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        LocalZone::Reread();
    }
    TzSetting(const TzSetting&) = delete;
    TzSetting& operator=(const TzSetting&) = delete;

private:
    // Empty when TZ was unset, which is not the same as TZ set to an empty string; the destructor
    // puts back whichever it was.
    std::optional<std::string> m_old;
};

enum SpanKind : int { kMinute, kYear, kSixtySevenYears };

struct Moments {
    CTimeValue from;
    CTimeValue to;
};

// Built from local calendar fields, so the TzSetting must already be in place. The year span
// differs by one in every field: 19 July 2036 21:29:14 to 20 August 2037 22:30:15 is 1 year, 1
// month, 1 day, 1 hour, 1 minute and 1 second.
Moments MakeSpan(int kind) {
    const CTimeValue to(2037, 8, 20, 22, 30, 15);
    switch (kind) {
    case kMinute:
        return {to - CTimeDelta(60), to};
    case kYear:
        return {CTimeValue(2036, 7, 19, 21, 29, 14), to};
    default:
        return {CTimeValue(1970, 3, 5, 7, 8, 9), to}; // 67 years, 5 months, ...
    }
}

const char* SpanName(int kind) {
    switch (kind) {
    case kMinute:
        return "1min";
    case kYear:
        return "1year";
    default:
        return "67years";
    }
}

template <std::string (*Format)(CTimeValue, CTimeValue)> void BM_Count(benchmark::State& state) {
    const bool tzSet = state.range(1) != 0;
    TzSetting tz(tzSet ? "Europe/Berlin" : nullptr);
    const Moments m = MakeSpan(static_cast<int>(state.range(0)));
    // Declared outside the loop so that the label can show the last text made.
    std::string text;
    for (auto _ : state) {
        text = Format(m.from, m.to);
        benchmark::DoNotOptimize(text);
    }
    state.SetLabel(std::string(SpanName(static_cast<int>(state.range(0)))) +
                   (tzSet ? " TZ set" : " TZ unset") + ": " + text);
}

// Three spans, each with TZ set and unset, make six runs per format.
void Spans(benchmark::internal::Benchmark* b) {
    b->ArgNames({"span", "tz"});
    for (int kind : {kMinute, kYear, kSixtySevenYears}) {
        for (int tz : {1, 0}) {
            b->Args({kind, tz});
        }
    }
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_Count<FormatCountMonths>)->Name("FormatCountMonths")->Apply(Spans);
BENCHMARK(BM_Count<FormatCountWeeks>)->Name("FormatCountWeeks")->Apply(Spans);

} // namespace
