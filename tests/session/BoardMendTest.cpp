// The plain mends through the session, on the sample's planted faults: each one step that
// leaves no fault of its kind, writes only its node's bytes, and whose undo gives the
// exact bytes back; the board's save then changes only that board in the file.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "archive/ArchiveError.h"
#include "archive/BoardLinks.h"
#include "archive/BoardMends.h"
#include "core/SampleFixture.h"
#include "session/EditSession.h"

namespace quorlane {
namespace {

using testing::Bytes;
using testing::ReadWholeFile;

// A sample archive of its own with a session opened on it and the boards read, so that each test,
// or each row of a table, starts from the unmended faults.
struct SampleSession {
    SampleSession()
    {
        // The order counts: the index entries are sized before the files are opened, and the
        // boards are read last, from the opened archive. Without reloadBoards the session refuses
        // to mend, as the last test here shows.
        session.sizeIndexEntries();
        session.open(sample.dataPath(), sample.indexPath());
        session.reloadBoards();
    }

    const OfficerBoard& board(std::int32_t officer) const
    {
        return session.state().BoardRecords[std::size_t(officer)];
    }
    // The check runs anew on the session's present records at each call, so a call after redo sees
    // the mended board.
    std::vector<BoardFault> faults(std::int32_t officer) const
    {
        return FindBoardFaults(board(officer), &session.state().SkillRecords[std::size_t(officer)]);
    }

