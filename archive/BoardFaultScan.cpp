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

static_assert(sizeof(OfficerBoard) == OfficerBoardSize, "a board's 392 bytes lie back to back");

// Per byte of a board (node k's byte b at 8 k + b): the highest value that is in range,
// one more value that is (255, no link, for the link bytes), and one that never is (the
// node's own slot for its link bytes; 255 for X and Y, which is out of range anyway).
struct ByteRules {
    std::array<std::uint8_t, OfficerBoardSize> highest{};
    std::array<std::uint8_t, OfficerBoardSize> alsoInRange{};
    std::array<std::uint8_t, OfficerBoardSize> never{};
};

constexpr ByteRules MakeByteRules()
{
    ByteRules rules;
    for (int i = 0; i < OfficerBoardSize; ++i) {
        const int b = i % BoardNodeSize;
        const bool link = b < LinkByteCount;
        rules.highest[std::size_t(i)] = std::uint8_t(link ? SlotCount - 1 : b == 6 ? GridColumns - 1 : GridRows - 1);
        rules.alsoInRange[std::size_t(i)] = link ? NoLink : 0;
        rules.never[std::size_t(i)] = link ? std::uint8_t(i / BoardNodeSize) : NoLink;
    }
    return rules;
}
constexpr ByteRules Rules = MakeByteRules();

// The bit of each link value's slot; 0 for 255 (and for 49..254, which the byte rules
// have turned away before the bits are looked at).
constexpr std::array<std::uint64_t, 256> MakeSlotBits()
{
    std::array<std::uint64_t, 256> bits{};
    for (int v = 0; v < SlotCount; ++v)
        bits[std::size_t(v)] = std::uint64_t{1} << v;
    return bits;
}
constexpr std::array<std::uint64_t, 256> SlotBits = MakeSlotBits();

// Every byte within its range, no link to its own slot. One pass over the 392 bytes
// without a branch, which the compiler turns into vector compares.
bool bytesInRange(const std::uint8_t* bytes)
{
    unsigned bad = 0;
    for (int i = 0; i < OfficerBoardSize; ++i) {
        const std::uint8_t v = bytes[i];
        bad |= unsigned(v > Rules.highest[std::size_t(i)]) & unsigned(v != Rules.alsoInRange[std::size_t(i)]);
        bad |= unsigned(v == Rules.never[std::size_t(i)]);
    }
    return bad == 0;
}

} // namespace

bool BoardIsClean(const OfficerBoard& board, const OfficerSkills* skills)
{
    // Every link byte names another slot or is 255, X and Y in the grid; every node in a
    // cell of its own (so every slot is drawn); each requirement r -> s matched by r's
    // unlock s and the reverse; every slot reached from a root; every skill id 0..65.
    const std::uint8_t* bytes = board.Nodes[0].NodeBytes.data();
    if (!bytesInRange(bytes))
        return false;
    if (skills != nullptr) {
        std::uint8_t highest = 0;
        for (int s = 0; s < SlotCount; ++s)
            highest = std::max(highest, skills->Slots[std::size_t(s)]);
        if (highest > SkillIdLimit)
            return false;
    }

    std::array<std::uint64_t, SlotCount> requirements;   // [s]: the slots s requires
    std::array<std::uint64_t, SlotCount> unlocks;        // [r]: the slots r unlocks
    // [r]: the slots that require r. A byte holding 255 marks entry 64 + s instead, which
    // is never read: one shared entry would make every node wait for the last one's write.
    std::array<std::uint64_t, 64 + SlotCount> requiredBy;
    std::fill_n(requiredBy.begin(), SlotCount, std::uint64_t{0});
    std::array<std::uint8_t, GridCells> taken{};
    unsigned shared = 0;
    // Whether each slot that requires any requires a lower slot: then one pass in slot
    // order reaches every slot from the roots, which is how boards are mostly numbered.
    bool inOrder = true;
    for (int s = 0; s < SlotCount; ++s) {
        const std::uint8_t* node = bytes + BoardNodeSize * s;
        const std::uint64_t self = std::uint64_t{1} << s;
        const std::uint64_t required = SlotBits[node[0]] | SlotBits[node[1]] | SlotBits[node[2]];
        const unsigned none = 64 + unsigned(s);
        requiredBy[node[0] < SlotCount ? node[0] : none] |= self;
        requiredBy[node[1] < SlotCount ? node[1] : none] |= self;
        requiredBy[node[2] < SlotCount ? node[2] : none] |= self;
        requirements[std::size_t(s)] = required;
        unlocks[std::size_t(s)] = SlotBits[node[3]] | SlotBits[node[4]] | SlotBits[node[5]];
        inOrder = inOrder & ((required == 0) | ((required & (self - 1)) != 0));
        const unsigned cell = unsigned(node[6]) + unsigned(GridColumns) * node[7];
        shared |= taken[cell];
        taken[cell] = 1;
    }
    if (shared != 0)
        return false;
    std::uint64_t unmatched = 0;
    for (int s = 0; s < SlotCount; ++s)
        unmatched |= requiredBy[std::size_t(s)] ^ unlocks[std::size_t(s)];
    if (unmatched != 0)
        return false;
    if (inOrder)
        return true;

    // A root requires nothing; one requirement reached reaches a slot.
    std::uint64_t reached = 0;
    for (int s = 0; s < SlotCount; ++s)
        reached |= std::uint64_t{requirements[std::size_t(s)] == 0} << s;
    for (std::uint64_t before = ~reached; reached != AllSlots && reached != before;) {
        before = reached;
        for (int s = 0; s < SlotCount; ++s)
            reached |= std::uint64_t{(requirements[std::size_t(s)] & reached) != 0} << s;
    }
    return reached == AllSlots;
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
