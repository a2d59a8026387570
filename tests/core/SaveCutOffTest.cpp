// Saves cut off by the death of the process: a child process saves through the system's
// file access and kills itself (SIGKILL) just before its Nth call to the disk, for every
// N from the first call to the last; then, as the next open does, the journal is looked
// at and an unfinished save taken back. The data file must be byte for byte as before
// the save or as after it, and an unfinished save must always be taken back to before.
// With one earlier save in the journal (appended to) and with ten (the journal is
// rewritten to keep within its bounds).
#include <gtest/gtest.h>

#ifndef _WIN32

#include <csignal>
#include <functional>
#include <ostream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "archive/BoardTable.h"
#include "archive/SaveJournal.h"
#include "archive/SkillTable.h"
#include "support/FaultyFileAccess.h"
#include "SampleFixture.h"

namespace quorlane {
namespace {

using testing::Bytes;
using testing::SampleArchive;
using sample::SampleOptions;

struct CutOffCase {
    const char* name;
    int earlierSaves;
    bool boards;
};

void PrintTo(const CutOffCase& c, std::ostream* out)
{
    *out << c.name;
}

class SaveCutOffTest : public ::testing::TestWithParam<CutOffCase> {};

void editRound(ArchiveState& state, int round, bool boards)
{
    if (boards) {
        for (std::size_t i = 0; i < state.BoardRecords.size(); i += 2)
            state.BoardRecords[i].Nodes[std::size_t(round % 49)].NodeBytes[std::size_t(round % 8)] ^= std::uint8_t(round | 1);
    } else {
        for (std::size_t k = 0; k < state.SkillRecords.size(); k += 2)
            state.SkillRecords[k].Slots[std::size_t(round % 49)] ^= std::uint8_t(round | 1);
    }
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
    const auto save = [&] {
        if (c.boards)
            SaveFile_UI(state);
        else
            SaveOfficerSkills(state);
    };
    for (int round = 1; round <= c.earlierSaves; ++round) {
        editRound(state, round, c.boards);
        save();
    }
    const std::string journalPath = archive.dataPath() + ".journal";
    const Bytes before = testing::ReadWholeFile(archive.dataPath());
    const Bytes journalBefore = testing::ReadWholeFile(journalPath);
    const std::uint64_t lastBefore = LastSave(archive.dataPath())->sequence;

    editRound(state, 50, c.boards);
    int calls = 0;
    {
        testing::FaultyFileAccess counting;
        const testing::ScopedFileAccess installed(counting);
        save();
        calls = int(counting.calls().size());
    }
    const Bytes after = testing::ReadWholeFile(archive.dataPath());
    ASSERT_NE(after, before);

    for (int n = 1; n <= calls + 1; ++n) {
        SCOPED_TRACE(n);
        testing::WriteWholeFile(archive.dataPath(), before);
        testing::WriteWholeFile(journalPath, journalBefore);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            testing::FaultyFileAccess dying;
            dying.beforeCall(n, [] { ::raise(SIGKILL); });
            SetFileAccess(&dying);
            try {
                save();
            } catch (...) {
                ::_exit(3);
            }
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (n <= calls) {
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        } else {
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }

        const JournalReport report = InspectJournal(archive.dataPath());
        ASSERT_NE(report.state, JournalState::Mismatch) << report.problem;
        if (report.state == JournalState::Unfinished) {
            RecoverUnfinishedSave(archive.dataPath());
            ASSERT_EQ(testing::ReadWholeFile(archive.dataPath()), before) << "an unfinished save was not taken back";
            EXPECT_EQ(InspectJournal(archive.dataPath()).state, JournalState::Clean);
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
                         ::testing::Values(CutOffCase{"SkillsAppended", 1, false}, CutOffCase{"SkillsCompacting", 10, false},
                                           CutOffCase{"BoardsAppended", 1, true}),
                         [](const ::testing::TestParamInfo<CutOffCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace quorlane

#endif