    // Declared before the session, so the sample is made first and goes last, and its files are
    // there for as long as the session is.
    testing::SampleArchive sample{{Edition::Japanese, 11, 4}};
    EditSession session;
};

bool hasKind(const std::vector<BoardFault>& faults, FaultKind kind)
{
    return std::any_of(faults.begin(), faults.end(), [kind](const BoardFault& f) { return f.kind == kind; });
}

// The bytes of a board that differ from another's, as (node, byte) pairs.
std::vector<std::pair<int, int>> changedBytes(const OfficerBoard& a, const OfficerBoard& b)
{
    // The pairs come out by node and then by byte, so the callers can compare the list with a
    // written one by ==.
    std::vector<std::pair<int, int>> changed;
    for (int s = 0; s < SlotCount; ++s)
        for (int k = 0; k < BoardNodeSize; ++k)
            if (a.Nodes[std::size_t(s)].NodeBytes[std::size_t(k)] != b.Nodes[std::size_t(s)].NodeBytes[std::size_t(k)])
                changed.push_back({s, k});
    return changed;
}

// One officer with a planted fault, the mend to run on it and what the mend has to achieve.
struct PlantedMend {
    std::int32_t officer;
    FaultKind mended;            // the finding whose mend is run
    std::vector<FaultKind> gone;  // what the officer's check no longer reports after it
    const char* stepText;        // up to the slot number
};

TEST(BoardMend, EachPlantedFaultWithAPlainMendIsGoneInOneStepAndUndoneExactly)
{
    // Officer 7 loses two kinds with one mend: once the node is back on the grid, the link to the
    // undrawn slot is no longer reported either.
    const std::vector<PlantedMend> mends = {
        {3, FaultKind::RequirementWithoutUnlock, {FaultKind::RequirementWithoutUnlock}, "补上连线 - 武将 3 技能格 "},
        {4, FaultKind::UnlockWithoutRequirement, {FaultKind::UnlockWithoutRequirement}, "补上连线 - 武将 4 技能格 "},
        {6, FaultKind::StrayLinkValue, {FaultKind::StrayLinkValue}, "清除无效连线 - 武将 6 技能格 "},
        {7, FaultKind::OffGrid, {FaultKind::OffGrid, FaultKind::LinkToUndrawnSlot}, "移回技能盘 - 武将 7 技能格 "},
        {9, FaultKind::OffGrid, {FaultKind::OffGrid}, "移回技能盘 - 武将 9 技能格 "},
    };
    for (const PlantedMend& planted : mends) {
        // A new session for each row keeps one row's mend and its modified mark out of the next
        // row's checks.
        SampleSession opened;
        EditSession& session = opened.session;
        const BoardArray before = session.state().BoardRecords;
        const std::vector<BoardFault> faults = opened.faults(planted.officer);
        // An officer's list may hold other kinds as well, so the finding is looked up by kind and
        // not by position.
        const auto fault = std::find_if(faults.begin(), faults.end(),
                                        [&](const BoardFault& f) { return f.kind == planted.mended; });
        ASSERT_NE(fault, faults.end()) << planted.officer;
        const std::optional<BoardMend> mend = PlainMend(opened.board(planted.officer), *fault);
        ASSERT_TRUE(mend) << planted.officer;

        // Subscribed before the redo. The list must then hold exactly one entry: one mend gives
        // one notice, for the node that was written.
        std::vector<std::pair<std::int32_t, int>> heard;
        session.subscribe([&](const SessionChange& change) { heard.push_back({change.officer, change.slot}); });
        auto command = session.mendBoard(planted.officer, *mend);
        // The text names the slot of the finding, while the notice names the node of the mend. The
        // two come from different fields and need not be the same number.
        EXPECT_EQ(command->text(), planted.stepText + std::to_string(fault->slot));
        command->redo();
        EXPECT_TRUE(session.boardsModified());
        EXPECT_EQ(heard, (std::vector<std::pair<std::int32_t, int>>{{planted.officer, mend->node}}));
        for (const FaultKind kind : planted.gone)
            EXPECT_FALSE(hasKind(opened.faults(planted.officer), kind)) << planted.officer << " " << FaultCode(kind);

        // Only the mended node's link byte, or its X and Y, changed; no other board.
        const std::vector<std::pair<int, int>> changed = changedBytes(before[std::size_t(planted.officer)],
                                                                      opened.board(planted.officer));
        if (mend->kind == MendKind::MoveOntoGrid) {
            // X stays when the node keeps its column.
            const std::vector<std::pair<int, int>> xAndY = {{mend->node, 6}, {mend->node, 7}};
            EXPECT_TRUE(changed == xAndY || (changed == std::vector<std::pair<int, int>>{xAndY[1]})) << planted.officer;
            // A cell is counted along rows of 20: X 4 and Y 2 make cell 4 + 20 * 2 = 44.
            EXPECT_EQ(NodeCell(opened.board(planted.officer).Nodes[std::size_t(mend->node)]), mend->x + 20 * mend->y);
        } else {
            // A mend of a link writes a single byte, so the list has exactly one pair.
            EXPECT_EQ(changed, (std::vector<std::pair<int, int>>{{mend->node, mend->linkByte}})) << planted.officer;
        }
        // The table from before with just the mended board put in. Equality with it proves that
        // the other officers' boards are untouched; the mended board itself was checked byte by
        // byte above.
        BoardArray expected = before;
        expected[std::size_t(planted.officer)] = opened.board(planted.officer);
        EXPECT_EQ(session.state().BoardRecords, expected);

        command->undo();
        EXPECT_EQ(session.state().BoardRecords, before) << planted.officer;
        // A second redo has to work from the restored bytes and reach the same table as the first.
        command->redo();
        EXPECT_EQ(session.state().BoardRecords, expected) << planted.officer;
    }
}

TEST(BoardMend, ThePlantedFaultsWithoutAPlainMendOfferNone)
{
    SampleSession opened;
    for (const std::int32_t officer : {2, 5, 8, 10}) {
        const std::vector<BoardFault> faults = opened.faults(officer);
        // An officer without findings would let the loop below pass without checking anything.
        ASSERT_FALSE(faults.empty()) << officer;
        for (const BoardFault& fault : faults)
            EXPECT_EQ(PlainMend(opened.board(officer), fault), std::nullopt) << officer << " " << FaultCode(fault.kind);
    }
}

TEST(BoardMend, AMendThenTheBoardSaveChangesOnlyThatBoardsBytesInTheFile)
{
    SampleSession opened;
    EditSession& session = opened.session;
    const Bytes original = ReadWholeFile(opened.sample.dataPath());
    // The kind is asserted before the mend is taken, because the next line dereferences the
    // optional without a test. For a stray link value there is a mend, as the table of the first
    // test shows.
    const BoardFault stray = opened.faults(6).front();
    ASSERT_EQ(stray.kind, FaultKind::StrayLinkValue);
    const BoardMend mend = *PlainMend(opened.board(6), stray);
    // The command is not kept: what its redo wrote stays in the session, and saveBoards writes it
    // to the file.
    session.mendBoard(6, mend)->redo();
    session.saveBoards();

    Bytes expected = original;
    // A board takes 49 nodes of 8 bytes, 392 in all, so officer 6's board starts 2352 bytes into
    // the table. Byte 2 of node 3, for instance, would be at 2352 + 24 + 2 = 2378.
    expected[std::size_t(opened.sample.layout().boardTableStart) + 392 * 6 + 8 * std::size_t(mend.node)
             + std::size_t(mend.linkByte)] = NoLink;
    EXPECT_EQ(ReadWholeFile(opened.sample.dataPath()), expected);
    EXPECT_FALSE(session.boardsModified());
}

TEST(BoardMend, RefusedForAnOfficerOrNodeOutsideTheTableAndBeforeTheBoardsAreRead)
{
    SampleSession opened;
    // Node and link byte are both in range here, so each refusal below has one cause: the value
    // changed for it.
    const BoardMend mend{MendKind::ClearLinkByte, 3, 3, 2, NoLink};
    EXPECT_THROW(opened.session.mendBoard(11, mend), ArchiveError);
    BoardMend badNode = mend;
    // Nodes run from 0 to 48, so 49 is the first one outside.
    badNode.node = 49;
    EXPECT_THROW(opened.session.mendBoard(1, badNode), ArchiveError);
    BoardMend badByte = mend;
    // The links are bytes 0 to 5 of a node. Bytes 6 and 7 are its X and Y, which a link mend must
    // not reach.
    badByte.linkByte = 6;
    EXPECT_THROW(opened.session.mendBoard(1, badByte), ArchiveError);

    // Opened like the others but without reloadBoards. Officer, node and byte are valid, so the
    // refusal comes from the missing board table.
    EditSession unread;
    unread.sizeIndexEntries();
    unread.open(opened.sample.dataPath(), opened.sample.indexPath());
    EXPECT_THROW(unread.mendBoard(1, mend), ArchiveError);
}

} // namespace
} // namespace quorlane
