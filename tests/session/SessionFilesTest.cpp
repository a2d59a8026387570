// The session over a generated archive: the open, the fresh read of the board table and
// both saves through it, what they tell observers, the unsaved marks across saves and
// undo, and commands made for a table that has since been loaded again.
#include <cstdint>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "archive/ArchiveError.h"
#include "core/SampleFixture.h"
#include "session/EditSession.h"
#include "support/FaultyFileAccess.h"

namespace quorlane {
namespace {

using testing::Bytes;
using testing::ReadWholeFile;
using testing::SampleArchive;

// Each test opens its own generated archive, so a save in one cannot reach another's files. sample
// is declared before session and therefore outlives it.
struct OpenedSession {
    OpenedSession()
    {
        session.sizeIndexEntries();
        session.open(sample.dataPath(), sample.indexPath());
    }

    // Where one slot lies in the data file: a slot is one byte, so slot 20 is 20 bytes past the
    // start of its officer's record.
    std::size_t slotOffset(std::int32_t officer, int slot) const
    {
        return std::size_t(sample.layout().recordOffsets[std::size_t(officer)]) + std::size_t(slot);
    }
    // A board takes 392 bytes an officer, 49 nodes of 8 bytes. Officer 2, slot 9, byte 6 is 2 *
    // 392 + 9 * 8 + 6 = 862 bytes past the table's start.
    std::size_t nodeOffset(std::int32_t officer, int slot, int byte) const
    {
        return std::size_t(sample.layout().boardTableStart) + 392 * std::size_t(officer) + 8 * std::size_t(slot)
             + std::size_t(byte);
    }

