// The session's edits that reach every row, at 100 000 and 1 000 000 officers (or the
// counts given with --officers=N,N,...):
//     bench_session [--officers=100000] [Google Benchmark's flags]
// ReplaceAll: the "替换技能" step over every slot of every officer, the command made (its
// scan of the slot bytes) and run; ReplaceUndo: that step taken back; ReplaceCount: the
// count a dialog shows before it. The skill replaced is the one the generated table holds
// most often. Counters: the slots and officers changed, the bytes the step holds
// (held_MiB) and ns_per_officer.
#include <algorithm>
#include <array>
#include <chrono>
#include <list>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/BenchArchives.h"
#include "bench/BenchMain.h"
#include "names/SkillNames.h"
#include "session/EditSession.h"

namespace {

using namespace quorlane;
using namespace quorlane::bench;
using Clock = std::chrono::steady_clock;

// One officer count's opened session and the skill pair to swap. The benchmarks of that count
// share it, and const does not reach through the pointer, so each of them must leave the table as
// it found it.
struct Subject {
    std::unique_ptr<EditSession> session;
    std::int32_t officers = 0;
    std::uint8_t from = 0;
    std::uint8_t to = 0;
};

Subject prepare(const BenchArchives& archives, std::int32_t officers)
{
    Subject s;
    s.officers = officers;
    s.session = std::make_unique<EditSession>();
    s.session->sizeIndexEntries();
    const sample::SampleLayout& layout = archives.layout(officers);
    s.session->open(layout.dataPath, layout.indexPath);
    // One counter per value of a byte, so whatever a slot holds is a valid index.
    std::array<std::int64_t, 256> seen{};
    for (const OfficerSkills& record : s.session->state().SkillRecords)
        for (int slot = 0; slot < SlotCount; ++slot)
            ++seen[record.Slots[std::size_t(slot)]];
    // On a tie max_element gives the first, so the lowest id wins.
    s.from = std::uint8_t(std::max_element(seen.begin(), seen.end()) - seen.begin());
    // The next id, wrapping to 0 after the last one, so that the step really changes the slots it
    // finds.
    s.to = std::uint8_t((s.from + 1) % SkillNameCount);
    return s;
}

double seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

OfficerRanges everyone(const Subject& s)
{
    return {{0, s.officers}};
}

// `total` is the seconds summed over all iterations: 0.5 s in 10 iterations over 100 000 officers
// is 0.05 s a run, or 500 ns per officer.
void counters(benchmark::State& run, const Subject& s, const SessionCommand& command, ReplacePlan plan, double total)
{
    run.counters["slots"] = double(plan.slotCount);
    run.counters["officers_changed"] = double(plan.officerCount);
    run.counters["held_MiB"] = double(command.heldBytes()) / (1 << 20);
    run.counters["ns_per_officer"] = total / double(run.iterations()) / double(s.officers) * 1e9;
}

void ReplaceAll(benchmark::State& run, const Subject& s)
{
    std::unique_ptr<SessionCommand> command;
    double total = 0;
    for (auto _ : run) {
        const Clock::time_point start = Clock::now();
        command = s.session->replaceSkill(s.from, s.to, {}, everyone(s));
        command->redo();
        const double took = seconds(start);
        run.SetIterationTime(took);
        total += took;
        command->undo();  // every run starts from the same table
    }
    // Counted here, outside the time: the last undo has put the old skill back, so the plan finds
    // the same slots that every run replaced.
    counters(run, s, *command, CountReplacement(s.session->state(), s.from, s.to, {}, everyone(s)), total);
}

// Makes the command once and runs it again before each undo, with the clock started only after the
// redo.
void ReplaceUndo(benchmark::State& run, const Subject& s)
{
    std::unique_ptr<SessionCommand> command = s.session->replaceSkill(s.from, s.to, {}, everyone(s));
    // Taken before the first redo, while the slots still hold the skill to replace.
    const ReplacePlan plan = CountReplacement(s.session->state(), s.from, s.to, {}, everyone(s));
    double total = 0;
    for (auto _ : run) {
        command->redo();
        const Clock::time_point start = Clock::now();
        command->undo();
        const double took = seconds(start);
        run.SetIterationTime(took);
        total += took;
    }
    counters(run, s, *command, plan, total);
}

// Only counts, so there is nothing to take back between iterations and no command whose held bytes
// could be reported.
void ReplaceCount(benchmark::State& run, const Subject& s)
{
    ReplacePlan plan;
    for (auto _ : run) {
        const Clock::time_point start = Clock::now();
        plan = CountReplacement(s.session->state(), s.from, s.to, {}, everyone(s));
        // Keeps the compiler from dropping a count whose result the loop does not otherwise use.
        benchmark::DoNotOptimize(plan);
        run.SetIterationTime(seconds(start));
    }
    run.counters["slots"] = double(plan.slotCount);
    run.counters["officers_changed"] = double(plan.officerCount);
}

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarkProgram("bench_session", argc, argv, {100'000, 1'000'000}, [](const std::vector<std::int32_t>& counts) {
        const BenchArchives archives(counts);
        // The benchmarks below keep references to these elements, so the list must outlive the
        // run; it is filled completely before the first is registered.
        std::list<Subject> subjects;
        for (const std::int32_t officers : counts)
            subjects.push_back(prepare(archives, officers));
        for (const Subject& s : subjects) {
            const std::string size = "/" + std::to_string(s.officers);
            // Manual time makes the library use the seconds given to SetIterationTime; otherwise
            // the undo or redo that restores the table would count too. The names carry the size,
            // as in ReplaceAll/100000.
            for (benchmark::internal::Benchmark* registered : {
                     benchmark::RegisterBenchmark(("ReplaceAll" + size).c_str(), [&s](benchmark::State& run) { ReplaceAll(run, s); }),
                     benchmark::RegisterBenchmark(("ReplaceUndo" + size).c_str(), [&s](benchmark::State& run) { ReplaceUndo(run, s); }),
                     benchmark::RegisterBenchmark(("ReplaceCount" + size).c_str(), [&s](benchmark::State& run) { ReplaceCount(run, s); })})
                registered->UseManualTime()->Unit(benchmark::kMillisecond);
        }
        // Run inside this function, while the archives and subjects the registered lambdas refer
        // to are still alive.
        benchmark::RunSpecifiedBenchmarks();
    });
}
