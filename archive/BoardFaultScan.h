#pragma once

// The faults of many boards, found a range of officers at a time: what `quorlane-skills
// check` reports and what a list of every fault of the archive fills itself from, in the
// background, with a progress bar and a way to stop.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "archive/ArchiveState.h"
#include "archive/BoardFaults.h"

namespace quorlane {

// One fault of one officer's board.
struct BoardFinding {
    std::int32_t officer = 0;
    BoardFault fault;      // its slot, kind, other slot, link byte and value
    int skillId = -1;      // the skill id in the fault's slot; -1 without skill records
    std::string text;      // FaultText(fault): what the check prints after "技能 N："

    friend bool operator==(const BoardFinding&, const BoardFinding&) = default;
};

// Whether a board has none of FindBoardFaults' faults (with `skills`, no skill id above
// 65 either). The same rules as FindBoardFaults, decided without building a list: a
// scan spends FindBoardFaults' time only on the boards that have a fault.
bool BoardIsClean(const OfficerBoard& board, const OfficerSkills* skills = nullptr);

// Walks the boards of officers first..last in officer order, a few at a time. Each
// officer's findings are FindBoardFaults(board, skills) in its order, so that they are
// exactly what the check reports.
//
// It only reads: it keeps a reference to `state`, which must outlive it, and the boards
// and skill records of the officers not yet checked must not change while it runs. So a
// worker thread runs it over a copy of the state (a snapshot) that nothing writes, or
// over the session's state only while no edit, load or close can happen.
class BoardFaultScan {
public:
    // Every officer of the table. Throws ArchiveError when the boards are not loaded.
    explicit BoardFaultScan(const ArchiveState& state);
    // Officers first..last, both included; ArchiveError when the range lies outside
    // 0..OfficerCount-1 or the boards are not loaded.
    BoardFaultScan(const ArchiveState& state, std::int32_t first, std::int32_t last);
    // A scan keeps a reference: never over a temporary.
    explicit BoardFaultScan(ArchiveState&&) = delete;
    BoardFaultScan(ArchiveState&&, std::int32_t, std::int32_t) = delete;

    // Checks the next `count` officers (fewer at the end) and appends their findings to
    // `findings`. Returns how many officers it checked: 0 once done().
    std::int32_t scanNext(std::int32_t count, std::vector<BoardFinding>& findings);

    bool done() const { return next_ > last_; }
    std::int32_t first() const { return first_; }
    std::int32_t last() const { return last_; }
    // The officer scanNext checks next.
    std::int32_t nextOfficer() const { return next_; }
    std::int64_t checked() const { return std::int64_t{next_} - first_; }
    std::int64_t total() const { return std::int64_t{last_} - first_ + 1; }
    // Officers checked so far that have at least one finding.
    std::int64_t officersWithFindings() const { return officersWithFindings_; }

private:
    const ArchiveState& state_;
    std::int32_t first_;
    std::int32_t last_;
    std::int32_t next_;
    std::int64_t officersWithFindings_ = 0;
};

// Runs `scan` to its end in pieces of `chunk` officers; after each piece `onChunk` gets
// that piece's findings (to move away) and the scan, for its progress. Before each piece
// it looks at `cancel` and stops once it is set. Returns true when the scan is done,
// false when it was cancelled. What `onChunk` throws ends the run.
bool RunBoardFaultScan(BoardFaultScan& scan, std::int32_t chunk, const std::atomic<bool>& cancel,
                       const std::function<void(std::vector<BoardFinding>& findings, const BoardFaultScan& scan)>& onChunk);

} // namespace quorlane
