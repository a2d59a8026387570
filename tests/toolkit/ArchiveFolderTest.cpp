/*
 * Checks the toolkit's way from a folder to a saved archive: choosing the edition by the files
 * present, loading, turning a list of byte changes into a session's change set, and writing both
 * tables as one journaled save. Officer ranges given as text are checked as well. Error texts are
 * compared in full or by fragment, so rewording a message breaks these tests. The rollback test
 * swaps in a FaultyFileAccess through SetFileAccess; it opens the session before the swap and puts
 * the previous access back before it inspects the result.
 */
#include <gtest/gtest.h>

#include "archive/ArchiveError.h"
#include "archive/FileAccess.h"
#include "archive/SaveJournal.h"
#include "core/SampleFixture.h"
#include "support/FaultyFileAccess.h"
#include "toolkit/ArchiveFolder.h"
#include "toolkit/OfficerInterval.h"
#include "toolkit/SessionChanges.h"

namespace quorlane::testing {
namespace {

// An exception of another type passes through and fails the calling test. The fixed text for no
// throw lets a missing error show up in the comparison.
std::string messageOf(const std::function<void()>& work)
{
    try {
        work();
    } catch (const ArchiveError& error) {
        return error.what();
    }
    return "(no error)";
}

// The steps build on one folder: it starts empty, gains the Chinese archive, then the Japanese one
// beside it, then loses an index file. Reordering them changes the expected answers.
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
    // An edition asked for by name is not replaced by the one that happens to be there.
    EXPECT_EQ(messageOf([&] { LocateArchive(dir.path(), Edition::Japanese); }), "找不到 " + dir.file("LINKDATA.BIN") + " ！");

    sample::WriteSampleArchive(dir.path(), {Edition::Japanese, 5, 1});
    EXPECT_EQ(messageOf([&] { LocateArchive(dir.path(), std::nullopt); }),
              "目录 " + dir.path() + " 中同时有日文版（LINKDATA.BIN）和繁体中文版（LINKDATA_T.BIN）的存档，"
              "请用 --edition jp 或 --edition tc 选择其一。");
    EXPECT_EQ(LocateArchive(dir.path(), Edition::Japanese).edition, Edition::Japanese);

