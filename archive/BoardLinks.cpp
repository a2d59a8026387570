/*
 * Turns link bytes into lines between slots, and into the neighbours and summary text of a single
 * slot. BoardLines collects the links of all nodes in one table before it makes a line, because
 * the two halves of a pair are stored in different nodes. Neighbours reads one node only, so it
 * gives what that node names whether or not the other slot agrees, and LinkSummary puts that into
 * words.
 */
#include "archive/BoardLinks.h"

#include <algorithm>

#include "names/SkillNames.h"

namespace quorlane {

namespace {

// The two kinds are separate bits, so one table entry can hold both halves of a link.
constexpr std::uint8_t ByRequirement = 1;  // to's requirement bytes name from
constexpr std::uint8_t ByUnlock = 2;       // from's unlock bytes name to

GridPoint cellCentre(std::int32_t cell)
{
    const CellXY at = CellPosition(cell);
    return {at.X + 0.5, at.Y + 0.5};
}

void addOnce(std::vector<int>& slots, int slot)
{
    if (std::find(slots.begin(), slots.end(), slot) == slots.end())
        slots.push_back(slot);
}

std::string slotList(const std::vector<int>& slots, const OfficerSkills& skills)
{
    if (slots.empty())
        return "无";
    std::string text;
    for (const int s : slots) {
        if (!text.empty())
            text += "，";
        text += std::to_string(s);
        text += ' ';
        text += SkillName(skills.Slots[std::size_t(s)]);
    }
    return text;
}

} // namespace

GridPoint EdgePoint(const BoardNode& node)
{
    const std::int32_t n = NodeCell(node);
    const CellXY at = CellPosition(n);
    const double x = at.X + 0.5;
    // X = 5, Y = 9 is cell 185, column 5, so the line ends at (5.5, 8).
    if (n >= GridCells)
        return {x, double(GridRows)};
    // Rows 0..3 go to the top edge and rows 4..7 to the bottom.
    return {x, at.Y < GridRows / 2 ? 0.0 : double(GridRows)};
}

std::vector<BoardLine> BoardLines(const OfficerBoard& board)
{
    std::array<std::array<std::uint8_t, SlotCount>, SlotCount> links{};  // [from][to]
    for (int s = 0; s < SlotCount; ++s) {
        const BoardNode& node = board.Nodes[std::size_t(s)];
        for (int b = 0; b < LinkByteCount; ++b) {
            const std::uint8_t other = node.link(b);
            if (!NamesSlot(other) || other == s)
                continue;
            // A requirement is stored at the arrow's head, so its indices are swapped: a
            // requirement byte of 7 naming 3 marks [3][7], the same entry as an unlock byte of 3
            // naming 7. Repeated bytes set the same bit again and add no line.
            if (b < FirstUnlockByte)
                links[other][std::size_t(s)] |= ByRequirement;
            else
                links[std::size_t(s)][other] |= ByUnlock;
        }
    }

    const std::array<std::int32_t, SlotCount> cells = DrawnCells(board);
    const auto endOf = [&](int s, bool& atEdge) {
        const std::int32_t cell = cells[std::size_t(s)];
        atEdge = cell < 0;
        return atEdge ? EdgePoint(board.Nodes[std::size_t(s)]) : cellCentre(cell);
    };

    std::vector<BoardLine> lines;
    for (int from = 0; from < SlotCount; ++from) {
        for (int to = 0; to < SlotCount; ++to) {
            const std::uint8_t kinds = links[std::size_t(from)][std::size_t(to)];
            if (kinds == 0 || (cells[std::size_t(from)] < 0 && cells[std::size_t(to)] < 0))
                continue;
            BoardLine line;
            line.from = from;
            line.to = to;
            line.start = endOf(from, line.startAtEdge);
            line.end = endOf(to, line.endAtEdge);
            line.mutual = kinds == (ByRequirement | ByUnlock);
            // Looking in the table is enough: the test for undrawn ends treats both directions
            // alike, so the opposite line is made as well.
            line.reverseExists = links[std::size_t(to)][std::size_t(from)] != 0;
            lines.push_back(line);
        }
    }
    return lines;
}

// `slot` indexes the nodes unchecked and must lie in 0..SlotCount-1.
SlotNeighbours Neighbours(const OfficerBoard& board, int slot)
{
    SlotNeighbours found;
    const BoardNode& node = board.Nodes[std::size_t(slot)];
    for (int b = 0; b < LinkByteCount; ++b) {
        const std::uint8_t other = node.link(b);
        if (NamesSlot(other) && other != slot)
            addOnce(b < FirstUnlockByte ? found.required : found.unlocked, other);
    }
    return found;
}

std::string LinkSummary(const OfficerBoard& board, const OfficerSkills& skills, int slot)
{
    const SlotNeighbours neighbours = Neighbours(board, slot);
    return "需要：" + slotList(neighbours.required, skills) + " / 激活："
         + slotList(neighbours.unlocked, skills);
}

} // namespace quorlane
