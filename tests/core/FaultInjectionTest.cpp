// Every load and every save, with each single call it makes to the disk failing in turn:
// the call counted on a clean run, then failing alone with no space, an I/O error and
// permission denied, and each read and write coming up short. Each must end in an
// ArchiveError that names the file and says why, leave the state exactly as it was and
// no file open, keep both files' sizes and the index's bytes; a failed load writes
// nothing, and a failed save writes nothing outside the records it was saving. A failed
// save is then taken back as the next open does it (RecoverUnfinishedSave): the data file
// is byte for byte as before the save or as after it. And once the disk works again, the
// same state saves in full (taking the failed save back first): nothing is lost.
//
// The files live in memory behind the fault layer, so that hundreds of failing saves take
// no time; the system's own file access is tested on real files in SystemFileAccessTest
// and FullDiskTest.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "archive/ArchiveError.h"
#include "archive/ArchiveTablesSave.h"
#include "archive/BoardTable.h"
#include "archive/SaveJournal.h"
#include "archive/SkillTable.h"
#include "archive/SubFile.h"
#include "support/FaultCases.h"
#include "support/FaultyFileAccess.h"
#include "support/MemoryFileAccess.h"
#include "SampleFixture.h"

namespace quorlane {
namespace {

using testing::Bytes;
using testing::FaultCase;
using testing::FileCall;
using testing::SampleArchive;
using sample::SampleOptions;

struct Operation {
    const char* name;
    bool saves;
    // Brings the freshly opened state (boards loaded) to where the operation starts.
    std::function<void(const SampleArchive&, ArchiveState&)> prepare;
    std::function<void(const SampleArchive&, ArchiveState&)> run;
};

void editSlots(ArchiveState& state)
{
    for (std::size_t k = 0; k < state.SkillRecords.size(); k += 2)
        state.SkillRecords[k].Slots[k % 49] ^= 0x3C;
}

void editBoards(ArchiveState& state)
{
    for (std::size_t i = 0; i < state.BoardRecords.size(); i += 3)
        state.BoardRecords[i].Nodes[i % 49].NodeBytes[i % 8] ^= 0x5A;
}

void PrintTo(const Operation& operation, std::ostream* out)
{
    *out << operation.name;
}

// Unlike anything a load reads, so that a load that failed half-way shows.
void unlikeTheFile(ArchiveState& state)
{
    state.IndexEntries[3].Reserved ^= 1;
    state.FirstRecordOffset += 1;
    state.Locators[2].Reserved ^= 1;
    editSlots(state);
}

const Operation Operations[] = {
    {"SubFileStart9", false, [](const SampleArchive&, ArchiveState& s) { unlikeTheFile(s); },
     [](const SampleArchive&, ArchiveState& s) { SubFileStart(s, 9); }},
    {"SubFileStart17", false, [](const SampleArchive&, ArchiveState& s) { unlikeTheFile(s); },
     [](const SampleArchive&, ArchiveState& s) { SubFileStart(s, 17); }},
    {"LoadSkillTable", false, [](const SampleArchive&, ArchiveState& s) { unlikeTheFile(s); },
     [](const SampleArchive&, ArchiveState& s) { LoadSkillTable(s); }},
    {"OpenArchive", false,
     [](const SampleArchive& a, ArchiveState& s) {
         unlikeTheFile(s);
         s.DataPath = a.folder() + "/OTHER.BIN";
         s.IndexPath = a.folder() + "/OTHER.IDX";
     },
     [](const SampleArchive& a, ArchiveState& s) { OpenArchive(s, a.dataPath(), a.indexPath()); }},
    {"LoadOfficerSkills", false, [](const SampleArchive&, ArchiveState& s) { editSlots(s); },
     [](const SampleArchive&, ArchiveState& s) { LoadOfficerSkills(s); }},
    {"LocateBoardTable", false,
     [](const SampleArchive&, ArchiveState& s) {
         unlikeTheFile(s);
         s.BoardTableStart = 77;
     },
     [](const SampleArchive&, ArchiveState& s) { LocateBoardTable(s); }},
    {"LoadBoards", false, [](const SampleArchive&, ArchiveState& s) { editBoards(s); },
     [](const SampleArchive&, ArchiveState& s) { LoadBoards(s); }},
    {"SaveOfficerSkills", true, [](const SampleArchive&, ArchiveState& s) { editSlots(s); },
     [](const SampleArchive&, ArchiveState& s) { SaveOfficerSkills(s); }},
    {"SaveFile_UI", true, [](const SampleArchive&, ArchiveState& s) { editBoards(s); },
     [](const SampleArchive&, ArchiveState& s) { SaveFile_UI(s); }},
    {"SaveArchiveTables", true,
     [](const SampleArchive&, ArchiveState& s) {
         editSlots(s);
         editBoards(s);
     },
     [](const SampleArchive&, ArchiveState& s) { SaveArchiveTables(s); }},
};

class FaultInjectionTest : public ::testing::TestWithParam<Operation> {
protected:
    FaultInjectionTest()
    {
        // Officer 1's record far from the others, so that the records take two reads
        // and the saves several writes.
        archive_.pointOfficerAt(1, archive_.layout().boardTableStart + 20000);
        original_ = archive_.files();
    }

