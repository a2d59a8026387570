#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "archive/ArchiveState.h"
#include "archive/BoardTable.h"
#include "archive/SkillTable.h"
#include "bench/AgainstLimit.h"
#include "bench/BenchArchives.h"
#include "tools/SampleArchive.h"

namespace quorlane::bench {

// The archive of `layout` opened, with its boards read: what a board check runs over.
inline ArchiveState LoadedBoards(const sample::SampleLayout& layout)
{
    ArchiveState state;
    state.sizeIndexEntries();
    OpenArchive(state, layout.dataPath, layout.indexPath);
    LocateBoardTable(state);
    LoadBoards(state);
    return state;
}

// The read a board check is measured against, as bench_archive's LoadBoards times it: the
// boards it replaces are freed outside the time.
inline TimedSide BoardRead(const sample::SampleLayout& layout)
{
    return [&layout] {
        ArchiveState state;
        state.DataPath = layout.dataPath;
        state.IndexPath = layout.indexPath;
        state.sizeIndexEntries();
        state.OfficerCount = layout.officerCount;
        const double seconds = secondsOf([&] {
            LocateBoardTable(state);
            LoadBoards(state);
        });
        benchmark::DoNotOptimize(state.BoardRecords.data());
        return seconds;
    };
}

using BoardMeasure = void (*)(benchmark::State&, const sample::SampleLayout&);

// Registers each measure as "name/officers" at each officer count, in manual time and
// milliseconds, then notes the archives' size in the context.
inline void RegisterAtEachCount(const std::vector<std::pair<const char*, BoardMeasure>>& measures,
                                const BenchArchives& archives, const std::vector<std::int32_t>& counts)
{
    for (const auto& [name, measure] : measures) {
        for (const std::int32_t officers : counts) {
            const sample::SampleLayout& layout = archives.layout(officers);
            benchmark::RegisterBenchmark((std::string(name) + "/" + std::to_string(officers)).c_str(),
                                         [measure, &layout](benchmark::State& run) { measure(run, layout); })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::AddCustomContext("archives", std::to_string(archives.diskBytes() >> 20) + " MiB on disk, in the page cache");
}

} // namespace quorlane::bench
