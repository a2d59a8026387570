// The check of every board against reading them, at 41, 10 000, 100 000 and 1 000 000
// officers (or the counts given with --officers=N,N,...):
//     bench_board_scan [--officers=41,10000] [Google Benchmark's flags]
// Every iteration runs the check and the board table's read (LocateBoardTable,
// LoadBoards) one after the other, the order changing each time. The benchmark's time is
// the check's; load_ms is the read's, x_load the check's time over the read's.
//   BoardFaultScan: the scan of all boards, every finding gathered (a list's fill);
//   CheckReport:    the check's text report of all boards, written to nowhere.
#include <exception>
#include <string>

#include <benchmark/benchmark.h>

#include "archive/ArchiveState.h"
#include "archive/BoardFaultScan.h"
#include "archive/BoardTable.h"
#include "archive/SkillTable.h"
#include "bench/AgainstLimit.h"
#include "bench/BenchArchives.h"
#include "bench/BoardBenchSides.h"
#include "bench/BenchFailures.h"
#include "bench/BenchMain.h"
#include "toolkit/BoardCheck.h"

namespace {

using namespace quorlane;
using namespace quorlane::bench;

void againstTheRead(benchmark::State& run, const sample::SampleLayout& layout, const TimedSide& check)
{
    try {
        TimeAgainstLimit(run, layout.officerCount, check, BoardRead(layout));
        run.counters["load_ms"] = run.counters["limit_ms"];
        run.counters["x_load"] = run.counters["x_limit"];
        run.counters.erase("limit_ms");
        run.counters.erase("x_limit");
    } catch (const std::exception& error) {
        FailBenchmark(run, error.what());
    }
}

void Scan(benchmark::State& run, const sample::SampleLayout& layout)
{
    const ArchiveState state = LoadedBoards(layout);
    std::size_t findings = 0;
    againstTheRead(run, layout, [&] {
        std::vector<BoardFinding> found;
        const double seconds = secondsOf([&] {
            BoardFaultScan scan(state);
            while (!scan.done())
                scan.scanNext(4096, found);
        });
        findings = found.size();
        return seconds;
    });
    run.counters["findings"] = double(findings);
}

void Report(benchmark::State& run, const sample::SampleLayout& layout)
{
    const ArchiveState state = LoadedBoards(layout);
    againstTheRead(run, layout, [&] {
        std::size_t bytes = 0;
        TextOutput out([&bytes](const char*, std::size_t size) { bytes += size; });
        const double seconds = secondsOf([&] {
            WriteCheckReport(out, state, Edition::Japanese, AllOfficers(state.OfficerCount), false);
            out.finish();
        });
        benchmark::DoNotOptimize(bytes);
        return seconds;
    });
}

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarkProgram("bench_board_scan", argc, argv, {41, 10'000, 100'000, 1'000'000}, [](const std::vector<std::int32_t>& counts) {
        const BenchArchives archives(counts);
        RegisterAtEachCount({{"BoardFaultScan", Scan}, {"CheckReport", Report}}, archives, counts);
        benchmark::RunSpecifiedBenchmarks();
    });
}
