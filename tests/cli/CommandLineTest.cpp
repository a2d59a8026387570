// quorlane-skills end to end: every command run as a program on generated archives.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <utility>

#include <nlohmann/json.hpp>

#include "archive/BoardTable.h"
#include "archive/JournalMessages.h"
#include "archive/SaveJournal.h"
#include "archive/SkillTable.h"
#include "cli/RunTool.h"
#include "core/SampleFixture.h"
#include "toolkit/SaveHistory.h"

namespace quorlane::testing {
namespace {

// Runs the quorlane-skills program on generated archives in a temporary folder and compares its
// exit status, output and files with what is expected. A test makes an archive with the fixture's
// helpers, keeps its bytes or its loaded state, runs one or more commands, then reads the files
// again. The state loaded through the core serves as a second opinion on what the program wrote.
// In these tests status 0 means done, 1 means conflicts or findings, and 2 means refused with a
// message on standard error. A refusal or a dry run must leave the archive byte for byte as it
// was.
class CommandLineTest : public ::testing::Test {
protected:
    // Holds the archives, dumps and change sets of one test; gtest builds a new fixture object for
    // each test, so tests do not see each other's folders.
    TempDir dir_;

    // A generated archive in a folder of its own.
    std::string sampleFolder(const std::string& name, Edition edition = Edition::Japanese, std::int32_t officers = 45,
                             std::uint64_t seed = 11)
    {
        const std::string folder = dir_.file(name);
        sample::WriteSampleArchive(folder, {edition, officers, seed});
        return folder;
    }
    // The save journal lies beside this file, under the same path with ".journal" added; tests
    // that look at the journal build its path from this one.
    static std::string dataOf(const std::string& folder, Edition edition = Edition::Japanese)
    {
        return folder + (edition == Edition::Japanese ? "/LINKDATA.BIN" : "/LINKDATA_T.BIN");
    }
    static std::string indexOf(const std::string& folder, Edition edition = Edition::Japanese)
    {
        return folder + (edition == Edition::Japanese ? "/LINKDATA.IDX" : "/LINKDATA_T.IDX");
    }
    // Reads both files whole, so comparing two results is a byte-for-byte check of the archive.
    // The journal is left out, so two archives with different save histories can still compare
    // equal.
    static SampleFiles filesOf(const std::string& folder, Edition edition = Edition::Japanese)
    {
        return {ReadWholeFile(dataOf(folder, edition)), ReadWholeFile(indexOf(folder, edition))};
    }
    // Copies the whole folder, so a journal already beside the source archive comes along with its
    // saves. Copies that should start without history are taken from an archive that has not been
    // saved to.
    std::string copyOf(const std::string& folder, const std::string& name)
    {
        const std::string copy = dir_.file(name);
        std::filesystem::copy(folder, copy, std::filesystem::copy_options::recursive);
        return copy;
    }
    // Reads an archive through the core, without the program, to give tests the values to expect.
    // The order matters: the index entries are sized before the archive is opened, and the board
    // table is located before the boards are loaded from it.
    static ArchiveState load(const std::string& folder, Edition edition = Edition::Japanese)
    {
        ArchiveState state;
        state.sizeIndexEntries();
        OpenArchive(state, dataOf(folder, edition), indexOf(folder, edition));
        LocateBoardTable(state);
        LoadBoards(state);
        return state;
    }
    // A modded archive: a few slots and nodes changed by the core, as the windows would.
    std::string moddedCopy(const std::string& folder, const std::string& name)
    {
        // Makes exactly five differences from the source: three skill slots and two node bytes,
        // the counts that the apply and dry-run messages are checked against. Officer 44 is
        // edited, so the source needs at least 45 officers.
        const std::string modded = copyOf(folder, name);
        ArchiveState state = load(modded);
        // XOR with a non-zero value gives a different byte whatever the sample holds, so this is
        // sure to count as a change.
        state.SkillRecords[0].Slots[0] = std::uint8_t(state.SkillRecords[0].Slots[0] ^ 1);
        state.SkillRecords[17].Slots[30] = 64;
        state.SkillRecords[44].Slots[48] = 201;
        // Flipping the lowest bit keeps a row within its pair, so a row from 0 to 7 stays on the
        // grid: 6 becomes 7, and 7 becomes 6.
        state.BoardRecords[5].Nodes[9].NodeBytes[NodeYByte] = std::uint8_t(state.BoardRecords[5].Nodes[9].NodeBytes[NodeYByte] ^ 1);
        // XOR with 3 moves a column within its group of four, so a column from 0 to 19 stays in
        // that range: 16 becomes 19, and 18 becomes 17.
        state.BoardRecords[44].Nodes[0].NodeBytes[NodeXByte] = std::uint8_t(state.BoardRecords[44].Nodes[0].NodeBytes[NodeXByte] ^ 3);
        SaveOfficerSkills(state);
        SaveFile_UI(state);
        return modded;
    }
    std::string writeText(const std::string& name, const std::string& text)
    {
        WriteWholeFile(dir_.file(name), Bytes(text.begin(), text.end()));
        return dir_.file(name);
    }
};

// A dump imported unchanged must be recognised as holding no edits. The import ends with 0, says
// that nothing needed writing, and leaves the data and index files identical.
TEST_F(CommandLineTest, DumpThenImportLeavesBothFilesAsTheyWere)
{
    const std::string folder = sampleFolder("a");
    const SampleFiles before = filesOf(folder);
    // Three rounds: the list as CSV, the list as JSON, and the dump with boards, which is JSON
    // without asking for a format.
    for (const std::vector<std::string>& how : {std::vector<std::string>{"--format", "csv"}, {"--format", "json"}, {"--boards"}}) {
        std::vector<std::string> arguments = {"dump", folder, "-o", dir_.file("dump")};
        arguments.insert(arguments.end(), how.begin(), how.end());
        ASSERT_EQ(RunTool(arguments).status, 0);
        // The dump is written under a name without an extension and then renamed to match its
        // format. In the third round the last argument is "--boards", not "csv", so the name is
        // dump.json again and replaces the file of the second round.
        const std::string edits = dir_.file(how.back() == "csv" ? "dump.csv" : "dump.json");
        std::filesystem::rename(dir_.file("dump"), edits);
        const ToolRun run = RunTool({"import", folder, edits});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "没有需要写入的更改，存档没有改变。\n");
        EXPECT_EQ(filesOf(folder), before);
    }
}

TEST_F(CommandLineTest, DumpWritesUtf8JsonAndCsvToStandardOutput)
{
    const std::string folder = sampleFolder("a");
    // A range includes both ends, so 40-41 gives two officers; entry 0 of the list is then officer
    // 40, not officer 0.
    const ToolRun json = RunTool({"dump", folder, "--boards", "--officers", "40-41"});
    ASSERT_EQ(json.status, 0) << json.err;
    const nlohmann::json dump = nlohmann::json::parse(json.out);
    EXPECT_EQ(dump["officers"].size(), 2u);
    EXPECT_EQ(dump["officers"][0]["name"], "黄月英");
    EXPECT_EQ(dump["officers"][1]["board"].size(), 49u);

    const ToolRun csv = RunTool({"dump", folder, "--format", "csv"});
    ASSERT_EQ(csv.status, 0);
    // The CSV opens with the three bytes of the UTF-8 byte order mark, ahead of the first heading.
    EXPECT_TRUE(csv.out.starts_with("\xEF\xBB\xBF序号,武将名字,技能 0,"));
    // One line of headings and one for each of the 45 officers make 46 line ends, so the last row
    // must end with one too.
    EXPECT_EQ(std::count(csv.out.begin(), csv.out.end(), '\n'), 46);

    const ToolRun bad = RunTool({"dump", folder, "--format", "csv", "--boards"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.err, "错误：CSV 是武将列表，不含技能盘；--boards 只能与 --format json 一起使用。\n");
}

TEST_F(CommandLineTest, AnArchiveAgainstItselfHasAnEmptyDiff)
{
    const std::string folder = sampleFolder("a");
    // No differences is still a success, and the output is a complete change set with an empty
    // list, not an empty output.
    const ToolRun run = RunTool({"diff", folder, folder});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "{\"format\":\"quorlane-skills-changes\",\"version\":1,\"edition\":\"jp\",\"changes\":[]}\n");
}

TEST_F(CommandLineTest, TheDiffOfTwoArchivesAppliedToTheFirstGivesTheSecond)
{
    const std::string vanilla = sampleFolder("vanilla");
    const std::string modded = moddedCopy(vanilla, "modded");
    ASSERT_EQ(RunTool({"diff", vanilla, modded, "-o", dir_.file("changes.json")}).status, 0);
    const nlohmann::json changes = nlohmann::json::parse(TextOfFile(dir_.file("changes.json")));
    // The five edits of moddedCopy, one entry for each slot or node byte that differs.
    EXPECT_EQ(changes["changes"].size(), 5u);

    const std::string fresh = copyOf(vanilla, "fresh");
    const ToolRun run = RunTool({"apply", fresh, dir_.file("changes.json")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "已应用 5 项更改（技能格 3 项，技能盘节点字节 2 项），已写入 " + dataOf(fresh) + "。\n");
    // Compares the two files in full, so a change written to the wrong place, or an index that
    // differs from the one the core wrote, would fail here even if the count in the message is
    // right.
    EXPECT_EQ(filesOf(fresh), filesOf(modded));

    // The same from a dump of the untouched archive in place of its folder.
    ASSERT_EQ(RunTool({"dump", vanilla, "--boards", "-o", dir_.file("vanilla.json")}).status, 0);
    // With --from, the dump takes the place of the first folder and the only folder given is the
    // changed one. The result must match the earlier change set to the byte, which also shows that
    // -o and standard output give the same text.
    const ToolRun fromDump = RunTool({"diff", "--from", dir_.file("vanilla.json"), modded});
    ASSERT_EQ(fromDump.status, 0) << fromDump.err;
    EXPECT_EQ(fromDump.out, TextOfFile(dir_.file("changes.json")));
}

// A change set of slots and nodes is one save: one record in the journal, for both
// tables. One that cannot be saved (no journal can be made beside the archive: the
// command's look at the journal refuses it first) leaves both files byte for byte as
// they were, and says why.
TEST_F(CommandLineTest, AChangeOfBothTablesIsOneSaveAndARefusedOneWritesNothing)
{
    const std::string vanilla = sampleFolder("vanilla");
    const std::string modded = moddedCopy(vanilla, "modded");
    ASSERT_EQ(RunTool({"diff", vanilla, modded, "-o", dir_.file("changes.json")}).status, 0);

    const std::string fresh = copyOf(vanilla, "fresh");
    const ToolRun run = RunTool({"apply", fresh, dir_.file("changes.json")});
    ASSERT_EQ(run.status, 0) << run.err;
    // The journal is read by the core, so the number of saves does not rest on the program's own
    // report. Two records here would mean that an undo could take back the slots and leave the
    // nodes changed, or the reverse.
    const JournalReport history = InspectJournal(dataOf(fresh));
    EXPECT_EQ(history.state, JournalState::Clean);
    ASSERT_EQ(history.saves.size(), 1u);
    EXPECT_EQ(history.saves[0].kind, SaveKind::SkillRecordsAndBoardTable);
    EXPECT_EQ(filesOf(fresh), filesOf(modded));

    const std::string refused = copyOf(vanilla, "refused");
    // A folder under the journal's name stops a journal file from being opened or created there,
    // which makes the save fail without relying on file permissions.
    std::filesystem::create_directory(dataOf(refused) + ".journal");
    const SampleFiles before = filesOf(refused);
    const ToolRun failed = RunTool({"apply", refused, dir_.file("changes.json")});
    EXPECT_EQ(failed.status, 2);
    EXPECT_NE(failed.err.find("LINKDATA.BIN.journal"), std::string::npos) << failed.err;
    EXPECT_EQ(filesOf(refused), before);
}

TEST_F(CommandLineTest, AChangeSetOfOneEditionAppliesToTheOtherWhenTheOfficersMatch)
{
    // The change set records the edition it was made on. Applying it to the other edition is
    // allowed and announced, and each change still depends on the officer's number and old value
    // matching.
    const std::string japanese = sampleFolder("jp", Edition::Japanese);
    const std::string modded = moddedCopy(japanese, "jp-modded");
    ASSERT_EQ(RunTool({"diff", japanese, modded, "-o", dir_.file("changes.json")}).status, 0);

    // A Traditional Chinese archive of other bytes, its officers made the same as the
    // Japanese one's through a dump of it.
    const std::string chinese = sampleFolder("tc", Edition::TraditionalChinese);
    ASSERT_EQ(RunTool({"dump", japanese, "--boards", "-o", dir_.file("jp.json")}).status, 0);
    // Loaded before the import, because it is the reference for the bytes that neither the import
    // nor the apply may touch.
    const ArchiveState tcBefore = load(chinese, Edition::TraditionalChinese);
    const std::string jpDump = TextOfFile(dir_.file("jp.json"));
    // Bytes 49..51 cannot be imported; take the Chinese archive's own.
    nlohmann::json dump = nlohmann::json::parse(jpDump);
    // Without "extra", the import brings over the slots and boards and leaves the Chinese
    // archive's own extra bytes in place.
    for (auto& officer : dump["officers"])
        officer.erase("extra");
    // After this import the Chinese archive holds the same slots and boards as the unmodded
    // Japanese one, so the old values in the change set match and the apply below meets no
    // conflict.
    const ToolRun imported = RunTool({"import", chinese, writeText("jp-for-tc.json", dump.dump())});
    ASSERT_EQ(imported.status, 0) << imported.err;

    const SampleFiles tcMatched = filesOf(chinese, Edition::TraditionalChinese);
    const ToolRun run = RunTool({"apply", chinese, dir_.file("changes.json")});
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    // The notice about the editions comes first in the output, ahead of the account of what was
    // applied.
    EXPECT_TRUE(run.out.starts_with("更改集是在日文版的存档上做的，现在应用到繁体中文版的存档：武将编号相同、旧值相同的更改照常应用。\n"))
        << run.out;
    const ArchiveState tc = load(chinese, Edition::TraditionalChinese);
    const ArchiveState jp = load(modded);
    for (std::int32_t i = 0; i < jp.OfficerCount; ++i) {
        // Only the first SlotCount bytes are compared, since the bytes after them belong to each
        // archive. The next check holds byte 49 to its value from before the import.
        EXPECT_TRUE(std::equal(jp.SkillRecords[i].Slots.begin(), jp.SkillRecords[i].Slots.begin() + SlotCount, tc.SkillRecords[i].Slots.begin())) << i;
        EXPECT_EQ(tc.SkillRecords[i].Slots[49], tcBefore.SkillRecords[i].Slots[49]);
        EXPECT_EQ(tc.BoardRecords[i], jp.BoardRecords[i]) << i;
    }
    // The apply replaces values in place, so the data file keeps its length although its contents
    // differ.
    EXPECT_EQ(filesOf(chinese, Edition::TraditionalChinese).data.size(), tcMatched.data.size());
}

TEST_F(CommandLineTest, ConflictsAreListedAndNothingIsWrittenUnlessForced)
{
    const std::string vanilla = sampleFolder("vanilla");
    const std::string modded = moddedCopy(vanilla, "modded");
    ASSERT_EQ(RunTool({"diff", vanilla, modded, "-o", dir_.file("changes.json")}).status, 0);

    const std::string target = copyOf(vanilla, "target");
    // Sets up one conflict: the change set takes officer 17's slot 30 from its vanilla value to
    // 64, but the archive now holds 3, which is neither of them.
    ASSERT_EQ(RunTool({"set", target, "--officers", "17", "--slot", "30", "--skill", "3"}).status, 0);
    const SampleFiles before = filesOf(target);
    const ToolRun run = RunTool({"apply", target, dir_.file("changes.json")});
    // One conflict holds back the whole change set, including the four changes that would fit. The
    // status is 1, not 2: the command ran and found conflicts, whereas 2 is for a refused command.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("冲突：武将 17（许褚）技能 30：更改集中的旧值是 "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("，存档中现在是 3-防御力+5，新值是 64-大喝（第 "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("有 1 项冲突，存档没有写入任何内容。要强制采用新值，请加 --force。"), std::string::npos);
    EXPECT_EQ(filesOf(target), before);

    // With --force the new value replaces the 3, and the other four changes go in as usual, so the
    // target ends up identical to the modded archive.
    const ToolRun forced = RunTool({"apply", target, dir_.file("changes.json"), "--force"});
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(filesOf(target), filesOf(modded));
}

TEST_F(CommandLineTest, DryRunsWriteNothing)
{
    const std::string vanilla = sampleFolder("vanilla");
    const std::string modded = moddedCopy(vanilla, "modded");
    ASSERT_EQ(RunTool({"diff", vanilla, modded, "-o", dir_.file("changes.json")}).status, 0);
    ASSERT_EQ(RunTool({"dump", modded, "--boards", "-o", dir_.file("modded.json")}).status, 0);
    const SampleFiles before = filesOf(vanilla);
    // The time of last writing is kept as well as the bytes: a dry run that wrote the same
    // contents back would pass the byte comparison but change this time.
    const auto mtime = std::filesystem::last_write_time(dataOf(vanilla));

    // A dry run lists the changes in detail and ends with 0, with the same counts that a real
    // apply reports.
    const ToolRun apply = RunTool({"apply", vanilla, dir_.file("changes.json"), "--dry-run"});
    EXPECT_EQ(apply.status, 0) << apply.err;
    EXPECT_NE(apply.out.find("武将 17（许褚）技能 30："), std::string::npos);
    EXPECT_NE(apply.out.find("试运行：将应用 5 项更改（技能格 3 项，技能盘节点字节 2 项），存档没有写入。"), std::string::npos);
    EXPECT_EQ(RunTool({"set", vanilla, "--officers", "0-44", "--slot", "1", "--skill", "65", "--dry-run"}).status, 0);
    EXPECT_EQ(RunTool({"set", vanilla, "--officers", "3", "--node", "4", "--links", "255,255,255,255,255,255", "--dry-run"}).status, 0);
    // The dump of the modded archive differs from the vanilla one by the same five edits, so an
    // import must find the same number of changes as the apply above.
    const ToolRun import = RunTool({"import", vanilla, dir_.file("modded.json"), "--dry-run"});
    EXPECT_EQ(import.status, 0) << import.err;
    EXPECT_NE(import.out.find("试运行：将应用 5 项更改"), std::string::npos) << import.out;

    EXPECT_EQ(filesOf(vanilla), before);
    EXPECT_EQ(std::filesystem::last_write_time(dataOf(vanilla)), mtime);
}

TEST_F(CommandLineTest, SetChangesASlotOrANodeForEveryOfficerInTheRange)
{
    const std::string folder = sampleFolder("a");
    const ArchiveState before = load(folder);
    ASSERT_EQ(RunTool({"set", folder, "--officers", "2-4", "--slot", "48", "--skill", "65"}).status, 0);
    ASSERT_EQ(RunTool({"set", folder, "--officers", "7", "--node", "1", "--links", "0,255,255,2,3,255"}).status, 0);

    // A free cell of officer 7's board.
    int freeCell = 0;
    // Tries cells from 0 upwards until no node of the board is on one. A board's 49 nodes can take
    // at most 49 cells, so the search ends at cell 49 at the latest, within the grid's 160. The
    // break has to come before the loop's increment, which would otherwise step past the free cell
    // just found.
    for (bool taken = true; taken; ++freeCell) {
        taken = false;
        for (const BoardNode& node : before.BoardRecords[7].Nodes)
            taken = taken || node.NodeBytes[NodeXByte] + 20 * node.NodeBytes[NodeYByte] == freeCell;
        if (!taken)
            break;
    }
    const ToolRun move = RunTool({"set", folder, "--officers", "7", "--node", "1", "--cell", std::to_string(freeCell)});
    ASSERT_EQ(move.status, 0) << move.err;

    ArchiveState expected = before;
    for (int i = 2; i <= 4; ++i)
        expected.SkillRecords[std::size_t(i)].Slots[48] = 65;
    // The node's eight bytes are its six links, then x and y. The links come from the second
    // command and the position from the third, so this also shows that moving a node keeps the
    // links set before.
    expected.BoardRecords[7].Nodes[1].NodeBytes = {0, 255, 255, 2, 3, 255, std::uint8_t(freeCell % 20), std::uint8_t(freeCell / 20)};
    // Compares the whole loaded state, so a change to another officer, slot or node would fail as
    // well.
    EXPECT_EQ(load(folder), expected);

    // Node 5 has not moved, as the earlier move took node 1 to a free cell. Its position in the
    // state loaded at the start is therefore still taken, and moving node 1 there must be refused.
    const BoardNode& other = before.BoardRecords[7].Nodes[5];
    const std::string takenCell = std::to_string(other.NodeBytes[NodeXByte] + 20 * other.NodeBytes[NodeYByte]);
    const ToolRun refused = RunTool({"set", folder, "--officers", "7", "--node", "1", "--cell", takenCell});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err, "错误：武将 7 的格子 " + takenCell + " 已有节点 5，不能把节点 1 移过去；存档没有改变。\n");
}

// Each case: arguments after the folder (or instead of it), and the error line.
struct RefusedArguments {
    // The text "DIR" in an argument is replaced by the path of the test's archive folder before
    // the run.
    std::vector<std::string> arguments;
    // The message without the "错误：" in front and the line end after it, which the test adds. "DIR"
    // is replaced here too.
    std::string message;
};

// Joins the fixture's archive helpers with gtest's parameters, so that each case below runs as a
// test of its own on a new archive.
class RefusedArgumentsTest : public CommandLineTest, public ::testing::WithParamInterface<RefusedArguments> {};

TEST_P(RefusedArgumentsTest, IsRefusedAndNothingIsWritten)
{
    // The folder's name matters: one case reaches it through "DIR/../a/", which leads back to the
    // archive only while the folder is called "a".
    const std::string folder = sampleFolder("a");
    const SampleFiles before = filesOf(folder);
    auto withFolder = [&](std::string text) {
        // Replaces each "DIR" in the text. The search goes on after the inserted path, not inside
        // it, so a temporary folder whose own path contains "DIR" cannot make the loop replace its
        // own output without end.
        for (std::size_t at = text.find("DIR"); at != std::string::npos; at = text.find("DIR", at + folder.size()))
            text.replace(at, 3, folder);
        return text;
    };
    std::vector<std::string> arguments;
    for (const std::string& argument : GetParam().arguments)
        arguments.push_back(withFolder(argument));
    const ToolRun run = RunTool(arguments);
    EXPECT_EQ(run.status, 2);
    // Standard error must be this one line and nothing else, so a second message or a usage text
    // after it would fail the case.
    EXPECT_EQ(run.err, "错误：" + withFolder(GetParam().message) + "\n");
    EXPECT_EQ(filesOf(folder), before);
}

// Several cases lie one step past a limit: officer 45 of an archive numbered 0 to 44, slot 49,
// skill 256, and cell 160 on a grid of 20 by 8. The cases with -o show that the data, index and
// journal files are protected from being overwritten, and that paths are put in order before they
// are compared: "DIR/./LINKDATA_T.BIN" is reported as "DIR/LINKDATA_T.BIN".
INSTANTIATE_TEST_SUITE_P(Commands, RefusedArgumentsTest, ::testing::Values(
    RefusedArguments{{}, "请给出命令：dump、diff、apply、set、import、check、recover、history 或 undo-save。用 --help 查看用法。"},
    RefusedArguments{{"dump"}, "请给出存档目录。用 --help 查看用法。"},
    RefusedArguments{{"dump", "DIR", "--colour"}, "无法识别的参数：--colour。用 --help 查看用法。"},
    RefusedArguments{{"dump", "DIR", "--officers"}, "选项 --officers 缺少取值或取值个数不对。用 --help 查看用法。"},
    RefusedArguments{{"dump", "DIR", "--officers", "40-45"}, "武将范围 “40-45” 超出存档的武将编号 0 … 44。"},
    RefusedArguments{{"dump", "DIR", "--format", "xml"}, "--format 应为 json 或 csv，而不是 “xml”。"},
    RefusedArguments{{"dump", "DIR", "--edition", "cn"}, "--edition 应为 jp（日文版）或 tc（繁体中文版），而不是 “cn”。"},
    RefusedArguments{{"diff", "DIR"}, "请给出两个存档目录：diff 原版目录 修改后目录（或 diff --from 导出文件 目录）。"},
    RefusedArguments{{"apply", "DIR"}, "请给出更改集文件。用 --help 查看用法。"},
    RefusedArguments{{"set", "DIR", "--slot", "1", "--skill", "2"}, "请用 --officers 给出要修改的武将，例如 --officers 0-40。"},
    RefusedArguments{{"set", "DIR", "--officers", "1"}, "请给出要改的内容：--slot 和 --skill，或 --node 和 --links / --cell。"},
    RefusedArguments{{"set", "DIR", "--officers", "1", "--slot", "1"}, "--slot 和 --skill 要一起给出。"},
    RefusedArguments{{"set", "DIR", "--officers", "1", "--slot", "49", "--skill", "2"}, "--slot 应为 0 … 48 之间的整数，而不是 “49”。"},
    RefusedArguments{{"set", "DIR", "--officers", "1", "--slot", "1", "--skill", "256"}, "--skill 应为 0 … 255 之间的整数，而不是 “256”。"},
    RefusedArguments{{"set", "DIR", "--officers", "1", "--node", "1"}, "--node 要和 --links 或 --cell 一起给出。"},
    RefusedArguments{{"set", "DIR", "--officers", "1", "--node", "1", "--links", "1,2,3"},
                     "--links 应为 6 个用逗号分开的值（需要技能 ×3、激活技能 ×3），每个是技能格 0 … 48 或 255（无），例如 3,255,255,7,8,255。"},
    RefusedArguments{{"set", "DIR", "--officers", "1", "--node", "1", "--links", "1,2,3,4,5,100"}, "--links 的每一项应为技能格 0 … 48 或 255（无），而不是 “100”。"},
    RefusedArguments{{"set", "DIR", "--officers", "1", "--node", "1", "--cell", "160"}, "--cell 应为 0 … 159 之间的整数，而不是 “160”。"},
    RefusedArguments{{"dump", "DIR", "-o", "DIR/LINKDATA.BIN"}, "不能把输出写到存档文件 DIR/LINKDATA.BIN 上；什么也没有写入。"},
    RefusedArguments{{"diff", "DIR", "DIR", "-o", "DIR/LINKDATA.IDX"}, "不能把输出写到存档文件 DIR/LINKDATA.IDX 上；什么也没有写入。"},
    RefusedArguments{{"dump", "DIR", "-o", "DIR/LINKDATA.BIN.journal"},
                     "不能把输出写到存档文件 DIR/LINKDATA.BIN.journal 上；什么也没有写入。"},
    // The other edition's files, which the folder does not hold yet, and a path that
    // goes out of the folder and back.
    RefusedArguments{{"dump", "DIR", "--edition", "jp", "-o", "DIR/./LINKDATA_T.BIN"}, "不能把输出写到存档文件 DIR/LINKDATA_T.BIN 上；什么也没有写入。"},
    RefusedArguments{{"diff", "DIR", "DIR", "-o", "DIR/../a/LINKDATA_T.BIN.journal"},
                     "不能把输出写到存档文件 DIR/LINKDATA_T.BIN.journal 上；什么也没有写入。"},
    RefusedArguments{{"recover"}, "请给出存档目录。用 --help 查看用法。"},
    RefusedArguments{{"history", "DIR", "--edition", "tc"}, "找不到 DIR/LINKDATA_T.BIN ！"},
    RefusedArguments{{"undo-save", "DIR", "--edition", "cn"}, "--edition 应为 jp（日文版）或 tc（繁体中文版），而不是 “cn”。"},
    RefusedArguments{{"import", "DIR", "/nonexistent/edits.csv"}, "无法读取文件 /nonexistent/edits.csv 。"},
    RefusedArguments{{"apply", "DIR", "DIR"}, "无法读取文件 DIR 。"}));

TEST_F(CommandLineTest, TheEditionIsTheOneInTheFolderOrTheOneAskedFor)
{
    // The two archives get different officer counts, 12 and 13, so the dump shows which one was
    // really read and not just which edition it names.
    const std::string folder = sampleFolder("both", Edition::TraditionalChinese, 12);
    const ToolRun chinese = RunTool({"dump", folder, "--officers", "0"});
    ASSERT_EQ(chinese.status, 0) << chinese.err;
    EXPECT_NE(chinese.out.find("\"edition\":\"tc\",\"officerCount\":12"), std::string::npos);

    // Writes the Japanese files into the same folder, beside the Chinese ones. From here on the
    // folder alone no longer decides the edition, and the command refuses until --edition does.
    sample::WriteSampleArchive(folder, {Edition::Japanese, 13, 1});
    const ToolRun both = RunTool({"dump", folder});
    EXPECT_EQ(both.status, 2);
    EXPECT_EQ(both.err, "错误：目录 " + folder + " 中同时有日文版（LINKDATA.BIN）和繁体中文版（LINKDATA_T.BIN）的存档，"
                        "请用 --edition jp 或 --edition tc 选择其一。\n");
    const ToolRun japanese = RunTool({"dump", folder, "--edition", "jp", "--officers", "0"});
    EXPECT_NE(japanese.out.find("\"edition\":\"jp\",\"officerCount\":13"), std::string::npos);

    const ToolRun none = RunTool({"dump", dir_.file("nothing-here")});
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(none.err, "错误：目录 " + dir_.file("nothing-here") + " 中找不到存档（LINKDATA.BIN 或 LINKDATA_T.BIN）。\n");
}

TEST_F(CommandLineTest, AMalformedArchiveIsRefusedWithTheCoresMessage)
{
    const std::string folder = sampleFolder("a");
    // The dump must be made before the file is cut short, as the import case below needs a file of
    // edits and the damaged archive can no longer give one.
    ASSERT_EQ(RunTool({"dump", folder, "-o", dir_.file("dump.csv"), "--format", "csv"}).status, 0);
    ResizeFile(dataOf(folder), 1000);  // ends before the skill table
    const SampleFiles before = filesOf(folder);
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"dump", folder},
                                                      {"import", folder, dir_.file("dump.csv")},
                                                      {"set", folder, "--officers", "1", "--slot", "1", "--skill", "1"}}) {
        const ToolRun run = RunTool(arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.err.starts_with("错误：")) << run.err;
        // The message must name the data file, so that the user knows which file is damaged.
        EXPECT_NE(run.err.find(dataOf(folder)), std::string::npos) << run.err;
        EXPECT_EQ(filesOf(folder), before);
    }
}

