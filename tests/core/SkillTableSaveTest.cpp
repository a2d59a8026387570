#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <cstdint>
#include <string>
#include <vector>

#include "archive/ArchiveError.h"
#include "archive/SkillTable.h"
#include "support/FaultCases.h"
#include "support/FaultyFileAccess.h"
#include "support/WindowsAttributes.h"
#include "SampleFixture.h"

namespace quorlane {
namespace {

using testing::Bytes;
using testing::FileCall;
using testing::SampleArchive;
using sample::SampleOptions;

// What the file must hold after a save: every record written at its locator, one by
// one in officer order.
Bytes writtenOneByOne(Bytes file, const ArchiveState& state)
{
    for (std::int32_t k = 0; k < state.OfficerCount; ++k)
        std::memcpy(file.data() + state.Locators[k].Offset, state.SkillRecords[k].Slots.data(), 52);
    return file;
}

void editSomeSlots(ArchiveState& state)
{
    for (std::int32_t k = 0; k < state.OfficerCount; k += 3)
        for (int slot = 0; slot < 49; slot += 7)
            state.SkillRecords[k].Slots[std::size_t(slot)] = std::uint8_t(k + slot);
}

TEST(SkillTableSaveTest, ASaveWithoutEditsLeavesBothFilesAsTheyWere)
{
    for (const Edition edition : {Edition::Japanese, Edition::TraditionalChinese}) {
        const SampleArchive archive(SampleOptions{edition, 41, 11});
        const testing::SampleFiles before = archive.files();
        SaveOfficerSkills(archive.open());
        EXPECT_EQ(archive.files(), before);
    }
}

struct EditCase {
    std::int32_t officers;
    std::uint64_t seed;
    std::int32_t beyondFirst;  // when not 0, officer 5's record moved this far beyond officer 0's
};

constexpr EditCase EditCases[] = {
    {300, 12, 0},
    // A record exactly 4 MiB beyond another, among records out of file order.
    {12'000, 16, 1 << 22},
};

// Everything outside the slots that were edited comes back as it was: bytes 49..51 of
// every record, the gaps between records, the count, the locators, the other sub-files.
TEST(SkillTableSaveTest, EditedSlotsAreTheOnlyBytesThatChange)
{
    for (const EditCase& c : EditCases) {
        SCOPED_TRACE(::testing::Message() << c.officers << " officers");
        const SampleArchive archive(SampleOptions{Edition::Japanese, c.officers, c.seed});
        if (c.beyondFirst != 0)
            archive.pointOfficerAt(5, archive.layout().recordOffsets[0] + c.beyondFirst);
        const testing::SampleFiles before = archive.files();
        ArchiveState state = archive.open();
        editSomeSlots(state);
        SaveOfficerSkills(state);

        const Bytes after = testing::ReadWholeFile(archive.dataPath());
        EXPECT_EQ(after, writtenOneByOne(before.data, state));
        EXPECT_EQ(testing::ReadWholeFile(archive.indexPath()), before.index);
        for (std::int32_t k = 0; k < state.OfficerCount; ++k)
            ASSERT_EQ(0, std::memcmp(after.data() + state.Locators[k].Offset + 49, before.data.data() + state.Locators[k].Offset + 49, 3)) << "officer " << k;
        EXPECT_EQ(archive.open().SkillRecords, state.SkillRecords);
    }
}

struct SharedBytesCase {
    std::int32_t lower;   // officer index
    std::int32_t higher;  // officer index
    std::int32_t shift;   // where the higher officer's record lies, from the lower's
};

// The higher officer index wins wherever two records share bytes, as writing every
// record in officer order leaves it, whichever lies first in the file.
constexpr SharedBytesCase SharedBytesCases[] = {
    {3, 5, 0}, {3, 5, 20}, {3, 5, -20}, {3, 5, 51}, {3, 5, -51}, {0, 40, 1}, {2, 9, 52},
};

TEST(SkillTableSaveTest, SharedBytesEndAsWritingInOfficerOrderLeavesThem)
{
    for (const SharedBytesCase& c : SharedBytesCases) {
        SCOPED_TRACE(::testing::Message() << c.lower << " / " << c.higher << " shifted " << c.shift);
        const SampleArchive archive;
        archive.pointOfficerAt(c.higher, archive.layout().recordOffsets[c.lower] + c.shift);
        ArchiveState state = archive.open();
        const Bytes before = testing::ReadWholeFile(archive.dataPath());
        state.SkillRecords[c.lower].Slots.fill(0x11);
        state.SkillRecords[c.higher].Slots.fill(0x22);
        SaveOfficerSkills(state);
        EXPECT_EQ(testing::ReadWholeFile(archive.dataPath()), writtenOneByOne(before, state));
    }
}

// Records that lie together go out in one write of their whole span, the bytes between
// them written back as they were; a record far from the others goes out on its own, so
// that nothing between it and the others is ever written. Touching or overlapping
// records always share a write.
TEST(SkillTableSaveTest, WritesTheRecordsSpanInOneWriteAndAFarRecordOnItsOwn)
{
    const SampleArchive archive(SampleOptions{Edition::Japanese, 2000, 13});
    archive.pointOfficerAt(7, archive.layout().recordOffsets[8] + 30);
    const std::int32_t remote = archive.layout().boardTableStart + 20000;
    archive.pointOfficerAt(3, remote);
    ArchiveState state = archive.open();
    editSomeSlots(state);
    const Bytes before = testing::ReadWholeFile(archive.dataPath());

    std::int64_t first = INT64_MAX;
    std::int64_t last = 0;
    for (std::size_t k = 0; k < state.Locators.size(); ++k) {
        if (k == 3)
            continue;
        first = std::min<std::int64_t>(first, state.Locators[k].Offset);
        last = std::max<std::int64_t>(last, state.Locators[k].Offset + 52);
    }

    testing::FaultyFileAccess access;
    const testing::ScopedFileAccess installed(access);
    SaveOfficerSkills(state);
    std::vector<std::pair<std::int64_t, std::int64_t>> written;
    for (const testing::Transfer& write : access.writesOf(archive.dataPath()))
        written.emplace_back(write.offset, write.offset + std::int64_t(write.length));
    std::sort(written.begin(), written.end());
    const std::vector<std::pair<std::int64_t, std::int64_t>> expected{{first, last}, {remote, remote + 52}};
    EXPECT_EQ(written, expected);
    EXPECT_EQ(testing::ReadWholeFile(archive.dataPath()), writtenOneByOne(before, state));
}

TEST(SkillTableSaveTest, MakesTheFileWritableThenWritesFlushesAndCloses)
{
    const SampleArchive archive;
    const ArchiveState state = archive.open();
    testing::FaultyFileAccess access;
    const testing::ScopedFileAccess installed(access);
    SaveOfficerSkills(state);
    const std::vector<FileCall>& calls = access.calls();
    ASSERT_GE(calls.size(), 5u);
    EXPECT_EQ(calls.front(), FileCall::ResetAttributes);
    EXPECT_EQ(calls[1], FileCall::Open);
    EXPECT_EQ(access.opens().front().second, FileMode::ReadWrite);
    EXPECT_EQ(calls[calls.size() - 2], FileCall::Flush);
    EXPECT_EQ(calls.back(), FileCall::Close);
    // The data file is read only where it is written, and nothing changed needs no journal.
    const auto [first, last] = std::minmax_element(archive.layout().recordOffsets.begin(), archive.layout().recordOffsets.end());
    for (const testing::Transfer& read : access.reads()) {
        EXPECT_EQ(read.path, archive.dataPath());
        EXPECT_GE(read.offset, std::uint64_t(*first));
        EXPECT_LE(read.offset + read.length, std::uint64_t(*last) + 52);
    }
    EXPECT_FALSE(std::filesystem::exists(archive.dataPath() + ".journal"));
}

#ifdef _WIN32
// The save resets the attributes to the archive attribute alone before it opens the
// file, so a read-only, hidden file is written all the same.
TEST(SkillTableSaveTest, AReadOnlyDataFileIsSavedAndLeftWithTheArchiveAttributeAlone)
{
    const SampleArchive archive;
    ArchiveState state = archive.open();
    editSomeSlots(state);
    const Bytes before = testing::ReadWholeFile(archive.dataPath());
    ASSERT_TRUE(testing::SetAttributes(archive.dataPath(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    SaveOfficerSkills(state);
    EXPECT_EQ(testing::FileAttributes(archive.dataPath()), DWORD(FILE_ATTRIBUTE_ARCHIVE));
    EXPECT_EQ(testing::ReadWholeFile(archive.dataPath()), writtenOneByOne(before, state));
}
#else
// Running as root, a read-only file can be written anyway; what the save must do is
// give the owner write permission back, and touch no other permission bit.
TEST(SkillTableSaveTest, AReadOnlyDataFileIsSavedAndMadeWritableForItsOwner)
{
    const SampleArchive archive;
    ArchiveState state = archive.open();
    editSomeSlots(state);
    const Bytes before = testing::ReadWholeFile(archive.dataPath());
    using std::filesystem::perms;
    testing::SetPermissions(archive.dataPath(), perms::owner_read | perms::group_read | perms::others_read);
    SaveOfficerSkills(state);
    EXPECT_EQ(testing::Permissions(archive.dataPath()), perms::owner_read | perms::owner_write | perms::group_read | perms::others_read);
    EXPECT_EQ(testing::ReadWholeFile(archive.dataPath()), writtenOneByOne(before, state));
}
#endif

TEST(SkillTableSaveTest, RefusesRecordsThatNoLongerLieInsideTheFile)
{
    const SampleArchive archive;
    ArchiveState state = archive.open();
    const std::int32_t highest = *std::max_element(archive.layout().recordOffsets.begin(), archive.layout().recordOffsets.end());
    const std::uint64_t shortened = std::uint64_t(highest) + 51;
    testing::ResizeFile(archive.dataPath(), shortened);
    const Bytes before = testing::ReadWholeFile(archive.dataPath());

    testing::FaultyFileAccess access;
    const testing::ScopedFileAccess installed(access);
    try {
        SaveOfficerSkills(state);
        FAIL() << "wrote past the end";
    } catch (const ArchiveError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find(archive.dataPath()), std::string::npos) << message;
        EXPECT_NE(message.find("没有写入任何数据"), std::string::npos) << message;
    }
    EXPECT_EQ(access.count(FileCall::Write), 0);
    EXPECT_EQ(testing::ReadWholeFile(archive.dataPath()), before);
}

TEST(SkillTableSaveTest, NothingLoadedIsNothingToSave)
{
    ArchiveState state;
    state.sizeIndexEntries();
    EXPECT_THROW(SaveOfficerSkills(state), ArchiveError);
}

struct SaveFault {
    FileCall call;
    int nth;
    std::errc error;
    const char* reason;
};

// Every call of a save, the first and the last write among them, each failing alone.
constexpr SaveFault SaveFaults[] = {
    {FileCall::ResetAttributes, 1, std::errc::permission_denied, "没有访问权限"},
    {FileCall::Open, 1, std::errc::permission_denied, "没有访问权限"},
    {FileCall::Open, 1, std::errc::read_only_file_system, "文件系统为只读"},
    {FileCall::Size, 1, std::errc::io_error, "输入/输出错误"},
    {FileCall::Write, 1, std::errc::no_space_on_device, "磁盘空间不足"},
    {FileCall::Write, 1, std::errc::io_error, "输入/输出错误"},
    {FileCall::Write, 2, std::errc::no_space_on_device, "磁盘空间不足"},
    {FileCall::Write, -1, std::errc::io_error, "输入/输出错误"},
    {FileCall::Flush, 1, std::errc::io_error, "输入/输出错误"},
    {FileCall::Flush, 1, std::errc::no_space_on_device, "磁盘空间不足"},
    {FileCall::Close, 1, std::errc::io_error, "输入/输出错误"},
    {FileCall::Close, 1, std::errc::no_such_device, "设备不存在"},
    {FileCall::Close, 1, std::errc::no_child_process, "系统错误代码 "},
};

TEST(SkillTableSaveTest, AnyFailingCallIsReportedAndTheFileKeepsItsSize)
{
    const SampleArchive archive(SampleOptions{Edition::Japanese, 200, 14});
    const ArchiveState loaded = archive.open();
    const std::string journal = archive.dataPath() + ".journal";
    int writes = 0;
    {
        ArchiveState edited = loaded;
        editSomeSlots(edited);
        testing::FaultyFileAccess counting;
        const testing::ScopedFileAccess installed(counting);
        SaveOfficerSkills(edited);
        writes = counting.count(FileCall::Write);
    }
    ASSERT_GE(writes, 3);  // the journal, the records, the journal's completion

    for (const SaveFault& fault : SaveFaults) {
        const int nth = fault.nth < 0 ? writes : fault.nth;
        SCOPED_TRACE(::testing::Message() << testing::FileCallName(fault.call) << " #" << nth << " " << fault.reason);
        ArchiveState state = loaded;
        editSomeSlots(state);
        state.SkillRecords[1].Slots[0] ^= std::uint8_t(nth + int(fault.call));  // something changes every time
        const ArchiveState kept = state;
        std::filesystem::remove(journal);
        testing::FaultyFileAccess access;
        const testing::ScopedFileAccess installed(access);
        access.failOn(fault.call, nth, fault.error);
        try {
            SaveOfficerSkills(state);
            ADD_FAILURE() << "reported success";
        } catch (const ArchiveError& error) {
            const std::string message = error.what();
            EXPECT_TRUE(testing::NamesDataOrJournal(message, archive.dataPath())) << message;
            EXPECT_NE(message.find(fault.reason), std::string::npos) << message;
        }
        EXPECT_EQ(state, kept);
        EXPECT_EQ(testing::FileLength(archive.dataPath()), archive.layout().dataSize);
        if (fault.call == FileCall::Write) {
            // Nothing is written or flushed after the failing write.
            const std::vector<FileCall>& calls = access.calls();
            int seen = 0;
            std::size_t at = 0;
            while (at < calls.size() && (calls[at] != FileCall::Write || ++seen < nth))
                ++at;
            for (std::size_t later = at + 1; later < calls.size(); ++later)
                EXPECT_TRUE(calls[later] != FileCall::Write && calls[later] != FileCall::Flush);
        }
        if (fault.call == FileCall::ResetAttributes || fault.call == FileCall::Open || fault.call == FileCall::Size) {
            EXPECT_EQ(access.count(FileCall::Write), 0);
        }
    }
}

TEST(SkillTableSaveTest, AShortWriteIsAFailure)
{
    const SampleArchive archive(SampleOptions{Edition::Japanese, 200, 15});
    ArchiveState state = archive.open();
    editSomeSlots(state);
    for (const int nth : {1, 2}) {
        testing::FaultyFileAccess access;
        const testing::ScopedFileAccess installed(access);
        access.shortWriteOn(nth);
        try {
            SaveOfficerSkills(state);
            ADD_FAILURE() << "a short write #" << nth << " reported success";
        } catch (const ArchiveError& error) {
            EXPECT_NE(std::string(error.what()).find("磁盘只接受了"), std::string::npos) << error.what();
        }
        EXPECT_EQ(access.count(FileCall::Write), nth);
        EXPECT_EQ(testing::FileLength(archive.dataPath()), archive.layout().dataSize);
    }
}

} // namespace
} // namespace quorlane
