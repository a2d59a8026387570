#pragma once

// Helpers for the toolkit's tests: a generated archive opened with its boards, and the
// text of a dump or a change set made in memory.

#include <functional>
#include <string>

#include "archive/ArchiveState.h"
#include "archive/BoardTable.h"
#include "toolkit/TextOutput.h"

namespace quorlane::testing {

inline std::string TextOf(const std::function<void(TextOutput&)>& write)
{
    StringOutput output;
    write(output.out());
    return output.text();
}

inline void LoadBoardsToo(ArchiveState& state)
{
    LocateBoardTable(state);
    LoadBoards(state);
}

} // namespace quorlane::testing
