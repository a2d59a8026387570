// A save onto a disk that is really full, through the system's own file access.
//
// A save writes only over bytes the file already has, so on most file systems it cannot
// run out of space: the blocks are there. It can when the file is sparse, as a copy tool
// or a download may leave it: writing into a hole needs new blocks. So the archive goes
// onto a small tmpfs of its own, the pages under its records and its board table are
// punched out, the file system is filled to the last byte, and each save must then fail
// with "no space" while keeping the file's size and every byte outside what it saves.
// Once there is room again, the same saves succeed.
//
// Mounting needs root and a kernel that lets this process have its own mount namespace
// (the mount is then never seen outside it); elsewhere the test is skipped and says why.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#ifdef __linux__
#include <fcntl.h>
#include <linux/falloc.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "archive/ArchiveError.h"
#include "archive/ArchiveTablesSave.h"
#include "archive/BoardTable.h"
#include "archive/JournalFormat.h"
#include "archive/SaveJournal.h"
#include "archive/SkillTable.h"
#include "support/FaultCases.h"
#include "support/FaultyFileAccess.h"
#include "support/MemoryFileAccess.h"
#include "support/TestFiles.h"
#include "tools/SampleArchive.h"

namespace quorlane {
namespace {

using testing::Bytes;

#ifdef __linux__

std::string lastError()
{
    return std::strerror(errno);
}

class FullDiskTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "mounting a small file system needs root; not tested against a full disk";
        if (::unshare(CLONE_NEWNS) != 0)
            GTEST_SKIP() << "no mount namespace of our own (" << lastError() << "); not tested against a full disk";
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            GTEST_SKIP() << "cannot keep mounts private (" << lastError() << "); not tested against a full disk";
        if (::mount("tmpfs", dir_.path().c_str(), "tmpfs", 0, "size=1m,mode=0700") != 0)
            GTEST_SKIP() << "cannot mount a 1 MiB tmpfs (" << lastError() << "); not tested against a full disk";
        mounted_ = true;
    }

    void TearDown() override
    {
        if (mounted_)
            ::umount2(dir_.path().c_str(), MNT_DETACH);
    }

    // Frees the whole pages of [offset, offset + length) in the file; the file keeps its
    // size and reads zeros there.
    static void punchHole(const std::string& path, std::int64_t offset, std::int64_t length)
    {
        const int fd = ::open(path.c_str(), O_RDWR);
        ASSERT_GE(fd, 0) << lastError();
        const int punched = ::fallocate(fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, offset, length);
        const std::string error = lastError();
        ::close(fd);
        ASSERT_EQ(punched, 0) << error;
    }

