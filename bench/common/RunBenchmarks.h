#pragma once

#include <benchmark/benchmark.h>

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