// Refused edits through the command: the message with the line, the archive untouched.
TEST_F(CommandLineTest, RefusedEditsWriteNothing)
{
    const std::string folder = sampleFolder("a");
    ASSERT_EQ(RunTool({"dump", folder, "--format", "csv", "-o", dir_.file("edits.csv")}).status, 0);
    std::string csv = TextOfFile(dir_.file("edits.csv"));
    // A real edit on line 2, and a wrong name on line 5.
    const std::size_t row0 = csv.find("\r\n0,夏侯惇,") + 2;
    // Steps past the commas after the number and the name to the first skill field.
    const std::size_t slot0 = csv.find(',', csv.find(',', row0) + 1) + 1;
    csv.replace(slot0, csv.find(',', slot0) - slot0, "65-战术指挥");
    // Looked up only after the edit of row 0, because the replaced field may have a different
    // length and move the rows after it.
    const std::size_t row3 = csv.find("\r\n3,张辽,") + 2;
    csv.replace(row3, std::string("3,张辽").size(), "3,张飞");
    const SampleFiles before = filesOf(folder);
    const ToolRun run = RunTool({"import", folder, writeText("bad.csv", csv)});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "错误：文件 " + dir_.file("bad.csv") + " 第 5 行：武将名字 “张飞” 与编号 3 不符。\n");
    EXPECT_EQ(filesOf(folder), before);

    const std::string header = csv.substr(0, csv.find("\r\n") + 2);
    const std::string row = csv.substr(row0, csv.find("\r\n", row0) - row0);
    // Officer 0's row from its second comma onwards, with a new number and name in front. The
    // skill fields are well formed, so the only thing wrong with the row is number 45, one past
    // the last officer.
    const std::string beyond = "45,未知" + row.substr(row.find(',', row.find(',') + 1));
    const ToolRun unknown = RunTool({"import", folder, writeText("more.csv", header + beyond + "\r\n")});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.err, "错误：文件 " + dir_.file("more.csv") + " 第 2 行：没有编号为 45 的武将（存档中有 45 名武将，编号 0 … 44）。\n");
    EXPECT_EQ(filesOf(folder), before);
}