    // Writes a filler file until the file system takes no single byte more.
    void fillTheDisk()
    {
        const int fd = ::open(dir_.file("filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0) << lastError();
        const std::string chunk(4096, 'x');
        for (std::size_t piece : {chunk.size(), std::size_t{1}}) {
            while (::write(fd, chunk.data(), piece) > 0) {
            }
            ASSERT_EQ(errno, ENOSPC);
        }
        ::close(fd);
    }

    testing::TempDir dir_;
    bool mounted_ = false;
};

// Where each byte may end up after a failed save: as it was, or as the full save leaves it.
void expectOnlyOldOrSavedBytes(const Bytes& now, const Bytes& before, const Bytes& saved)
{
    ASSERT_EQ(now.size(), before.size()) << "the file changed its size";
    for (std::size_t i = 0; i < now.size(); ++i)
        if (now[i] != before[i] && now[i] != saved[i])
            FAIL() << "byte " << i << " holds neither the old nor the saved value";
}

TEST_F(FullDiskTest, SavesIntoASparseArchiveOnAFullDiskFailWithNoSpaceAndLoseNothing)
{
    const sample::SampleLayout layout = sample::WriteSampleArchive(dir_.path(), {Edition::Japanese, 300, 41});
    // The holes are there when the archive is opened: a save writes only over the tables
    // it loaded.
    const auto [first, last] = std::minmax_element(layout.recordOffsets.begin(), layout.recordOffsets.end());
    punchHole(layout.dataPath, *first, std::int64_t{*last} + OfficerSkillsSize - *first);
    punchHole(layout.dataPath, layout.boardTableStart, std::int64_t{layout.officerCount} * OfficerBoardSize);
    struct stat info {};
    ASSERT_EQ(::stat(layout.dataPath.c_str(), &info), 0);
    ASSERT_LT(std::uint64_t(info.st_blocks) * 512, layout.dataSize) << "no holes were made";
    const Bytes before = testing::ReadWholeFile(layout.dataPath);

    ArchiveState state;
    state.sizeIndexEntries();
    OpenArchive(state, layout.dataPath, layout.indexPath);
    LocateBoardTable(state);
    LoadBoards(state);
    for (std::size_t k = 0; k < state.SkillRecords.size(); ++k)
        state.SkillRecords[k].Slots[k % 49] ^= 0x11;
    for (std::size_t i = 0; i < state.BoardRecords.size(); ++i)
        state.BoardRecords[i].Nodes[i % 49].NodeBytes[i % 8] ^= 0x22;
    const ArchiveState edited = state;

    // What the two saves leave when there is room.
    Bytes saved = before;
    for (std::size_t k = 0; k < state.SkillRecords.size(); ++k)
        std::copy(state.SkillRecords[k].Slots.begin(), state.SkillRecords[k].Slots.end(),
                  saved.begin() + state.Locators[k].Offset);
    for (std::size_t i = 0; i < state.BoardRecords.size(); ++i)
        for (std::size_t n = 0; n < state.BoardRecords[i].Nodes.size(); ++n)
            std::copy(state.BoardRecords[i].Nodes[n].NodeBytes.begin(), state.BoardRecords[i].Nodes[n].NodeBytes.end(),
                      saved.begin() + state.BoardTableStart + 392 * i + 8 * n);

    fillTheDisk();
    const auto saveSkills = [&] { SaveOfficerSkills(state); };
    const auto saveBoards = [&] { SaveFile_UI(state); };
    const auto saveBoth = [&] { SaveArchiveTables(state); };
    for (const auto& save : {std::function<void()>(saveSkills), std::function<void()>(saveBoards), std::function<void()>(saveBoth)}) {
        try {
            save();
            ADD_FAILURE() << "a save onto a full disk reported success";
        } catch (const ArchiveError& error) {
            const std::string message = error.what();
            EXPECT_TRUE(testing::NamesDataOrJournal(message, layout.dataPath)) << message;
            EXPECT_NE(message.find("磁盘空间不足"), std::string::npos) << message;
            // The journal goes first: without room for it the data file is not touched.
            if (message.find(".journal") != std::string::npos) {
                EXPECT_NE(message.find("存档没有被改动"), std::string::npos) << message;
                EXPECT_TRUE(testing::ReadWholeFile(layout.dataPath) == before) << "said untouched, but changed";
            } else
                EXPECT_NE(message.find("文件可能只保存了一部分"), std::string::npos) << message;
        }
        EXPECT_TRUE(state == edited);
        expectOnlyOldOrSavedBytes(testing::ReadWholeFile(layout.dataPath), before, saved);
    }

    std::filesystem::remove(dir_.file("filler"));
    SaveOfficerSkills(state);
    SaveFile_UI(state);
    EXPECT_TRUE(testing::ReadWholeFile(layout.dataPath) == saved);
}

// With room for its journal (a journal file there already, whose blocks the save writes
// over), the save fails on the archive's holes; the next open takes it back, once the
// disk has room for the old bytes again, to exactly the bytes before it.
TEST_F(FullDiskTest, ASaveThatFailsOnTheArchiveIsTakenBackOnceThereIsRoom)
{
    const sample::SampleLayout layout = sample::WriteSampleArchive(dir_.path(), {Edition::Japanese, 300, 42});
    const auto [first, last] = std::minmax_element(layout.recordOffsets.begin(), layout.recordOffsets.end());
    punchHole(layout.dataPath, *first, std::int64_t{*last} + OfficerSkillsSize - *first);
    ArchiveState state;
    state.sizeIndexEntries();
    OpenArchive(state, layout.dataPath, layout.indexPath);
    for (std::size_t k = 0; k < state.SkillRecords.size(); ++k)
        state.SkillRecords[k].Slots[k % 49] ^= 0x11;
    const Bytes before = testing::ReadWholeFile(layout.dataPath);
    Bytes saved = before;
    for (std::size_t k = 0; k < state.SkillRecords.size(); ++k)
        std::copy(state.SkillRecords[k].Slots.begin(), state.SkillRecords[k].Slots.end(),
                  saved.begin() + state.Locators[k].Offset);
    // The journal this save writes, learnt from the same save in memory, less its
    // completion record: a file of that many bytes is there already.
    std::size_t journalSize = 0;
    {
        testing::MemoryFileAccess memory;
        memory.put(layout.dataPath, before);
        memory.put(layout.indexPath, testing::ReadWholeFile(layout.indexPath));
        const testing::ScopedFileAccess installed(memory);
        SaveOfficerSkills(state);
        journalSize = memory.bytes(layout.dataPath + ".journal").size() - DoneRecordSize;
    }
    const std::string journal = layout.dataPath + ".journal";
    testing::WriteWholeFile(journal, Bytes(journalSize, 0));

    fillTheDisk();
    try {
        SaveOfficerSkills(state);
        ADD_FAILURE() << "a save onto a full disk reported success";
    } catch (const ArchiveError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("“" + layout.dataPath + "”"), std::string::npos) << message;
        EXPECT_NE(message.find("磁盘空间不足"), std::string::npos) << message;
        EXPECT_NE(message.find("重新打开存档时可以恢复"), std::string::npos) << message;
    }
    expectOnlyOldOrSavedBytes(testing::ReadWholeFile(layout.dataPath), before, saved);
    ASSERT_EQ(InspectJournal(layout.dataPath).state, JournalState::Unfinished);
    // The old bytes need room too: without it the recovery fails and keeps the journal.
    try {
        RecoverUnfinishedSave(layout.dataPath);
    } catch (const ArchiveError& error) {
        EXPECT_NE(std::string(error.what()).find("磁盘空间不足"), std::string::npos) << error.what();
        EXPECT_EQ(InspectJournal(layout.dataPath).state, JournalState::Unfinished);
    }

    std::filesystem::remove(dir_.file("filler"));
    RecoverUnfinishedSave(layout.dataPath);
    EXPECT_TRUE(testing::ReadWholeFile(layout.dataPath) == before);
    EXPECT_NE(InspectJournal(layout.dataPath).state, JournalState::Unfinished);
    SaveOfficerSkills(state);
    EXPECT_TRUE(testing::ReadWholeFile(layout.dataPath) == saved);
}

#else

TEST(FullDiskTest, SavesIntoASparseArchiveOnAFullDiskFailWithNoSpaceAndLoseNothing)
{
    GTEST_SKIP() << "a small file system of its own is made on Linux only; not tested against a full disk";
}

#endif

} // namespace
} // namespace quorlane
