// quorlane-skills beside other writers and hostile journals: two runs saving at once, and
// a forged journal, end in a Chinese message or in both changes, never in a lost change
// or a crash.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "archive/ArchiveState.h"
#include "archive/JournalFormat.h"
#include "archive/SaveJournal.h"
#include "archive/SkillTable.h"
#include "cli/RunTool.h"
#include "tools/SampleArchive.h"

namespace quorlane::testing {
namespace {

// Runs quorlane-skills several times at once, each run started as soon as the one before
// it, and waits for them all.
inline std::vector<ToolRun> RunToolsTogether(const std::vector<std::vector<std::string>>& runs)
{
    static TempDir streams;
    std::string command;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const std::string n = std::to_string(r);
        std::string one = ShellQuoted(QUORLANE_SKILLS_PATH);
        for (const std::string& argument : runs[r])
            one += " " + ShellQuoted(argument);
        command += "( " + one + " >" + ShellQuoted(streams.file("out" + n)) + " 2>" + ShellQuoted(streams.file("err" + n))
            + "; echo $? >" + ShellQuoted(streams.file("status" + n)) + " ) & ";
    }
    command += "wait";
    std::system(command.c_str());
    std::vector<ToolRun> results(runs.size());
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const std::string n = std::to_string(r);
        results[r].status = std::stoi(TextOfFile(streams.file("status" + n)));
        results[r].out = TextOfFile(streams.file("out" + n));
        results[r].err = TextOfFile(streams.file("err" + n));
    }
    return results;
}


ArchiveState loadSkills(const std::string& folder)
{
    ArchiveState state;
    state.sizeIndexEntries();
    OpenArchive(state, folder + "/LINKDATA.BIN", folder + "/LINKDATA.IDX");
    return state;
}

// Two `set` runs started together, each changing its own officer: either both changes
// are in the file and both ended with 0, or one was refused with 2, saying why, and the
// file holds the other's change alone; the last save is always the one to undo.
TEST(CommandLineGuardsTest, TwoSetsStartedTogetherNeverLoseAChangeSilently)
{
    TempDir dir;
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        const std::string folder = dir.file("a" + std::to_string(round));
        sample::WriteSampleArchive(folder, {Edition::Japanese, 2000, std::uint64_t(round + 3)});
        const ArchiveState before = loadSkills(folder);
        const std::uint8_t first = std::uint8_t(before.SkillRecords[0].Slots[3] ^ 1);
        const std::uint8_t second = std::uint8_t(before.SkillRecords[5].Slots[3] ^ 1);
        const std::vector<ToolRun> runs = RunToolsTogether({
            {"set", folder, "--officers", "0", "--slot", "3", "--skill", std::to_string(first)},
            {"set", folder, "--officers", "5", "--slot", "3", "--skill", std::to_string(second)},
        });
        const ArchiveState after = loadSkills(folder);
        const bool firstIn = after.SkillRecords[0].Slots[3] == first;
        const bool secondIn = after.SkillRecords[5].Slots[3] == second;
        if (runs[0].status == 0 && runs[1].status == 0) {
            EXPECT_TRUE(firstIn && secondIn) << "both ended with 0 and a change is missing";
        } else {
            const int refused = runs[0].status == 2 ? 0 : 1;
            ASSERT_EQ(runs[refused].status, 2) << runs[0].err << runs[1].err;
            ASSERT_EQ(runs[1 - refused].status, 0) << runs[1 - refused].err;
            const std::string& why = runs[refused].err;
            EXPECT_EQ(why.rfind("错误：", 0), 0u) << why;
            EXPECT_TRUE(why.find("被其它程序改动过") != std::string::npos || why.find("正被另一个程序") != std::string::npos) << why;
            EXPECT_EQ(firstIn, refused == 1);
            EXPECT_EQ(secondIn, refused == 0);
        }
        // The survivor's save is the journal's last, and can be taken back.
        const std::optional<JournaledSaveInfo> last = LastSave(folder + "/LINKDATA.BIN");
        ASSERT_TRUE(last);
        UndoLastSave(folder + "/LINKDATA.BIN", last->sequence);
    }
}

// The forged journal of the fault: a sparse file of 200 GB whose one record declares all of
// it. The command goes on or refuses in Chinese; it never ends on the standard library's
// error or a signal.
TEST(CommandLineGuardsTest, AForgedJournalNeverEndsTheCommandWithAnEnglishErrorOrACrash)
{
    TempDir dir;
    const std::string folder = dir.file("a");
    sample::WriteSampleArchive(folder, {Edition::Japanese, 45, 11});
    const std::string journal = folder + "/LINKDATA.BIN.journal";
    const auto header = EncodeJournalHeader();
    Bytes bytes(header.begin(), header.end());
    SaveHeader save;
    save.sequence = 1;
    save.dataSize = std::filesystem::file_size(folder + "/LINKDATA.BIN");
    save.rangeCount = 400000000u;
    save.oldLength = std::uint64_t{187} << 30;
    bytes.resize(JournalHeaderSize + SaveHeaderSize);
    EncodeSaveHeader(save, std::span<std::uint8_t, SaveHeaderSize>(bytes.data() + JournalHeaderSize, SaveHeaderSize));
    WriteWholeFile(journal, bytes);
    std::error_code sparse;
    std::filesystem::resize_file(journal, std::uint64_t{200} << 30, sparse);
    if (sparse)
        GTEST_SKIP() << "no sparse file of 200 GB here: " << sparse.message();
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"set", folder, "--officers", "1", "--slot", "1", "--skill", "1"},
          std::vector<std::string>{"check", folder}}) {
        const ToolRun run = RunTool(arguments);
        EXPECT_TRUE(run.status == 0 || run.status == 1 || run.status == 2) << run.status;
        EXPECT_EQ(run.err.find("std::"), std::string::npos) << run.err;
        if (run.status == 2) {
            EXPECT_EQ(run.err.rfind("错误：", 0), 0u) << run.err;
        }
    }
}

} // namespace
} // namespace quorlane::testing
