/*
 * Builds skill tables, loads them and checks the result against the bytes on disk or in memory.
 * OpenArchive does the whole load in one call, while LoadSkillTable fills in the count and
 * locators and LoadOfficerSkills then reads the records those locators point at, so the two must
 * run in that order. A FaultyFileAccess, installed for the length of a scope, counts the file
 * calls or makes one fail. The refusal tests spoil a fresh archive, expect an ArchiveError that
 * names the file concerned, and compare the whole ArchiveState with a copy taken before the call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "archive/ArchiveError.h"
#include "archive/SkillTable.h"
#include "support/FaultyFileAccess.h"
#include "support/MemoryFileAccess.h"
#include "SampleFixture.h"

namespace quorlane {
namespace {

using testing::SampleArchive;
using sample::SampleOptions;
using testing::Bytes;

struct LoadCase {
    Edition edition;
    std::int32_t officers;
    std::uint64_t seed;
};

// One officer is the smallest table that loads, since a count of 0 is refused in refusals() below.
// The larger counts make the locator list and the span of records grow.
constexpr LoadCase LoadCases[] = {
    {Edition::Japanese, 41, 1},
    {Edition::TraditionalChinese, 41, 2},
    {Edition::Japanese, 1, 3},
    {Edition::TraditionalChinese, 700, 4},
    {Edition::Japanese, 20'000, 5},
};

TEST(SkillTableLoadTest, LoadsWhatTheGeneratorLaidOut)
{
    for (const LoadCase& c : LoadCases) {
        SCOPED_TRACE(::testing::Message() << c.officers << " officers, seed " << c.seed);
        const SampleArchive archive(SampleOptions{c.edition, c.officers, c.seed});
        const sample::SampleLayout& layout = archive.layout();
        const ArchiveState state = archive.open();
        // The file is read again on its own, so the records are compared with the bytes on disk
        // and not merely with what the loader reports.
        const testing::Bytes data = testing::ReadWholeFile(archive.dataPath());

        EXPECT_EQ(state.DataPath, archive.dataPath());
        EXPECT_EQ(state.IndexPath, archive.indexPath());
        EXPECT_EQ(state.IndexEntries, layout.indexEntries);
        // The count and both sizes are asserted, not just expected, because the loop below indexes
        // Locators and SkillRecords up to c.officers and would run past the end of a shorter
        // vector.
        ASSERT_EQ(state.OfficerCount, c.officers);
        ASSERT_EQ(state.Locators.size(), std::size_t(c.officers));
        ASSERT_EQ(state.SkillRecords.size(), std::size_t(c.officers));
        EXPECT_EQ(state.FirstRecordOffset, layout.recordOffsets[0]);
        for (std::int32_t k = 0; k < c.officers; ++k) {
            ASSERT_EQ(state.Locators[k].Offset, layout.recordOffsets[k]) << "officer " << k;
            // A record is 52 bytes long, and its locator's Offset counts from the start of the
            // data file, not from the start of the table.
            EXPECT_EQ(0, std::memcmp(state.SkillRecords[k].Slots.data(), data.data() + layout.recordOffsets[k], 52))
                << "officer " << k;
        }
    }
}

// The records of a table lie close together: however many officers, they come in
// one read (plus the index, the count and the locators), not one read per officer.
TEST(SkillTableLoadTest, ReadsNeighbouringRecordsTogether)
{
    const SampleArchive archive(SampleOptions{Edition::Japanese, 5000, 9});
    testing::FaultyFileAccess access;
    const testing::ScopedFileAccess installed(access);
    ArchiveState state = archive.open();
    // Four reads are the index, the officer count, the locators and a single read for the 5000
    // records.
    EXPECT_EQ(access.count(testing::FileCall::Read), 4);
    // As many closes as opens means that the load leaves no file handle behind.
    EXPECT_EQ(access.count(testing::FileCall::Open), access.count(testing::FileCall::Close));
}

TEST(SkillTableLoadTest, FarApartRecordsAreReadSeparately)
{
    const SampleArchive archive(SampleOptions{Edition::Japanese, 3, 5});
    const sample::SampleLayout& layout = archive.layout();
    // Officer 1 into the board table, well past the gap that is worth reading through.
    const std::int32_t far = layout.boardTableStart + 10000;
    // pointOfficerAt takes a position in the file, so the same value serves below to find the
    // expected bytes. It must run before open(), which reads the locators.
    archive.pointOfficerAt(1, far);
    testing::FaultyFileAccess access;
    const testing::ScopedFileAccess installed(access);
    const ArchiveState state = archive.open();
    // Three reads for index, count and locators, then two for records: officers 0 and 2 lie close
    // enough to share one, and officer 1 needs its own.
    EXPECT_EQ(access.count(testing::FileCall::Read), 5);
    const testing::Bytes data = testing::ReadWholeFile(archive.dataPath());
    EXPECT_EQ(0, std::memcmp(state.SkillRecords[1].Slots.data(), data.data() + far, 52));
}

// A skill table laid out by hand: where each officer's record lies, from the start of
// the table, and how many reads its records should take.
struct Layout {
    const char* what;
    // Indexed by officer, not by place in the file. The test adds the table's start to get file
    // offsets and writes these values unchanged into the locators.
    std::vector<std::int32_t> relative;
    int recordReads;
};

// Past the locators of the largest table below.
constexpr std::int32_t FirstRecord = 4 + 8 * 400'000;

// Officer k's record in place order[k] of a shuffled order, places `stride` bytes apart.
std::vector<std::int32_t> shuffledRecords(std::int32_t officers, std::int32_t stride)
{
    // Numbering the places 0 to officers - 1 before shuffling gives every officer a different one,
    // so no two records overlap as long as the stride is at least 52. With a stride of 60, 8 bytes
    // of filler lie between neighbours.
    std::vector<std::int32_t> places(static_cast<std::size_t>(officers));
    std::iota(places.begin(), places.end(), 0);
    // The fixed seed repeats the same order from run to run. Since file order differs from officer
    // order, a loader that stored records in the order it read them would fail the comparison.
    std::shuffle(places.begin(), places.end(), std::mt19937(std::uint32_t(officers)));
    for (std::int32_t& place : places)
        place = FirstRecord + stride * place;
    return places;
}

std::vector<Layout> layouts()
{
    // In officer order, touching, but for officer 7 far away.
    std::vector<std::int32_t> runAndOne(200'000);
    // Officers after 7 move down one place to close the hole it leaves: officer 6 lies 312 bytes
    // after FirstRecord and officer 8 at 364, so the run has no gap.
    for (std::int32_t k = 0; k < 200'000; ++k)
        runAndOne[std::size_t(k)] = FirstRecord + 52 * (k < 7 ? k : k - 1);
    // Must follow the loop, which first puts officer 7 on top of officer 6. The run ends 52 *
    // 199,999 = 10,399,948 bytes after FirstRecord, so almost 20 MB separate it from this record.
    runAndOne[7] = FirstRecord + 30'000'000;
    return {
        {"together: one read", shuffledRecords(5000, 60), 1},
        {"together, over more than 32 MiB: still one read", shuffledRecords(400'000, 88), 1},
        {"far apart: one read each", shuffledRecords(50, 10'000), 50},
        {"a long run, and one record far from it: one read each", runAndOne, 2},
    };
}

// Each layout in memory, random filler around the records: every officer gets the bytes
// at its own locator, through the open command and through the two loads alike.
TEST(SkillTableLoadTest, ReadsEveryLayoutOfRecordsIntoOfficerOrder)
{
    constexpr std::int32_t TableStart = 2048;
    for (const Layout& layout : layouts()) {
        SCOPED_TRACE(layout.what);
        const std::int32_t officers = std::int32_t(layout.relative.size());
        std::vector<std::int32_t> offsets;
        for (const std::int32_t relative : layout.relative)
            offsets.push_back(TableStart + relative);
        // Sized from the highest record, wherever the shuffle put it, plus 100 bytes so that no
        // record touches the end of the file.
        Bytes data(std::size_t(*std::max_element(offsets.begin(), offsets.end())) + 52 + 100);
        std::uint32_t filler = 7;
        for (std::uint8_t& byte : data) {
            // The unsigned product wraps modulo 2^32, which is well defined, and the top byte is
            // taken. The filler is the same on every run, and a record read from the wrong place
            // is very unlikely to match.
            filler = filler * 1664525u + 1013904223u;
            byte = std::uint8_t(filler >> 24);
        }
        // The count and the first four bytes of each 8-byte locator are written over the filler.
        // The other four bytes of a locator stay random, so offsets must not depend on them.
        WriteInt32LE(data.data() + TableStart, officers);
        for (std::int32_t k = 0; k < officers; ++k)
            WriteInt32LE(data.data() + TableStart + 4 + 8 * std::size_t(k), layout.relative[std::size_t(k)]);
        Bytes index(std::size_t(IndexRecordCount) * IndexRecordSize, 0);
        // Byte 4 is the stored size of record 0, which counts as it is, without rounding. The
        // other records are zero and add nothing, so sub-file 9, the skill table, starts at
        // exactly 2048.
        WriteInt32LE(index.data() + 4, TableStart);  // sub-file 0 holds the bytes before the table

        testing::MemoryFileAccess memory;
        memory.put("data", data);
        memory.put("index", index);
        testing::FaultyFileAccess access(memory);
        const testing::ScopedFileAccess installed(access);
        ArchiveState state;
        OpenArchive(state, "data", "index");
        // Checked before the separate loads below, because they go through the same access and
        // would add to the count. The 3 are the index, the count and the locators.
        EXPECT_EQ(access.count(testing::FileCall::Read), 3 + layout.recordReads);

        ArchiveState apart;
        // LoadSkillTable takes both paths from the state, whereas OpenArchive is given them as
        // arguments. They are set by hand here so that the two states can compare equal.
        apart.DataPath = "data";
        apart.IndexPath = "index";
        LoadSkillTable(apart);
        LoadOfficerSkills(apart);
        EXPECT_EQ(apart, state);

        ASSERT_EQ(state.SkillRecords.size(), std::size_t(officers));
        for (std::int32_t k = 0; k < officers; ++k) {
            ASSERT_EQ(state.Locators[k].Offset, offsets[k]) << "officer " << k;
            ASSERT_EQ(0, std::memcmp(state.SkillRecords[k].Slots.data(), data.data() + offsets[k], 52)) << "officer " << k;
        }
    }
}

TEST(SkillTableLoadTest, OfficersSharingALocatorShowTheSameRecord)
{
    const SampleArchive archive;
    // Two locators may hold the same offset: the table still loads, and both officers get the same
    // 52 bytes.
    archive.pointOfficerAt(5, archive.layout().recordOffsets[3]);
    const ArchiveState state = archive.open();
    EXPECT_EQ(state.Locators[5].Offset, state.Locators[3].Offset);
    EXPECT_EQ(state.SkillRecords[5], state.SkillRecords[3]);
}

TEST(SkillTableLoadTest, ARecordEndingExactlyAtTheFileEndIsAccepted)
{
    const SampleArchive archive;
    // Offset plus 52 equals the file size here, the last position allowed. One byte further, at
    // size - 51, is refused in refusals() below.
    const std::int32_t last = std::int32_t(archive.layout().dataSize) - 52;
    archive.pointOfficerAt(0, last);
    const ArchiveState state = archive.open();
    EXPECT_EQ(state.FirstRecordOffset, last);
}

// A refused archive: how it is spoiled, and a part of the message it must give.
struct Refusal {
    const char* what;
    std::function<void(const SampleArchive&)> spoil;
    const char* message;
    // True when the message must quote the index file's path instead of the data file's.
    bool namesIndex = false;
};

// Each case spoils one thing so that the checks before it still pass. A stored size of 0x40000000,
// for instance, keeps the sum within 32 bits, and it is the comparison with the file's size that
// refuses it.
std::vector<Refusal> refusals()
{
    return {
        {"index too short for sub-file 9", [](const SampleArchive& a) { testing::ResizeFile(a.indexPath(), 9 * 12 - 1); },
         "太短", true},
        {"an extent past 32 bits", [](const SampleArchive& a) { a.setIndexEntry(3, 0x7FFFFFFF, 0); }, "第 3 号子文件的大小", true},
        {"a start past 32 bits",
         [](const SampleArchive& a) {
             // Each extent fits by itself, but seven of them add up to 0x70000000 and the eighth
             // takes the sum past 0x7FFFFFFF.
             for (int k = 0; k < 9; ++k)
                 a.setIndexEntry(k, 0, 0x10000000);
         },
         "总大小超出 32 位范围", true},
        {"a skill table past the file's end", [](const SampleArchive& a) { a.setIndexEntry(8, 0, 0x40000000); }, "技能表应从第"},
        {"a skill table before the file's start", [](const SampleArchive& a) { a.setIndexEntry(8, 0, -0x40000000); },
         "技能表应从第 -"},
        {"an officer count of 0", [](const SampleArchive& a) { a.setOfficerCount(0); }, "武将数为 0"},
        {"a negative officer count", [](const SampleArchive& a) { a.setOfficerCount(-1); }, "武将数为 -1"},
        {"a count far beyond the file", [](const SampleArchive& a) { a.setOfficerCount(0x7FFFFFFF); }, "容纳不下"},
        {"a count one locator beyond the file",
         [](const SampleArchive& a) {
             // Locators that fit between the 4-byte count and the end of the file, rounded down.
             // With 100 bytes from the table's start, 96 / 8 = 12 fit, and 13 would need 108.
             const std::uint64_t room = (a.layout().dataSize - a.layout().skillTableStart - 4) / 8;
             a.setOfficerCount(std::int32_t(room + 1));
         },
         "容纳不下"},
        {"a locator offset past 32 bits", [](const SampleArchive& a) { a.setRelativeOffset(7, 0x7FFFFFFF); },
         "编号 7 的武将的技能记录位置"},
        {"a record one byte past the end",
         [](const SampleArchive& a) { a.pointOfficerAt(4, std::int32_t(a.layout().dataSize) - 51); },
         "编号 4 的武将的技能记录"},
        {"a record before the start", [](const SampleArchive& a) { a.pointOfficerAt(40, -1); }, "编号 40 的武将的技能记录"},
        {"a missing data file", [](const SampleArchive& a) { std::filesystem::remove(a.dataPath()); }, "文件不存在"},
        {"a missing index file", [](const SampleArchive& a) { std::filesystem::remove(a.indexPath()); }, "文件不存在", true},
    };
}

// Each refusal leaves the state the open command had before exactly as it was (here: a
// different archive, loaded) and writes nothing.
TEST(SkillTableLoadTest, RefusesAMalformedArchiveAndKeepsTheStateAsItWas)
{
    const SampleArchive loaded(SampleOptions{Edition::TraditionalChinese, 12, 77});
    for (const Refusal& refusal : refusals()) {
        SCOPED_TRACE(refusal.what);
        const SampleArchive archive;
        refusal.spoil(archive);
        const bool filesExist = std::filesystem::exists(archive.dataPath()) && std::filesystem::exists(archive.indexPath());
        // The cases that remove a file have nothing to compare afterwards, so they skip both the
        // snapshot and the final check.
        const testing::SampleFiles before = filesExist ? archive.files() : testing::SampleFiles{};

        ArchiveState state = loaded.open();
        // Board values are set by hand so that the comparison also notices a refused open that
        // clears or resets them.
        state.BoardTableStart = 1234;
        state.BoardRecords.resize(3);
        const ArchiveState kept = state;
        try {
            OpenArchive(state, archive.dataPath(), archive.indexPath());
            ADD_FAILURE() << "accepted";
        } catch (const ArchiveError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(refusal.message), std::string::npos) << message;
            const std::string& named = refusal.namesIndex ? archive.indexPath() : archive.dataPath();
            EXPECT_NE(message.find("“" + named + "”"), std::string::npos) << message;
        }
        EXPECT_EQ(state, kept);

        // The steps on their own refuse it the same way, each keeping the state.
        ArchiveState direct = kept;
        // The state keeps the other archive's loaded contents but points at the spoiled files, so
        // a step that stores results before its checks are done would show.
        direct.DataPath = archive.dataPath();
        direct.IndexPath = archive.indexPath();
        const ArchiveState directKept = direct;
        // Records outside the file are refused here too, so LoadSkillTable itself checks the
        // locators against the file's size and does not leave that to LoadOfficerSkills.
        EXPECT_THROW(LoadSkillTable(direct), ArchiveError);
        EXPECT_EQ(direct, directKept);

        if (filesExist) {
            EXPECT_EQ(archive.files(), before);
        }
    }
}

TEST(SkillTableLoadTest, AFailedReadOfTheRecordsKeepsTheState)
{
    const SampleArchive archive;
    ArchiveState state = archive.open();
    // The records now differ from those on disk, so a load that put even some file bytes into the
    // state before failing would break the final comparison.
    for (OfficerSkills& record : state.SkillRecords)
        record.Slots.fill(0xEE);
    const ArchiveState kept = state;

    testing::FaultyFileAccess access;
    const testing::ScopedFileAccess installed(access);
    // The access is installed after open(), so the reads made there do not count, and the first
    // read to fail belongs to LoadOfficerSkills.
    access.failOn(testing::FileCall::Read, 1, std::errc::io_error);
    try {
        LoadOfficerSkills(state);
        FAIL() << "accepted a failed read";
    } catch (const ArchiveError& error) {
        EXPECT_EQ(std::string(error.what()), "读取数据文件“" + archive.dataPath() + "”失败：输入/输出错误。");
    }
    EXPECT_EQ(state, kept);
}

TEST(SkillTableLoadTest, ADataFileCutShortAfterTheLocatorsWereReadIsReported)
{
    const SampleArchive archive;
    ArchiveState state = archive.open();
    const ArchiveState kept = state;
    const std::int32_t highest = *std::max_element(archive.layout().recordOffsets.begin(), archive.layout().recordOffsets.end());
    // The file ends one byte before the highest record does. The locators in the state were valid
    // when loaded, so LoadOfficerSkills has to notice by itself that the file no longer holds
    // them.
    testing::ResizeFile(archive.dataPath(), std::uint64_t(highest) + 51);
    EXPECT_THROW(LoadOfficerSkills(state), ArchiveError);
    EXPECT_EQ(state, kept);
}

TEST(SkillTableLoadTest, RecordsNeedALoadedTable)
{
    ArchiveState state;
    // The index entries have their size, but there is no officer count and there are no locators.
    // That is an error, not an empty load that succeeds.
    state.sizeIndexEntries();
    EXPECT_THROW(LoadOfficerSkills(state), ArchiveError);
}

} // namespace
} // namespace quorlane
