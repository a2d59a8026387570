// The board problems window's fill against reading the boards, at 41, 100 000 and
// 1 000 000 officers (or the counts given with --officers=N,N,...), on the offscreen
// platform:
//     bench_board_problems [--officers=41,100000] [Google Benchmark's flags]
// Every iteration runs the fill and the board table's read (LocateBoardTable,
// LoadBoards) one after the other, the order changing each time. The fill runs from the
// window's making, shown, until its last slice has listed the last officer, every event
// of the loop delivered on the way (the list's updates and paints among them). The
// benchmark's time is the fill's; load_ms is the read's, x_load the fill's over the read's.
//   BoardProblemsFill: the window's fill;
//   BoardFaultScan:    the core's scan alone over the same tables, as bench_board_scan runs
//                      it, so that what the window adds to it shows beside it.
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include <QApplication>

#include "archive/ArchiveState.h"
#include "archive/BoardFaultScan.h"
#include "archive/BoardTable.h"
#include "archive/SkillTable.h"
#include "bench/AgainstLimit.h"
#include "bench/BenchArchives.h"
#include "bench/BoardBenchSides.h"
#include "bench/BenchFailures.h"
#include "mainwindow/BoardProblemsModel.h"
#include "mainwindow/frmBoardProblems.h"
#include "session/EditSession.h"
#include "session/qt/SessionDocument.h"

namespace {

using namespace quorlane;
using namespace quorlane::bench;

void Fill(benchmark::State& run, const sample::SampleLayout& layout)
{
    try {
        EditSession session(LoadedBoards(layout));
        SessionDocument document(session);
        std::size_t findings = 0;
        TimeAgainstLimit(
            run, layout.officerCount,
            [&] {
                return secondsOf([&] {
                    frmBoardProblems window(document);
                    window.show();
                    while (window.isFilling())
                        QApplication::processEvents();
                    if (!window.isComplete())
                        throw std::runtime_error("the fill did not reach the last officer");
                    findings = window.problems().findings().size();
                });
            },
            BoardRead(layout));
        run.counters["load_ms"] = run.counters["limit_ms"];
        run.counters["x_load"] = run.counters["x_limit"];
        run.counters.erase("limit_ms");
        run.counters.erase("x_limit");
        run.counters["findings"] = double(findings);
    } catch (const std::exception& error) {
        FailBenchmark(run, error.what());
    }
}

// The core scan alone over the same state, in pieces as bench_board_scan runs it: what the
// fill costs beyond it is the window's.
void Scan(benchmark::State& run, const sample::SampleLayout& layout)
{
    try {
        const ArchiveState state = LoadedBoards(layout);
        TimeAgainstLimit(
            run, layout.officerCount,
            [&] {
                std::vector<BoardFinding> found;
                return secondsOf([&] {
                    BoardFaultScan scan(state);
                    while (!scan.done())
                        scan.scanNext(4096, found);
                });
            },
            BoardRead(layout));
        run.counters["load_ms"] = run.counters["limit_ms"];
        run.counters["x_load"] = run.counters["x_limit"];
        run.counters.erase("limit_ms");
        run.counters.erase("x_limit");
    } catch (const std::exception& error) {
        FailBenchmark(run, error.what());
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::int32_t> counts;
    try {
        counts = TakeOfficerCounts(argc, argv, {41, 100'000, 1'000'000});
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_board_problems: %s\n", error.what());
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    try {
        const BenchArchives archives(counts);
        RegisterAtEachCount({{"BoardProblemsFill", Fill}, {"BoardFaultScan", Scan}}, archives, counts);
        benchmark::RunSpecifiedBenchmarks();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_board_problems: %s\n", error.what());
        benchmark::Shutdown();
        return 1;
    }
    benchmark::Shutdown();
    return AnyBenchmarkFailed() ? 1 : 0;
}
