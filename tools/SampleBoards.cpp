#include "tools/SampleBoards.h"

#include "archive/BoardGeometry.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace quorlane::sample {

namespace {

constexpr int Columns = GridColumns;
constexpr int Rows = GridRows;
constexpr int Cells = Columns * Rows;
constexpr int LinksPerSide = 3;
constexpr int TreeCount = 16;
constexpr int NumberingsPerTree = 4;
constexpr int GrowthAttempts = 400;
constexpr std::uint32_t SecondParentOneIn = 6;

struct Cell {
    int x = 0;
    int y = 0;
};

// From a slot to a slot it unlocks, as (dx, dy): always two cells away, so that the line
// shows between the two boxes, and never downwards, so that the tree grows up from its
// root in the bottom row.
constexpr std::array<Cell, 9> UnlockSteps{{{-2, 0}, {2, 0}, {-2, -1}, {2, -1}, {-2, -2}, {2, -2}, {-1, -2}, {1, -2}, {0, -2}}};

// A tree as grown: slots in the order they were placed, links as slot numbers.
struct Tree {
    std::array<std::uint8_t, SlotCount> x{};
    std::array<std::uint8_t, SlotCount> y{};
    std::array<std::array<std::uint8_t, 3>, SlotCount> required{};  // NoLink where none
    std::array<std::array<std::uint8_t, 3>, SlotCount> unlocked{};
};

int cellOf(Cell c)
{
    return c.x + Columns * c.y;
}

bool onGrid(Cell c)
{
    return c.x >= 0 && c.x < Columns && c.y >= 0 && c.y < Rows;
}

// The cells whose inside the line between the centres of a and b passes through, without
// a's and b's own: the cells that must stay empty for the line to show.
std::vector<int> cellsBetween(Cell a, Cell b)
{
    std::vector<int> cells;
    constexpr int Steps = 240;
    for (int i = 1; i < Steps; ++i) {
        const double t = double(i) / Steps;
        const double px = a.x + 0.5 + (b.x - a.x) * t;
        const double py = a.y + 0.5 + (b.y - a.y) * t;
        const double fx = px - double(int(px));
        const double fy = py - double(int(py));
        if (fx < 1e-9 || fx > 1 - 1e-9 || fy < 1e-9 || fy > 1 - 1e-9)
            continue;  // on a cell's edge
        const int cell = int(px) + Columns * int(py);
        if (cell != cellOf(a) && cell != cellOf(b) && std::find(cells.begin(), cells.end(), cell) == cells.end())
            cells.push_back(cell);
    }
    return cells;
}

// Twice the cell centre, in whole numbers.
struct Point {
    long x = 0;
    long y = 0;
};

Point centre(Cell c)
{
    return {2L * c.x + 1, 2L * c.y + 1};
}

long turn(Point a, Point b, Point c)
{
    const long value = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    return value > 0 ? 1 : value < 0 ? -1 : 0;
}

bool within(Point a, Point b, Point p)
{
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y
        && p.y <= std::max(a.y, b.y);
}

// Whether two lines meet anywhere but at an end they share. Lines that share an end run
// apart from it: all lines are two cells long, so two of them from one slot in one
// direction would end in the same cell.
bool cross(Cell a1, Cell a2, Cell b1, Cell b2)
{
    if (cellOf(a1) == cellOf(b1) || cellOf(a1) == cellOf(b2) || cellOf(a2) == cellOf(b1) || cellOf(a2) == cellOf(b2))
        return false;
    const Point p1 = centre(a1), p2 = centre(a2), q1 = centre(b1), q2 = centre(b2);
    const long d1 = turn(q1, q2, p1), d2 = turn(q1, q2, p2), d3 = turn(p1, p2, q1), d4 = turn(p1, p2, q2);
    if (d1 * d2 < 0 && d3 * d4 < 0)
        return true;
    return (d1 == 0 && within(q1, q2, p1)) || (d2 == 0 && within(q1, q2, p2)) || (d3 == 0 && within(p1, p2, q1))
        || (d4 == 0 && within(p1, p2, q2));
}

int countOf(const std::array<std::uint8_t, 3>& links)
{
    return int(std::count_if(links.begin(), links.end(), [](std::uint8_t l) { return l != NoLink; }));
}

void addTo(std::array<std::uint8_t, 3>& links, int slot)
{
    *std::find(links.begin(), links.end(), NoLink) = std::uint8_t(slot);
}

// One tree grown in the order of its slot numbers: a root in the bottom row, then slot
// after slot two cells above or beside a slot that still has an unlock to spare, into an
// empty cell that no line passes over, on a line over empty cells that crosses no other;
// then a second requirement for some slots, on the same terms. False when the growth got
// stuck before all 49 slots had a place.
class Growth {
public:
    explicit Growth(SampleRandom& rng) : rng_(rng)
    {
        for (auto& links : tree_.required)
            links.fill(NoLink);
        for (auto& links : tree_.unlocked)
            links.fill(NoLink);
    }

