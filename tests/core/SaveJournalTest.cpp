// The save journal beside the data file: what it holds after a save, how a torn or foreign
// journal is read, the recovery of an unfinished save, and the undo of the last saves
// within the journal's bounds. The files live in memory (MemoryFileAccess) except where
// the system's own file access is the point.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "archive/ArchiveError.h"
#include "archive/ArchiveTablesSave.h"
#include "archive/BoardTable.h"
#include "archive/JournalFormat.h"
#include "archive/JournaledSave.h"
#include "archive/SaveJournal.h"
#include "archive/SkillTable.h"
#include "support/FaultyFileAccess.h"
#include "support/MemoryFileAccess.h"
#include "SampleFixture.h"

namespace quorlane {
namespace {

using testing::Bytes;
using testing::SampleArchive;
using sample::SampleOptions;

class SaveJournalTest : public ::testing::Test {
protected:
    SaveJournalTest() : installed_(memory_)
    {
        const testing::SampleFiles files = archive_.files();
        original_ = files.data;
        memory_.put(archive_.dataPath(), files.data);
        memory_.put(archive_.indexPath(), files.index);
        const testing::ScopedFileAccess system(SystemFileAccess());
        state_ = archive_.open();
        LocateBoardTable(state_);
        LoadBoards(state_);
    }

    const Bytes& data() const { return memory_.bytes(archive_.dataPath()); }
    std::string dataPath() const { return archive_.dataPath(); }
    std::string journalPath() const { return archive_.dataPath() + ".journal"; }
    Bytes journal() const { return memory_.bytes(journalPath()); }

    // Changes slot `slot` of every third officer, differently for each `round`.
    void editSkills(int round)
    {
        for (std::size_t k = 0; k < state_.SkillRecords.size(); k += 3)
            state_.SkillRecords[k].Slots[std::size_t(round % 49)] ^= std::uint8_t(round | 1);
    }

