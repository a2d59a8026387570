#pragma once

// The links of one officer's board as lines on its 20 x 8 grid: which slot each cell
// shows, where every link starts and ends, which way it points, which pairs of links
// agree. Positions are in grid units: the centre of the cell in column X and row Y is
// (X + 0.5, Y + 0.5); the grid spans 0..20 across and 0..8 down.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "archive/BoardGeometry.h"
#include "archive/BoardRecords.h"
#include "archive/SkillRecords.h"

namespace quorlane {

// Whether a link byte names a slot. 255 is no link; 49..254 name nothing either (the node
// editor shows and stores them as 255).
constexpr bool NamesSlot(std::uint8_t link)
{
    return link < SlotCount;
}

struct GridPoint {
    double x = 0;
    double y = 0;

    friend bool operator==(const GridPoint&, const GridPoint&) = default;
};

// One line of the board: from the slot `from` to the slot `to` it unlocks, the arrow head
// at `to`. A requirement link of s naming r gives the line r -> s, an unlock link of s
// naming u the line s -> u; when both links of a pair are there (r unlocks s and s
// requires r) they are one line, `mutual`. A line that is not mutual is one-sided: its
// counterpart is missing, and it is drawn dashed in a warning colour.
struct BoardLine {
    int from = 0;
    int to = 0;
    GridPoint start;  // centre of from's cell, or a point of the grid's edge
    GridPoint end;    // centre of to's cell, or a point of the grid's edge
    bool mutual = false;
    // The slot at that end is drawn nowhere: the line ends at the grid's edge, below or
    // above the slot's column, and the end carries a mark.
    bool startAtEdge = false;
    bool endAtEdge = false;
    // Another line runs between the same two slots the other way (r -> s and s -> r).
    bool reverseExists = false;

    bool oneSided() const { return !mutual; }

    friend bool operator==(const BoardLine&, const BoardLine&) = default;
};

// Every line of the board, each pair of slots and direction once, in the order of `from`
// then `to`. Links of a slot to itself, links between two slots drawn nowhere and link
// bytes that name no slot draw nothing.
std::vector<BoardLine> BoardLines(const OfficerBoard& board);

// Where a slot drawn nowhere meets the grid: a cell number above 159 lies below the
// grid, so such a slot ends on the bottom edge below its column (cell number mod 20); a
// slot hidden under a higher slot ends on the nearer of the top and bottom edges, in its
// column.
GridPoint EdgePoint(const BoardNode& node);

// The slots that slot s requires and unlocks, as its link bytes name them (in byte order,
// each slot once, links to itself left out): what a pointer over its cell lights up.
struct SlotNeighbours {
    std::vector<int> required;
    std::vector<int> unlocked;

    friend bool operator==(const SlotNeighbours&, const SlotNeighbours&) = default;
};
SlotNeighbours Neighbours(const OfficerBoard& board, int slot);

// The text of slot s's links, UTF-8: "需要：3 分身·极，7 耐冰 / 激活：12 大喝", each slot
// with the name of the skill it holds; "无" for an empty side.
std::string LinkSummary(const OfficerBoard& board, const OfficerSkills& skills, int slot);

} // namespace quorlane