    bool grow()
    {
        place(0, {rng_.between(7, 12), Rows - 1});
        std::vector<int> open{0};
        for (int slot = 1; slot < SlotCount; ++slot) {
            bool placed = false;
            while (!placed && !open.empty()) {
                const std::size_t pick = rng_.below(std::uint32_t(open.size()));
                const int parent = open[pick];
                std::array<Cell, UnlockSteps.size()> choices{};
                std::size_t count = 0;
                for (const Cell step : UnlockSteps) {
                    const Cell to{at(parent).x + step.x, at(parent).y + step.y};
                    if (onGrid(to) && !taken_[std::size_t(cellOf(to))] && !crossed_[std::size_t(cellOf(to))]
                        && lineFits(at(parent), to))
                        choices[count++] = to;
                }
                if (count == 0) {
                    open.erase(open.begin() + std::ptrdiff_t(pick));
                    continue;
                }
                place(slot, choices[rng_.below(std::uint32_t(count))]);
                link(parent, slot);
                if (countOf(tree_.unlocked[std::size_t(parent)]) == LinksPerSide)
                    open.erase(open.begin() + std::ptrdiff_t(pick));
                open.push_back(slot);
                placed = true;
            }
            if (!placed)
                return false;
        }
        // A fault planted later takes a leaf below the last slot.
        const auto leaves = std::count_if(tree_.unlocked.begin(), tree_.unlocked.end(),
                                          [](const auto& links) { return countOf(links) == 0; });
        if (leaves < 2)
            return false;
        for (int slot = 1; slot < SlotCount; ++slot)
            if (rng_.chance(SecondParentOneIn))
                addSecondParent(slot);
        return true;
    }

    const Tree& tree() const { return tree_; }

private:
    Cell at(int slot) const { return {tree_.x[std::size_t(slot)], tree_.y[std::size_t(slot)]}; }

    void place(int slot, Cell c)
    {
        tree_.x[std::size_t(slot)] = std::uint8_t(c.x);
        tree_.y[std::size_t(slot)] = std::uint8_t(c.y);
        taken_[std::size_t(cellOf(c))] = true;
    }

    bool lineFits(Cell from, Cell to) const
    {
        for (const int cell : cellsBetween(from, to))
            if (taken_[std::size_t(cell)])
                return false;
        for (const auto& [a, b] : lines_)
            if (cross(at(a), at(b), from, to))
                return false;
        return true;
    }

    void link(int from, int to)
    {
        addTo(tree_.unlocked[std::size_t(from)], to);
        addTo(tree_.required[std::size_t(to)], from);
        for (const int cell : cellsBetween(at(from), at(to)))
            crossed_[std::size_t(cell)] = true;
        lines_.emplace_back(from, to);
    }

    // Another slot below or beside, numbered lower (so never one that the slot itself
    // leads to), two cells away, with an unlock to spare.
    void addSecondParent(int slot)
    {
        const int first = tree_.required[std::size_t(slot)][0];
        const int offset = int(rng_.below(std::uint32_t(slot)));
        for (int k = 0; k < slot; ++k) {
            const int other = (offset + k) % slot;
            const Cell a = at(other), b = at(slot);
            if (other == first || a.y < b.y || std::max(std::abs(a.x - b.x), std::abs(a.y - b.y)) != 2
                || countOf(tree_.unlocked[std::size_t(other)]) == LinksPerSide || !lineFits(a, b))
                continue;
            link(other, slot);
            return;
        }
    }

    SampleRandom& rng_;
    Tree tree_;
    std::array<bool, Cells> taken_{};
    std::array<bool, Cells> crossed_{};  // a line passes over the cell
    std::vector<std::pair<int, int>> lines_;
};

Tree growTree(SampleRandom& rng)
{
    for (int attempt = 0; attempt < GrowthAttempts; ++attempt) {
        Growth growth(rng);
        if (growth.grow())
            return growth.tree();
    }
    throw std::logic_error("no sample board could be grown");
}

// Node access on the 392 bytes of a board.
struct Board {
    std::uint8_t* bytes;

