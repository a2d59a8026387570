#pragma once

// The timing that bench_archive and bench_toolkit share: an operation of the editor and
// its limit run one after the other in every iteration, the order changing each time.

#include <chrono>
#include <cstdint>
#include <functional>

#include <benchmark/benchmark.h>

namespace quorlane::bench {

template <typename Work>
double secondsOf(Work&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Each side returns the seconds of its operation alone: what it sets up before and frees
// after lies outside the time, on both sides alike.
using TimedSide = std::function<double()>;

// Runs both sides once before timing (allocator and caches in their steady state), then
// both in every iteration. The benchmark's time is the editor's; the counters give the
// limit's time (limit_ms), the ratio of the two (x_limit) and the editor's time per
// officer (ns_per_officer). What either side throws is left to the caller.
inline void TimeAgainstLimit(benchmark::State& run, std::int32_t officers, const TimedSide& editor, const TimedSide& limit)
{
    editor();
    limit();
    double editorSeconds = 0;
    double limitSeconds = 0;
    bool limitFirst = false;
    for (auto _ : run) {
        double mine = 0;
        if (limitFirst) {
            limitSeconds += limit();
            mine = editor();
        } else {
            mine = editor();
            limitSeconds += limit();
        }
        limitFirst = !limitFirst;
        editorSeconds += mine;
        run.SetIterationTime(mine);
    }
    const double iterations = static_cast<double>(run.iterations());
    run.counters["limit_ms"] = limitSeconds / iterations * 1e3;
    run.counters["x_limit"] = editorSeconds / limitSeconds;
    run.counters["ns_per_officer"] = editorSeconds / iterations / officers * 1e9;
}

} // namespace quorlane::bench
