#pragma once

// The main of the benchmark programs that need no windows: the officer counts and Google
// Benchmark's flags taken from the command line, then the program's own benchmarks.

#include <cstdint>
#include <cstdio>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/BenchArchives.h"
#include "bench/BenchFailures.h"

namespace quorlane::bench {

// `run` prepares, registers and runs the benchmarks for the counts given with
// --officers=N,N,... (or `defaults`). Returns 2 for a command line it cannot use, 1 when
// `run` throws (told on stderr after `program`'s name) or a benchmark could not measure,
// else 0.
inline int RunBenchmarkProgram(const char* program, int argc, char** argv, std::vector<std::int32_t> defaults,
                               const std::function<void(const std::vector<std::int32_t>&)>& run)
{
    std::vector<std::int32_t> counts;
    try {
        counts = TakeOfficerCounts(argc, argv, std::move(defaults));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", program, error.what());
        return 2;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;

    try {
        run(counts);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", program, error.what());
        benchmark::Shutdown();
        return 1;
    }
    benchmark::Shutdown();
    return AnyBenchmarkFailed() ? 1 : 0;
}

} // namespace quorlane::bench