// A board with nothing suspect: slot k in cell k, each slot required by the one before
// it, which unlocks it.
OfficerBoard cleanBoard()
{
    OfficerBoard board;
    for (int k = 0; k < SlotCount; ++k) {
        auto& bytes = board.Nodes[std::size_t(k)].NodeBytes;
        // Places the slots along the rows, 20 to a row: slot 25 goes to x 5, y 1. Each slot gets a
        // cell of its own, and the 49 slots fill rows 0 to 2.
        bytes = {NoLink, NoLink, NoLink, NoLink, NoLink, NoLink, std::uint8_t(k % 20), std::uint8_t(k / 20)};
        // Byte 0 is the first requirement and byte 3 the first unlock. Setting both along the
        // chain makes each link mutual: slot 6 requires 5, and 5 unlocks 6. Slot 0 requires
        // nothing, which gives the chain its start, and slot 48 unlocks nothing.
        if (k > 0)
            bytes[0] = std::uint8_t(k - 1);
        if (k < SlotCount - 1)
            bytes[3] = std::uint8_t(k + 1);
    }
    return board;
}

struct BuiltFault {
    // The fault's name as it appears under "kind" in the JSON report.
    const char* kind;
    // The slot that the finding must name, which is not always the node that is edited: clearing
    // node 5's unlock is reported at slot 6.
    int slot;
    // Puts the fault into a clean board or its skill list; it changes as few bytes as the fault
    // needs.
    std::function<void(OfficerBoard&, OfficerSkills&)> build;
};

