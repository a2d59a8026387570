/*
 * Tests the generated sample archive at three levels: its files and layout on disk, the boards
 * read from it, and the faults found in them. The first tests build a SampleArchive and compare
 * its files with the layout that the writer returned. For the others, loadSample opens an archive,
 * locates and loads its tables and copies the records out. The geometry helpers then judge the
 * lines of boards without planted faults, while findingsOf gathers the reported faults for
 * comparison with an exact list.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "archive/BoardFaults.h"
#include "archive/BoardLinks.h"
#include "archive/BoardTable.h"
#include "archive/SubFile.h"
#include "tools/SampleBoards.h"
#include "SampleFixture.h"

namespace quorlane {
namespace {

using testing::Bytes;
using testing::SampleArchive;
using sample::SampleOptions;

TEST(SampleArchiveTest, TheSameSeedGivesTheSameBytes)
{
    const SampleOptions options{Edition::TraditionalChinese, 50, 31};
    const SampleArchive first(options);
    const SampleArchive second(options);
    // files() reads both files back from disk, and each archive has its own folder, so equality
    // also shows that the path does not reach the bytes.
    EXPECT_EQ(first.files(), second.files());
    const SampleArchive other(SampleOptions{Edition::TraditionalChinese, 50, 32});
    EXPECT_NE(first.files().data, other.files().data);
}

TEST(SampleArchiveTest, WritesTheEditionsFiles)
{
    const SampleArchive jp(SampleOptions{Edition::Japanese, 41, 1});
    const SampleArchive tc(SampleOptions{Edition::TraditionalChinese, 41, 1});
    EXPECT_EQ(jp.dataPath(), ProgramFilePath(jp.folder(), "LINKDATA.BIN"));
    EXPECT_EQ(jp.indexPath(), ProgramFilePath(jp.folder(), "LINKDATA.IDX"));
    EXPECT_EQ(tc.dataPath(), ProgramFilePath(tc.folder(), "LINKDATA_T.BIN"));
    EXPECT_EQ(tc.indexPath(), ProgramFilePath(tc.folder(), "LINKDATA_T.IDX"));
    for (const SampleArchive* archive : {&jp, &tc}) {
        // 1572 entries of 12 bytes make 18864 bytes, whichever the edition.
        EXPECT_EQ(testing::FileLength(archive->indexPath()), 1572u * 12);
        EXPECT_EQ(testing::FileLength(archive->dataPath()), archive->layout().dataSize);
    }
}

TEST(SampleArchiveTest, SubFilesHaveAssortedExtentsAndSomeStoredSizes)
{
    const SampleArchive archive;
    const sample::SampleLayout& layout = archive.layout();
    std::set<std::int32_t> extents;
    int stored = 0;
    std::int64_t sum = 0;
    // Each sub-file must start exactly where the one before it ended. Extents of 2048 and 4096,
    // for example, would need starts 0, 2048 and 6144. The sum is therefore compared before this
    // sub-file's extent is added.
    for (int k = 0; k < 18; ++k) {
        EXPECT_EQ(layout.subFileStarts[std::size_t(k)], sum) << k;
        const std::int32_t extent = SubFileExtent(layout.indexEntries[std::size_t(k)]);
        extents.insert(extent);
        stored += layout.indexEntries[std::size_t(k)].StoredSize != 0;
        sum += extent;
    }
    // The set keeps one copy of each extent, so this asks for eight different sizes among the 18
    // sub-files.
    EXPECT_GE(extents.size(), 8u);
    EXPECT_GE(stored, 2);
    EXPECT_EQ(layout.skillTableStart, layout.subFileStarts[9]);
    EXPECT_EQ(layout.boardTableStart, layout.subFileStarts[17]);
}

TEST(SampleArchiveTest, SkillRecordsLieOutOfOrderWithGapsAndOddBytes)
{
    const SampleArchive archive(SampleOptions{Edition::Japanese, 41, 3});
    const sample::SampleLayout& layout = archive.layout();
    const Bytes data = testing::ReadWholeFile(archive.dataPath());
    // Sorted as a copy: the check for disorder has to come before the sort, and the layout keeps
    // the officers' own order.
    std::vector<std::int32_t> offsets = layout.recordOffsets;
    EXPECT_FALSE(std::is_sorted(offsets.begin(), offsets.end()));
    std::sort(offsets.begin(), offsets.end());
    int touching = 0, apart = 0;
    // A record takes 52 bytes, 49 slots and three more. Sorted offsets 1000, 1052 and 1110 would
    // count one touching pair, then one apart with a gap of 6 bytes.
    for (std::size_t i = 1; i < offsets.size(); ++i)
        (offsets[i] == offsets[i - 1] + 52 ? touching : apart) += 1;
    EXPECT_GT(touching, 0);
    EXPECT_GT(apart, 0);
    // The table opens with a 4-byte count and one 8-byte locator per officer, so with 41 officers
    // no record may begin before byte 332 of the table.
    EXPECT_GE(offsets.front(), layout.skillTableStart + 4 + 8 * 41);

    int unnamed = 0;
    for (const std::int32_t offset : layout.recordOffsets) {
        // The three bytes after the slots must be non-zero, so a rewrite that cleared them would
        // change the file.
        for (int b = 49; b < 52; ++b)
            EXPECT_NE(data[std::size_t(offset + b)], 0);
        for (int slot = 0; slot < 49; ++slot)
            unnamed += data[std::size_t(offset + slot)] > 65;
    }
    EXPECT_GT(unnamed, 0);
}

// Both vectors are indexed by officer: boards[i] and skills[i] belong together.
struct LoadedSample {
    std::vector<OfficerBoard> boards;
    std::vector<OfficerSkills> skills;
};

LoadedSample loadSample(const SampleOptions& options)
{
    const SampleArchive archive(options);
    ArchiveState state = archive.open();
    LocateBoardTable(state);
    LoadBoards(state);
    // The archive and the state end with this call, so the records are copied out first.
    LoadedSample loaded;
    loaded.boards.assign(state.BoardRecords.begin(), state.BoardRecords.end());
    loaded.skills.assign(state.SkillRecords.begin(), state.SkillRecords.end());
    return loaded;
}

// The larger of the column and row distances: (3, 7) and (5, 6) are 2 apart. The bytes become int
// before the subtraction, so a negative difference reaches abs intact.
int chebyshev(const BoardNode& a, const BoardNode& b)
{
    return std::max(std::abs(a.NodeBytes[NodeXByte] - b.NodeBytes[NodeXByte]), std::abs(a.NodeBytes[NodeYByte] - b.NodeBytes[NodeYByte]));
}

// Twice a grid point, so that every centre is a pair of whole numbers.
struct Doubled {
    long x;
    long y;
};

Doubled doubled(GridPoint p)
{
    return {std::lround(2 * p.x), std::lround(2 * p.y)};
}

// The sign of the cross product: 1 or -1 for the side of a-b on which c lies, 0 when the three are
// in line. For (1, 1), (5, 1), (1, 5) the product is 16, giving 1. Whole numbers make the test for
// 0 exact.
long turn(Doubled a, Doubled b, Doubled c)
{
    const long v = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    return (v > 0) - (v < 0);
}

// Being in line is not enough, as p may lie beyond an end; the bounds settle that. The ends
// themselves count as on the segment.
bool onSegment(Doubled a, Doubled b, Doubled p)
{
    return turn(a, b, p) == 0 && std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y
        && p.y <= std::max(a.y, b.y);
}

// Whether two lines that share no end touch or cross.
bool meet(const BoardLine& first, const BoardLine& second)
{
    const Doubled a = doubled(first.start), b = doubled(first.end), c = doubled(second.start), d = doubled(second.end);
    // A negative product puts the two ends of one line strictly on opposite sides of the other.
    // Both lines must split each other this way to cross.
    if (turn(a, b, c) * turn(a, b, d) < 0 && turn(c, d, a) * turn(c, d, b) < 0)
        return true;
    // An end lying on the other line gives a turn of 0, which the test above passes over. Touching
    // and overlapping lines are caught here.
    return onSegment(a, b, c) || onSegment(a, b, d) || onSegment(c, d, a) || onSegment(c, d, b);
}

// Whether the line runs over the inside of the cell (column, row): part of it would lie
// under that cell's box.
bool runsOver(const BoardLine& line, int column, int row)
{
    constexpr int Steps = 400;
    // Tests 399 points between the ends, leaving out the ends themselves. The margin of 1e-6 keeps
    // a line along a cell's border from counting as inside.
    for (int i = 1; i < Steps; ++i) {
        const double t = double(i) / Steps;
        const double x = line.start.x + (line.end.x - line.start.x) * t;
        const double y = line.start.y + (line.end.y - line.start.y) * t;
        if (x > column + 1e-6 && x < column + 1 - 1e-6 && y > row + 1e-6 && y < row + 1 - 1e-6)
            return true;
    }
    return false;
}

// Goes by officer number alone, so it suits archives large enough for each fault to sit at its
// listed officer.
bool planted(std::int32_t officer)
{
    return std::any_of(sample::PlantedFaults.begin(), sample::PlantedFaults.end(),
                       [officer](const sample::PlantedFault& fault) { return fault.officer == officer; });
}

// Every board but the planted ones: a tree from one root in the bottom row (slot 0),
// each other slot required by one or two slots below or beside it, two cells away, every
// link matched, all 49 slots in cells of their own on the grid, every line clear of the
// other slots' cells and of every other line; every skill id named.
TEST(SampleArchiveTest, BoardsAreTreesOfShortMatchedLinksThatDoNotCross)
{
    for (const SampleOptions& options : {SampleOptions{Edition::Japanese, 60, 1}, SampleOptions{Edition::Japanese, 60, 4},
                                         SampleOptions{Edition::TraditionalChinese, 60, 17},
                                         SampleOptions{Edition::Japanese, 60, 123456789}}) {
        const LoadedSample loaded = loadSample(options);
        for (std::int32_t i = 0; i < options.officers; ++i) {
            SCOPED_TRACE("seed " + std::to_string(options.seed) + ", officer " + std::to_string(i));
            const OfficerBoard& board = loaded.boards[std::size_t(i)];
            if (planted(i))
                continue;
            EXPECT_EQ(FindBoardFaults(board, &loaded.skills[std::size_t(i)]), std::vector<BoardFault>{});
            std::set<int> cells;
            for (int s = 0; s < SlotCount; ++s) {
                const BoardNode& node = board.Nodes[std::size_t(s)];
                // The grid has columns 0 to 19 and rows 0 to 7.
                ASSERT_LT(node.NodeBytes[NodeXByte], 20);
                ASSERT_LT(node.NodeBytes[NodeYByte], 8);
                cells.insert(NodeCell(node));
                const SlotNeighbours links = Neighbours(board, s);
                if (s == 0) {
                    EXPECT_TRUE(links.required.empty());
                    EXPECT_EQ(node.NodeBytes[NodeYByte], 7);
                } else {
                    EXPECT_GE(links.required.size(), 1u);
                    EXPECT_LE(links.required.size(), 2u);
                }
                for (const int r : links.required) {
                    EXPECT_EQ(chebyshev(board.Nodes[std::size_t(r)], node), 2) << s << " requires " << r;
                    // Rows count downwards. A slot at (4, 5) may require one at (6, 5) or (2, 7),
                    // but not (4, 3), which is as near but above it.
                    EXPECT_GE(board.Nodes[std::size_t(r)].NodeBytes[NodeYByte], node.NodeBytes[NodeYByte]) << s << " requires " << r;
                }
                for (int b = 0; b < 6; ++b)
                    EXPECT_TRUE(node.NodeBytes[std::size_t(b)] == NoLink || NamesSlot(node.NodeBytes[std::size_t(b)]));
            }
            // Slots sharing a cell would leave fewer than 49 entries in the set.
            EXPECT_EQ(cells.size(), 49u);

            const std::vector<BoardLine> lines = BoardLines(board);
            // Joining 49 slots into one tree takes at least 48 lines; second requirements add
            // more.
            EXPECT_GE(lines.size(), 48u);
            for (std::size_t a = 0; a < lines.size(); ++a) {
                EXPECT_TRUE(lines[a].mutual);
                for (int s = 0; s < SlotCount; ++s) {
                    const BoardNode& node = board.Nodes[std::size_t(s)];
                    // A line's own two slots are left out, since it belongs in their cells.
                    if (s != lines[a].from && s != lines[a].to) {
                        EXPECT_FALSE(runsOver(lines[a], node.NodeBytes[NodeXByte], node.NodeBytes[NodeYByte]))
                            << lines[a].from << "->" << lines[a].to << " over " << s;
                    }
                }
                for (std::size_t b = a + 1; b < lines.size(); ++b) {
                    const std::set<int> ends{lines[a].from, lines[a].to, lines[b].from, lines[b].to};
                    // Lines with a common slot meet there by right: 0->1 and 0->2 give only three
                    // ends and are skipped.
                    if (ends.size() == 4) {
                        EXPECT_FALSE(meet(lines[a], lines[b])) << lines[a].from << "->" << lines[a].to << " and "
                                                               << lines[b].from << "->" << lines[b].to;
                    }
                }
            }
        }
    }
}

// The defaulted comparison orders by officer, then kind, which the multiset needs. Slot and value
// are left out, as they may vary with the seed.
struct Finding {
    std::int32_t officer;
    FaultKind kind;
    friend auto operator<=>(const Finding&, const Finding&) = default;
};

// A multiset, so that two faults of one kind on the same officer count twice.
std::multiset<Finding> findingsOf(const LoadedSample& loaded)
{
    std::multiset<Finding> found;
    for (std::size_t i = 0; i < loaded.boards.size(); ++i)
        for (const BoardFault& fault : FindBoardFaults(loaded.boards[i], &loaded.skills[i]))
            found.insert({std::int32_t(i), fault.kind});
    return found;
}

// What --help and the README promise, officer by officer, for an archive that has them all.
TEST(SampleArchiveTest, OnlyThePlantedFaultsAreFound)
{
    // Equality works both ways: a missing fault fails, and so does an extra one on officers 0, 1
    // or 11 to 40.
    const std::multiset<Finding> expected{
        {2, FaultKind::SkillIdOutOfRange},
        {3, FaultKind::RequirementWithoutUnlock},
        {4, FaultKind::UnlockWithoutRequirement},
        {5, FaultKind::SelfLink},
        {6, FaultKind::StrayLinkValue},
        {7, FaultKind::LinkToUndrawnSlot}, {7, FaultKind::OffGrid},
        {8, FaultKind::SharedCell}, {8, FaultKind::SharedCell},
        {9, FaultKind::OffGrid},
        {10, FaultKind::Unreachable}, {10, FaultKind::Unreachable},
    };
    for (const std::uint64_t seed : {1ull, 7ull, 17ull, 99ull, 2026ull})
        for (const Edition edition : {Edition::Japanese, Edition::TraditionalChinese})
            EXPECT_EQ(findingsOf(loadSample({edition, 41, seed})), expected) << "seed " << seed;

    // The off-grid slot of officer 9 is drawn where it was: X + 20 on the row above.
    const LoadedSample loaded = loadSample({Edition::Japanese, 41, 7});
    const std::vector<BoardFault> offGrid = FindBoardFaults(loaded.boards[9]);
    // Stops the test here unless there is exactly one fault, as the lines below read offGrid[0].
    ASSERT_EQ(offGrid.size(), 1u);
    EXPECT_GE(loaded.boards[9].Nodes[std::size_t(offGrid[0].slot)].NodeBytes[NodeXByte], 20);
    EXPECT_EQ(DrawnCells(loaded.boards[9])[std::size_t(offGrid[0].slot)], offGrid[0].value);
}

// An archive too small for some of them carries those that fit; the unnamed id goes to
// the last officer of one of fewer than three.
TEST(SampleArchiveTest, ASmallArchiveCarriesTheFaultsOfItsOfficers)
{
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(findingsOf(loadSample({Edition::Japanese, 1, 3})), (std::multiset<Finding>{{0, FaultKind::SkillIdOutOfRange}}));
    EXPECT_EQ(findingsOf(loadSample({Edition::Japanese, 2, 3})), (std::multiset<Finding>{{1, FaultKind::SkillIdOutOfRange}}));
    // Five officers are numbered 0 to 4, so the faults of officers 5 to 10 have no place.
    EXPECT_EQ(findingsOf(loadSample({Edition::Japanese, 5, 3})),
              (std::multiset<Finding>{{2, FaultKind::SkillIdOutOfRange}, {3, FaultKind::RequirementWithoutUnlock},
                                      {4, FaultKind::UnlockWithoutRequirement}}));
}

} // namespace
} // namespace quorlane
