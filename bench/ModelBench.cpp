// The model's costs at the sizes its targets name: a settings file of 10,000 reminders with five
// message lines each, and the due test and next-occurrence computation over 10,000 reminders.
#include "CArchive.h"
#include "CVarnoletDoc.h"
#include "IClock.h"
#include "LocalZone.h"
#include "ReminderRealign.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

constexpr int kReminders = 10000;
constexpr std::int64_t kNow = 1'718'000'000; // a Monday in June 2024

void FillReminders(CVarnoletDoc& doc) {
    for (int i = 0; i < kReminders; ++i) {
        auto e = std::make_unique<CEvent>();
        e->m_nFrequency = FrequencyOfWord(i % kFrequencyCount);
        e->m_nMonth = static_cast<std::int16_t>(1 + i % 12);
        e->m_nDay = static_cast<std::int16_t>(e->m_nFrequency == FREQ_WEEKLY ? 1 + i % 7 : 1 + i % 31);
        e->m_nHour = static_cast<std::int16_t>(i % 24);
        e->m_nMinute = static_cast<std::int16_t>(i % 60);
        e->m_bEnabled = true;
        e->m_bPopUp = true;
        e->m_strWavFile = "/usr/share/sounds/reminder.wav";
        for (int k = 0; k < 5; ++k) {
            e->m_astrMessage.push_back("Reminder " + std::to_string(i) + ", line " + std::to_string(k));
        }
        e->m_time = CTimeValue(kNow - 3600 + (i % 7200));
        doc.AddEvent(std::move(e));
    }
}

class Scratch {
public:
    Scratch() {
        char tmpl[] = "/tmp/varnolet-bench-XXXXXX";
        // mkdtemp writes the final name over the X's in place, so the template has to be a
        // writable array; it returns null on failure.
        m_dir = ::mkdtemp(tmpl) ? tmpl : "/tmp";
    }
    ~Scratch() {
        ::unlink((m_dir + "/varnolet.cfg").c_str());
        ::rmdir(m_dir.c_str());
    }
    std::string Cfg() const { return m_dir + "/varnolet.cfg"; }

private:
    std::string m_dir;
};

// Saving (atomic replacement with fsync) and reading the file back, as shutdown and start-up do.
void BM_SaveAndLoadFile(benchmark::State& state) {
    ManualClock clock(kNow);
    ClockScope scope(clock);
    Scratch scratch;
    CVarnoletDoc doc;
    FillReminders(doc);
    for (auto _ : state) {
        doc.SaveTo(scratch.Cfg());
        CVarnoletDoc back;
        back.m_strCfgPath = scratch.Cfg();
        back.ReadSettingsFile();
        benchmark::DoNotOptimize(back.GetEventCount());
    }
}
BENCHMARK(BM_SaveAndLoadFile)->Unit(benchmark::kMillisecond);

// The same without the disk: the encoding both ways.
void BM_StoreAndLoadInMemory(benchmark::State& state) {
    ManualClock clock(kNow);
    ClockScope scope(clock);
    CVarnoletDoc doc;
    FillReminders(doc);
    for (auto _ : state) {
        auto out = CArchive::ForStoring();
        doc.Serialize(out);
        CVarnoletDoc back;
        // The input is the bytes this same pass has just stored; both archives are new each time,
        // so nothing accumulates between passes.
        auto in = CArchive::ForLoading(out.Bytes());
        back.Serialize(in);
        benchmark::DoNotOptimize(back.GetEventCount());
    }
    state.SetLabel(std::to_string(kReminders) + " reminders");
}
BENCHMARK(BM_StoreAndLoadInMemory)->Unit(benchmark::kMillisecond);

void BM_ComputeNext(benchmark::State& state) {
    ManualClock clock(kNow);
    ClockScope scope(clock);
    CVarnoletDoc doc;
    FillReminders(doc);
    for (auto _ : state) {
        for (auto& e : doc.m_events) {
            // The reminders are not reset between passes: each pass starts from whatever the one
            // before left in them.
            e->ComputeNext();
        }
        benchmark::DoNotOptimize(doc.GetEvent(0)->m_time);
    }
}
BENCHMARK(BM_ComputeNext)->Unit(benchmark::kMillisecond);

void BM_IsDue(benchmark::State& state) {
    ManualClock clock(kNow);
    ClockScope scope(clock);
    CVarnoletDoc doc;
    FillReminders(doc);
    int due = 0;
    for (auto _ : state) {
        // Reset on each pass, so that the label reports the count of one pass and not a sum over
        // them all.
        due = 0;
        for (auto& e : doc.m_events) {
            due += e->IsDue() ? 1 : 0;
        }
        benchmark::DoNotOptimize(due);
    }
    state.SetLabel(std::to_string(due) + " of " + std::to_string(kReminders) + " due");
}
BENCHMARK(BM_IsDue)->Unit(benchmark::kMillisecond);

// What a start does before its first dispatch: every moment checked against its rule in the
// zone in force and against a clock set back. Arg 0: the moments were worked out in this zone
// (the usual start); arg 1: in another zone, so every repeating one is worked out again.
void BM_RealignAtStart(benchmark::State& state) {
    ManualClock clock(kNow);
    ClockScope scope(clock);
    CVarnoletDoc doc;
    FillReminders(doc);
    const bool elsewhere = state.range(0) != 0;
    const char* const saved = std::getenv("TZ");
    const std::string zone = saved != nullptr ? saved : "";
    ::setenv("TZ", elsewhere ? "Asia/Tokyo" : "Europe/Berlin", 1);
    LocalZone::Reread();
    for (auto& e : doc.m_events) {
        e->ComputeNext();
    }
    ::setenv("TZ", "Europe/Berlin", 1);
    LocalZone::Reread();
    CEventArray copies;
    doc.CopyEventsTo(copies);
    for (auto _ : state) {
        state.PauseTiming();
        for (std::size_t i = 0; i < copies.size(); ++i) {
            copies[i]->m_time = doc.m_events[i]->m_time;
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(ReminderRealign::AtStart(copies));
    }
    if (saved != nullptr) {
        ::setenv("TZ", zone.c_str(), 1);
    } else {
        ::unsetenv("TZ");
    }
    LocalZone::Reread();
    state.SetLabel(std::to_string(kReminders) + (elsewhere ? " reminders from another zone" : " reminders"));
}
BENCHMARK(BM_RealignAtStart)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
