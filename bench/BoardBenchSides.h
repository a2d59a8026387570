#pragma once

#include <benchmark/benchmark.h>

#include "archive/ArchiveState.h"
#include "archive/BoardTable.h"
#include "archive/SkillTable.h"
#include "bench/AgainstLimit.h"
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

} // namespace quorlane::bench