TEST_F(CommandLineTest, CheckFindsEachFaultOnBoardsBuiltToHaveIt)
{
    // Each fault breaks one rule of the clean chain. Slot 10 unlocks 20, which requires only 19.
    // Link value 100 is neither a slot from 0 to 48 nor 255. Node 12 moves onto node 13's cell,
    // and node 14 to row 8, below the last row, 7. Slots 20 and 21 come to require each other, so
    // neither can be unlocked first.
    const std::vector<BuiltFault> faults = {
        {"requirement-without-unlock", 6, [](OfficerBoard& b, OfficerSkills&) { b.Nodes[5].NodeBytes[3] = NoLink; }},
        {"unlock-without-requirement", 10, [](OfficerBoard& b, OfficerSkills&) { b.Nodes[10].NodeBytes[4] = 20; }},
        {"self-link", 7, [](OfficerBoard& b, OfficerSkills&) { b.Nodes[7].NodeBytes[1] = 7; }},
        {"stray-link-value", 8, [](OfficerBoard& b, OfficerSkills&) { b.Nodes[8].NodeBytes[2] = 100; }},
        {"shared-cell", 12, [](OfficerBoard& b, OfficerSkills&) { b.Nodes[12].NodeBytes[NodeXByte] = 13; }},
        {"off-grid", 14, [](OfficerBoard& b, OfficerSkills&) { b.Nodes[14].NodeBytes[NodeYByte] = 8; }},
        {"unreachable", 20, [](OfficerBoard& b, OfficerSkills&) {
             b.Nodes[20].NodeBytes[0] = 21;
             b.Nodes[21].NodeBytes[3] = 20;
         }},
        {"skill-id-out-of-range", 3, [](OfficerBoard&, OfficerSkills& s) { s.Slots[3] = 66; }},
    };
    // One officer more than there are faults: officer 0 stays clean, and fault f goes to officer f
    // + 1.
    const std::string folder = sampleFolder("boards", Edition::Japanese, std::int32_t(faults.size()) + 1);
    ArchiveState state = load(folder);
    // Replaces the sample's own boards and skills, since the generated archive has faults planted
    // in it that would mix with the ones built here. Only the slot bytes are cleared; the rest of
    // each skill record stays as generated.
    for (std::size_t i = 0; i < state.BoardRecords.size(); ++i) {
        state.BoardRecords[i] = cleanBoard();
        std::fill(state.SkillRecords[i].Slots.begin(), state.SkillRecords[i].Slots.begin() + SlotCount, std::uint8_t{0});
    }
    SaveOfficerSkills(state);
    SaveFile_UI(state);
    // Checked first without faults, so that findings in the second run can only come from the
    // faults added after it.
    const ToolRun clean = RunTool({"check", folder});
    EXPECT_EQ(clean.status, 0) << clean.out;
    EXPECT_EQ(clean.out, "检查了 9 名武将的技能盘，没有发现可疑之处。\n");

    for (std::size_t f = 0; f < faults.size(); ++f)
        faults[f].build(state.BoardRecords[f + 1], state.SkillRecords[f + 1]);
    SaveOfficerSkills(state);
    SaveFile_UI(state);
    const SampleFiles before = filesOf(folder);

    const ToolRun json = RunTool({"check", folder, "--json"});
    EXPECT_EQ(json.status, 1);
    const nlohmann::json report = nlohmann::json::parse(json.out);
    EXPECT_EQ(report["officersChecked"], 9);
    EXPECT_EQ(report["officersWithFindings"], 8);
    // Looks for the expected finding and allows others on the same board, because one edit can
    // break several rules. The loop of slots 20 and 21 also leaves slot 19 unlocking a slot that
    // no longer requires it. Officer 0 must have no finding at all.
    for (std::size_t f = 0; f < faults.size(); ++f) {
        bool found = false;
        for (const nlohmann::json& finding : report["findings"]) {
            EXPECT_NE(finding["officer"], 0);
            found = found || (finding["officer"] == f + 1 && finding["slot"] == faults[f].slot && finding["kind"] == faults[f].kind);
        }
        EXPECT_TRUE(found) << faults[f].kind;
    }

    // Officer 3 has the third fault, the self-link in the second requirement of slot 7. It is
    // reported once, and not a second time as a requirement without an unlock.
    const ToolRun text = RunTool({"check", folder, "--officers", "3"});
    EXPECT_EQ(text.status, 1);
    EXPECT_EQ(text.out, "武将 3（张辽）：\n  技能 7：第 2 个需要技能是本技能自己\n"
                        "检查了 1 名武将的技能盘：1 名武将的技能盘有可疑之处，共 1 处。\n");
    EXPECT_EQ(RunTool({"check", folder, "--officers", "0"}).status, 0);
    EXPECT_EQ(filesOf(folder), before);

    // A damaged archive gives 2, so a script can tell a check that could not be done from one that
    // found faults, which gives 1.
    ResizeFile(dataOf(folder), 1000);
    const ToolRun broken = RunTool({"check", folder});
    EXPECT_EQ(broken.status, 2);
    EXPECT_TRUE(broken.err.starts_with("错误：")) << broken.err;
}

