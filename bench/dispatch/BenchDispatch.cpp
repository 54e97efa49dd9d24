// One dispatch over 10,000 enabled reminders of which none is due: what the view's timer costs
// every 30 seconds with a large list. Run with TZ set and unset (unset, glibc's localtime looks
// at /etc/localtime on many calls). Target: well under 10 ms. And one dispatch of 1,000 and
// 5,000 pop-ups due at once, with both files written as the program writes them.
//
// `bench_dispatch --one-dispatch [N]` runs one dispatch over N reminders (default 10,000) after a
// warm-up, with callgrind's collection switched on for that dispatch only, so that
// bench/dispatch/instructions.sh counts its instructions; outside valgrind it just runs it.
#include "CEvent.h"
#include "CTimeValue.h"
#include "CVarnoletDoc.h"
#include "IReminderActions.h"
#include "IReminderPopup.h"
#include "IReminderStore.h"
#include "LocalZone.h"
#include "ReminderFileStore.h"
#include "ReminderScheduler.h"

#include "RunBenchmarks.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unistd.h>

namespace {

// Nothing is due, so nothing should arrive; counted to prove it.
class CountingSink final : public IReminderStore, public IReminderPopup, public IReminderActions {
public:
    void SaveReminders() override { ++m_nFired; }
    void SavePending(std::span<const PendingPopups::Entry> /*waiting*/) override { ++m_nFired; }
    void ShowReminder(const CEvent& /*reminder*/, const std::string& /*lateLine*/) override { ++m_nFired; }
    void HideReminder() override { ++m_nFired; }
    void Beep() override { ++m_nFired; }
    void PlayWave(const std::string& /*path*/, std::function<void()> ended) override {
        ++m_nFired;
        ended();
    }
    void StartProgram(const std::string& /*commandLine*/) override { ++m_nFired; }
    void StopWave() override {}
    int m_nFired = 0;
};

// Every kind of reminder, all enabled, all due in 2037 (the real clock is far before that), with
// a message and actions, as a user's big list would hold them.
void FillDoc(CVarnoletDoc& doc, int count) {
    for (int i = 0; i < count; ++i) {
        auto e = std::make_unique<CEvent>();
        e->m_bEnabled = true;
        e->m_nFrequency = FrequencyOfWord(i % kFrequencyCount);
        e->m_nMonth = static_cast<std::int16_t>(1 + i % 12);
        e->m_nDay = static_cast<std::int16_t>(1 + i % 28);
        e->m_nHour = static_cast<std::int16_t>(i % 24);
        e->m_nMinute = static_cast<std::int16_t>(i % 60);
        e->m_time = CTimeValue(2037, e->m_nMonth, e->m_nDay, e->m_nHour, e->m_nMinute, 0);
        e->m_bPopUp = true;
        e->m_bBeep = i % 2 == 1;
        e->m_astrMessage = {"Reminder " + std::to_string(i), "second line"};
        doc.AddEvent(std::move(e));
    }
}

void BM_DispatchNoneDue(benchmark::State& state) {
    const bool tzSet = state.range(1) != 0;
    const char* oldTz = std::getenv("TZ");
    const std::string saved = oldTz != nullptr ? oldTz : "";
    if (tzSet) {
        setenv("TZ", "Europe/Berlin", 1);
    } else {
        unsetenv("TZ");
    }
    LocalZone::Reread();

    CVarnoletDoc doc; // no settings path: nothing is ever written
    FillDoc(doc, static_cast<int>(state.range(0)));
    CountingSink sink;
    ReminderScheduler scheduler(doc, sink, sink, sink);
    int fired = 0;
    for (auto _ : state) {
        fired += scheduler.Dispatch();
    }
    if (fired != 0 || sink.m_nFired != 0 || doc.GetEventCount() != state.range(0)) {
        state.SkipWithError("a reminder fired or went: the list was meant to hold none due");
    }
    state.SetLabel(tzSet ? "TZ set" : "TZ unset");

    if (oldTz != nullptr) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    LocalZone::Reread();
}

BENCHMARK(BM_DispatchNoneDue)
    ->ArgNames({"reminders", "tz"})
    ->Args({10000, 1})
    ->Args({10000, 0})
    ->Unit(benchmark::kMillisecond);

// Times dispatches of `count` reminders that are all due, each made due by `makeDue`, with the
// settings file and the pending file written in a scratch folder as the program writes them.
template <typename MakeDue> void TimeDueDispatches(benchmark::State& state, int count, MakeDue makeDue) {
    char tmpl[] = "/tmp/varnolet-bench-XXXXXX";
    const std::string dir = ::mkdtemp(tmpl) != nullptr ? tmpl : "/tmp";
    for (auto _ : state) {
        state.PauseTiming();
        CVarnoletDoc doc;
        doc.m_strCfgPath = dir + "/varnolet.cfg";
        FillDoc(doc, count);
        for (const auto& e : doc.m_events) {
            makeDue(*e);
        }
        ReminderFileStore store(doc);
        std::string problem;
        store.LoadPending(problem);
        CountingSink sink;
        ReminderScheduler scheduler(doc, store, sink, sink);
        state.ResumeTiming();
        if (scheduler.Dispatch() != count) {
            state.SkipWithError("not every pop-up fired");
        }
    }
    ::unlink((dir + "/varnolet.cfg").c_str());
    ::unlink((dir + "/varnolet.pending").c_str());
    ::rmdir(dir.c_str());
}

// Many One Time pop-ups due at once, with the settings file and the pending file written as the
// program writes them (once each per dispatch, whatever the number of pop-ups).
void BM_DispatchPopupsDue(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    TimeDueDispatches(state, count, [](CEvent& e) {
        e.m_nFrequency = FREQ_ONETIME;
        e.m_time = CTimeValue(1'000'000'000); // long past
    });
    state.SetLabel(std::to_string(count) + " pop-ups");
}
BENCHMARK(BM_DispatchPopupsDue)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// Many Daily pop-ups due at once and late, each with its missed occurrences counted: arg 1 is how
// many days ago each was last due (3: the program was off over a long weekend; 5000: counted up
// to the cap). TZ unset, as users run the program.
void BM_DispatchLatePopups(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const int daysLate = static_cast<int>(state.range(1));
    unsetenv("TZ");
    LocalZone::Reread();
    const CTimeValue now = CTimeValue::GetCurrentTime();
    TimeDueDispatches(state, count, [&](CEvent& e) {
        e.m_nFrequency = FREQ_DAILY;
        e.m_bPopUp = true;
        e.m_time =
            CTimeValue(now.GetYear(), now.GetMonth(), now.GetDay() - daysLate, e.m_nHour, e.m_nMinute, 0);
    });
    state.SetLabel(std::to_string(count) + " pop-ups, " + std::to_string(daysLate) + " days late");
}
BENCHMARK(BM_DispatchLatePopups)
    ->ArgNames({"popups", "days"})
    ->Args({1000, 3})
    ->Args({1000, 5000})
    ->Unit(benchmark::kMillisecond);

// One dispatch, collected by callgrind; TZ as the caller has it.
int OneDispatch(int count) {
    CVarnoletDoc doc;
    FillDoc(doc, count);
    CountingSink sink;
    ReminderScheduler scheduler(doc, sink, sink, sink);
    scheduler.Dispatch(); // warm-up: the zone is loaded, the caches are filled
    CALLGRIND_TOGGLE_COLLECT;
    const int fired = scheduler.Dispatch();
    CALLGRIND_TOGGLE_COLLECT;
    if (fired != 0 || sink.m_nFired != 0 || doc.GetEventCount() != count) {
        std::fprintf(stderr, "bench_dispatch: a reminder fired or went\n");
        return 1;
    }
    std::printf("one dispatch over %d reminders\n", count);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--one-dispatch") == 0) {
        return OneDispatch(argc >= 3 ? std::atoi(argv[2]) : 10000);
    }
    return RunBenchmarks(argc, argv);
}