    SampleArchive archive_{SampleOptions{Edition::Japanese, 120, 77}};
    testing::MemoryFileAccess memory_;
    testing::ScopedFileAccess installed_;
    Bytes original_;
    ArchiveState state_;
};

TEST_F(SaveJournalTest, ASaveLeavesOneCompletedSaveOfTheBytesItChanged)
{
    editSkills(1);
    SaveOfficerSkills(state_);
    const JournalReport report = InspectJournal(dataPath());
    EXPECT_EQ(report.state, JournalState::Clean);
    ASSERT_EQ(report.saves.size(), 1u);
    EXPECT_EQ(report.saves[0].kind, SaveKind::SkillRecords);
    EXPECT_TRUE(report.saves[0].complete);
    EXPECT_EQ(report.saves[0].oldBytes, 40u);  // slot 1 of officers 0, 3, ..., 117
    // The header, one save record of 40 ranges and their bytes, one completion record.
    EXPECT_EQ(journal().size(), JournalHeaderSize + SaveHeaderSize + 40 * JournalRangeSize + 40 + SaveTrailerSize + DoneRecordSize);
    const std::int64_t now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    EXPECT_LE(std::abs(report.saves[0].time - now), 5);
}

TEST_F(SaveJournalTest, ASaveThatChangesNothingMakesNoJournal)
{
    SaveOfficerSkills(state_);
    SaveFile_UI(state_);
    EXPECT_FALSE(memory_.exists(journalPath()));
    EXPECT_EQ(InspectJournal(dataPath()).state, JournalState::None);
}

// Both tables in one save: one record of both kinds, leaving what the skill save then the
// board save leave, also where a record lies inside the board table (the table wins), and
// undone in one step.
TEST(SaveJournalBothTablesTest, BothTablesAreOneSaveLeavingWhatTheTwoSavesLeave)
{
    for (const bool recordInTable : {false, true}) {
        SCOPED_TRACE(recordInTable);
        SampleArchive archive(SampleOptions{Edition::Japanese, 30, 5});
        if (recordInTable)
            archive.pointOfficerAt(2, archive.layout().boardTableStart + 392 * 3 + 100);
        const testing::SampleFiles files = archive.files();
        ArchiveState state = archive.open();
        LocateBoardTable(state);
        LoadBoards(state);
        for (std::size_t k = 0; k < state.SkillRecords.size(); ++k)
            state.SkillRecords[k].Slots[k % 49] ^= 0x21;
        for (std::size_t i = 0; i < state.BoardRecords.size(); ++i)
            for (auto& node : state.BoardRecords[i].Nodes)
                node.NodeBytes[i % 8] ^= 0x42;

        const auto saved = [&](const std::function<void()>& save, testing::MemoryFileAccess& memory) {
            memory.put(archive.dataPath(), files.data);
            memory.put(archive.indexPath(), files.index);
            const testing::ScopedFileAccess installed(memory);
            save();
            return memory.bytes(archive.dataPath());
        };
        testing::MemoryFileAccess twoSaves;
        const Bytes expected = saved([&] { SaveOfficerSkills(state); SaveFile_UI(state); }, twoSaves);
        testing::MemoryFileAccess oneSave;
        ASSERT_TRUE(saved([&] { SaveArchiveTables(state); }, oneSave) == expected);

        const testing::ScopedFileAccess installed(oneSave);
        const JournalReport report = InspectJournal(archive.dataPath());
        EXPECT_EQ(report.state, JournalState::Clean);
        ASSERT_EQ(report.saves.size(), 1u);
        EXPECT_EQ(report.saves[0].kind, SaveKind::SkillRecordsAndBoardTable);
        UndoLastSave(archive.dataPath(), report.saves[0].sequence);
        EXPECT_TRUE(oneSave.bytes(archive.dataPath()) == files.data);
        EXPECT_EQ(InspectJournal(archive.dataPath()).state, JournalState::None);
    }
}

// The journal cut off after every byte, as a crash while it was written leaves it: read
// up to the tear, never refused, and unfinished exactly from the end of the save record
// until its completion record is whole.
TEST_F(SaveJournalTest, AJournalTornAtAnyByteIsReadUpToTheTear)
{
    editSkills(2);
    SaveOfficerSkills(state_);
    const Bytes saved = data();
    const Bytes whole = journal();
    const std::size_t recordEnd = whole.size() - DoneRecordSize;
    for (std::size_t length = 0; length <= whole.size(); ++length) {
        SCOPED_TRACE(length);
        memory_.put(journalPath(), Bytes(whole.begin(), whole.begin() + std::ptrdiff_t(length)));
        const JournalReport report = InspectJournal(dataPath());
        const bool unfinished = length >= recordEnd && length < whole.size();
        ASSERT_EQ(report.state, unfinished ? JournalState::Unfinished : JournalState::Clean) << report.problem;
        ASSERT_EQ(report.saves.size(), length == whole.size() ? 1u : 0u);
    }
    // Unfinished: taken back, the data file is as before the save and the journal goes.
    memory_.put(journalPath(), Bytes(whole.begin(), whole.begin() + std::ptrdiff_t(recordEnd)));
    RecoverUnfinishedSave(dataPath());
    EXPECT_TRUE(data() == original_);
    EXPECT_FALSE(memory_.exists(journalPath()));

    // A torn journal is cut off by the next save, which then goes on as usual.
    memory_.put(dataPath(), saved);
    memory_.put(journalPath(), Bytes(whole.begin(), whole.begin() + std::ptrdiff_t(recordEnd - 3)));
    editSkills(3);
    SaveOfficerSkills(state_);
    const JournalReport report = InspectJournal(dataPath());
    EXPECT_EQ(report.state, JournalState::Clean);
    EXPECT_EQ(report.saves.size(), 1u);
}

// Any one byte of a journal changed: never a crash, never a recovery that writes what the
// journal did not record.
TEST_F(SaveJournalTest, AJournalWithAnyByteChangedIsNeverBelieved)
{
    editSkills(4);
    SaveOfficerSkills(state_);
    Bytes whole = journal();
    whole.resize(whole.size() - DoneRecordSize);  // unfinished
    const Bytes saved = data();
    for (std::size_t at = 0; at < whole.size(); ++at) {
        SCOPED_TRACE(at);
        Bytes changed = whole;
        changed[at] ^= 0x40;
        memory_.put(journalPath(), changed);
        memory_.put(dataPath(), saved);
        const JournalReport report = InspectJournal(dataPath());
        ASSERT_NE(report.state, JournalState::Unfinished) << "a changed journal was taken for sound";
        RecoverUnfinishedSave(dataPath());
        ASSERT_TRUE(data() == saved);
    }
}

struct MismatchCase {
    const char* name;
    std::function<void(Bytes&, const ArchiveState&)> change;
    const char* says;
};

// A journal whose unfinished save does not belong to the data file as it is: refused at
// inspection and at recovery, with a message naming both files, and nothing written.
TEST_F(SaveJournalTest, AnUnfinishedSaveThatDoesNotMatchTheDataFileIsRefused)
{
    editSkills(5);
    SaveOfficerSkills(state_);
    Bytes unfinished = journal();
    unfinished.resize(unfinished.size() - DoneRecordSize);
    const Bytes saved = data();
    const MismatchCase cases[] = {
        {"longer", [](Bytes& d, const ArchiveState&) { d.push_back(0); }, "字节，数据文件现在有"},
        {"shorter", [](Bytes& d, const ArchiveState&) { d.pop_back(); }, "字节，数据文件现在有"},
        {"a changed byte in a range", [](Bytes& d, const ArchiveState& s) { d[std::size_t(s.Locators[0].Offset) + 5] ^= 0xFF; }, "既不是"},
    };
    for (const MismatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes changed = saved;
        c.change(changed, state_);
        memory_.put(dataPath(), changed);
        memory_.put(journalPath(), unfinished);
        const JournalReport report = InspectJournal(dataPath());
        EXPECT_EQ(report.state, JournalState::Mismatch);
        EXPECT_NE(report.problem.find(c.says), std::string::npos) << report.problem;
        testing::FaultyFileAccess counting(memory_);
        const testing::ScopedFileAccess installed(counting);
        try {
            RecoverUnfinishedSave(dataPath());
            ADD_FAILURE() << "recovered into a data file it does not match";
        } catch (const ArchiveError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find("“" + dataPath() + "”"), std::string::npos) << message;
            EXPECT_NE(message.find("“" + journalPath() + "”"), std::string::npos) << message;
            EXPECT_NE(message.find("没有写入任何数据"), std::string::npos) << message;
        }
        EXPECT_EQ(counting.writes().size(), 0u);
        EXPECT_EQ(counting.count(testing::FileCall::ResetAttributes), 0);
        EXPECT_EQ(counting.count(testing::FileCall::Truncate), 0);
        EXPECT_TRUE(data() == changed);
        EXPECT_TRUE(journal() == unfinished);
    }
}

// Twelve saves, each undone in turn from the newest: the journal keeps ten at most, each
// undo puts back exactly the bytes before its save, and the journal goes with the last.
TEST_F(SaveJournalTest, TheLastSavesAreUndoneOneAfterTheOtherWithinTheBound)
{
    std::vector<Bytes> before;
    for (int round = 1; round <= 12; ++round) {
        before.push_back(data());
        if (round % 4 == 0) {
            state_.BoardRecords[std::size_t(round)].Nodes[7].NodeBytes[2] ^= 0x31;
            SaveFile_UI(state_);
        } else {
            editSkills(round);
            SaveOfficerSkills(state_);
        }
        ASSERT_LE(InspectJournal(dataPath()).saves.size(), JournalMaxSaves);
    }
    const std::size_t kept = InspectJournal(dataPath()).saves.size();
    EXPECT_GE(kept, JournalKeptSaves);
    for (std::size_t undone = 0; undone < kept; ++undone) {
        const std::optional<JournaledSaveInfo> last = LastSave(dataPath());
        ASSERT_TRUE(last);
        EXPECT_EQ(last->kind, (12 - undone) % 4 == 0 ? SaveKind::BoardTable : SaveKind::SkillRecords);
        UndoLastSave(dataPath(), last->sequence);
        ASSERT_TRUE(data() == before[before.size() - 1 - undone]) << undone;
    }
    EXPECT_FALSE(LastSave(dataPath()));
    EXPECT_FALSE(memory_.exists(journalPath()));
    EXPECT_THROW(UndoLastSave(dataPath(), 1), ArchiveError);
}

// A long run of saves with undos between them: the journal wraps round and is read on
// from its older saves, never holds more than its bounds nor fewer saves than it keeps
// when it drops the oldest, and every save it holds is undone back to the bytes before it.
TEST_F(SaveJournalTest, SavesAndUndosInAJournalThatWrapsRoundKeepEverySaveTheyShould)
{
    std::vector<Bytes> before;  // the data file before each save the journal should hold
    bool wrapped = false;
    // s: a save; u: an undo of the last one.
    const std::string steps = "sssssssssssssusssuusssssssssuuussssssssssssssssusssssssssssssssssuuuuss";
    int round = 0;
    for (const char step : steps) {
        SCOPED_TRACE(round);
        if (step == 's') {
            ++round;
            before.push_back(data());
            if (round % 5 == 0) {
                state_.BoardRecords[std::size_t(round % 100)].Nodes[std::size_t(round % 49)].NodeBytes[1] ^= std::uint8_t(round | 1);
                SaveFile_UI(state_);
            } else {
                editSkills(round);
                SaveOfficerSkills(state_);
            }
        } else {
            const std::optional<JournaledSaveInfo> last = LastSave(dataPath());
            ASSERT_TRUE(last);
            UndoLastSave(dataPath(), last->sequence);
            ASSERT_TRUE(data() == before.back());
            before.pop_back();
            // The state is made to hold what the file holds again.
            ArchiveState reread = archive_.open();
            state_.SkillRecords = reread.SkillRecords;
            state_.SkillTableOnDisk = reread.SkillTableOnDisk;
            LocateBoardTable(state_);
            LoadBoards(state_);
        }
        const JournalReport report = InspectJournal(dataPath());
        ASSERT_EQ(report.state, before.empty() ? JournalState::None : JournalState::Clean);
        ASSERT_LE(report.saves.size(), JournalMaxSaves);
        ASSERT_LE(report.saves.size(), before.size());
        if (step == 's')
            ASSERT_GE(report.saves.size(), std::min(before.size(), JournalKeptSaves));
        // The saves dropped are the oldest.
        before.erase(before.begin(), before.end() - std::ptrdiff_t(report.saves.size()));
        if (memory_.exists(journalPath()))
            wrapped = wrapped || journal()[8] == WrappedJournalVersion;
    }
    EXPECT_TRUE(wrapped);
    while (!before.empty()) {
        const std::optional<JournaledSaveInfo> last = LastSave(dataPath());
        ASSERT_TRUE(last);
        UndoLastSave(dataPath(), last->sequence);
        ASSERT_TRUE(data() == before.back()) << before.size();
        before.pop_back();
    }
    EXPECT_FALSE(memory_.exists(journalPath()));
}

// The undo is refused, writing nothing, once the data file no longer holds what the save
// wrote, and when the journal's last save is no longer the one asked for.
TEST_F(SaveJournalTest, AnUndoIsRefusedWhenTheBytesAreNoLongerThoseTheSaveWrote)
{
    editSkills(6);
    SaveOfficerSkills(state_);
    const std::uint64_t sequence = LastSave(dataPath())->sequence;
    const Bytes journalBefore = journal();

    Bytes changed = data();
    changed[std::size_t(state_.Locators[3].Offset) + 6] ^= 1;
    memory_.put(dataPath(), changed);
    try {
        UndoLastSave(dataPath(), sequence);
        ADD_FAILURE() << "undid a save whose bytes had changed";
    } catch (const ArchiveError& error) {
        EXPECT_NE(std::string(error.what()).find("已不是那次保存写入的内容"), std::string::npos) << error.what();
    }
    EXPECT_TRUE(data() == changed);
    EXPECT_TRUE(journal() == journalBefore);

    EXPECT_THROW(UndoLastSave(dataPath(), sequence + 1), ArchiveError);
    EXPECT_TRUE(journal() == journalBefore);
}

// Board saves of many officers, every board changed: the journal keeps what fits its
// bound of bytes, always the newest save, and so never grows past it by more than one.
// A large sample's files put in memory, and its state as opened.
ArchiveState openInMemory(const SampleArchive& archive, testing::MemoryFileAccess& memory)
{
    const testing::SampleFiles files = archive.files();
    memory.put(archive.dataPath(), files.data);
    memory.put(archive.indexPath(), files.index);
    return archive.open();
}

TEST(SaveJournalBoundTest, TheJournalKeepsWithinItsBoundOfBytes)
{
    const SampleArchive archive(SampleOptions{Edition::Japanese, 40'000, 5});
    testing::MemoryFileAccess memory;
    ArchiveState state = openInMemory(archive, memory);
    LocateBoardTable(state);
    LoadBoards(state);
    const testing::ScopedFileAccess installed(memory);
    for (int round = 1; round <= 6; ++round) {
        for (OfficerBoard& board : state.BoardRecords)
            board.Nodes[std::size_t(round)].NodeBytes[0] ^= 0x11;
        SaveFile_UI(state);
        const std::uint64_t size = memory.bytes(archive.dataPath() + ".journal").size();
        EXPECT_LE(size, JournalMaxBytes) << round;
        EXPECT_GE(InspectJournal(archive.dataPath()).saves.size(), 1u);
    }
    const std::optional<JournaledSaveInfo> last = LastSave(archive.dataPath());
    ASSERT_TRUE(last);
    EXPECT_EQ(last->oldBytes, 40'000u);
}

// A save whose old bytes lie in many runs, more of them than one write of the journal
// takes: undone, it puts back every byte it changed.
TEST(SaveJournalBoundTest, OldBytesInManyRunsComeBackWhole)
{
    const SampleArchive archive(SampleOptions{Edition::Japanese, 60'000, 9});
    testing::MemoryFileAccess memory;
    ArchiveState state = openInMemory(archive, memory);
    const Bytes original = memory.bytes(archive.dataPath());
    const testing::ScopedFileAccess installed(memory);
    for (std::size_t k = 0; k < state.SkillRecords.size(); k += 2)
        for (std::uint8_t& slot : state.SkillRecords[k].Slots)
            slot ^= 0xA5;
    SaveOfficerSkills(state);
    const std::optional<JournaledSaveInfo> last = LastSave(archive.dataPath());
    ASSERT_TRUE(last);
    EXPECT_GT(last->oldBytes, std::uint64_t{3} << 20 >> 1);
    EXPECT_FALSE(memory.bytes(archive.dataPath()) == original);
    UndoLastSave(archive.dataPath(), last->sequence);
    EXPECT_TRUE(memory.bytes(archive.dataPath()) == original);
}

// On real files: the journal is the one file added beside the archive.
TEST(SaveJournalFilesTest, TheJournalIsTheOnlyFileBesideTheArchive)
{
    const SampleArchive archive;
    ArchiveState state = archive.open();
    LocateBoardTable(state);
    LoadBoards(state);
    state.SkillRecords[2].Slots[2] ^= 1;
    state.BoardRecords[2].Nodes[2].NodeBytes[2] ^= 1;
    SaveOfficerSkills(state);
    SaveFile_UI(state);
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(archive.folder()))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"LINKDATA.BIN", "LINKDATA.IDX", "LINKDATA.BIN.journal"}));
    EXPECT_EQ(InspectJournal(archive.dataPath()).saves.size(), 2u);
}

} // namespace
} // namespace quorlane
