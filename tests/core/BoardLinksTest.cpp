/*
 * Checks the lines, drawn cells, neighbours and faults worked out from a skill board, and the
 * texts that describe them. The board tests start from plainBoard, where nothing is wrong, and
 * change a few bytes through link, pair and place, so that what is reported comes from those
 * changes alone. lineCases and faultCases join such an edit to the complete list expected from
 * BoardLines or FindBoardFaults, order included. In a node, link bytes 0 to 2 name the slots it
 * requires and bytes 3 to 5 the slots it unlocks.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "archive/BoardFaults.h"
#include "archive/BoardLinks.h"

namespace quorlane {
namespace {

// A board without links whose slot s sits alone in cell s (rows 0..2): every slot drawn,
// every slot a root, nothing wrong.
OfficerBoard plainBoard()
{
    OfficerBoard board;
    // A cell's number is Y * 20 + X, so slot 25 gets X 5, Y 1 and slot 48 gets X 8, Y 2. 255 in
    // the six link bytes means no link.
    for (int s = 0; s < SlotCount; ++s)
        board.Nodes[std::size_t(s)].NodeBytes = {255, 255, 255, 255, 255, 255,
                                                 std::uint8_t(s % 20), std::uint8_t(s / 20)};
    return board;
}

using Edit = std::function<void(OfficerBoard&)>;

BoardNode& node(OfficerBoard& board, int s)
{
    return board.Nodes[std::size_t(s)];
}

// Writes one side of a link and leaves the other slot alone, which is how the tests make links
// that do not agree. Values from 49 to 254 are allowed here on purpose, for the stray link cases.
void link(OfficerBoard& board, int s, int linkByte, int value)
{
    node(board, s).NodeBytes[std::size_t(linkByte)] = std::uint8_t(value);
}

// Moves the slot without looking at who is in the cell already, so it can stack slots or put them
// off the grid.
void place(OfficerBoard& board, int s, int x, int y)
{
    node(board, s).NodeBytes[NodeXByte] = std::uint8_t(x);
    node(board, s).NodeBytes[NodeYByte] = std::uint8_t(y);
}

// r unlocks s and s requires r, in the given link bytes.
void pair(OfficerBoard& board, int r, int unlockByte, int s, int requirementByte)
{
    link(board, r, unlockByte, s);
    link(board, s, requirementByte, r);
}

// Points are in units of one cell, with a drawn slot at its cell's centre: slot 25 in column 5,
// row 1 is {5.5, 1.5}. The edge and reverse flags keep their defaults unless atEdges or reversed
// sets them.
BoardLine line(int from, int to, GridPoint start, GridPoint end, bool mutual)
{
    BoardLine l;
    l.from = from;
    l.to = to;
    l.start = start;
    l.end = end;
    l.mutual = mutual;
    return l;
}

// Works on its own copy of the line, so calls can be nested inside the expected lists.
BoardLine atEdges(BoardLine l, bool startAtEdge, bool endAtEdge)
{
    l.startAtEdge = startAtEdge;
    l.endAtEdge = endAtEdge;
    return l;
}

BoardLine reversed(BoardLine l)
{
    l.reverseExists = true;
    return l;
}

struct LineCase {
    const char* name;
    Edit edit;
    std::vector<BoardLine> lines;
};

const std::vector<LineCase>& lineCases()
{
    // Lines are expected by from and then by to, not by link byte: slot 0 names 30 in byte 3 and
    // 25 in byte 4, yet the line to 25 comes first. A slot that is not drawn keeps its column, but
    // its end moves to the top or bottom edge. Slots 47 and 48 both sit at X 2, Y 6, where 48
    // covers 47, so the line to 47 ends at {2.5, 8.0}.
    static const std::vector<LineCase> cases = {
        {"no links", [](OfficerBoard&) {}, {}},
        {"a chain 0 -> 1 -> 2, each pair agreeing: one line per pair",
         [](OfficerBoard& b) { pair(b, 0, 3, 1, 0); pair(b, 1, 3, 2, 0); },
         {line(0, 1, {0.5, 0.5}, {1.5, 0.5}, true), line(1, 2, {1.5, 0.5}, {2.5, 0.5}, true)}},
        {"a fork: 0 unlocks 1 and 20, in the row below",
         [](OfficerBoard& b) { pair(b, 0, 3, 1, 0); pair(b, 0, 5, 20, 2); },
         {line(0, 1, {0.5, 0.5}, {1.5, 0.5}, true), line(0, 20, {0.5, 0.5}, {0.5, 1.5}, true)}},
        {"a requirement alone points at the slot that requires",
         [](OfficerBoard& b) { link(b, 25, 1, 3); },
         {line(3, 25, {3.5, 0.5}, {5.5, 1.5}, false)}},
        {"an unlock alone points at the slot unlocked",
         [](OfficerBoard& b) { link(b, 3, 4, 25); },
         {line(3, 25, {3.5, 0.5}, {5.5, 1.5}, false)}},
        {"a slot that names another twice draws one line",
         [](OfficerBoard& b) { pair(b, 4, 3, 5, 0); link(b, 5, 2, 4); link(b, 4, 5, 5); },
         {line(4, 5, {4.5, 0.5}, {5.5, 0.5}, true)}},
        {"each unlocking the other: two lines, each knowing of the other",
         [](OfficerBoard& b) { link(b, 0, 3, 1); link(b, 1, 3, 0); },
         {reversed(line(0, 1, {0.5, 0.5}, {1.5, 0.5}, false)),
          reversed(line(1, 0, {1.5, 0.5}, {0.5, 0.5}, false))}},
        {"a link to itself draws nothing",
         [](OfficerBoard& b) { link(b, 2, 0, 2); link(b, 2, 4, 2); },
         {}},
        {"255 and 49..254 draw nothing",
         [](OfficerBoard& b) { link(b, 6, 0, 49); link(b, 6, 1, 100); link(b, 6, 3, 254); },
         {}},
        {"a link to a slot hidden in row 0 ends on the top edge, in its column",
         [](OfficerBoard& b) { place(b, 7, 9, 0); pair(b, 7, 3, 40, 0); },
         {atEdges(line(7, 40, {9.5, 0.0}, {0.5, 2.5}, true), true, false)}},
        {"a link to a slot hidden in row 6 ends on the bottom edge",
         [](OfficerBoard& b) { place(b, 47, 2, 6); place(b, 48, 2, 6); pair(b, 1, 3, 47, 0); },
         {atEdges(line(1, 47, {1.5, 0.5}, {2.5, 8.0}, true), false, true)}},
        {"a link to a slot in cell 179 ends on the bottom edge below column 19",
         [](OfficerBoard& b) { place(b, 4, 19, 8); pair(b, 4, 3, 5, 0); },
         {atEdges(line(4, 5, {19.5, 8.0}, {5.5, 0.5}, true), true, false)}},
        {"X 25, Y 0 is drawn in cell 25, where slot 25 is hidden under it",
         [](OfficerBoard& b) { place(b, 30, 25, 0); link(b, 0, 3, 30); link(b, 0, 4, 25); },
         {atEdges(line(0, 25, {0.5, 0.5}, {5.5, 0.0}, false), false, true),
          line(0, 30, {0.5, 0.5}, {5.5, 1.5}, false)}},
        {"a link between two slots drawn nowhere draws nothing",
         [](OfficerBoard& b) { place(b, 3, 255, 255); place(b, 4, 0, 9); pair(b, 3, 3, 4, 0); },
         {}},
    };
    return cases;
}

TEST(BoardLinesTest, LinesOfSmallBoards)
{
    for (const LineCase& c : lineCases()) {
        // A new board for each case keeps one edit from leaking into the next.
        OfficerBoard board = plainBoard();
        c.edit(board);
        EXPECT_EQ(BoardLines(board), c.lines) << c.name;
    }
}

// When slots share a cell, the highest slot number is drawn and the others get -1. A cell number
// past 159 is drawn nowhere, yet X 25, Y 0 still counts as cell 25, because the check is on the
// number and not on X.
TEST(BoardLinesTest, DrawnCellsFollowTheCellNumber)
{
    OfficerBoard board = plainBoard();
    place(board, 7, 9, 0);     // under slot 9
    place(board, 12, 25, 0);   // cell 25, under slot 25
    place(board, 40, 15, 1);   // cell 35, over slot 35
    place(board, 3, 19, 8);    // cell 179
    place(board, 45, 255, 255);
    place(board, 46, 0, 7);    // cell 140, empty before
    const std::array<std::int32_t, SlotCount> cells = DrawnCells(board);
    for (int s = 0; s < SlotCount; ++s) {
        // Slot 35 was not moved itself but loses its cell to slot 40, while slot 12 loses cell 25
        // to the slot already there.
        const std::int32_t expected = s == 7 || s == 12 || s == 3 || s == 45 || s == 35 ? -1
                                      : s == 40                                       ? 35
                                      : s == 46                                       ? 140
                                                                                      : s;
        EXPECT_EQ(cells[std::size_t(s)], expected) << "slot " << s;
    }
}

// The numbers in the summary are slots and the names come from the skills in them: slot 3 holds
// skill 37 and reads "3 分身·极". 无 has two uses, for an empty list and for a skill without a name,
// as with skill 200 in slot 40.
TEST(BoardLinesTest, NeighboursAndTheirText)
{
    OfficerBoard board = plainBoard();
    OfficerSkills skills;
    skills.Slots[3] = 37;   // 分身·极
    skills.Slots[7] = 13;   // 耐冰
    skills.Slots[12] = 64;  // 大喝
    skills.Slots[40] = 200;
    link(board, 0, 0, 3);
    link(board, 0, 1, 100);  // names nothing: left out
    link(board, 0, 2, 7);
    link(board, 0, 3, 12);
    link(board, 0, 4, 0);    // itself: left out
    link(board, 0, 5, 12);   // twice: once

    EXPECT_EQ(Neighbours(board, 0), (SlotNeighbours{{3, 7}, {12}}));
    EXPECT_EQ(LinkSummary(board, skills, 0), "需要：3 分身·极，7 耐冰 / 激活：12 大喝");
    EXPECT_EQ(LinkSummary(board, skills, 1), "需要：无 / 激活：无");
    link(board, 1, 4, 40);
    EXPECT_EQ(LinkSummary(board, skills, 1), "需要：无 / 激活：40 无");
}

// Fields a kind does not use stay -1. What value holds depends on the kind: the stray link byte,
// the cell number or the skill id.
BoardFault fault(FaultKind kind, int slot, int other = -1, int linkByte = -1, int value = -1)
{
    return {kind, slot, other, linkByte, value};
}

struct FaultCase {
    const char* name;
    Edit edit;
    std::vector<BoardFault> faults;
};

const std::vector<FaultCase>& faultCases()
{
    using K = FaultKind;
    // Faults are expected in slot order, and a shared cell is reported from both sides. Off-grid
    // faults carry the cell number, so X 255, Y 255 gives 255 * 20 + 255 = 5355. A root is a slot
    // that requires no slot: values 49 to 254 do not count as requirements, but a requirement of
    // itself does, which leaves that slot unreachable.
    static const std::vector<FaultCase> cases = {
        {"a plain board", [](OfficerBoard&) {}, {}},
        {"a chain whose pairs agree",
         [](OfficerBoard& b) { pair(b, 0, 3, 1, 0); pair(b, 1, 5, 2, 1); pair(b, 0, 4, 2, 2); },
         {}},
        {"a requirement without its unlock",
         [](OfficerBoard& b) { link(b, 5, 1, 3); },
         {fault(K::RequirementWithoutUnlock, 5, 3, 1)}},
        {"an unlock without its requirement",
         [](OfficerBoard& b) { link(b, 3, 4, 5); },
         {fault(K::UnlockWithoutRequirement, 3, 5, 4)}},
        {"links to itself, both kinds",
         [](OfficerBoard& b) { link(b, 2, 0, 2); link(b, 2, 5, 2); },
         {fault(K::SelfLink, 2, -1, 0), fault(K::SelfLink, 2, -1, 5), fault(K::Unreachable, 2)}},
        {"link bytes 49..254, not 255",
         [](OfficerBoard& b) { link(b, 6, 1, 49); link(b, 6, 3, 254); link(b, 6, 4, 255); },
         {fault(K::StrayLinkValue, 6, -1, 1, 49), fault(K::StrayLinkValue, 6, -1, 3, 254)}},
        {"two slots in one cell, and a link to the hidden one",
         [](OfficerBoard& b) { place(b, 7, 9, 0); pair(b, 3, 3, 7, 0); },
         {fault(K::LinkToUndrawnSlot, 3, 7, 3), fault(K::SharedCell, 7, 9, -1, 9),
          fault(K::SharedCell, 9, 7, -1, 9)}},
        {"three slots in one cell: each names the two others",
         [](OfficerBoard& b) { place(b, 30, 0, 0); place(b, 40, 0, 0); },
         {fault(K::SharedCell, 0, 30, -1, 0), fault(K::SharedCell, 0, 40, -1, 0),
          fault(K::SharedCell, 30, 0, -1, 0), fault(K::SharedCell, 30, 40, -1, 0),
          fault(K::SharedCell, 40, 0, -1, 0), fault(K::SharedCell, 40, 30, -1, 0)}},
        {"X 25, Y 0: off the grid, and in cell 25 with slot 25",
         [](OfficerBoard& b) { place(b, 10, 25, 0); },
         {fault(K::SharedCell, 10, 25, -1, 25), fault(K::OffGrid, 10, -1, -1, 25),
          fault(K::SharedCell, 25, 10, -1, 25)}},
        {"Y 8 and X 255, Y 255: off the grid and drawn nowhere",
         [](OfficerBoard& b) { place(b, 11, 19, 8); place(b, 12, 255, 255); link(b, 13, 5, 255); },
         {fault(K::OffGrid, 11, -1, -1, 179), fault(K::OffGrid, 12, -1, -1, 5355)}},
        {"a ring of requirements that no root leads into",
         [](OfficerBoard& b) { pair(b, 11, 3, 12, 0); pair(b, 12, 3, 11, 0); pair(b, 12, 4, 13, 0); },
         {fault(K::Unreachable, 11), fault(K::Unreachable, 12), fault(K::Unreachable, 13)}},
        {"a ring that one requirement from a root opens",
         [](OfficerBoard& b) {
             // Slot 11 requires both 12 and the root 0. One reached requirement is enough, so 0
             // opens 11, 11 opens 12 and 12 opens 13, although 11 and 12 still require each other.
             pair(b, 11, 3, 12, 0); pair(b, 12, 3, 11, 0); pair(b, 12, 4, 13, 0); pair(b, 0, 3, 11, 1);
         },
         {}},
        {"requiring only itself is no root",
         [](OfficerBoard& b) { link(b, 14, 0, 14); pair(b, 14, 3, 15, 0); },
         {fault(K::SelfLink, 14, -1, 0), fault(K::Unreachable, 14), fault(K::Unreachable, 15)}},
        {"requiring only 49..254 is a root",
         [](OfficerBoard& b) { link(b, 16, 2, 200); pair(b, 16, 3, 17, 0); },
         {fault(K::StrayLinkValue, 16, -1, 2, 200)}},
    };
    return cases;
}

TEST(BoardFaultsTest, FaultsOfSmallBoards)
{
    for (const FaultCase& c : faultCases()) {
        OfficerBoard board = plainBoard();
        c.edit(board);
        EXPECT_EQ(FindBoardFaults(board), c.faults) << c.name;
    }
}

// 65 is the highest id accepted and 66 the first reported. The entry at index 49 lies past the
// last slot, 48, so its 200 must not show up, and without the skill record no id is checked.
TEST(BoardFaultsTest, SkillIdsAboveTheNamesOnlyWithTheSkillRecord)
{
    const OfficerBoard board = plainBoard();
    OfficerSkills skills;
    skills.Slots[4] = 65;
    skills.Slots[8] = 66;
    skills.Slots[48] = 255;
    skills.Slots[49] = 200;  // not a slot
    EXPECT_EQ(FindBoardFaults(board, &skills),
              (std::vector<BoardFault>{fault(FaultKind::SkillIdOutOfRange, 8, -1, -1, 66),
                                       fault(FaultKind::SkillIdOutOfRange, 48, -1, -1, 255)}));
    EXPECT_TRUE(FindBoardFaults(board).empty());
}

TEST(BoardFaultsTest, FaultsOfOneSlot)
{
    OfficerBoard board = plainBoard();
    link(board, 5, 1, 3);
    link(board, 5, 2, 5);
    link(board, 8, 0, 99);
    const std::vector<BoardFault> all = FindBoardFaults(board);
    // Faults are picked by the slot that carries them. Slot 3 is named as the other slot in the
    // first fault here, yet has none of its own.
    EXPECT_EQ(FaultsOfSlot(all, 5), (std::vector<BoardFault>{
                                        fault(FaultKind::RequirementWithoutUnlock, 5, 3, 1),
                                        fault(FaultKind::SelfLink, 5, -1, 2)}));
    EXPECT_EQ(FaultsOfSlot(all, 8).size(), 1u);
    EXPECT_TRUE(FaultsOfSlot(all, 3).empty());
}

TEST(BoardFaultsTest, EachFaultSaysWhatIsWrong)
{
    using K = FaultKind;
    // Slots keep their zero-based numbers in the texts, while rows, columns and link positions
    // count from 1: cell 29 is row 2, column 10, and link byte 5 is the third unlock. The two
    // off-grid rows share a code but differ in text, since cell 25 is still drawn and cell 179 is
    // not.
    const struct {
        BoardFault fault;
        const char* text;
        const char* code;
    } cases[] = {
        {fault(K::RequirementWithoutUnlock, 5, 3, 1), "需要 3 号技能，但 3 号技能的激活技能里没有本技能",
         "requirement-without-unlock"},
        {fault(K::UnlockWithoutRequirement, 3, 5, 4), "激活 5 号技能，但 5 号技能的需要技能里没有本技能",
         "unlock-without-requirement"},
        {fault(K::SelfLink, 2, -1, 5), "第 3 个激活技能是本技能自己", "self-link"},
        {fault(K::StrayLinkValue, 6, -1, 1, 100),
         "第 2 个需要技能的值 100 不是技能编号（0..48），编辑器显示为 255", "stray-link-value"},
        {fault(K::LinkToUndrawnSlot, 3, 7, 3), "第 1 个激活技能 7 号技能不在技能盘上显示",
         "link-to-undrawn-slot"},
        {fault(K::SharedCell, 7, 9, -1, 29), "与 9 号技能在同一格（第 2 行第 10 列），只显示编号最大的技能",
         "shared-cell"},
        {fault(K::OffGrid, 10, -1, -1, 25),
         "坐标超出技能盘（X 应为 0..19，Y 应为 0..7），按格号画在第 2 行第 6 列", "off-grid"},
        {fault(K::OffGrid, 11, -1, -1, 179), "坐标超出技能盘（X 应为 0..19，Y 应为 0..7），技能盘上不显示",
         "off-grid"},
        {fault(K::Unreachable, 11), "没有一条需要链能到达本技能（链从不需要其它技能的技能开始）",
         "unreachable"},
        {fault(K::SkillIdOutOfRange, 8, -1, -1, 66), "技能编号 66 超出 0..65，显示为“无”",
         "skill-id-out-of-range"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FaultText(c.fault), c.text);
        EXPECT_EQ(FaultCode(c.fault.kind), c.code);
    }
}

} // namespace
} // namespace quorlane
