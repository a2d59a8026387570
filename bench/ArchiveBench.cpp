// The archive operations against their limits, at 41, 10 000, 100 000 and 1 000 000
// officers (or the counts given with --officers=N,N,...):
//     bench_archive [--officers=41,10000] [Google Benchmark's flags]
// Every iteration runs the editor's operation and its limit (ArchiveLimits.h) one after
// the other, the order changing each time; the benchmark's time is the editor's, the
// counters give the limit's time (limit_ms), the ratio of the two (x_limit) and the
// editor's time per officer (ns_per_officer), which stays flat when the cost is linear.
#include <exception>
#include <filesystem>
#include <list>
#include <string>
#include <utility>

#include <benchmark/benchmark.h>

#include "archive/ArchiveState.h"
#include "archive/BoardTable.h"
#include "archive/SkillTable.h"
#include "bench/AgainstLimit.h"
#include "bench/ArchiveLimits.h"
#include "bench/BenchArchives.h"
#include "bench/BenchFailures.h"
#include "bench/BenchMain.h"

namespace {

using namespace quorlane;
using namespace quorlane::bench;

void runAgainstLimit(benchmark::State& run, std::int32_t officers, const TimedSide& editor, const TimedSide& limit)
{
    try {
        TimeAgainstLimit(run, officers, editor, limit);
    } catch (const std::exception& error) {
        FailBenchmark(run, error.what());
    }
}

ArchiveState stateWithPaths(const sample::SampleLayout& layout)
{
    ArchiveState state;
    state.sizeIndexEntries();
    state.DataPath = layout.dataPath;
    state.IndexPath = layout.indexPath;
    return state;
}

// The open command's load, OpenArchive: LoadSkillTable, then LoadOfficerSkills' reads
// into the scratch state it takes over once both have succeeded.
void Open(benchmark::State& run, const sample::SampleLayout& layout, const LimitPlan& plan)
{
    const TimedSide editor = [&] {
        ArchiveState state;
        state.sizeIndexEntries();
        const double seconds = secondsOf([&] { OpenArchive(state, layout.dataPath, layout.indexPath); });
        benchmark::DoNotOptimize(std::as_const(state).SkillRecords.bufferBytes());
        return seconds;
    };
    const TimedSide limit = [&] {
        OpenedBytes bytes;
        const double seconds = secondsOf([&] { bytes = LimitOpen(plan); });
        benchmark::DoNotOptimize(bytes.records.data.get());
        return seconds;
    };
    runAgainstLimit(run, layout.officerCount, editor, limit);
}

// Both saves change every byte they write, each time: the journal holds all of them,
// which is its most. The limit reads, journals and writes the same span.
void removeJournals(const LimitPlan& plan)
{
    std::filesystem::remove(plan.dataPath + ".journal");
    std::filesystem::remove(LimitJournalPath(plan));
}

// `checked`: as the editor saves, checking that the table on the disk is the one it loaded
// or saved; else the same save with the check left out, to tell what the check costs.
void saveRecords(benchmark::State& run, const sample::SampleLayout& layout, const LimitPlan& plan, bool checked)
{
    removeJournals(plan);
    ArchiveState state = stateWithPaths(layout);
    LoadSkillTable(state);
    LoadOfficerSkills(state);
    const TimedSide editor = [&] {
        for (OfficerSkills& record : state.SkillRecords)
            for (std::uint8_t& slot : record.Slots)
                slot ^= 0x5A;
        state.SkillTableOnDisk->uncheckedForBench = !checked;
        return secondsOf([&] { SaveOfficerSkills(state); });
    };
    const TimedSide limit = [&] { return secondsOf([&] { LimitJournaledSave(plan, plan.recordSpan); }); };
    runAgainstLimit(run, layout.officerCount, editor, limit);
    run.counters["span_MiB"] = static_cast<double>(plan.recordSpan.length) / (1 << 20);
    run.counters["journal_MiB"] = static_cast<double>(std::filesystem::file_size(plan.dataPath + ".journal")) / (1 << 20);
    removeJournals(plan);
}

void SaveRecords(benchmark::State& run, const sample::SampleLayout& layout, const LimitPlan& plan)
{
    saveRecords(run, layout, plan, true);
}

void SaveRecordsUnchecked(benchmark::State& run, const sample::SampleLayout& layout, const LimitPlan& plan)
{
    saveRecords(run, layout, plan, false);
}

void LoadBoardTable(benchmark::State& run, const sample::SampleLayout& layout, const LimitPlan& plan)
{
    ArchiveState loaded = stateWithPaths(layout);
    LoadSkillTable(loaded);
    LoadOfficerSkills(loaded);
    const TimedSide editor = [&] {
        // The arrays the load replaces are freed outside the time, as the limit's are.
        BoardArray previous = std::move(loaded.BoardRecords);
        loaded.BoardRecords.clear();
        previous = {};
        const double seconds = secondsOf([&] {
            LocateBoardTable(loaded);
            LoadBoards(loaded);
        });
        benchmark::DoNotOptimize(loaded.BoardRecords.data());
        return seconds;
    };
    const TimedSide limit = [&] {
        BoardBytes bytes;
        const double seconds = secondsOf([&] { bytes = LimitLoadBoards(plan); });
        benchmark::DoNotOptimize(bytes.boards.data.get());
        return seconds;
    };
    runAgainstLimit(run, layout.officerCount, editor, limit);
}

void SaveBoardTable(benchmark::State& run, const sample::SampleLayout& layout, const LimitPlan& plan)
{
    removeJournals(plan);
    ArchiveState state = stateWithPaths(layout);
    LoadSkillTable(state);
    LoadOfficerSkills(state);
    LocateBoardTable(state);
    LoadBoards(state);
    const TimedSide editor = [&] {
        for (OfficerBoard& board : state.BoardRecords)
            for (BoardNode& node : board.Nodes)
                for (std::uint8_t& value : node.NodeBytes)
                    value ^= 0x5A;
        return secondsOf([&] { SaveFile_UI(state); });
    };
    const TimedSide limit = [&] { return secondsOf([&] { LimitJournaledSave(plan, plan.boardTable); }); };
    runAgainstLimit(run, layout.officerCount, editor, limit);
    run.counters["journal_MiB"] = static_cast<double>(std::filesystem::file_size(plan.dataPath + ".journal")) / (1 << 20);
    removeJournals(plan);
}

using Operation = void (*)(benchmark::State&, const sample::SampleLayout&, const LimitPlan&);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarkProgram("bench_archive", argc, argv, {41, 10'000, 100'000, 1'000'000}, [](const std::vector<std::int32_t>& counts) {
        const BenchArchives archives(counts);
        std::list<LimitPlan> plans;  // stable addresses for the registered benchmarks
        for (const std::int32_t officers : counts)
            plans.push_back(PlanOf(archives.layout(officers)));

        const std::pair<const char*, Operation> operations[] = {
            {"Open", Open},                       // OpenArchive: LoadSkillTable, LoadOfficerSkills
            {"SaveOfficerSkills", SaveRecords},
            {"SaveOfficerSkillsUnchecked", SaveRecordsUnchecked},  // the same without the check of the disk
            {"LoadBoards", LoadBoardTable},       // LocateBoardTable, LoadBoards
            {"SaveFile_UI", SaveBoardTable},
        };
        for (const auto& [name, operation] : operations) {
            auto plan = plans.begin();
            for (const std::int32_t officers : counts) {
                const sample::SampleLayout& layout = archives.layout(officers);
                const LimitPlan& limits = *plan++;
                benchmark::RegisterBenchmark((std::string(name) + "/" + std::to_string(officers)).c_str(),
                                             [operation, &layout, &limits](benchmark::State& run) {
                                                 operation(run, layout, limits);
                                             })
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond);
            }
        }
        benchmark::AddCustomContext("archives", std::to_string(archives.diskBytes() >> 20) + " MiB on disk, in the page cache");
        benchmark::RunSpecifiedBenchmarks();
    });
}