    std::uint8_t& at(int slot, int b) const { return bytes[slot * BoardNodeSize + b]; }
    int linkByte(int slot, int first, int other) const
    {
        for (int b = first; b < first + LinksPerSide; ++b)
            if (at(slot, b) == other)
                return b;
        return -1;
    }
    int countFrom(int slot, int first) const
    {
        int count = 0;
        for (int b = first; b < first + LinksPerSide; ++b)
            count += at(slot, b) != NoLink;
        return count;
    }
    int requirementCount(int slot) const { return countFrom(slot, 0); }
    int unlockCount(int slot) const { return countFrom(slot, LinksPerSide); }
    bool isLeaf(int slot) const { return unlockCount(slot) == 0; }
    // Takes the link between `from` and the slot `to` it unlocks out of both nodes.
    void unlink(int from, int to) const
    {
        at(from, linkByte(from, LinksPerSide, to)) = NoLink;
        at(to, linkByte(to, 0, from)) = NoLink;
    }
    void link(int from, int to) const
    {
        at(from, linkByte(from, LinksPerSide, NoLink)) = std::uint8_t(to);
        at(to, linkByte(to, 0, NoLink)) = std::uint8_t(from);
    }
    void dropRequirements(int slot) const
    {
        for (int b = 0; b < LinksPerSide; ++b)
            if (at(slot, b) != NoLink)
                unlink(at(slot, b), slot);
    }
};

// A slot picked from those that pass `fits`, starting at a random one; -1 when none does.
template <typename Fits>
int trySlot(SampleRandom& rng, Fits fits)
{
    const int offset = int(rng.below(SlotCount));
    for (int k = 0; k < SlotCount; ++k)
        if (fits((offset + k) % SlotCount))
            return (offset + k) % SlotCount;
    return -1;
}

template <typename Fits>
int pickSlot(SampleRandom& rng, Fits fits)
{
    const int slot = trySlot(rng, fits);
    if (slot < 0)
        throw std::logic_error("no slot of the sample board fits the fault");
    return slot;
}

void plantFault(const Board board, FaultKind kind, SampleRandom& rng)
{
    const auto nonRoot = [&](int s) { return board.requirementCount(s) > 0; };
    const auto singleParentLeaf = [&](int s) { return board.isLeaf(s) && board.requirementCount(s) == 1; };
    switch (kind) {
    case FaultKind::RequirementWithoutUnlock: {
        const int slot = pickSlot(rng, nonRoot);
        const int parent = board.at(slot, 0);
        board.at(parent, board.linkByte(parent, LinksPerSide, slot)) = NoLink;
        break;
    }
    case FaultKind::UnlockWithoutRequirement: {
        const int slot = pickSlot(rng, nonRoot);
        board.at(slot, 0) = NoLink;  // its parent still unlocks it
        break;
    }
    case FaultKind::SelfLink: {
        const int slot = pickSlot(rng, [&](int s) { return board.isLeaf(s); });
        board.at(slot, LinksPerSide) = std::uint8_t(slot);
        break;
    }
    case FaultKind::StrayLinkValue:
        board.at(pickSlot(rng, [](int) { return true; }), 2) = std::uint8_t(rng.between(49, 254));
        break;
    case FaultKind::LinkToUndrawnSlot: {
        // Below the grid the slot is drawn nowhere, so its parent's unlock names a slot
        // that the board does not show.
        int leaf = trySlot(rng, singleParentLeaf);
        if (leaf < 0)
            leaf = pickSlot(rng, [&](int s) { return board.isLeaf(s); });
        board.at(leaf, NodeYByte) = Rows;
        break;
    }
    case FaultKind::SharedCell: {
        // A leaf without links under a higher slot: hidden, but nothing names it.
        const int hidden = pickSlot(rng, [&](int s) { return board.isLeaf(s) && s < SlotCount - 1; });
        const int shown = hidden + 1 + int(rng.below(std::uint32_t(SlotCount - 1 - hidden)));
        board.dropRequirements(hidden);
        board.at(hidden, NodeXByte) = board.at(shown, NodeXByte);
        board.at(hidden, NodeYByte) = board.at(shown, NodeYByte);
        break;
    }
    case FaultKind::OffGrid: {
        // X + 20 and Y - 1 name the same cell: drawn where it was, by its cell number.
        const int slot = pickSlot(rng, [&](int s) { return board.at(s, NodeYByte) > 0; });
        board.at(slot, NodeXByte) = std::uint8_t(board.at(slot, NodeXByte) + Columns);
        board.at(slot, NodeYByte) = std::uint8_t(board.at(slot, NodeYByte) - 1);
        break;
    }
    case FaultKind::Unreachable: {
        // A slot and a leaf it unlocks that require each other and nothing else: no
        // chain from the root reaches either.
        // Preferably one whose parent unlocks nothing else, so that no more slots
        // depend on the pair. The deepest leaf's first parent is never the root.
        const auto fits = [&](int s, bool alone) {
            if (!board.isLeaf(s) || board.requirementCount(board.at(s, 0)) == 0)
                return false;
            return !alone || (board.requirementCount(s) == 1 && board.unlockCount(board.at(s, 0)) == 1);
        };
        int leaf = trySlot(rng, [&](int s) { return fits(s, true); });
        if (leaf < 0)
            leaf = pickSlot(rng, [&](int s) { return fits(s, false); });
        const int parent = board.at(leaf, 0);
        board.dropRequirements(leaf);
        board.dropRequirements(parent);
        board.link(parent, leaf);
        board.link(leaf, parent);
        break;
    }
    case FaultKind::SkillIdOutOfRange:
        break;  // in the skill table
    }
}

// The tree's board with its slots numbered in a random order of the tree's own: each
// slot after all the slots it requires, so the root is slot 0.
SampleBoardMaker::Variant numbered(const Tree& tree, SampleRandom& rng)
{
    std::array<std::uint8_t, SlotCount> number{};
    std::array<int, SlotCount> waiting{};
    std::vector<std::uint8_t> ready;
    for (int s = 0; s < SlotCount; ++s) {
        waiting[std::size_t(s)] = countOf(tree.required[std::size_t(s)]);
        if (waiting[std::size_t(s)] == 0)
            ready.push_back(std::uint8_t(s));
    }
    for (int next = 0; next < SlotCount; ++next) {
        const std::size_t pick = rng.below(std::uint32_t(ready.size()));
        const std::uint8_t s = ready[pick];
        ready[pick] = ready.back();
        ready.pop_back();
        number[s] = std::uint8_t(next);
        for (const std::uint8_t u : tree.unlocked[s])
            if (u != NoLink && --waiting[u] == 0)
                ready.push_back(u);
    }

    SampleBoardMaker::Variant variant;
    variant.minX = *std::min_element(tree.x.begin(), tree.x.end());
    variant.maxX = *std::max_element(tree.x.begin(), tree.x.end());
    const Board board{variant.bytes.data()};
    for (int s = 0; s < SlotCount; ++s) {
        const int n = number[std::size_t(s)];
        for (int b = 0; b < LinksPerSide; ++b) {
            const std::uint8_t r = tree.required[std::size_t(s)][std::size_t(b)];
            const std::uint8_t u = tree.unlocked[std::size_t(s)][std::size_t(b)];
            board.at(n, b) = r == NoLink ? NoLink : number[r];
            board.at(n, LinksPerSide + b) = u == NoLink ? NoLink : number[u];
        }
        board.at(n, NodeXByte) = tree.x[std::size_t(s)];
        board.at(n, NodeYByte) = tree.y[std::size_t(s)];
    }
    return variant;
}

} // namespace

