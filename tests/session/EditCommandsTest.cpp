// The session's edits on an archive in memory: each command's before and after, batches,
// undo and redo, what observers hear, the unsaved marks, and what is refused.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "archive/ArchiveError.h"
#include "session/EditSession.h"

namespace quorlane {
namespace {

// Officer k's slot s holds (k + s) % 66; node s of every board sits in cell s and links
// to s - 1 and s + 1.
ArchiveState tableOf(std::int32_t officers, bool withBoards = true)
{
    // The skill values stay between 0 and 65, so a test that writes 200 can tell its own bytes
    // from these. Officer 4's slot 3, for example, holds 7.
    ArchiveState state;
    state.OfficerCount = officers;
    state.Locators.resize(static_cast<std::size_t>(officers));
    state.SkillRecords.resize(static_cast<std::size_t>(officers));
    for (std::int32_t k = 0; k < officers; ++k)
        for (int s = 0; s < OfficerSkillsSize; ++s)
            state.SkillRecords[std::size_t(k)].Slots[std::size_t(s)] = std::uint8_t((k + s) % 66);
    // Without boards BoardRecords stays empty, which is how the tests below stand for a board
    // table that was not read.
    if (withBoards) {
        // Node 25, for example, gets 24, 255, 255, 26, 255, 255, 5, 1: links to 24 and 26, X 5 and
        // Y 1 in rows of 20. Nodes 0 and 48 have 255 where a neighbour would lie outside the
        // board.
        state.BoardRecords.resize(static_cast<std::size_t>(officers));
        for (OfficerBoard& board : state.BoardRecords)
            for (int s = 0; s < SlotCount; ++s)
                board.Nodes[std::size_t(s)].NodeBytes = {std::uint8_t(s == 0 ? 255 : s - 1), 255, 255,
                                                         std::uint8_t(s == 48 ? 255 : s + 1), 255, 255,
                                                         std::uint8_t(s % 20), std::uint8_t(s / 20)};
    }
    return state;
}

// Everything observers were told, in order.
struct Heard {
    // The callback holds this object's address, and the destructor needs the session to
    // unsubscribe. A Heard must therefore be declared after its session and not be copied.
    explicit Heard(EditSession& session) : session(session)
    {
        id = session.subscribe([this](const SessionChange& change) {
            kinds.push_back(change.kind);
            // A Slots notice adds to officers and slots together, so the same index in both
            // belongs to the same notice. Node notices go into a list of their own.
            if (change.kind == SessionChange::Kind::Slots) {
                // The ranges are copied out of the pointer, which is not relied on after the
                // callback returns.
                officers.push_back(*change.officers);
                slots.push_back(change.slotMask);
            }
            if (change.kind == SessionChange::Kind::Node)
                nodes.push_back({change.officer, change.slot});
        });
    }
    ~Heard() { session.unsubscribe(id); }

