/*
 * Checks how the start of a sub-file is worked out from the index. SubFileExtent turns one index
 * record into the bytes it takes up: the stored size if there is one, otherwise the size rounded
 * up to a multiple of 2048. SubFileStart reads the index file named in the state, adds up the
 * extents of the records before the one asked for, and leaves the entries in the state. The
 * fixture gives each test a temporary directory and a state, and the tests write an index there
 * before asking for starts.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "archive/ArchiveError.h"
#include "archive/SubFile.h"
#include "support/TestFiles.h"

namespace quorlane {
namespace {

using testing::Bytes;

struct ExtentCase {
    std::int32_t size;
    std::int32_t storedSize;
    std::int32_t extent;
};

// A stored size other than 0 wins over the size and is not rounded: 12345 with 100 stored gives
// 100. Without one, 2049 goes up to 4096, while 0 stays 0 and takes no granule.
constexpr ExtentCase ExtentCases[] = {
    {0, 0, 0},
    {1, 0, 2048},
    {2047, 0, 2048},
    {2048, 0, 2048},
    {2049, 0, 4096},
    {6144, 0, 6144},
    {0x7FFFF800, 0, 0x7FFFF800},  // the largest granule multiple that fits
    {12345, 100, 100},
    {0, 100, 100},
    {0x7FFFFFFF, 100, 100},       // a stored size is taken as it is
    {100, 3000, 3000},
};

TEST(SubFileExtentTest, RoundsUpToGranulesUnlessAStoredSizeIsGiven)
{
    for (const ExtentCase& c : ExtentCases)
        EXPECT_EQ(SubFileExtent(IndexEntry{c.size, c.storedSize, 0}), c.extent) << c.size << " / " << c.storedSize;
}

TEST(SubFileExtentTest, RefusesARoundingThatLeavesSigned32Bits)
{
    // 0x7FFFF801 is one byte past the last multiple of 2048 that fits. Rounding it up gives
    // 0x80000000, which a signed 32-bit value cannot hold.
    for (const std::int32_t size : {0x7FFFF801, 0x7FFFFFFF})
        EXPECT_THROW(SubFileExtent(IndexEntry{size, 0, 0}), ArchiveError) << size;
}

Bytes indexBytes(const std::vector<IndexEntry>& entries)
{
    // Records are 12 bytes with no header: size, stored size and reserved, little-endian. The
    // fixed strides below rely on IndexRecordSize being 12.
    Bytes bytes(entries.size() * IndexRecordSize);
    for (std::size_t k = 0; k < entries.size(); ++k) {
        WriteInt32LE(bytes.data() + 12 * k, entries[k].Size);
        WriteInt32LE(bytes.data() + 12 * k + 4, entries[k].StoredSize);
        WriteUInt32LE(bytes.data() + 12 * k + 8, entries[k].Reserved);
    }
    return bytes;
}

// Records 0..16 with assorted sizes; everything after them huge, so that reading one
// record too many shows.
std::vector<IndexEntry> assortedIndex(std::size_t records = IndexRecordCount)
{
    // The stored size is huge as well because it is taken without rounding. Added to any sum above
    // zero it leaves 32 bits, so a start that consults one record too many fails instead of being
    // slightly off.
    std::vector<IndexEntry> entries(records, IndexEntry{0x7FFFFFFF, 0x7FFFFFFF, 0xFFFFFFFF});
    const IndexEntry first[17] = {
        {1, 0, 7}, {2048, 0, 0}, {5000, 300, 0}, {0, 0, 0}, {4097, 0, 0}, {10, 0, 0}, {0, 77, 0}, {2049, 0, 0},
        {1, 0, 0}, {50000, 0, 0}, {2, 0, 0}, {3, 3, 0}, {4096, 0, 0}, {7, 0, 0}, {0, 0, 0}, {1, 1, 0}, {9000, 0, 0},
    };
    // The second bound matters for indexes shorter than 17 records, such as the 8 and 9 used
    // below.
    for (std::size_t k = 0; k < 17 && k < records; ++k)
        entries[k] = first[k];
    return entries;
}

class SubFileStartTest : public ::testing::Test {
protected:
    SubFileStartTest()
    {
        // This only names the file. Until a test calls writeIndex there is no index on disk, which
        // the missing-index test relies on.
        state.IndexPath = dir.file("LINKDATA.IDX");
        state.sizeIndexEntries();
    }

    void writeIndex(const std::vector<IndexEntry>& entries) { testing::WriteWholeFile(state.IndexPath, indexBytes(entries)); }

    testing::TempDir dir;
    ArchiveState state;
};

TEST_F(SubFileStartTest, SumsTheExtentsOfTheRecordsBeforeIt)
{
    writeIndex(assortedIndex());
    // Comes to 18809. Record 2 counts 300, its stored size, and not 5000 rounded up; record 4 goes
    // from 4097 to 6144 and record 7 from 2049 to 4096.
    const std::int32_t nine = 2048 + 2048 + 300 + 0 + 6144 + 2048 + 77 + 4096 + 2048;
    EXPECT_EQ(SubFileStart(state, 0), 0);
    EXPECT_EQ(SubFileStart(state, 1), 2048);
    EXPECT_EQ(SubFileStart(state, 9), nine);
    // Adds 69636 for records 9 to 16, 88445 in total. 50000 rounds up to 25 granules, 51200, and
    // 9000 to 5 granules, 10240.
    EXPECT_EQ(SubFileStart(state, 17), nine + 51200 + 2048 + 3 + 4096 + 2048 + 0 + 1 + 10240);
    // The state receives the whole index, including the records after 16 that no start consulted.
    EXPECT_EQ(state.IndexEntries, assortedIndex());
}

// An index of only the records a start needs is enough; the rest reads as zero.
TEST_F(SubFileStartTest, AcceptsAShortIndexThatHoldsTheRecordsConsulted)
{
    writeIndex(assortedIndex(17));
    const std::int32_t seventeen = SubFileStart(state, 17);
    // The second call gives the same start, so the entries left by the first are not added in
    // again.
    EXPECT_EQ(seventeen, SubFileStart(state, 17));
    ASSERT_EQ(state.IndexEntries.size(), std::size_t(IndexRecordCount));
    EXPECT_EQ(state.IndexEntries[16], (IndexEntry{9000, 0, 0}));
    EXPECT_EQ(state.IndexEntries[17], IndexEntry{});

    // Nine records, 108 bytes, are exactly what sub-file 9 needs. One record fewer is refused in
    // the next test.
    writeIndex(assortedIndex(9));
    EXPECT_NO_THROW(SubFileStart(state, 9));
}

struct RefusedIndex {
    const char* what;
    std::vector<IndexEntry> entries;
    std::size_t cutBytes;  // taken off the end of the written index
    int subFile;
    const char* message;   // a part of the expected message
};

TEST_F(SubFileStartTest, RefusesAnUnusableIndexAndKeepsTheEntries)
{
    std::vector<IndexEntry> hugeExtent = assortedIndex();
    // Rounds up to 0x80000000, so this record fails by itself before any sum is too large.
    hugeExtent[5] = IndexEntry{0x7FFFFFF0, 0, 0};
    std::vector<IndexEntry> hugeSum = assortedIndex();
    // Seven of these extents still fit, at 0x70000000; adding the eighth leaves the signed 32-bit
    // range.
    for (int k = 0; k < 9; ++k)
        hugeSum[std::size_t(k)] = IndexEntry{0, 0x10000000, 0};

    const RefusedIndex cases[] = {
        {"one byte short of 17 records", assortedIndex(17), 1, 17, "太短"},
        {"8 records for sub-file 9", assortedIndex(8), 0, 9, "至少需要 9 条"},
        {"empty", {}, 0, 9, "只有 0 字节"},
        {"an extent past 32 bits", hugeExtent, 0, 9, "第 5 号子文件的大小"},
        {"a sum past 32 bits", hugeSum, 0, 9, "总大小超出 32 位范围"},
    };
    // No call has succeeded yet in this test, so these are the entries as the fixture sized them.
    // One copy serves every case, because a refusal must leave them alone.
    const std::vector<IndexEntry> before = state.IndexEntries;
    for (const RefusedIndex& c : cases) {
        Bytes bytes = indexBytes(c.entries);
        // For 17 records, 204 bytes become 203. The empty index has cutBytes 0, so the subtraction
        // cannot wrap below zero.
        bytes.resize(bytes.size() - c.cutBytes);
        testing::WriteWholeFile(state.IndexPath, bytes);
        try {
            SubFileStart(state, c.subFile);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const ArchiveError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
            EXPECT_NE(message.find(state.IndexPath), std::string::npos) << c.what << ": " << message;
        }
        EXPECT_EQ(state.IndexEntries, before) << c.what;
    }
}

TEST_F(SubFileStartTest, ReadsTheIndexAfreshAtEveryCall)
{
    std::vector<IndexEntry> entries = assortedIndex();
    writeIndex(entries);
    const std::int32_t first = SubFileStart(state, 9);
    // Record 8 had size 1 and no stored size, hence an extent of 2048. Now it counts 5, and the
    // start drops from 18809 to 16766; a start kept from the first call would not change.
    entries[8].StoredSize = 5;
    writeIndex(entries);
    EXPECT_EQ(SubFileStart(state, 9), first - 2048 + 5);
    EXPECT_EQ(state.IndexEntries[8].StoredSize, 5);
}

TEST_F(SubFileStartTest, AMissingIndexIsReportedByName)
{
    try {
        SubFileStart(state, 9);
        FAIL() << "accepted a missing index";
    } catch (const ArchiveError& error) {
        // The whole message is compared, so changing its wording or punctuation breaks this test,
        // unlike the refusals above, which look for parts of it.
        EXPECT_EQ(std::string(error.what()), "无法打开索引文件“" + state.IndexPath + "”：文件不存在。");
    }
}

} // namespace
} // namespace quorlane