// The sample as make-sample-archive writes it: check finds the faults its --help lists,
// officer by officer, and nothing on any other board.
TEST_F(CommandLineTest, CheckFindsExactlyTheSamplesPlantedFaults)
{
    const std::string folder = sampleFolder("planted", Edition::Japanese, 41, 7);
    const ToolRun json = RunTool({"check", folder, "--json"});
    EXPECT_EQ(json.status, 1);
    const nlohmann::json report = nlohmann::json::parse(json.out);
    // A multiset keeps repeated findings: officers 8 and 10 each have two of the same kind, which
    // a set would merge, hiding a missing or an extra one.
    std::multiset<std::pair<int, std::string>> found;
    for (const nlohmann::json& finding : report["findings"])
        found.emplace(finding["officer"].get<int>(), finding["kind"].get<std::string>());
    const std::multiset<std::pair<int, std::string>> expected{
        {2, "skill-id-out-of-range"},
        {3, "requirement-without-unlock"},
        {4, "unlock-without-requirement"},
        {5, "self-link"},
        {6, "stray-link-value"},
        {7, "link-to-undrawn-slot"}, {7, "off-grid"},
        {8, "shared-cell"}, {8, "shared-cell"},
        {9, "off-grid"},
        {10, "unreachable"}, {10, "unreachable"},
    };
    EXPECT_EQ(found, expected);
    EXPECT_EQ(report["officersChecked"], 41);
    // The 12 findings belong to officers 2 to 10, nine boards in all.
    EXPECT_EQ(report["officersWithFindings"], 9);

    // These ranges hold the other 32 of the 41 officers. Together with the exact list above they
    // cover the whole archive.
    for (const char* clean : {"0-1", "11-40"}) {
        const ToolRun run = RunTool({"check", folder, "--officers", clean});
        EXPECT_EQ(run.status, 0) << run.out;
        EXPECT_TRUE(run.out.ends_with("名武将的技能盘，没有发现可疑之处。\n")) << run.out;
    }
}

