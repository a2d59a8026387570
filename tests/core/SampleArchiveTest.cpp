#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "archive/SubFile.h"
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
    for (int k = 0; k < 18; ++k) {
        EXPECT_EQ(layout.subFileStarts[std::size_t(k)], sum) << k;
        const std::int32_t extent = SubFileExtent(layout.indexEntries[std::size_t(k)]);
        extents.insert(extent);
        stored += layout.indexEntries[std::size_t(k)].StoredSize != 0;
        sum += extent;
    }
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
    std::vector<std::int32_t> offsets = layout.recordOffsets;
    EXPECT_FALSE(std::is_sorted(offsets.begin(), offsets.end()));
    std::sort(offsets.begin(), offsets.end());
    int touching = 0, apart = 0;
    for (std::size_t i = 1; i < offsets.size(); ++i)
        (offsets[i] == offsets[i - 1] + 52 ? touching : apart) += 1;
    EXPECT_GT(touching, 0);
    EXPECT_GT(apart, 0);
    EXPECT_GE(offsets.front(), layout.skillTableStart + 4 + 8 * 41);

    int unnamed = 0;
    for (const std::int32_t offset : layout.recordOffsets) {
        for (int b = 49; b < 52; ++b)
            EXPECT_NE(data[std::size_t(offset + b)], 0);
        for (int slot = 0; slot < 49; ++slot)
            unnamed += data[std::size_t(offset + slot)] > 65;
    }
    EXPECT_GT(unnamed, 0);
}

// Each board: 49 nodes in distinct cells of the 20 x 8 grid; every slot but the first is
// unlocked by an earlier slot that it requires; a few link bytes hold 49..254.
TEST(SampleArchiveTest, BoardsAreTreesInDistinctCells)
{
    const SampleArchive archive(SampleOptions{Edition::Japanese, 41, 4});
    const Bytes data = testing::ReadWholeFile(archive.dataPath());
    int oddLinks = 0;
    for (std::size_t i = 0; i < 41; ++i) {
        const std::uint8_t* board = data.data() + archive.layout().boardTableStart + 392 * i;
        std::set<int> cells;
        for (int k = 0; k < 49; ++k) {
            const std::uint8_t* node = board + 8 * k;
            ASSERT_LT(node[6], 20);
            ASSERT_LT(node[7], 8);
            cells.insert(node[6] + 20 * node[7]);
            for (int b = 0; b < 6; ++b)
                oddLinks += node[b] >= 49 && node[b] != 255;
            if (k == 0)
                continue;
            const int parent = node[0];
            ASSERT_LT(parent, k) << "officer " << i << " node " << k;
            const std::uint8_t* unlocks = board + 8 * parent + 3;
            EXPECT_NE(std::find(unlocks, unlocks + 3, k), unlocks + 3) << "officer " << i << " node " << k;
        }
        EXPECT_EQ(cells.size(), 49u) << "officer " << i;
    }
    EXPECT_GT(oddLinks, 0);
    EXPECT_LT(oddLinks, 41);
}

} // namespace
} // namespace quorlane