    ArchiveState startingState() const
    {
        ArchiveState state = archive_.open();
        LocateBoardTable(state);
        LoadBoards(state);
        if (GetParam().prepare)
            GetParam().prepare(archive_, state);
        return state;
    }

    // The archive's two files, as they were generated, in memory under their own paths.
    void restoreFiles()
    {
        memory_.put(archive_.dataPath(), original_.data);
        memory_.put(archive_.indexPath(), original_.index);
        if (memory_.exists(journalPath()))
            memory_.remove(journalPath());
    }
    std::string journalPath() const { return archive_.dataPath() + ".journal"; }
    const Bytes& data() const { return memory_.bytes(archive_.dataPath()); }
    const Bytes& index() const { return memory_.bytes(archive_.indexPath()); }

    SampleArchive archive_{SampleOptions{Edition::Japanese, 41, 31}};
    testing::SampleFiles original_;
    testing::MemoryFileAccess memory_;
};

TEST_P(FaultInjectionTest, EverySingleFailingCallEndsInAClearErrorWithNothingLost)
{
    const Operation& operation = GetParam();
    const ArchiveState start = startingState();

    // The clean run: how many calls of each kind, and what the data file then holds.
    restoreFiles();
    testing::FaultyFileAccess counting(memory_);
    {
        ArchiveState state = start;
        const testing::ScopedFileAccess installed(counting);
        operation.run(archive_, state);
    }
    const Bytes saved = data();
    ASSERT_EQ(operation.saves, saved != original_.data) << "the edits show in the file after a clean save";
    ASSERT_GE(counting.count(FileCall::Close), 1);
    if (operation.saves) {
        ASSERT_EQ(counting.count(FileCall::ResetAttributes), 1);
        ASSERT_GE(counting.count(FileCall::Write), 1);
        ASSERT_GE(counting.count(FileCall::Flush), 1);
    }

    const std::vector<FaultCase> faults = testing::EveryFault(counting);
    RecordProperty("faults", int(faults.size()));
    for (const FaultCase& fault : faults) {
        SCOPED_TRACE(fault.name());
        restoreFiles();
        ArchiveState state = start;
        testing::FaultyFileAccess access(memory_);
        fault.arm(access);
        {
            const testing::ScopedFileAccess installed(access);
            try {
                operation.run(archive_, state);
                ADD_FAILURE() << "reported success";
            } catch (const ArchiveError& error) {
                const std::string message = error.what();
                EXPECT_NE(message.find(fault.reason()), std::string::npos) << message;
                const bool namesAFile = testing::NamesDataOrJournal(message, archive_.dataPath())
                    || message.find("“" + archive_.indexPath() + "”") != std::string::npos;
                EXPECT_TRUE(namesAFile) << message;
            }
        }
        EXPECT_TRUE(state == start) << "the state changed";
        EXPECT_EQ(access.openFiles(), 0) << "a file was left open";
        EXPECT_EQ(memory_.openFiles(), 0) << "a file was left open";
        EXPECT_TRUE(index() == original_.index) << "the index changed";
        ASSERT_EQ(data().size(), original_.data.size()) << "the data file changed its size";
        if (!operation.saves) {
            EXPECT_TRUE(data() == original_.data) << "a load wrote";
            EXPECT_FALSE(memory_.exists(journalPath())) << "a load made a journal";
            continue;
        }
        // A save that failed half-way leaves each byte either as it was or as the
        // complete save would have left it, never anything else.
        const Bytes& left = data();
        for (std::size_t i = 0; i < left.size(); ++i) {
            if (left[i] != original_.data[i] && left[i] != saved[i])
                FAIL() << "byte " << i << " holds neither the old nor the saved value";
        }
        if (fault.call == FileCall::ResetAttributes || fault.call == FileCall::Open || fault.call == FileCall::Size) {
            EXPECT_EQ(access.count(FileCall::Write), 0) << "wrote before the file was known to be writable";
        }

        // Taken back as the next open takes it back, the file is as before or as after.
        access.clearFaults();
        {
            testing::MemoryFileAccess reopened = memory_;
            const testing::ScopedFileAccess installed(reopened);
            const JournalReport report = InspectJournal(archive_.dataPath());
            EXPECT_NE(report.state, JournalState::Mismatch) << report.problem;
            if (report.state == JournalState::Unfinished)
                RecoverUnfinishedSave(archive_.dataPath());
            const Bytes& recovered = reopened.bytes(archive_.dataPath());
            EXPECT_TRUE(recovered == original_.data || recovered == saved) << "recovered to neither before nor after";
            if (report.state == JournalState::Unfinished) {
                EXPECT_TRUE(recovered == original_.data) << "an unfinished save was not taken back";
            }
            EXPECT_NE(InspectJournal(archive_.dataPath()).state, JournalState::Unfinished);
            EXPECT_EQ(reopened.openFiles(), 0) << "a file was left open";
        }

        // The edits were kept: once the disk works again they are saved in full.
        const testing::ScopedFileAccess installed(access);
        operation.run(archive_, state);
        EXPECT_TRUE(data() == saved) << "the retried save differs";
        EXPECT_EQ(InspectJournal(archive_.dataPath()).state, JournalState::Clean);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLoadAndSave, FaultInjectionTest, ::testing::ValuesIn(Operations),
                         [](const ::testing::TestParamInfo<Operation>& info) { return std::string(info.param.name); });

} // namespace
} // namespace quorlane