// A save cut off before its completion record: the data file holds its new bytes, the
// journal its record without "DONE".
void CutOffLastSave(const std::string& dataPath)
{
    // Cuts the completion record off the end of the journal and leaves the data file alone. The
    // journal must end with a complete save when this is called, or the cut would take bytes of
    // something else.
    const std::string journal = dataPath + ".journal";
    ResizeFile(journal, FileLength(journal) - DoneRecordSize);
}

TEST_F(CommandLineTest, AnUnfinishedSaveIsNeverReadAsWholeUntilRecovered)
{
    const std::string folder = sampleFolder("a");
    const SampleFiles untouched = filesOf(folder);
    // Made while the archive is still whole: later the dump is refused, and the diff and import
    // cases need this file.
    ASSERT_EQ(RunTool({"dump", folder, "--format", "csv", "-o", dir_.file("edits.csv")}).status, 0);
    ASSERT_EQ(RunTool({"set", folder, "--officers", "0-44", "--slot", "3", "--skill", "65"}).status, 0);
    CutOffLastSave(dataOf(folder));
    // The core's report gives the time of the unfinished save, which the messages below quote.
    const JournalReport report = InspectJournal(dataOf(folder));
    ASSERT_EQ(report.state, JournalState::Unfinished);
    const SampleFiles cut = filesOf(folder);
    const Bytes journal = ReadWholeFile(dataOf(folder) + ".journal");

    // The same text is expected from each command that reads or changes the archive: it names the
    // file, the time and table of the save, and the command that leads out of this state.
    const std::string refusal = "错误：发现 " + dataOf(folder) + " 的一次保存（" + SaveTimeText(report.unfinished->time)
                              + "，武将技能）没有完成，存档可能只写入了一部分。不能把它当作完整的存档读取，什么也没有做。"
                                "要把存档恢复为那次保存之前的内容，请运行 quorlane-skills recover " + folder + " 。\n";
    // Takes in reading, comparing, changing and undoing, with the damaged archive as either side
    // of a diff. The data, index and journal must stay as they are after each one, since recovery
    // needs the journal's record of the old bytes.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"dump", folder}, {"dump", folder, "-o", dir_.file("dump.json")}, {"check", folder},
          {"diff", folder, sampleFolder("b")}, {"diff", "--from", dir_.file("edits.csv"), folder},
          {"set", folder, "--officers", "1", "--slot", "1", "--skill", "1"}, {"import", folder, dir_.file("edits.csv")},
          {"undo-save", folder}}) {
        const ToolRun run = RunTool(arguments);
        EXPECT_EQ(run.status, 2) << arguments[0];
        EXPECT_EQ(run.err, refusal) << arguments[0];
        EXPECT_EQ(run.out, "") << arguments[0];
        EXPECT_EQ(filesOf(folder), cut);
        EXPECT_EQ(ReadWholeFile(dataOf(folder) + ".journal"), journal);
    }
    // The refusal comes before the output file is created, so no empty or partial dump is left
    // behind.
    EXPECT_FALSE(std::filesystem::exists(dir_.file("dump.json")));
    // --edition is part of the way back when it was given.
    const ToolRun asked = RunTool({"dump", folder, "--edition", "jp"});
    EXPECT_NE(asked.err.find("请运行 quorlane-skills recover " + folder + " --edition jp 。"), std::string::npos) << asked.err;

    const ToolRun recover = RunTool({"recover", folder});
    EXPECT_EQ(recover.status, 0) << recover.err;
    EXPECT_EQ(recover.out, "已把 " + dataOf(folder) + " 恢复为 " + SaveTimeText(report.unfinished->time)
                           + " 那次保存（武将技能）之前的内容。\n");
    // The cut save was the first one on this archive, so recovery leads back to the generated
    // files, and no journal remains beside them.
    EXPECT_EQ(filesOf(folder), untouched);
    EXPECT_FALSE(std::filesystem::exists(dataOf(folder) + ".journal"));
    // Running recover again is harmless: with nothing unfinished it says so, changes nothing and
    // ends with 0.
    const ToolRun again = RunTool({"recover", folder});
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.out, dataOf(folder) + " 没有未完成的保存，不需要恢复；存档没有改变。\n");
    EXPECT_EQ(RunTool({"dump", folder}).status, 0);
}

