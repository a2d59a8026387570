#pragma once

#include <string>

#include <benchmark/benchmark.h>

namespace quorlane::bench {

// Whether a benchmark of this run could not measure. Google Benchmark reports such a
// benchmark and goes on with a zero exit status; the programs return 1 instead, so that
// a script running them notices.
inline bool& AnyBenchmarkFailed()
{
    static bool failed = false;
    return failed;
}

inline void FailBenchmark(benchmark::State& run, const std::string& why)
{
    AnyBenchmarkFailed() = true;
    run.SkipWithError(why.c_str());
}

} // namespace quorlane::bench