SampleBoardMaker::SampleBoardMaker(std::uint64_t seed) : rng_(seed)
{
    variants_.reserve(TreeCount * NumberingsPerTree);
    for (int t = 0; t < TreeCount; ++t) {
        const Tree tree = growTree(rng_);
        for (int n = 0; n < NumberingsPerTree; ++n)
            variants_.push_back(numbered(tree, rng_));
    }
}

void SampleBoardMaker::fill(std::uint8_t* bytes, std::int32_t officer)
{
    const Variant& variant = variants_[rng_.below(std::uint32_t(variants_.size()))];
    const bool mirrored = rng_.chance(2);
    const int low = mirrored ? Columns - 1 - variant.maxX : variant.minX;
    const int high = mirrored ? Columns - 1 - variant.minX : variant.maxX;
    const int shift = rng_.between(-low, Columns - 1 - high);
    std::copy(variant.bytes.begin(), variant.bytes.end(), bytes);
    for (int s = 0; s < SlotCount; ++s) {
        std::uint8_t& x = bytes[s * BoardNodeSize + 6];
        x = std::uint8_t((mirrored ? Columns - 1 - x : x) + shift);
    }
    for (const PlantedFault& fault : PlantedFaults)
        if (fault.officer == officer)
            plantFault(Board{bytes}, fault.kind, rng_);
}

} // namespace quorlane::sample