TEST_F(CommandLineTest, HistoryListsTheSavesNewestFirstAndUndoSaveTakesThemBack)
{
    const std::string folder = sampleFolder("a");
    const SampleFiles untouched = filesOf(folder);
    const ToolRun none = RunTool({"history", folder});
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.out, dataOf(folder) + " 没有保存记录（保存日志 " + dataOf(folder) + ".journal 中没有保存）。\n");
    EXPECT_EQ(RunTool({"history", folder, "--json"}).out, "[]\n");

    ASSERT_EQ(RunTool({"set", folder, "--officers", "0-3", "--slot", "3", "--skill", "65"}).status, 0);
    // The state between the two saves, which the first undo must bring back.
    const SampleFiles slotsSet = filesOf(folder);
    ASSERT_EQ(RunTool({"set", folder, "--officers", "7", "--node", "1", "--links", "0,255,255,2,3,255"}).status, 0);
    const std::vector<JournaledSaveInfo> saves = InspectJournal(dataOf(folder)).saves;
    ASSERT_EQ(saves.size(), 2u);

    const ToolRun text = RunTool({"history", folder});
    EXPECT_EQ(text.status, 0) << text.err;
    // Builds the expected line from the core's own record of the save, so the number, time and
    // byte count do not have to be fixed in the test.
    auto line = [](const JournaledSaveInfo& save, const std::string& tables) {
        return "  " + std::to_string(save.sequence) + "  " + SaveTimeText(save.time) + "  改动 " + std::to_string(save.oldBytes)
             + " 字节  " + tables + "\n";
    };
    // The core lists saves from oldest to newest, and the command prints them the other way round,
    // so saves[1] comes first.
    EXPECT_EQ(text.out, dataOf(folder) + " 的保存记录，最新的在前（编号、开始时间、改动的字节数、写入的表）：\n"
                            + line(saves[1], "技能盘界面") + line(saves[0], "武将技能"));

    const ToolRun json = RunTool({"history", folder, "--json"});
    EXPECT_EQ(json.status, 0) << json.err;
    const nlohmann::json listed = nlohmann::json::parse(json.out);
    ASSERT_TRUE(listed.is_array());
    ASSERT_EQ(listed.size(), 2u);
    // The JSON list is also newest first. Its tables have fixed English names, "boards" and
    // "skills", where the text output uses Chinese ones.
    EXPECT_EQ(listed[0]["sequence"], saves[1].sequence);
    EXPECT_EQ(listed[0]["tables"], nlohmann::json::array({"boards"}));
    EXPECT_EQ(listed[1]["tables"], nlohmann::json::array({"skills"}));
    EXPECT_EQ(listed[1]["bytesChanged"], saves[0].oldBytes);
    EXPECT_EQ(listed[1]["unixTime"], saves[0].time);
    EXPECT_EQ(listed[1]["time"], SaveTimeText(saves[0].time));
    EXPECT_EQ(listed[1]["complete"], true);

    // Each undo takes back the latest save still in the journal. The first removes the board
    // change and leaves the slots as set, and the second removes the slots, which brings back the
    // generated files.
    const ToolRun boards = RunTool({"undo-save", folder});
    EXPECT_EQ(boards.status, 0) << boards.err;
    EXPECT_EQ(boards.out, "已撤销 " + SaveTimeText(saves[1].time) + " 的保存（编号 " + std::to_string(saves[1].sequence)
                              + "，技能盘界面，改动 " + std::to_string(saves[1].oldBytes) + " 字节）：" + dataOf(folder)
                              + " 中那次保存改写的字节已恢复为保存之前的内容。\n");
    EXPECT_EQ(filesOf(folder), slotsSet);
    EXPECT_EQ(RunTool({"undo-save", folder}).status, 0);
    EXPECT_EQ(filesOf(folder), untouched);
    // With no save left, undo-save is no error: it says so, ends with 0 and leaves the files
    // alone.
    const ToolRun nothing = RunTool({"undo-save", folder});
    EXPECT_EQ(nothing.status, 0);
    EXPECT_EQ(nothing.out, dataOf(folder) + " 没有可以撤销的保存；存档没有改变。\n");
    EXPECT_EQ(filesOf(folder), untouched);
}

