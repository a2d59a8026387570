// Saves cut off by the death of the process: a child process saves through the system's
// file access and kills itself (SIGKILL) just before its Nth call to the disk, for every
// N from the first call to the last; then, as the next open does, the journal is looked
// at and an unfinished save taken back. The data file must be byte for byte as before
// the save or as after it, and an unfinished save must always be taken back to before.
// With one earlier save in the journal (appended to) and with ten (the journal is
// rewritten to keep within its bounds); of the skill table, the board table and both in
// one save. The same for the undo of the last save and for the taking back of an
// unfinished save: killed before any call, the next open (or the undo asked again)
// finishes it, never refused.
#include <gtest/gtest.h>

#ifndef _WIN32

#include <csignal>
#include <filesystem>
#include <optional>
#include <functional>
#include <ostream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "archive/ArchiveTablesSave.h"
#include "archive/ArchiveError.h"
#include "archive/BoardTable.h"
#include "archive/JournalFormat.h"
#include "archive/SaveJournal.h"
#include "archive/SkillTable.h"
#include "support/FaultyFileAccess.h"
#include "SampleFixture.h"

namespace quorlane {
namespace {

using testing::Bytes;
using testing::SampleArchive;
using sample::SampleOptions;

enum class Tables { Skills, Boards, Both };

struct CutOffCase {
    const char* name;
    int earlierSaves;
    Tables tables;
};

void PrintTo(const CutOffCase& c, std::ostream* out)
{
    *out << c.name;
}

class SaveCutOffTest : public ::testing::TestWithParam<CutOffCase> {};

void editRound(ArchiveState& state, int round, Tables tables)
{
    if (tables != Tables::Skills) {
        for (std::size_t i = 0; i < state.BoardRecords.size(); i += 2)
            state.BoardRecords[i].Nodes[std::size_t(round % 49)].NodeBytes[std::size_t(round % 8)] ^= std::uint8_t(round | 1);
    }
    if (tables != Tables::Boards) {
        for (std::size_t k = 0; k < state.SkillRecords.size(); k += 2)
            state.SkillRecords[k].Slots[std::size_t(round % 49)] ^= std::uint8_t(round | 1);
    }
}

void saveTables(const ArchiveState& state, Tables tables)
{
    switch (tables) {
    case Tables::Skills: SaveOfficerSkills(state); break;
    case Tables::Boards: SaveFile_UI(state); break;
    case Tables::Both: SaveArchiveTables(state); break;
    }
}

// Runs `operation` in a child process that kills itself just before its nth call to the
// disk; true when it was killed, false when it ran to its end (n past its last call).
bool killedBeforeCall(int n, const std::function<void()>& operation)
{
    const pid_t child = ::fork();
    if (child < 0)
        ADD_FAILURE() << "fork failed";
    if (child == 0) {
        testing::FaultyFileAccess dying;
        dying.beforeCall(n, [] { ::raise(SIGKILL); });
        SetFileAccess(&dying);
        try {
            operation();
        } catch (...) {
            ::_exit(3);
        }
        ::_exit(0);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child)
        ADD_FAILURE() << "waitpid failed";
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        return true;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the operation failed in the child: " << status;
    return false;
}

int callsOf(const std::function<void()>& operation)
{
    testing::FaultyFileAccess counting;
    const testing::ScopedFileAccess installed(counting);
    operation();
    return int(counting.calls().size());
}

// A file put back as it was, or removed when there was none.
void putBack(const std::string& path, const std::optional<Bytes>& bytes)
{
    if (bytes)
        testing::WriteWholeFile(path, *bytes);
    else
        std::filesystem::remove(path);
}

std::optional<Bytes> readIfPresent(const std::string& path)
{
    if (!std::filesystem::exists(path))
        return std::nullopt;
    return testing::ReadWholeFile(path);
}

TEST_P(SaveCutOffTest, ASaveKilledBeforeAnyCallIsTakenBackAtTheNextOpen)
{
    const CutOffCase& c = GetParam();
    const SampleArchive archive(SampleOptions{Edition::Japanese, 300, 9});
    // A record far from the others: the skill save takes two writes.
    archive.pointOfficerAt(1, archive.layout().boardTableStart + 300 * 392 + 9000);
    ArchiveState state = archive.open();
    LocateBoardTable(state);
    LoadBoards(state);
    const auto save = [&] { saveTables(state, c.tables); };
    for (int round = 1; round <= c.earlierSaves; ++round) {
        editRound(state, round, c.tables);
        save();
    }
    const std::string journalPath = archive.dataPath() + ".journal";
    const Bytes before = testing::ReadWholeFile(archive.dataPath());
    const std::optional<Bytes> journalBefore = readIfPresent(journalPath);
    const std::optional<JournaledSaveInfo> earlier = LastSave(archive.dataPath());
    const std::uint64_t lastBefore = earlier ? earlier->sequence : 0;
    // More than ten saves wrap the journal round; the eleventh is the one that does.
    if (c.earlierSaves > 10)
        ASSERT_EQ((*journalBefore)[8], WrappedJournalVersion);

    editRound(state, 50, c.tables);
    const int calls = callsOf(save);
    const Bytes after = testing::ReadWholeFile(archive.dataPath());
    ASSERT_NE(after, before);
    if (c.earlierSaves >= 10)
        ASSERT_EQ(testing::ReadWholeFile(journalPath)[8], WrappedJournalVersion);

    for (int n = 1; n <= calls + 1; ++n) {
        SCOPED_TRACE(n);
        testing::WriteWholeFile(archive.dataPath(), before);
        putBack(journalPath, journalBefore);
        ASSERT_EQ(killedBeforeCall(n, save), n <= calls);

        const JournalReport report = InspectJournal(archive.dataPath());
        ASSERT_NE(report.state, JournalState::Mismatch) << report.problem;
        if (report.state == JournalState::Unfinished) {
            RecoverUnfinishedSave(archive.dataPath());
            ASSERT_EQ(testing::ReadWholeFile(archive.dataPath()), before) << "an unfinished save was not taken back";
            EXPECT_EQ(InspectJournal(archive.dataPath()).state, c.earlierSaves > 0 ? JournalState::Clean : JournalState::None);
        }
        const Bytes now = testing::ReadWholeFile(archive.dataPath());
        ASSERT_TRUE(now == before || now == after) << "neither before nor after";
        // A save that is not in the journal as completed never reached the data file.
        const std::optional<JournaledSaveInfo> last = LastSave(archive.dataPath());
        if (now == after && n <= calls) {
            ASSERT_TRUE(last && last->complete && last->sequence > lastBefore);
        }
        if (now == before && c.earlierSaves == 1) {
            ASSERT_TRUE(last && last->sequence == lastBefore) << "the earlier save was lost";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryCall, SaveCutOffTest,
                         ::testing::Values(CutOffCase{"SkillsAppended", 1, Tables::Skills},
                                           CutOffCase{"SkillsWrapping", 10, Tables::Skills},
                                           CutOffCase{"SkillsWrapped", 13, Tables::Skills},
                                           CutOffCase{"SkillsDroppingOlder", 15, Tables::Skills},
                                           CutOffCase{"BoardsAppended", 1, Tables::Boards},
                                           CutOffCase{"BothTablesAppended", 1, Tables::Both},
                                           CutOffCase{"BothTablesFirst", 0, Tables::Both}),
                         [](const ::testing::TestParamInfo<CutOffCase>& info) { return std::string(info.param.name); });

// The steps that take a save back, killed before each of their calls: the undo of the
// last save (a completed one), and the taking back of an unfinished save (one whose
// first data write came up short, so that its ranges hold some old bytes and some new).
// Afterwards either the open (InspectJournal, RecoverUnfinishedSave) or the undo asked
// again finishes it: the data file ends as it was before that save, never refused.
enum class Step { Undo, Recover };
enum class Retry { ByTheOpen, ByTheUndo };

struct StepCase {
    const char* name;
    Step step;
    Retry retry;
    int earlier = 0;           // saves made before save 1
    bool lastOfOlder = false;  // save 2 ends the older saves of a wrapped journal, none after it
};

void PrintTo(const StepCase& c, std::ostream* out)
{
    *out << c.name;
}

class StepCutOffTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(StepCutOffTest, AStepKilledBeforeAnyCallIsFinishedAfterwards)
{
    const StepCase& c = GetParam();
    // Few officers: the undo reads and writes each board's range on its own.
    const SampleArchive archive(SampleOptions{Edition::Japanese, 24, 9});
    archive.pointOfficerAt(1, archive.layout().boardTableStart + 24 * 392 + 9000);
    ArchiveState state = archive.open();
    LocateBoardTable(state);
    LoadBoards(state);
    const std::string dataPath = archive.dataPath();
    const std::string journalPath = dataPath + ".journal";

    for (int round = 1; round <= c.earlier; ++round) {
        editRound(state, 100 + round, Tables::Skills);
        SaveOfficerSkills(state);
    }
    // Save 1, then save 2 of both tables: the step takes save 2 back to `target`.
    editRound(state, 1, Tables::Skills);
    SaveOfficerSkills(state);
    const Bytes target = testing::ReadWholeFile(dataPath);
    const std::uint64_t first = LastSave(dataPath)->sequence;
    editRound(state, 2, Tables::Both);
    if (c.step == Step::Undo) {
        SaveArchiveTables(state);
    } else {
        testing::FaultyFileAccess shortWrite;
        shortWrite.shortWriteTo(dataPath, 1);
        const testing::ScopedFileAccess installed(shortWrite);
        EXPECT_THROW(SaveArchiveTables(state), ArchiveError);
    }
    if (c.lastOfOlder) {
        // A save that wraps the journal round, undone: save 2 is then the newest of the
        // older saves, with nothing after them.
        editRound(state, 3, Tables::Skills);
        SaveOfficerSkills(state);
        UndoLastSave(dataPath, LastSave(dataPath)->sequence);
        editRound(state, 3, Tables::Skills);
    }
    const Bytes start = testing::ReadWholeFile(dataPath);
    const Bytes journalStart = testing::ReadWholeFile(journalPath);
    if (c.earlier > 0)
        ASSERT_EQ(journalStart[8], WrappedJournalVersion);
    ASSERT_NE(start, target);
    const std::uint64_t second = LastSave(dataPath)->sequence;
    ASSERT_GT(second, first);
    ASSERT_EQ(InspectJournal(dataPath).state, c.step == Step::Undo ? JournalState::Clean : JournalState::Unfinished);

    const auto step = [&] {
        if (c.step == Step::Undo)
            UndoLastSave(dataPath, second);
        else
            RecoverUnfinishedSave(dataPath);
    };
    const int calls = callsOf(step);
    ASSERT_TRUE(testing::ReadWholeFile(dataPath) == target);

    for (int n = 1; n <= calls + 1; ++n) {
        SCOPED_TRACE(n);
        testing::WriteWholeFile(dataPath, start);
        testing::WriteWholeFile(journalPath, journalStart);
        ASSERT_EQ(killedBeforeCall(n, step), n <= calls);

        const Bytes killed = testing::ReadWholeFile(dataPath);
        const JournalReport report = InspectJournal(dataPath);
        ASSERT_NE(report.state, JournalState::Mismatch) << report.problem;
        if (report.state == JournalState::Unfinished) {
            ASSERT_EQ(report.unfinished->sequence, second);
            // Until the undo's mark is on the disk, the data file is not touched.
            if (c.step == Step::Undo)
                ASSERT_TRUE(report.unfinished->undoing || killed == start);
        } else {
            ASSERT_TRUE(killed == (c.step == Step::Undo && report.saves.back().sequence == second ? start : target))
                << "a clean journal with the data file part-way";
        }
        if (c.retry == Retry::ByTheOpen) {
            if (report.state == JournalState::Unfinished)
                RecoverUnfinishedSave(dataPath);
            // What the open left is before or after the step; the undo asked again ends it.
            const Bytes now = testing::ReadWholeFile(dataPath);
            ASSERT_TRUE(now == target || (c.step == Step::Undo && now == start)) << "neither before nor after";
            if (now != target)
                UndoLastSave(dataPath, second);
        } else if (LastSave(dataPath)->sequence == second) {
            UndoLastSave(dataPath, second);
        }
        ASSERT_TRUE(testing::ReadWholeFile(dataPath) == target) << "not back to before the save";
        const JournalReport end = InspectJournal(dataPath);
        ASSERT_EQ(end.state, JournalState::Clean);
        ASSERT_TRUE(!end.saves.empty() && end.saves.back().sequence == first) << "the save before it was lost";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryCall, StepCutOffTest,
                         ::testing::Values(StepCase{"UndoRetriedByTheOpen", Step::Undo, Retry::ByTheOpen},
                                           StepCase{"UndoRetriedByTheUndo", Step::Undo, Retry::ByTheUndo},
                                           StepCase{"RecoveryRetriedByTheOpen", Step::Recover, Retry::ByTheOpen},
                                           StepCase{"RecoveryRetriedByTheUndo", Step::Recover, Retry::ByTheUndo},
                                           StepCase{"UndoInAWrappedJournal", Step::Undo, Retry::ByTheOpen, 12},
                                           StepCase{"UndoOfTheLastOlderSave", Step::Undo, Retry::ByTheUndo, 8, true},
                                           StepCase{"RecoveryInAWrappedJournal", Step::Recover, Retry::ByTheOpen, 12}),
                         [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace quorlane

#endif
