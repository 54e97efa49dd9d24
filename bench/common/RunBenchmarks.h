#pragma once

#include <benchmark/benchmark.h>

// CALLGRIND_TOGGLE_COLLECT around the work of such a run, so that callgrind started with
// --collect-atstart=no counts that work alone; nothing without valgrind's headers.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

// The body of a Google Benchmark main, for the benchmarks that have modes of their own before
// it (a single run for callgrind to count).
inline int RunBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