    // Only the index goes and the data file stays, so the error has to name the .IDX. u8path is
    // needed because dir.file returns UTF-8, which Windows would otherwise read in the ANSI code
    // page.
    std::filesystem::remove(std::filesystem::u8path(dir.file("LINKDATA.IDX")));
    EXPECT_EQ(messageOf([&] { LocateArchive(dir.path(), Edition::Japanese); }), "找不到 " + dir.file("LINKDATA.IDX") + " ！");
}

TEST(ArchiveFolderTest, AFolderWithAChineseNameIsFound)
{
    TempDir dir;
    // dir.file only joins the name, so this folder does not exist until WriteSampleArchive runs.
    const std::string folder = dir.file("模组 存档");
    sample::WriteSampleArchive(folder, {Edition::Japanese, 7, 2});
    const ArchiveState state = LoadArchive(LocateArchive(folder, std::nullopt), true);
    EXPECT_EQ(state.OfficerCount, 7);
    EXPECT_EQ(state.BoardRecords.size(), 7u);
}

// A change of both tables is one save: when any of its writes fails, what reached the
// data file is taken back at once through the journal and the archive is as it was; the
// message says which. When putting it back fails too, the error says the archive may be
// written in part (ArchiveLeftChanged), and the journal takes it back at the next open.
TEST(ArchiveFolderTest, AFailedChangeOfBothTablesIsTakenBackWhole)
{
    SampleArchive archive(sample::SampleOptions{Edition::Japanese, 30, 4});
    const SampleFiles before = archive.files();
    const ArchiveLocation location = LocateArchive(archive.folder(), std::nullopt);

    // Flipping one bit makes the new value differ from whatever the sample holds (5 becomes 69),
    // so both tables really change. The old values come from the state and are what the session
    // must hold again after a rollback.
    const auto changesOf = [](const ArchiveState& state) {
        ChangeList set;
        set.changes = {{3, ChangeTarget::Slot, 3, 0, state.SkillRecords[3].Slots[3], std::uint8_t(state.SkillRecords[3].Slots[3] ^ 0x40), 0},
                       {3, ChangeTarget::Node, 3, 3, state.BoardRecords[3].Nodes[3].NodeBytes[3],
                        std::uint8_t(state.BoardRecords[3].Nodes[3].NodeBytes[3] ^ 0x40), 0}};
        return set;
    };

    // The writes of the save, counted on a twin of the archive where the same change
    // journals and writes exactly as it will below: the journal's record, the data
    // file's, then the completion.
    std::vector<Transfer> writes;
    {
        // Built with the same options as the archive above but in its own folder, so counting the
        // writes leaves the archive under test untouched.
        SampleArchive twin(sample::SampleOptions{Edition::Japanese, 30, 4});
        EditSession session;
        OpenInSession(session, LocateArchive(twin.folder(), std::nullopt), true);
        // Installed after the session is open, so the numbering starts with the save itself; the
        // loop below must keep this order for the numbers to match.
        FaultyFileAccess counting;
        FileAccess* previous = SetFileAccess(&counting);
        ApplyAndWrite(session, changesOf(session.state()));
        SetFileAccess(previous);
        // Copied, because the counting access ends with this block.
        writes = counting.writes();
        ASSERT_EQ(counting.count(FileCall::ResetAttributes), 1) << "one save";
    }
    // A 0-based index, while failOn counts from 1. If the writes went journal, journal, data,
    // data, journal, this would be 2, the first data write number 3 and the last write number 5.
    int firstDataWrite = 0;
    while (firstDataWrite < int(writes.size()) && writes[std::size_t(firstDataWrite)].path.find(".journal") != std::string::npos)
        ++firstDataWrite;
    ASSERT_GE(firstDataWrite, 1) << "the journal's record goes first";
    // At least one write has to follow the first data write, or the data file and completion cases
    // would fail the same write.
    ASSERT_LT(firstDataWrite + 1, int(writes.size()));
    const int lastWrite = int(writes.size());

    struct Case {
        const char* name;
        int failingWrite;       // 1-based among the writes
        int rollbackWrite;      // the write that fails while putting it back; 0 for none
        const char* says;
        bool leftChanged;
    };
    // A failed write still counts, so the first write of the rollback is the one numbered right
    // after it: firstDataWrite + 2 when firstDataWrite + 1 failed. In the first case nothing has
    // reached the data file, hence the different message.
    const Case cases[] = {
        {"the journal's record", 1, 0, "存档没有被改动。", false},
        {"the data file", firstDataWrite + 1, 0, "\n已写入的部分已按保存日志恢复原样，存档没有改变。", false},
        {"the completion", lastWrite, 0, "\n已写入的部分已按保存日志恢复原样，存档没有改变。", false},
        {"the data file and the rollback", firstDataWrite + 1, firstDataWrite + 2, "\n已写入的部分也无法立即恢复原样：", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditSession session;
        OpenInSession(session, location, true);
        const ChangeList set = changesOf(session.state());
        FaultyFileAccess faulty;
        // The two faults use different errors, so finding the disk-full text below shows that the
        // first cause is still reported when the rollback fails as well.
        faulty.failOn(FileCall::Write, c.failingWrite, std::errc::no_space_on_device);
        if (c.rollbackWrite != 0)
            faulty.failOn(FileCall::Write, c.rollbackWrite, std::errc::io_error);
        FileAccess* previous = SetFileAccess(&faulty);
        bool leftChanged = false;
        std::string message = "(no error)";
        try {
            ApplyAndWrite(session, set);
        } catch (const ArchiveLeftChanged& error) {
            leftChanged = true;
            message = error.what();
        } catch (const ArchiveError& error) {
            message = error.what();
        }
        // The checks and the recovery below must run on the real files without faults, and faulty
        // is destroyed at the end of this pass.
        SetFileAccess(previous);
        EXPECT_NE(message.find("磁盘空间不足"), std::string::npos) << message;
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
        EXPECT_EQ(leftChanged, c.leftChanged) << message;
        EXPECT_EQ(session.state().SkillRecords[3].Slots[3], set.changes[0].oldValue) << "the session holds what the archive holds";
        EXPECT_EQ(session.state().BoardRecords[3].Nodes[3].NodeBytes[3], set.changes[1].oldValue);
        if (c.leftChanged) {
            EXPECT_NE(message.find("重新打开存档时可以恢复"), std::string::npos) << message;
            // The journal has to be found unfinished before the recovery, which then does what the
            // failed rollback could not.
            ASSERT_EQ(InspectJournal(archive.dataPath()).state, JournalState::Unfinished);
            RecoverUnfinishedSave(archive.dataPath());
        } else {
            EXPECT_EQ(message.find("重新打开存档时可以恢复"), std::string::npos) << message;
        }
        // This also sets up the next case, since all of them share one archive.
        EXPECT_EQ(archive.files(), before);
        const JournalReport report = InspectJournal(archive.dataPath());
        EXPECT_TRUE(report.saves.empty() && !report.unfinished) << "a change taken back leaves no save in the journal";
    }
}

// A change set goes to the session as whole nodes: the byte changes of a node gathered
// onto what the archive holds, a later change of a byte winning.
TEST(ArchiveFolderTest, NodeBytesAreGatheredIntoWholeNodes)
{
    // Officer 2's node 5 gets byte 6 = 9, byte 0 = 3, then byte 6 = 11, with a slot change in
    // between. One node change must result, with 3 and 11 set and the other bytes as in the
    // archive.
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
    expected.NodeBytes[NodeXByte] = 11;
    EXPECT_EQ(changes.nodeChanges[0].officer, 2);
    EXPECT_EQ(changes.nodeChanges[0].slot, 5);
    EXPECT_TRUE(changes.nodeChanges[0].node == expected);
    expected = state.BoardRecords[4].Nodes[0];
    expected.NodeBytes[NodeYByte] = 1;
    EXPECT_EQ(changes.nodeChanges[1].officer, 4);
    EXPECT_TRUE(changes.nodeChanges[1].node == expected);
}

// With 41 officers the valid numbers are 0 to 40, both ends included, and a single number gives an
// interval of one. A reversed range or a number too long for 32 bits gets the malformed-range
// message; the out-of-range message is for well-formed input such as 0-41.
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
