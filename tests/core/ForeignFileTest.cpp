// Files that another user owns and lets this one write: a save writes them and changes
// no permission, since only their owner could. Run by run-as-nobody.sh as "nobody" on
// files that root owns; skipped anywhere else.
#ifndef _WIN32  // user ids and permissions are POSIX's
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "archive/ArchiveError.h"
#include "archive/CheckedFile.h"
#include "archive/BoardTable.h"
#include "archive/FileAccess.h"
#include "archive/SkillTable.h"
#include "support/TestFiles.h"

namespace quorlane {
namespace {

class ForeignFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* prepared = std::getenv("QUORLANE_FOREIGN_FILES");
        if (prepared == nullptr || ::geteuid() == 0)
            GTEST_SKIP() << "needs files of another owner, prepared by tests/core/run-as-nobody.sh, which runs "
                            "these tests as an unprivileged user";
        folder = prepared;
    }

    static struct stat statOf(const std::string& path)
    {
        struct stat info {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
        return info;
    }

    std::string folder;
};

// Writable through its group's permission, or through everyone's.
TEST_F(ForeignFileTest, ResetChangesNothingOnAFileWritableThroughGroupOrOthers)
{
    for (const std::string name : {"group-writable.bin", "archive/LINKDATA.BIN"}) {
        SCOPED_TRACE(name);
        const std::string path = folder + "/" + name;
        const struct stat before = statOf(path);
        ASSERT_NE(before.st_uid, ::geteuid());
        EXPECT_NO_THROW(SystemFileAccess().resetAttributes(path));
        EXPECT_EQ(statOf(path).st_mode, before.st_mode);
        EXPECT_NO_THROW(SystemFileAccess().open(path, FileMode::ReadWrite)->close());
    }
}

TEST_F(ForeignFileTest, AFileThisUserMayNotWriteIsRefusedWithTheReason)
{
    const std::string path = folder + "/not-writable.bin";
    const mode_t before = statOf(path).st_mode;
    try {
        ResetDataFileAttributes(path);
        ADD_FAILURE() << "the reset succeeded";
    } catch (const ArchiveError& error) {
        EXPECT_NE(std::string(error.what()).find("没有访问权限"), std::string::npos) << error.what();
    }
    EXPECT_EQ(statOf(path).st_mode, before);
}

// Both saves of an archive root owns and others may write: the edits reach the file, its
// permissions and its length stay.
TEST_F(ForeignFileTest, BothSavesWriteAnArchiveOfAnotherOwner)
{
    const std::string data = folder + "/archive/LINKDATA.BIN";
    const struct stat before = statOf(data);
    ArchiveState state;
    state.sizeIndexEntries();
    OpenArchive(state, data, folder + "/archive/LINKDATA.IDX");
    state.SkillRecords[3].Slots[5] = static_cast<std::uint8_t>((state.SkillRecords[3].Slots[5] + 1) % 66);
    ASSERT_NO_THROW(SaveOfficerSkills(state));
    LocateBoardTable(state);
    LoadBoards(state);
    state.BoardRecords[2].Nodes[4].NodeBytes[0] = static_cast<std::uint8_t>(state.BoardRecords[2].Nodes[4].NodeBytes[0] ^ 1);
    ASSERT_NO_THROW(SaveFile_UI(state));

    ArchiveState reread;
    reread.sizeIndexEntries();
    OpenArchive(reread, data, state.IndexPath);
    LocateBoardTable(reread);
    LoadBoards(reread);
    EXPECT_EQ(reread.SkillRecords, state.SkillRecords);
    EXPECT_EQ(reread.BoardRecords, state.BoardRecords);
    const struct stat after = statOf(data);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_size, before.st_size);
}

} // namespace
} // namespace quorlane

#endif
