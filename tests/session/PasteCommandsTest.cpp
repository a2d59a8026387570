// Pasting whole rows of slots and whole boards onto officers: which row lands on which
// officer, that nothing else changes, the one step taken back, what observers hear, and
// the shapes refused with their reason.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "archive/ArchiveError.h"
#include "session/EditSession.h"

namespace quorlane {
namespace {

constexpr std::int32_t Officers = 6;

// Officer k's byte b holds k * 52 + b (mod 256), bytes 49..51 included; every node byte
// k * 8 + b + 1.
ArchiveState table(bool withBoards)
{
    ArchiveState state;
    state.OfficerCount = Officers;
    state.Locators.resize(Officers);
    state.SkillRecords.resize(Officers);
    for (std::size_t k = 0; k < Officers; ++k)
        for (std::size_t b = 0; b < OfficerSkillsSize; ++b)
            state.SkillRecords[k].Slots[b] = std::uint8_t(k * OfficerSkillsSize + b);
    // The nodes of one board are alike, but the boards differ: officer 0's bytes run from 1 to 8
    // and officer 1's from 9 to 16, so a board on the wrong officer shows.
    if (withBoards) {
        state.BoardRecords.resize(Officers);
        for (std::size_t k = 0; k < Officers; ++k)
            for (std::size_t s = 0; s < SlotCount; ++s)
                for (std::size_t b = 0; b < BoardNodeSize; ++b)
                    state.BoardRecords[k].Nodes[s].NodeBytes[b] = std::uint8_t(k * 8 + b + 1);
    }
    return state;
}

// A row counts up from its first value: rowOf(100) holds 100 to 148.
SkillRow rowOf(std::uint8_t first)
{
    SkillRow row{};
    for (std::size_t s = 0; s < SlotCount; ++s)
        row[s] = std::uint8_t(first + s);
    return row;
}

// The length comes from the row, so the 49 slots are compared and the record's bytes after them
// are left out.
bool sameSlots(const OfficerSkills& record, const SkillRow& row)
{
    return std::equal(row.begin(), row.end(), record.Slots.begin());
}

// Gives the reason of an ArchiveError, or "accepted" if nothing was thrown, so that a test can
// compare the outcome as one string. Another type of exception passes through and fails the test.
std::string refusal(EditSession& session, const OfficerRanges& officers, SkillRows rows)
{
    try {
        session.pasteSkills(officers, std::move(rows));
    } catch (const ArchiveError& error) {
        return error.what();
    }
    return "accepted";
}

// One paste, with its result written as a row number for each officer.
struct PasteCase {
    const char* name;
    OfficerRanges officers;
    std::size_t rows;
    // Officer k gets row expected[k] (-1: unchanged).
    std::vector<int> expected;
};

// In the third case the ranges name officer 4 first, but the rows follow the officer numbers: row
// 0 goes to officer 1, row 1 to 2 and row 2 to 4.
const PasteCase PasteCases[] = {
    {"one row onto scattered officers", {{4, 1}, {1, 1}, {3, 1}}, 1, {-1, 0, -1, 0, 0, -1}},
    {"one row onto one officer", {{5, 1}}, 1, {-1, -1, -1, -1, -1, 0}},
    {"n rows onto n officers in officer order", {{4, 1}, {1, 2}}, 3, {-1, 0, 1, -1, 2, -1}},
    {"every officer", {{0, Officers}}, Officers, {0, 1, 2, 3, 4, 5}},
};

TEST(PasteSkills, EachRowLandsOnItsOfficerAndTheStepIsTakenBackWhole)
{
    for (const PasteCase& c : PasteCases) {
        SCOPED_TRACE(c.name);
        EditSession session(table(false));
        const ArchiveState before = session.state();
        SkillRows rows;
        // The rows start at 100, 110, 120 and so on and differ from each other in every slot. Even
        // the sixth ends at 198, so no value wraps around.
        for (std::size_t r = 0; r < c.rows; ++r)
            rows.push_back(rowOf(std::uint8_t(100 + 10 * r)));
        std::vector<OfficerRanges> told;
        std::vector<SlotMask> masks;
        // Subscribed before the command is made, so a notice sent too early would add to the count
        // checked at the end.
        session.subscribe([&](const SessionChange& change) {
            ASSERT_EQ(change.kind, SessionChange::Kind::Slots);
            told.push_back(*change.officers);
            masks.push_back(change.slotMask);
        });

        auto command = session.pasteSkills(c.officers, rows);
        ASSERT_NE(command, nullptr);
        // The number in the text is that of the officers who get a row, not of the rows: one row
        // onto three officers says 3.
        const auto count = std::count_if(c.expected.begin(), c.expected.end(), [](int r) { return r >= 0; });
        EXPECT_EQ(command->text(), "粘贴技能 - " + std::to_string(count) + " 名武将");
        command->redo();
        for (std::size_t k = 0; k < Officers; ++k) {
            const OfficerSkills& record = session.state().SkillRecords[k];
            if (c.expected[k] < 0)
                EXPECT_EQ(record.Slots, before.SkillRecords[k].Slots) << "officer " << k;
            else
                EXPECT_TRUE(sameSlots(record, rows[std::size_t(c.expected[k])])) << "officer " << k;
            // Bytes 49..51 are no slots.
            for (std::size_t b = SlotCount; b < OfficerSkillsSize; ++b)
                EXPECT_EQ(record.Slots[b], before.SkillRecords[k].Slots[b]);
        }
        EXPECT_TRUE(session.skillsModified());

        command->undo();
        for (std::size_t k = 0; k < Officers; ++k)
            EXPECT_EQ(session.state().SkillRecords[k].Slots, before.SkillRecords[k].Slots) << "officer " << k;
        // One notice for the redo and one for the undo, however many officers the paste covers.
        ASSERT_EQ(told.size(), 2u);
        // The observer gets the officers in order and joined, not as they were picked: {4, 1}, {1,
        // 1}, {3, 1} becomes {1, 1}, {3, 2}.
        EXPECT_EQ(told[0], NormalizedRanges(c.officers));
        // The low 49 bits are set, one for each slot.
        EXPECT_EQ(masks[0], (SlotMask{1} << SlotCount) - 1);
    }
}

TEST(PasteSkills, RefusesShapesItCannotPlaceWithTheReason)
{
    EditSession session(table(false));
    // Two rows onto three officers fit neither rule, so the message has to name both numbers and
    // say what to select. The full text is compared because it is what the user reads.
    EXPECT_EQ(refusal(session, {{1, 3}}, {rowOf(0), rowOf(1)}),
              "复制的是 2 行技能，选中的却是 3 名武将：一行技能可以粘贴到任意多名武将，多行技能只能粘贴到同样多名武将（依次对应）。"
              "请选中 1 名或 2 名武将后再粘贴。");
    EXPECT_TRUE(refusal(session, {{0, 2}}, {rowOf(0), rowOf(1), rowOf(2)}).starts_with("复制的是 3 行技能，选中的却是 2 名武将"));
    EXPECT_EQ(refusal(session, {}, {rowOf(0)}), "没有选中武将：请先在武将列表中选中要粘贴到的武将。");
    EXPECT_EQ(refusal(session, {{2, 1}}, {}), "没有可以粘贴的技能。");
    // One row fits any number of officers, but officer 6 is past the last one, 5. The test asks
    // that it be refused and leaves the wording open.
    EXPECT_NE(refusal(session, {{5, 2}}, {rowOf(0)}), "accepted");
}

TEST(PasteBoard, EveryNodeOfTheBoardLandsOnTheOfficersAloneAndComesBack)
{
    EditSession session(table(true));
    const ArchiveState before = session.state();
    // A copy of officer 1's board, with bytes 9 to 16. Officers 3 and 5 hold 25 to 32 and 41 to
    // 48, so the paste changes every byte of theirs.
    const OfficerBoard pasted = before.BoardRecords[1];
    int nodeNotices = 0;
    session.subscribe([&](const SessionChange& change) {
        if (change.kind == SessionChange::Kind::Node && (change.officer == 3 || change.officer == 5))
            ++nodeNotices;
    });

    auto command = session.pasteBoard({{5, 1}, {3, 1}}, pasted);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->text(), "粘贴技能盘 - 2 名武将");
    command->redo();
    for (std::size_t k = 0; k < Officers; ++k) {
        const OfficerBoard& board = session.state().BoardRecords[k];
        EXPECT_EQ(board, (k == 3 || k == 5) ? pasted : before.BoardRecords[k]) << "officer " << k;
        EXPECT_EQ(session.state().SkillRecords[k].Slots, before.SkillRecords[k].Slots);
    }
    EXPECT_TRUE(session.boardsModified());
    EXPECT_FALSE(session.skillsModified());
    // One notice for each node of each of the two officers, 98 in all. It is checked before the
    // undo, which could add more.
    EXPECT_EQ(nodeNotices, 2 * SlotCount);

    command->undo();
    for (std::size_t k = 0; k < Officers; ++k)
        EXPECT_EQ(session.state().BoardRecords[k], before.BoardRecords[k]) << "officer " << k;
}

TEST(PasteBoard, RefusesNoOfficerAndAnUnreadBoardTable)
{
    EditSession withBoards(table(true));
    // No officers is an error here, whereas setSlots answers an empty selection with a null
    // command.
    EXPECT_THROW(withBoards.pasteBoard({}, OfficerBoard{}), ArchiveError);
    EditSession withoutBoards(table(false));
    // Officer 0 exists, so the refusal comes from the board table that is not there.
    EXPECT_THROW(withoutBoards.pasteBoard({{0, 1}}, OfficerBoard{}), ArchiveError);
}

} // namespace
} // namespace quorlane
