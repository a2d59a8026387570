#include <gtest/gtest.h>

#include "archive/ArchiveError.h"
#include "archive/FileAccess.h"
#include "core/SampleFixture.h"
#include "support/FaultyFileAccess.h"
#include "toolkit/ArchiveFolder.h"
#include "toolkit/OfficerInterval.h"
#include "toolkit/SessionChanges.h"

namespace quorlane::testing {
namespace {

std::string messageOf(const std::function<void()>& work)
{
    try {
        work();
    } catch (const ArchiveError& error) {
        return error.what();
    }
    return "(no error)";
}

TEST(ArchiveFolderTest, TheEditionInTheFolderIsTakenWhenNoneIsAsked)
{
    TempDir dir;
    EXPECT_EQ(messageOf([&] { LocateArchive(dir.path(), std::nullopt); }),
              "目录 " + dir.path() + " 中找不到存档（LINKDATA.BIN 或 LINKDATA_T.BIN）。");

    sample::WriteSampleArchive(dir.path(), {Edition::TraditionalChinese, 5, 1});
    const ArchiveLocation chinese = LocateArchive(dir.path(), std::nullopt);
    EXPECT_EQ(chinese.edition, Edition::TraditionalChinese);
    EXPECT_EQ(chinese.dataPath, dir.file("LINKDATA_T.BIN"));
    EXPECT_EQ(chinese.indexPath, dir.file("LINKDATA_T.IDX"));
    EXPECT_EQ(messageOf([&] { LocateArchive(dir.path(), Edition::Japanese); }), "找不到 " + dir.file("LINKDATA.BIN") + " ！");

    sample::WriteSampleArchive(dir.path(), {Edition::Japanese, 5, 1});
    EXPECT_EQ(messageOf([&] { LocateArchive(dir.path(), std::nullopt); }),
              "目录 " + dir.path() + " 中同时有日文版（LINKDATA.BIN）和繁体中文版（LINKDATA_T.BIN）的存档，"
              "请用 --edition jp 或 --edition tc 选择其一。");
    EXPECT_EQ(LocateArchive(dir.path(), Edition::Japanese).edition, Edition::Japanese);

    std::filesystem::remove(std::filesystem::u8path(dir.file("LINKDATA.IDX")));
    EXPECT_EQ(messageOf([&] { LocateArchive(dir.path(), Edition::Japanese); }), "找不到 " + dir.file("LINKDATA.IDX") + " ！");
}

TEST(ArchiveFolderTest, AFolderWithAChineseNameIsFound)
{
    TempDir dir;
    const std::string folder = dir.file("模组 存档");
    sample::WriteSampleArchive(folder, {Edition::Japanese, 7, 2});
    const ArchiveState state = LoadArchive(LocateArchive(folder, std::nullopt), true);
    EXPECT_EQ(state.OfficerCount, 7);
    EXPECT_EQ(state.BoardRecords.size(), 7u);
}

// When the board table cannot be written after the skill table was, the skill table is
// put back: the archive holds none of the changes.
TEST(ArchiveFolderTest, AFailedBoardSaveTakesTheSkillTableBack)
{
    SampleArchive archive(sample::SampleOptions{Edition::Japanese, 30, 4});
    const SampleFiles before = archive.files();
    const ArchiveLocation location = LocateArchive(archive.folder(), std::nullopt);

    const auto changesOf = [](const ArchiveState& state) {
        ChangeList set;
        set.changes = {{3, ChangeTarget::Slot, 3, 0, state.SkillRecords[3].Slots[3], std::uint8_t(state.SkillRecords[3].Slots[3] ^ 0x40), 0},
                       {3, ChangeTarget::Node, 3, 3, state.BoardRecords[3].Nodes[3].NodeBytes[3],
                        std::uint8_t(state.BoardRecords[3].Nodes[3].NodeBytes[3] ^ 0x40), 0}};
        return set;
    };

    // How many writes come before the board save, which begins by making the data file
    // writable a second time: counted on a twin of the archive, where the same change
    // makes the skill save journal and write exactly as it will below.
    int skillWrites = 0;
    {
        SampleArchive twin(sample::SampleOptions{Edition::Japanese, 30, 4});
        EditSession session;
        OpenInSession(session, LocateArchive(twin.folder(), std::nullopt), true);
        const ChangeList set = changesOf(session.state());
        FaultyFileAccess counting;
        FileAccess* previous = SetFileAccess(&counting);
        ApplyAndWrite(session, set);
        SetFileAccess(previous);
        int resets = 0;
        for (const FileCall call : counting.calls()) {
            if (call == FileCall::ResetAttributes && ++resets == 2)
                break;
            skillWrites += call == FileCall::Write ? 1 : 0;
        }
        ASSERT_EQ(resets, 2);
    }
    ASSERT_GT(skillWrites, 0);

    for (const bool rollbackFails : {false, true}) {
        EditSession session;
        OpenInSession(session, location, true);
        const ChangeList set = changesOf(session.state());
        FaultyFileAccess faulty;
        faulty.failOn(FileCall::Write, skillWrites + 1, std::errc::no_space_on_device);  // the board save's first write
        if (rollbackFails)
            faulty.failOn(FileCall::Write, skillWrites + 2, std::errc::io_error);  // the first write putting it back
        FileAccess* previous = SetFileAccess(&faulty);
        const std::string message = messageOf([&] { ApplyAndWrite(session, set); });
        SetFileAccess(previous);
        if (!rollbackFails) {
            EXPECT_NE(message.find("\n已写入的武将技能表已恢复原样，存档没有改变。"), std::string::npos) << message;
            EXPECT_EQ(archive.files(), before);
        } else {
            EXPECT_NE(message.find("\n已写入的武将技能表也无法恢复原样："), std::string::npos) << message;
            EXPECT_NE(archive.files(), before);
        }
    }
}

// A change set goes to the session as whole nodes: the byte changes of a node gathered
// onto what the archive holds, a later change of a byte winning.
TEST(ArchiveFolderTest, NodeBytesAreGatheredIntoWholeNodes)
{
    SampleArchive archive(sample::SampleOptions{Edition::Japanese, 10, 4});
    EditSession session;
    OpenInSession(session, LocateArchive(archive.folder(), std::nullopt), true);
    const ArchiveState& state = session.state();
    ChangeList set;
    set.changes = {{2, ChangeTarget::Node, 5, 6, 0, 9, 0},
                   {2, ChangeTarget::Slot, 5, 0, 0, 40, 0},
                   {2, ChangeTarget::Node, 5, 0, 0, 3, 0},
                   {2, ChangeTarget::Node, 5, 6, 0, 11, 0},
                   {4, ChangeTarget::Node, 0, 7, 0, 1, 0}};
    const ChangeSet changes = SessionChangesOf(state, set);
    ASSERT_EQ(changes.slotChanges.size(), 1u);
    EXPECT_EQ(changes.slotChanges[0].officer, 2);
    EXPECT_EQ(changes.slotChanges[0].slot, 5);
    EXPECT_EQ(changes.slotChanges[0].value, 40);
    ASSERT_EQ(changes.nodeChanges.size(), 2u);
    BoardNode expected = state.BoardRecords[2].Nodes[5];
    expected.NodeBytes[0] = 3;
    expected.NodeBytes[6] = 11;
    EXPECT_EQ(changes.nodeChanges[0].officer, 2);
    EXPECT_EQ(changes.nodeChanges[0].slot, 5);
    EXPECT_TRUE(changes.nodeChanges[0].node == expected);
    expected = state.BoardRecords[4].Nodes[0];
    expected.NodeBytes[7] = 1;
    EXPECT_EQ(changes.nodeChanges[1].officer, 4);
    EXPECT_TRUE(changes.nodeChanges[1].node == expected);
}

TEST(OfficerRangeTest, RangesAreReadAndChecked)
{
    EXPECT_EQ(ParseOfficerRange("0-40", 41), (OfficerInterval{0, 40}));
    EXPECT_EQ(ParseOfficerRange("7", 41), (OfficerInterval{7, 7}));
    EXPECT_EQ(ParseOfficerRange("3-3", 41), (OfficerInterval{3, 3}));
    for (const char* bad : {"", "-", "3-", "-3", "a", "5-3", "1-2-3", " 1", "1.5", "99999999999"})
        EXPECT_EQ(messageOf([&] { ParseOfficerRange(bad, 41); }),
                  std::string("武将范围 “") + bad + "” 无效，应为“编号”或“起始编号-结束编号”，例如 0-40。") << bad;
    EXPECT_EQ(messageOf([&] { ParseOfficerRange("0-41", 41); }), "武将范围 “0-41” 超出存档的武将编号 0 … 40。");
}

} // namespace
} // namespace quorlane::testing