    EditSession& session;
    int id = 0;
    std::vector<SessionChange::Kind> kinds;
    std::vector<OfficerRanges> officers;
    std::vector<SlotMask> slots;
    std::vector<std::pair<std::int32_t, int>> nodes;
};

std::uint8_t slotOf(const EditSession& session, std::int32_t officer, int slot)
{
    return session.state().SkillRecords[std::size_t(officer)].Slots[std::size_t(slot)];
}

// This is a reference into the live state and shows later edits; a test that needs the old bytes
// must copy the node.
const BoardNode& nodeOf(const EditSession& session, std::int32_t officer, int slot)
{
    return session.state().BoardRecords[std::size_t(officer)].Nodes[std::size_t(slot)];
}

TEST(SetSlots, BatchWritesExactlyItsSlotsAndUndoBringsBackEachOfficersOwn)
{
    EditSession session(tableOf(10));
    const ArchiveState before = session.state();
    // A range is a first officer and a count: {1, 3} is officers 1, 2 and 3, and {7, 1} is officer
    // 7 alone.
    auto command = session.setSlots({{1, 3}, {7, 1}}, {{5, 60}, {30, 2}});
    ASSERT_TRUE(command);
    EXPECT_EQ(session.state(), before);  // made, not run

    command->redo();
    ArchiveState expected = before;
    for (const std::int32_t k : {1, 2, 3, 7}) {
        expected.SkillRecords[std::size_t(k)].Slots[5] = 60;
        expected.SkillRecords[std::size_t(k)].Slots[30] = 2;
    }
    EXPECT_EQ(session.state(), expected);

    // Slot 5 held 6 for officer 1 and 12 for officer 7, so the undo cannot do with one old value
    // for the whole batch.
    command->undo();
    EXPECT_EQ(session.state(), before);
    command->redo();
    EXPECT_EQ(session.state(), expected);
    EXPECT_EQ(command->text(), "批量编辑技能 - 4 名武将");
}

TEST(SetSlots, OneOfficerIsNamedAndTheLastEditOfASlotWins)
{
    EditSession session(tableOf(6));
    // The same slot is given twice, and the later 11 must win over 10. With a single officer in
    // the set the text carries a name in place of the count.
    auto command = session.setSlots({{4, 1}}, {{3, 10}, {3, 11}});
    command->redo();
    EXPECT_EQ(slotOf(session, 4, 3), 11);
    EXPECT_EQ(command->text(), "编辑技能 - 曹操");
}

TEST(SetSlots, ABytePastTheSlotsIsNeverTouched)
{
    EditSession session(tableOf(2));
    // The auto makes a copy of the array, so it keeps the bytes from before the redo.
    const auto tail = session.state().SkillRecords[1].Slots;
    // Slot 48 is the last one; the byte after it belongs to the record but is no slot.
    auto command = session.setSlots({{0, 2}}, {{48, 0}});
    command->redo();
    for (int b = 49; b < OfficerSkillsSize; ++b)
        EXPECT_EQ(session.state().SkillRecords[1].Slots[std::size_t(b)], tail[std::size_t(b)]);
}

TEST(SetSlots, NothingToSetMakesNoCommand)
{
    EditSession session(tableOf(3));
    // No officers, no edits or a range of count 0 gives a null pointer and not an empty command,
    // so callers have to test the result before they use it.
    EXPECT_EQ(session.setSlots({}, {{1, 1}}), nullptr);
    EXPECT_EQ(session.setSlots({{0, 3}}, {}), nullptr);
    EXPECT_EQ(session.setSlots({{1, 0}}, {{1, 1}}), nullptr);
}

TEST(SetSlots, RangesOutsideTheTableAndBadSlotsAreRefused)
{
    EditSession session(tableOf(5));
    // With five officers: a start below 0, a range that ends one past the last, one that starts
    // past it, a negative count, and a start at the largest 32-bit number, where first + count
    // would overflow if it were added in 32 bits.
    const std::vector<OfficerRanges> outside = {{{-1, 2}}, {{4, 2}}, {{5, 1}}, {{0, -1}}, {{2147483647, 1}}};
    for (const OfficerRanges& ranges : outside)
        EXPECT_THROW(session.setSlots(ranges, {{0, 1}}), ArchiveError);
    // The numbers on either side of the valid slots 0 to 48.
    EXPECT_THROW(session.setSlots({{0, 1}}, {{49, 1}}), ArchiveError);
    EXPECT_THROW(session.setSlots({{0, 1}}, {{-1, 1}}), ArchiveError);
}

TEST(SetSlots, HoldsItsOfficersAndOneBytePerChangedSlotOnly)
{
    // The table is so large that a cost per officer stands out clearly from the fixed part, and it
    // has no boards, which this test does not need.
    constexpr std::int32_t officers = 100'000;
    EditSession session(tableOf(officers, false));
    auto one = session.setSlots({{0, officers}}, {{5, 1}});
    auto three = session.setSlots({{0, officers}}, {{5, 1}, {6, 1}, {7, 1}});
    // Run and taken back before it is measured, so that the size counts whatever the command saves
    // when it runs.
    one->redo();
    one->undo();
    const std::size_t constant = 1024;
    // At most 101,024 bytes for one slot of 100,000 officers, and at least one byte for each,
    // since the old values differ and have to be kept.
    EXPECT_LE(one->heldBytes(), std::size_t(officers) + constant);
    EXPECT_GE(one->heldBytes(), std::size_t(officers));
    EXPECT_LE(three->heldBytes(), 3 * std::size_t(officers) + constant);

    // Rows picked one by one: a bit for each officer they span on top.
    OfficerRanges everyOther;
    for (std::int32_t k = 0; k < officers; k += 2)
        everyOther.push_back({k, 1});
    auto scattered = session.setSlots(everyOther, {{5, 1}});
    scattered->redo();
    // 50,000 old bytes, 12,500 bytes for one bit per officer spanned, and the allowance of 1024
    // make 63,524.
    EXPECT_LE(scattered->heldBytes(), std::size_t(officers) / 2 + std::size_t(officers) / 8 + constant);
    // Officers 0 and 2 are in the set and hold 1; officers 1 and 3 are not and keep 6 and 8.
    for (std::int32_t k = 0; k < 4; ++k)
        EXPECT_EQ(slotOf(session, k, 5), k % 2 == 0 ? 1 : (k + 5) % 66);
    scattered->undo();
    EXPECT_EQ(slotOf(session, 2, 5), 7);
}

TEST(SetSlots, ObserversHearTheRangesAndSlotsAtEachRedoAndUndo)
{
    EditSession session(tableOf(10));
    Heard heard(session);
    // Given out of order and with neighbours apart: {0, 3} and {3, 1} touch and must be told as
    // {0, 4}, before {7, 2}.
    auto command = session.setSlots({{7, 2}, {0, 3}, {3, 1}}, {{2, 1}, {40, 1}});
    EXPECT_TRUE(heard.kinds.empty());
    command->redo();
    command->undo();
    // Nothing is told when the command is made; the redo and the undo each give one notice with
    // the same ranges and slots.
    ASSERT_EQ(heard.kinds.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(heard.officers[i], (OfficerRanges{{0, 4}, {7, 2}}));
        EXPECT_EQ(heard.slots[i], SlotBit(2) | SlotBit(40));
    }
}

TEST(StoreNode, WritesAllEightBytesAndUndoRestoresThem)
{
    EditSession session(tableOf(3));
    // Copied, because nodeOf gives a reference that would show the new bytes after the redo.
    const BoardNode before = nodeOf(session, 2, 6);
    const BoardNode after{{3, 255, 255, 7, 48, 255, 19, 7}};
    Heard heard(session);
    auto command = session.storeNode(2, 6, after);
    command->redo();
    EXPECT_EQ(nodeOf(session, 2, 6), after);
    EXPECT_EQ(command->text(), "编辑节点 6");
    command->undo();
    EXPECT_EQ(nodeOf(session, 2, 6), before);
    EXPECT_EQ(heard.nodes, (std::vector<std::pair<std::int32_t, int>>{{2, 6}, {2, 6}}));
    // The text follows the kind passed in and not the bytes: the same kind of store now reads as a
    // move.
    EXPECT_EQ(session.storeNode(0, 1, after, NodeEditKind::Move)->text(), "移动技能 1");
    EXPECT_LE(command->heldBytes(), 256u);
}

TEST(MoveNode, ChangesXAndYAlone)
{
    EditSession session(tableOf(2));
    const BoardNode before = nodeOf(session, 1, 12);
    // Node 12 starts at X 12, Y 0 with links to 11 and 13; the move must leave the links as they
    // are.
    auto command = session.moveNode(1, 12, 19, 6);
    command->redo();
    BoardNode expected = before;
    expected.NodeBytes[NodeXByte] = 19;
    expected.NodeBytes[NodeYByte] = 6;
    EXPECT_EQ(nodeOf(session, 1, 12), expected);
    EXPECT_EQ(command->text(), "移动技能 12");
    command->undo();
    EXPECT_EQ(nodeOf(session, 1, 12), before);
}

TEST(NodeEdits, AreRefusedWithoutABoardTableOrOutsideIt)
{
    EditSession unloaded(tableOf(3, false));
    // The indices would be valid in a table that was read, so what is refused here is the missing
    // table.
    EXPECT_THROW(unloaded.storeNode(0, 0, {}), ArchiveError);
    EXPECT_THROW(unloaded.moveNode(0, 0, 1, 1), ArchiveError);
    EditSession session(tableOf(3));
    // The first officer past the table, the first slot past the board, and then a negative slot
    // inside a change set.
    EXPECT_THROW(session.storeNode(3, 0, {}), ArchiveError);
    EXPECT_THROW(session.moveNode(0, 49, 1, 1), ArchiveError);
    EXPECT_THROW(session.applyChanges({{}, {{0, -1, {}}}}), ArchiveError);
}

TEST(ChangeSet, AppliesMixedChangesAsOneStepAndUndoesInReverse)
{
    EditSession session(tableOf(8));
    const ArchiveState before = session.state();
    ChangeSet changes;
    // Officer 6's slot 3 and officer 5's node 0 are each changed twice. The changes apply in the
    // order given, so 22 and the second node must remain.
    changes.slotChanges = {{6, 3, 20}, {1, 3, 21}, {6, 3, 22}, {2, 10, 0}};
    changes.nodeChanges = {{5, 0, {{1, 2, 3, 4, 5, 6, 7, 0}}}, {5, 0, {{9, 9, 9, 9, 9, 9, 9, 1}}}};
    Heard heard(session);
    auto command = session.applyChanges(changes);
    command->redo();
    EXPECT_EQ(slotOf(session, 6, 3), 22);
    EXPECT_EQ(slotOf(session, 1, 3), 21);
    EXPECT_EQ(slotOf(session, 2, 10), 0);
    EXPECT_EQ(nodeOf(session, 5, 0), (BoardNode{{9, 9, 9, 9, 9, 9, 9, 1}}));
    // The text counts the changes as given, repeats included: four slot changes and two node
    // changes.
    EXPECT_EQ(command->text(), "应用更改集 - 6 项");
    ASSERT_FALSE(heard.officers.empty());
    // One notice covers all slot changes. Its mask joins the slots of all its officers, so it says
    // 3 and 10 together although officer 2 changed in slot 10 alone.
    EXPECT_EQ(heard.officers[0], (OfficerRanges{{1, 2}, {6, 1}}));
    EXPECT_EQ(heard.slots[0], SlotBit(3) | SlotBit(10));
    // The two changes to the same node are told separately.
    EXPECT_EQ(heard.nodes.size(), 2u);

    // Officer 6's slot 3 went from 9 to 20 to 22. If each change put back what it had overwritten,
    // first to last, the slot would end at 20; last to first brings back 9.
    command->undo();
    EXPECT_EQ(session.state(), before);
    EXPECT_EQ(session.applyChanges({}), nullptr);
}

TEST(UnsavedMarks, SkillAndBoardEditsAreTrackedApart)
{
    // A session made from a state in memory starts without unsaved marks.
    EditSession session(tableOf(3));
    EXPECT_FALSE(session.skillsModified());
    EXPECT_FALSE(session.boardsModified());
    auto slots = session.setSlots({{0, 1}}, {{0, 1}});
    slots->redo();
    EXPECT_TRUE(session.skillsModified());
    EXPECT_FALSE(session.boardsModified());
    auto node = session.moveNode(0, 0, 5, 5);
    node->redo();
    EXPECT_TRUE(session.boardsModified());
}

// A batch over officers far apart, many more than the records asked for ahead of their
// write: each gets its edits, in officer order, and the undo puts back every byte.
TEST(EditCommands, AScatteredBatchWritesEveryOfficerOfItsSetAndItsUndoEveryByte)
{
    constexpr std::int32_t Officers = 100;
    EditSession session(tableOf(Officers));
    const SkillArray before = session.state().SkillRecords;
    // Two words of 64 bits cover the 100 officers. Officer 67, for example, is bit 3 of word 1.
    std::vector<std::uint64_t> bits(2, 0);
    for (std::int32_t k = 1; k < Officers; k += 3)
        bits[std::size_t(k / 64)] |= std::uint64_t{1} << (k % 64);
    // Bit 0 stands for officer 0, the first argument. The values 200 and 201 do not occur in the
    // table, so a missed or a stray write shows.
    auto batch = session.setSlotsOf(OfficerSet::FromBits(0, bits), {{4, 200}, {40, 201}});
    ASSERT_TRUE(batch);
    batch->redo();
    for (std::int32_t k = 0; k < Officers; ++k) {
        // The set was filled from 1 in steps of 3, which is the same as a remainder of 1.
        const bool inSet = k % 3 == 1;
        for (int s = 0; s < SlotCount; ++s) {
            const std::uint8_t expected = inSet && s == 4 ? 200 : inSet && s == 40 ? 201 : before[std::size_t(k)].Slots[std::size_t(s)];
            ASSERT_EQ(slotOf(session, k, s), expected) << k << " " << s;
        }
    }
    batch->undo();
    EXPECT_TRUE(session.state().SkillRecords == before);
}

} // namespace
} // namespace quorlane