    SampleArchive sample{{Edition::Japanese, 12, 3}};
    EditSession session;
};

// Listens only while act runs and returns the kinds in the order heard. Tests compare the whole
// list, so an extra or repeated notice fails as surely as a missing one. The observer writes to a
// local vector, so act has to return normally for the unsubscribe to be reached.
std::vector<SessionChange::Kind> kindsDuring(EditSession& session, const std::function<void()>& act)
{
    std::vector<SessionChange::Kind> kinds;
    const int id = session.subscribe([&](const SessionChange& change) { kinds.push_back(change.kind); });
    act();
    session.unsubscribe(id);
    return kinds;
}

// The skill table and the board table carry separate unsaved marks: each save must clear its own
// and leave the other's alone.
TEST(SessionFiles, LoadsAndSavesAreHeardAndClearTheirOwnMark)
{
    OpenedSession opened;
    EditSession& session = opened.session;
    EXPECT_EQ(session.state().OfficerCount, 12);
    using Kind = SessionChange::Kind;
    EXPECT_EQ(kindsDuring(session, [&] { session.reloadBoards(); }), std::vector<Kind>{Kind::BoardsLoaded});
    ASSERT_TRUE(session.boardsLoaded());

    // Ranges are {first officer, count} and values {slot, id}: slot 0 of officers 0 to 11 becomes
    // 5. setSlots only makes the command; nothing changes until redo.
    session.setSlots({{0, 12}}, {{0, 5}})->redo();
    session.moveNode(3, 4, 1, 1)->redo();
    EXPECT_TRUE(session.skillsModified() && session.boardsModified());
    EXPECT_EQ(kindsDuring(session, [&] { session.saveSkills(); }), std::vector<Kind>{Kind::SkillsSaved});
    EXPECT_FALSE(session.skillsModified());
    EXPECT_TRUE(session.boardsModified());
    EXPECT_EQ(kindsDuring(session, [&] { session.saveBoards(); }), std::vector<Kind>{Kind::BoardsSaved});
    EXPECT_FALSE(session.boardsModified());
    // The boards are loaded at this point and the open drops them too, yet observers get a single
    // notice.
    EXPECT_EQ(kindsDuring(session, [&] { session.open(opened.sample.dataPath(), opened.sample.indexPath()); }),
              std::vector<Kind>{Kind::SkillsLoaded});
}

// The unsaved mark follows the file, not the undo position: once the edit is saved, taking it back
// is itself an unsaved change.
TEST(SessionFiles, AnUndoAfterASaveDiffersFromTheFileUntilSavedAgain)
{
    OpenedSession opened;
    EditSession& session = opened.session;
    const Bytes original = ReadWholeFile(opened.sample.dataPath());
    const std::uint8_t stored = original[opened.slotOffset(7, 20)];
    // Differs from stored whatever that is, and stays within 0 to 65: 65 gives 0, and 255 gives
    // 256 % 66 = 58.
    const auto value = std::uint8_t((stored + 1) % 66);

    auto command = session.setSlots({{7, 1}}, {{20, value}});
    command->redo();
    session.saveSkills();
    // The whole file is compared, so a save that touched a byte other than this slot would fail
    // here.
    Bytes edited = original;
    edited[opened.slotOffset(7, 20)] = value;
    EXPECT_EQ(ReadWholeFile(opened.sample.dataPath()), edited);

    command->undo();
    EXPECT_TRUE(session.skillsModified());
    EXPECT_EQ(session.state().SkillRecords[7].Slots[20], stored);
    session.saveSkills();
    EXPECT_EQ(ReadWholeFile(opened.sample.dataPath()), original);
}

TEST(SessionFiles, ABoardEditReachesTheFileOnlyThroughTheBoardSave)
{
    OpenedSession opened;
    EditSession& session = opened.session;
    session.reloadBoards();
    const Bytes original = ReadWholeFile(opened.sample.dataPath());
    session.moveNode(2, 9, 17, 5)->redo();
    // Only a board edit is pending, so the skill save must leave every byte of the file as it was.
    session.saveSkills();
    EXPECT_EQ(ReadWholeFile(opened.sample.dataPath()), original);
    session.saveBoards();
    Bytes expected = original;
    // The move's two arguments land in the last two of the node's 8 bytes, 17 in byte 6 and 5 in
    // byte 7.
    expected[opened.nodeOffset(2, 9, 6)] = 17;
    expected[opened.nodeOffset(2, 9, 7)] = 5;
    EXPECT_EQ(ReadWholeFile(opened.sample.dataPath()), expected);
}

// A command belongs to the load of the table it was made on. Run after a newer load, it would
// write old values over what was just read, so it must do nothing.
TEST(SessionFiles, CommandsForATableLoadedAgainDoNothing)
{
    OpenedSession opened;
    EditSession& session = opened.session;
    session.reloadBoards();
    auto slots = session.setSlots({{0, 1}}, {{0, 65}});
    auto node = session.moveNode(0, 0, 19, 7);
    slots->redo();
    node->redo();

    // This read already discards the applied move, so the undo below has nothing left to take
    // back.
    session.reloadBoards();
    const ArchiveState reloaded = session.state();
    node->undo();
    EXPECT_EQ(session.state(), reloaded);
    slots->undo();  // the skill table was not loaded again: this one still applies
    // Holds only because the slot's id in the sample is not 65; otherwise the undo would change
    // nothing.
    EXPECT_NE(session.state(), reloaded);

    slots->redo();
    session.open(opened.sample.dataPath(), opened.sample.indexPath());
    const ArchiveState reopened = session.state();
    // Both directions are tried, since a redo after the open would bring the edit back just as
    // wrongly as an undo.
    slots->undo();
    slots->redo();
    EXPECT_EQ(session.state(), reopened);
}

TEST(SessionFiles, AFailedSaveKeepsTheEditsUnsaved)
{
    OpenedSession opened;
    EditSession& session = opened.session;
    session.setSlots({{1, 1}}, {{1, 1}})->redo();
    testing::FaultyFileAccess faulty;
    faulty.failOn(testing::FileCall::Write, 1, std::errc::no_space_on_device);
    {
        // The faulty access is confined to this block, so the second save below runs without it
        // and can show that the edit was still there to be written.
        testing::ScopedFileAccess scoped(faulty);
        EXPECT_THROW(session.saveSkills(), ArchiveError);
    }
    EXPECT_TRUE(session.skillsModified());
    session.saveSkills();
    EXPECT_FALSE(session.skillsModified());
}

// The read hands back the boards it replaced, edits and all, for the caller to drop
// when it suits; the session holds the table as the file has it.
TEST(SessionFiles, AReadOfTheBoardsHandsBackTheBoardsItReplaced)
{
    OpenedSession opened;
    EditSession& session = opened.session;
    // Nothing was loaded before the first read, so there are no boards to hand back.
    EXPECT_TRUE(session.reloadBoards().empty());
    const BoardArray read = session.state().BoardRecords;
    session.moveNode(3, 4, 1, 1)->redo();
    const BoardArray edited = session.state().BoardRecords;
    // Asserted because, had the move changed nothing, the comparisons below could not tell the
    // edited boards from the fresh ones.
    ASSERT_NE(edited, read);

    const BoardArray replaced = session.reloadBoards();
    EXPECT_EQ(replaced, edited);
    EXPECT_EQ(session.state().BoardRecords, read);
    EXPECT_FALSE(session.boardsModified());
}

// An open leaves nothing unsaved: a board edit made before it is gone with the boards
// it was made on, which could otherwise be saved into the archive opened since.
TEST(SessionFiles, AnOpenDropsTheBoardsAndTheirEdits)
{
    OpenedSession opened;
    EditSession& session = opened.session;
    session.reloadBoards();
    session.moveNode(3, 4, 1, 1)->redo();
    ASSERT_TRUE(session.boardsModified());
    session.open(opened.sample.dataPath(), opened.sample.indexPath());
    EXPECT_FALSE(session.boardsModified());
    EXPECT_FALSE(session.skillsModified());
    EXPECT_FALSE(session.boardsLoaded());
    EXPECT_TRUE(session.state().BoardRecords.empty());
    // Without loaded boards the command cannot even be made: the throw comes from moveNode, not
    // from a later redo.
    EXPECT_THROW(session.moveNode(3, 4, 2, 2), ArchiveError);
}

TEST(SessionFiles, AFailedOpenOrBoardReadChangesNothing)
{
    OpenedSession opened;
    EditSession& session = opened.session;
    session.reloadBoards();
    session.setSlots({{1, 1}}, {{1, 1}})->redo();
    // Taken with boards loaded and a slot edit unsaved, so a failure that dropped or half replaced
    // either table would show.
    const ArchiveState before = session.state();
    EXPECT_THROW(session.open(opened.sample.dataPath() + ".missing", opened.sample.indexPath()), ArchiveError);
    EXPECT_EQ(session.state(), before);
    EXPECT_TRUE(session.skillsModified());
    testing::FaultyFileAccess faulty;
    faulty.failOn(testing::FileCall::Read, 1, std::errc::io_error);
    {
        testing::ScopedFileAccess scoped(faulty);
        EXPECT_THROW(session.reloadBoards(), ArchiveError);
    }
    EXPECT_EQ(session.state(), before);
}

} // namespace
} // namespace quorlane
