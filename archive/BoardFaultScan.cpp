#include "archive/BoardFaultScan.h"

#include <algorithm>
#include <array>

#include "archive/ArchiveError.h"
#include "archive/BoardLinks.h"

namespace quorlane {

namespace {

constexpr int SkillIdLimit = 65;  // ids 0..65 have names, as FindBoardFaults counts them
constexpr std::uint64_t AllSlots = (std::uint64_t{1} << SlotCount) - 1;

std::string boardsNotLoaded()
{
    return "技能盘表尚未读入，不能检查技能盘。";
}

std::string rangeOutside(std::int32_t first, std::int32_t last, std::int32_t count)
{
    return "要检查的武将 " + std::to_string(first) + " … " + std::to_string(last) + " 超出了存档的武将范围（0 … "
         + std::to_string(count - 1) + "）。";
}

// The bit of a link byte's slot, 0 for a byte that names no slot. Without a branch: the
// boards mix linked and empty bytes in no order a predictor could learn.
inline std::uint64_t slotBit(std::uint8_t link)
{
    return std::uint64_t{link < SlotCount} << (link & 63);
}

} // namespace

bool BoardIsClean(const OfficerBoard& board, const OfficerSkills* skills)
{
    // Every link byte names another slot or is 255; every node in a cell of the grid of
    // its own (so every slot is drawn); each requirement r -> s matched by r's unlock
    // s, and the reverse; every slot reached from a root; every skill id 0..65.
    std::array<std::uint64_t, 64> requirements{};  // [s]: the slots s requires
    std::array<std::uint64_t, 64> requiredBy{};  // [r]: the slots that require r
    std::array<std::uint64_t, 64> unlocks{};     // [r]: the slots r unlocks
    std::array<std::uint64_t, 4> occupied{};     // cells 0..255, by bit
    std::uint64_t bad = 0;
    for (int s = 0; s < SlotCount; ++s) {
        const auto& bytes = board.Nodes[std::size_t(s)].NodeBytes;
        const std::uint64_t self = std::uint64_t{1} << s;
        std::uint64_t required = 0;
        std::uint64_t unlocked = 0;
        for (int b = 0; b < FirstUnlockByte; ++b) {
            const std::uint8_t r = bytes[std::size_t(b)];
            const std::uint64_t bit = slotBit(r);
            bad |= std::uint64_t{r >= SlotCount && r != NoLink};
            required |= bit;
            requiredBy[r & 63] |= self & (0 - std::uint64_t{r < SlotCount});
        }
        for (int b = FirstUnlockByte; b < LinkByteCount; ++b) {
            const std::uint8_t u = bytes[std::size_t(b)];
            bad |= std::uint64_t{u >= SlotCount && u != NoLink};
            unlocked |= slotBit(u);
        }
        bad |= (required | unlocked) & self;
        requirements[std::size_t(s)] = required;
        unlocks[std::size_t(s)] = unlocked;

        const std::uint8_t x = bytes[6];
        const std::uint8_t y = bytes[7];
        bad |= std::uint64_t{x >= GridColumns} | std::uint64_t{y >= GridRows};
        const unsigned cell = unsigned(x + GridColumns * y) & 255;
        const std::uint64_t cellBit = std::uint64_t{1} << (cell & 63);
        bad |= occupied[cell >> 6] & cellBit;
        occupied[cell >> 6] |= cellBit;
    }
    if (bad != 0)
        return false;
    for (int s = 0; s < SlotCount; ++s)
        if (requiredBy[std::size_t(s)] != unlocks[std::size_t(s)])
            return false;

    // A root requires nothing; one requirement reached reaches a slot. Slots usually come
    // after those they require, so one pass in slot order mostly reaches them all.
    std::uint64_t reached = 0;
    for (int s = 0; s < SlotCount; ++s)
        reached |= std::uint64_t{requirements[std::size_t(s)] == 0} << s;
    for (std::uint64_t before = ~reached; reached != AllSlots && reached != before;) {
        before = reached;
        for (int s = 0; s < SlotCount; ++s)
            reached |= std::uint64_t{(requirements[std::size_t(s)] & reached) != 0} << s;
    }
    if (reached != AllSlots)
        return false;

    if (skills != nullptr) {
        std::uint8_t highest = 0;
        for (int s = 0; s < SlotCount; ++s)
            highest = std::max(highest, skills->Slots[std::size_t(s)]);
        if (highest > SkillIdLimit)
            return false;
    }
    return true;
}

BoardFaultScan::BoardFaultScan(const ArchiveState& state) : BoardFaultScan(state, 0, state.OfficerCount - 1) {}

BoardFaultScan::BoardFaultScan(const ArchiveState& state, std::int32_t first, std::int32_t last)
    : state_(state), first_(first), last_(last), next_(first)
{
    if (state.OfficerCount <= 0 || state.BoardRecords.size() != std::size_t(state.OfficerCount))
        throw ArchiveError(boardsNotLoaded());
    if (first < 0 || last < first || last >= state.OfficerCount)
        throw ArchiveError(rangeOutside(first, last, state.OfficerCount));
}

std::int32_t BoardFaultScan::scanNext(std::int32_t count, std::vector<BoardFinding>& findings)
{
    if (count <= 0 || done())
        return 0;
    const std::int32_t end = std::int32_t(std::min<std::int64_t>(std::int64_t{next_} + count, std::int64_t{last_} + 1));
    const bool withSkills = state_.SkillRecords.size() >= std::size_t(state_.OfficerCount);
    for (std::int32_t i = next_; i < end; ++i) {
        const OfficerBoard& board = state_.BoardRecords[std::size_t(i)];
        const OfficerSkills* skills = withSkills ? &state_.SkillRecords[std::size_t(i)] : nullptr;
        if (BoardIsClean(board, skills))
            continue;
        const std::vector<BoardFault> faults = FindBoardFaults(board, skills);
        if (faults.empty())
            continue;
        ++officersWithFindings_;
        for (const BoardFault& fault : faults)
            findings.push_back({i, fault, skills != nullptr ? int(skills->Slots[std::size_t(fault.slot)]) : -1,
                                FaultText(fault)});
    }
    const std::int32_t checkedNow = end - next_;
    next_ = end;
    return checkedNow;
}

bool RunBoardFaultScan(BoardFaultScan& scan, std::int32_t chunk, const std::atomic<bool>& cancel,
                       const std::function<void(std::vector<BoardFinding>& findings, const BoardFaultScan& scan)>& onChunk)
{
    std::vector<BoardFinding> findings;
    while (!scan.done()) {
        if (cancel.load(std::memory_order_relaxed))
            return false;
        findings.clear();
        scan.scanNext(std::max(chunk, std::int32_t{1}), findings);
        onChunk(findings, scan);
    }
    return true;
}

} // namespace quorlane
