/*
 * Loads and saves the table of officer boards in generated sample archives, and compares the state
 * in memory with the bytes on disk. The order matters: the archive is opened, LocateBoardTable
 * finds where the table starts, LoadBoards fills BoardRecords from there, and SaveFile_UI writes
 * them back to the same place. The failure tests shorten a file or install a FaultyFileAccess,
 * which records the calls made while it is in scope and can make a chosen one fail. A refused load
 * or save has to throw ArchiveError, and where the state is compared it must be unchanged, unsaved
 * edits included.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "archive/ArchiveError.h"
#include "archive/BoardTable.h"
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

// LoadBoards reads from the BoardTableStart that LocateBoardTable sets, so these two calls can't
// be swapped.
ArchiveState openWithBoards(const SampleArchive& archive)
{
    ArchiveState state = archive.open();
    LocateBoardTable(state);
    LoadBoards(state);
    return state;
}

TEST(BoardTableTest, LoadsEveryNodeFromItsPlace)
{
    for (const Edition edition : {Edition::Japanese, Edition::TraditionalChinese}) {
        const SampleArchive archive(SampleOptions{edition, 60, 21});
        const ArchiveState state = openWithBoards(archive);
        const Bytes data = testing::ReadWholeFile(archive.dataPath());
        EXPECT_EQ(state.BoardTableStart, archive.layout().boardTableStart);
        ASSERT_EQ(state.BoardRecords.size(), 60u);
        // A board is 49 nodes of 8 bytes, 392 in all, with no gaps between boards: node 3 of
        // officer 2 starts 2 * 392 + 3 * 8 = 808 bytes into the table.
        for (std::size_t i = 0; i < 60; ++i)
            for (std::size_t k = 0; k < 49; ++k)
                ASSERT_EQ(0, std::memcmp(state.BoardRecords[i].Nodes[k].NodeBytes.data(),
                                         data.data() + state.BoardTableStart + 392 * i + 8 * k, 8))
                    << "officer " << i << " node " << k;
    }
}

// The board array leaves unwritten only the boards a load emplaces for its read: sized,
// grown or filled the usual ways, it holds zeroed or copied boards as any std::vector.
TEST(BoardTableTest, BoardArraysAreZeroedWhereAVectorIs)
{
    OfficerBoard marked;
    // Marks the last node, so a copy that stops short of the board's end shows.
    marked.Nodes[48].NodeBytes[NodeYByte] = 0xA5;
    // Goes through each way of growing in turn: 2 boards, 5 after resize, 7 after the insert at
    // index 1, 8 after emplace_back. The marked copies end up at 1 and 2, and the rest must be
    // zero.
    BoardArray boards(2);
    boards.resize(5);
    boards.insert(boards.begin() + 1, 2, marked);
    boards.emplace_back();
    ASSERT_EQ(boards.size(), 8u);
    for (std::size_t i = 0; i < boards.size(); ++i)
        EXPECT_EQ(boards[i], i == 1 || i == 2 ? marked : OfficerBoard{}) << "board " << i;
}

TEST(BoardTableTest, ASaveWithoutEditsLeavesBothFilesAsTheyWere)
{
    const SampleArchive archive;
    // Taken before the archive is opened, so a write made by the load would show as well as one
    // made by the save.
    const testing::SampleFiles before = archive.files();
    SaveFile_UI(openWithBoards(archive));
    EXPECT_EQ(archive.files(), before);
}

// Byte 6 of node 48 of officer 1 lies 782 bytes into the table; changing it changes that
// byte of the file and no other.
TEST(BoardTableTest, AnEditedNodeByteLandsAtItsOffsetAlone)
{
    const SampleArchive archive;
    ArchiveState state = openWithBoards(archive);
    Bytes expected = testing::ReadWholeFile(archive.dataPath());
    // 392 bytes for officer 0's board, 48 * 8 = 384 for the nodes before this one and 6 for the
    // byte make 782. It is a reference, so the line that sets the expected byte reads the edited
    // value.
    std::uint8_t& x = state.BoardRecords[1].Nodes[48].NodeBytes[NodeXByte];
    // XOR with a nonzero constant changes the byte whatever the sample put there.
    x = std::uint8_t(x ^ 0x5A);
    expected[std::size_t(state.BoardTableStart) + 782] = x;
    SaveFile_UI(state);
    EXPECT_EQ(testing::ReadWholeFile(archive.dataPath()), expected);
}

TEST(BoardTableTest, MovesTheWholeTableInOneReadAndOneWrite)
{
    const SampleArchive archive(SampleOptions{Edition::Japanese, 300, 22});
    ArchiveState state = archive.open();
    LocateBoardTable(state);
    testing::FaultyFileAccess access;
    // Installed only after the open and the locating, so that the reads recorded are those of
    // LoadBoards alone.
    const testing::ScopedFileAccess installed(access);
    LoadBoards(state);
    ASSERT_EQ(access.reads().size(), 1u);
    EXPECT_EQ(access.reads()[0].offset, std::uint64_t(state.BoardTableStart));
    EXPECT_EQ(access.reads()[0].length, 300u * 392);

    // The save reads the table as it is (for its journal) and writes it in one write.
    state.BoardRecords[4].Nodes[4].NodeBytes[4] ^= 1;
    SaveFile_UI(state);
    const std::vector<testing::Transfer> reads = access.readsOf(archive.dataPath());
    // The first read is the load's, still on record; the second is the save's.
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_EQ(reads[1].offset, std::uint64_t(state.BoardTableStart));
    EXPECT_EQ(reads[1].length, 300u * 392);
    const std::vector<testing::Transfer> writes = access.writesOf(archive.dataPath());
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].offset, std::uint64_t(state.BoardTableStart));
    EXPECT_EQ(writes[0].length, 300u * 392);
    const std::vector<FileCall>& calls = access.calls();
    // Counted over the load and the save together: only the save may touch the file's attributes,
    // and only once.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), FileCall::ResetAttributes), 1);
}

TEST(BoardTableTest, AReadOnlyDataFileIsSavedAndMadeWritable)
{
    const SampleArchive archive;
    ArchiveState state = openWithBoards(archive);
    state.BoardRecords[0].Nodes[0].NodeBytes[0] = 7;
#ifdef _WIN32
    ASSERT_TRUE(testing::SetAttributes(archive.dataPath(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM));
    SaveFile_UI(state);
    // The system attribute has to go along with the read-only one.
    EXPECT_EQ(testing::FileAttributes(archive.dataPath()), DWORD(FILE_ATTRIBUTE_ARCHIVE));
#else
    using std::filesystem::perms;
    testing::SetPermissions(archive.dataPath(), perms::owner_read | perms::group_read);
    SaveFile_UI(state);
    // Only the owner's write permission is added; the group's read permission stays.
    EXPECT_EQ(testing::Permissions(archive.dataPath()), perms::owner_read | perms::owner_write | perms::group_read);
#endif
    // Byte 0 of the first node is the first byte of the table, so this shows that the edit was
    // written and not just the permissions changed.
    EXPECT_EQ(testing::ReadWholeFile(archive.dataPath())[std::size_t(state.BoardTableStart)], 7);
}

TEST(BoardTableTest, ReloadingDropsUnsavedEdits)
{
    const SampleArchive archive;
    ArchiveState state = openWithBoards(archive);
    const OfficerBoard original = state.BoardRecords[2];
    state.BoardRecords[2].Nodes[3].NodeBytes.fill(0);
    // The file still holds the old boards, as nothing was saved. The load has to replace the
    // records: appending to them would leave the edited board at index 2.
    LocateBoardTable(state);
    LoadBoards(state);
    EXPECT_EQ(state.BoardRecords[2], original);
}

TEST(BoardTableTest, RefusesATableThatEndsPastTheFile)
{
    const SampleArchive archive;
    ArchiveState state = archive.open();
    LocateBoardTable(state);
    // One byte short of 41 boards of 392 bytes. The table's start is still inside the file, so
    // only a check of its end can catch this.
    testing::ResizeFile(archive.dataPath(), std::uint64_t(state.BoardTableStart) + 41 * 392 - 1);
    const Bytes before = testing::ReadWholeFile(archive.dataPath());
    const ArchiveState kept = state;
    try {
        LoadBoards(state);
        FAIL() << "accepted";
    } catch (const ArchiveError& error) {
        const std::string message = error.what();
        // The message has to name the table as well as the file's path.
        EXPECT_NE(message.find("技能盘表"), std::string::npos) << message;
        EXPECT_NE(message.find(archive.dataPath()), std::string::npos) << message;
    }
    EXPECT_EQ(state, kept);
    EXPECT_EQ(testing::ReadWholeFile(archive.dataPath()), before);
}

TEST(BoardTableTest, RefusesAnIndexTooShortForSubFile17)
{
    const SampleArchive archive;
    ArchiveState state = archive.open();
    // 17 entries of 12 bytes take 204 bytes, and 203 are left. The archive was opened before the
    // cut, so LocateBoardTable has to go back to the file and not rely on the entries already in
    // memory.
    testing::ResizeFile(archive.indexPath(), 17 * 12 - 1);
    const ArchiveState kept = state;
    EXPECT_THROW(LocateBoardTable(state), ArchiveError);
    EXPECT_EQ(state, kept);
}

TEST(BoardTableTest, BoardsNeedALoadedSkillTable)
{
    ArchiveState state;
    // Nothing but the index entries is set up here. Load and save must both refuse such a state,
    // not treat it as a table of no boards.
    state.sizeIndexEntries();
    EXPECT_THROW(LoadBoards(state), ArchiveError);
    EXPECT_THROW(SaveFile_UI(state), ArchiveError);
}

TEST(BoardTableTest, RefusesToWritePastTheEndOfAShortenedFile)
{
    const SampleArchive archive;
    const ArchiveState state = openWithBoards(archive);
    // Cut after the load, so the boards in memory no longer fit the file and the save has to check
    // its present length.
    testing::ResizeFile(archive.dataPath(), std::uint64_t(state.BoardTableStart) + 41 * 392 - 1);
    const Bytes before = testing::ReadWholeFile(archive.dataPath());
    testing::FaultyFileAccess access;
    const testing::ScopedFileAccess installed(access);
    EXPECT_THROW(SaveFile_UI(state), ArchiveError);
    // The length must be checked before the first write, not discovered halfway through one.
    EXPECT_EQ(access.count(FileCall::Write), 0);
    EXPECT_EQ(testing::ReadWholeFile(archive.dataPath()), before);
}

// A disk call that fails during a save, unlike the BoardFault used in BoardMendsTest.cpp, which is
// a fault in a board's links or position.
struct BoardFault {
    FileCall call;
    std::errc error;
    const char* reason;
};

constexpr BoardFault BoardFaults[] = {
    {FileCall::ResetAttributes, std::errc::permission_denied, "没有访问权限"},
    {FileCall::Open, std::errc::no_such_file_or_directory, "文件不存在"},
    {FileCall::Size, std::errc::io_error, "输入/输出错误"},
    {FileCall::Write, std::errc::no_space_on_device, "磁盘空间不足"},
    {FileCall::Flush, std::errc::io_error, "输入/输出错误"},
    {FileCall::Close, std::errc::no_space_on_device, "磁盘空间不足"},
};

TEST(BoardTableTest, AnyFailingCallOfASaveIsReportedAndTheFileKeepsItsSize)
{
    const SampleArchive archive;
    const ArchiveState loaded = openWithBoards(archive);
    // The files are not restored between rounds, so each save starts from whatever the failed one
    // before it left on disk.
    for (const BoardFault& fault : BoardFaults) {
        SCOPED_TRACE(testing::FileCallName(fault.call));
        ArchiveState state = loaded;
        state.BoardRecords[5].Nodes[5].NodeBytes.fill(1);
        const ArchiveState kept = state;
        testing::FaultyFileAccess access;
        const testing::ScopedFileAccess installed(access);
        // Fails the first call of this kind.
        access.failOn(fault.call, 1, fault.error);
        try {
            SaveFile_UI(state);
            ADD_FAILURE() << "reported success";
        } catch (const ArchiveError& error) {
            const std::string message = error.what();
            // A save works with both the data file and its journal, so the error may name either.
            EXPECT_TRUE(testing::NamesDataOrJournal(message, archive.dataPath())) << message;
            EXPECT_NE(message.find(fault.reason), std::string::npos) << message;
        }
        EXPECT_EQ(state, kept);
        // Only the length is compared: a call that fails after the write can leave new bytes in
        // the file.
        EXPECT_EQ(testing::FileLength(archive.dataPath()), archive.layout().dataSize);
    }

    testing::FaultyFileAccess access;
    const testing::ScopedFileAccess installed(access);
    // A short write is a separate case, since the call itself reports no error code. The boards
    // are unedited here, so the test also relies on a save writing when nothing has changed.
    access.shortWriteOn(1);
    EXPECT_THROW(SaveFile_UI(loaded), ArchiveError);
    EXPECT_EQ(testing::FileLength(archive.dataPath()), archive.layout().dataSize);
}

TEST(BoardTableTest, AFailedReadOfTheTableKeepsTheState)
{
    const SampleArchive archive;
    ArchiveState state = openWithBoards(archive);
    // Makes the boards in memory differ from the file, so a load that replaced them before its
    // read succeeded would be noticed.
    state.BoardRecords[0].Nodes[0].NodeBytes.fill(9);
    const ArchiveState kept = state;
    testing::FaultyFileAccess access;
    const testing::ScopedFileAccess installed(access);
    access.failOn(FileCall::Read, 1, std::errc::io_error);
    EXPECT_THROW(LoadBoards(state), ArchiveError);
    EXPECT_EQ(state, kept);
}

} // namespace
} // namespace quorlane