TEST_F(CommandLineTest, UndoSaveIsRefusedOnceTheFileNoLongerHoldsWhatTheSaveWrote)
{
    const std::string folder = dir_.file("a");
    // Calls the generator directly instead of sampleFolder, because the test needs the layout it
    // returns to find a record's place in the file.
    const sample::SampleLayout layout = sample::WriteSampleArchive(folder, {Edition::Japanese, 45, 11});
    ASSERT_EQ(RunTool({"set", folder, "--officers", "3", "--slot", "5", "--skill", "65"}).status, 0);
    // Another program writes over the byte the save wrote.
    Bytes data = ReadWholeFile(dataOf(folder));
    // A record begins with its slots, one byte each, so slot 5 of officer 3 is five bytes after
    // the start of that record.
    const std::size_t written = std::size_t(layout.recordOffsets[3]) + 5;
    data[written] = 64;
    WriteWholeFile(dataOf(folder), data);
    const Bytes journal = ReadWholeFile(dataOf(folder) + ".journal");

    const ToolRun run = RunTool({"undo-save", folder});
    EXPECT_EQ(run.status, 2);
    // The message names the position of the first byte that does not match, here the one changed
    // above.
    EXPECT_EQ(run.err, "错误：" + messages::UndoBytesMismatch(dataOf(folder), written) + "\n");
    // The undo compares before it writes: the other program's 64 stays in the file, and the
    // journal keeps its record of the save.
    EXPECT_EQ(ReadWholeFile(dataOf(folder)), data);
    EXPECT_EQ(ReadWholeFile(dataOf(folder) + ".journal"), journal);
}

TEST_F(CommandLineTest, HelpIsInChineseWithTheExitStatuses)
{
    const ToolRun help = RunTool({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("用法：quorlane-skills 命令 [参数]\n"));
    EXPECT_NE(help.out.find("退出状态：\n  0  完成"), std::string::npos);
    // Help for a single command needs no archive folder and ends with 0, although the same command
    // without its arguments would be refused.
    for (const char* command : {"dump", "diff", "apply", "set", "import", "check", "recover", "history", "undo-save"}) {
        const ToolRun run = RunTool({command, "--help"});
        EXPECT_EQ(run.status, 0);
        EXPECT_TRUE(run.out.starts_with(std::string("用法：quorlane-skills ") + command)) << run.out;
    }
}

} // namespace
} // namespace quorlane::testing
