// set --replace end to end: the real quorlane-skills on generated archives, what it
// writes (only the replaced slots' bytes), what it says, and what it refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "archive/JournalFile.h"
#include "archive/SkillTable.h"
#include "cli/RunTool.h"
#include "core/SampleFixture.h"
#include "names/SkillNames.h"

namespace quorlane::testing {
namespace {

// Ids run 0 to 44, so the 45 in the refused range 40-45 is the first one outside the table.
constexpr std::int32_t Officers = 45;

// SetUp generates the archive again for each test, so a test may change its files freely.
class ReplaceSkillTest : public ::testing::Test {
protected:
    // Members initialise in declaration order: folder_ calls dir_.file, and data_ and index_ build
    // on folder_, so this order must stay. The Chinese folder name also takes a non-ASCII path
    // through the tool's arguments.
    TempDir dir_;
    std::string folder_ = dir_.file("存档");
    std::string data_ = folder_ + "/LINKDATA.BIN";
    std::string index_ = folder_ + "/LINKDATA.IDX";

    void SetUp() override { sample::WriteSampleArchive(folder_, {Edition::Japanese, Officers, 11}); }

    // Reads the archive in the test process, so the expected places come from the decoded records
    // and not from the tool's output.
    ArchiveState load() const
    {
        ArchiveState state;
        state.sizeIndexEntries();
        OpenArchive(state, data_, index_);
        return state;
    }
    SampleFiles files() const { return {ReadWholeFile(data_), ReadWholeFile(index_)}; }
};

// One command line with the result it should have. Both ranges include their last number, and the
// fields after arguments must be kept in step with it by hand, since the test does not parse it.
struct Replacement {
    std::vector<std::string> arguments;  // after "set DIR"
    std::uint8_t from, to;
    int firstSlot, lastSlot;
    std::int32_t firstOfficer, lastOfficer;
};

class ReplacementsTest : public ReplaceSkillTest, public ::testing::WithParamInterface<Replacement> {};

TEST_P(ReplacementsTest, WritesTheReplacedSlotsBytesOnlyAndSaysHowMany)
{
    const Replacement& c = GetParam();
    // Read before the tool runs, because a successful set overwrites the very bytes searched for
    // below.
    const ArchiveState before = load();
    const Bytes dataBefore = ReadWholeFile(data_);
    const Bytes indexBefore = ReadWholeFile(index_);

    // The places the replacement must change, as offsets in the data file.
    std::vector<std::size_t> places;
    std::int64_t officers = 0;
    for (std::int32_t k = c.firstOfficer; k <= c.lastOfficer; ++k) {
        // Remembering the size before the slot loop counts an officer once however many slots
        // match: two matching slots add two places but one officer.
        const std::size_t count = places.size();
        for (int s = c.firstSlot; s <= c.lastSlot; ++s)
            if (before.SkillRecords[std::size_t(k)].Slots[std::size_t(s)] == c.from)
                places.push_back(std::size_t(before.Locators[std::size_t(k)].Offset) + std::size_t(s));
        officers += places.size() > count ? 1 : 0;
    }
    // Without a match, expected would equal the old file, and a tool that did nothing would pass
    // the byte comparison.
    ASSERT_GE(officers, 2) << "the sample should hold the skill more than once";

    std::vector<std::string> arguments = {"set", folder_};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const ToolRun run = RunTool(arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    // The report gives number and name for both skills whatever form the arguments used, so 耐炎:破甲
    // is also reported as 12-耐炎 and 60-破甲, and ranges left out appear as 0 … 48 and 0 … 44.
    EXPECT_EQ(run.out, "已把 " + std::to_string(officers) + " 名武将的 " + std::to_string(places.size()) + " 个技能格从 "
                           + std::to_string(c.from) + "-" + std::string(SkillName(c.from)) + " 换成 " + std::to_string(c.to)
                           + "-" + std::string(SkillName(c.to)) + "（武将 " + std::to_string(c.firstOfficer) + " … "
                           + std::to_string(c.lastOfficer) + "，技能格 " + std::to_string(c.firstSlot) + " … "
                           + std::to_string(c.lastSlot) + "），已写入 " + data_ + "。\n");

    // Patching a copy of the whole old file makes the comparison catch a stray write or a change
    // of length as well as a missed slot.
    Bytes expected = dataBefore;
    for (const std::size_t place : places)
        expected[place] = c.to;
    EXPECT_EQ(ReadWholeFile(data_), expected);
    EXPECT_EQ(ReadWholeFile(index_), indexBefore);

    // One save, one record in the journal.
    JournalFile journal(JournalPathOf(data_), FileMode::Read);
    const JournalScan scan = ScanJournal(journal);
    ASSERT_EQ(scan.entries.size(), 1u);
    EXPECT_TRUE(scan.entries[0].complete);
}

// Skill 12 is 耐炎, 60 破甲.
INSTANTIATE_TEST_SUITE_P(Forms, ReplacementsTest, ::testing::Values(
    Replacement{{"--replace", "12:60"}, 12, 60, 0, 48, 0, Officers - 1},
    Replacement{{"--replace", "耐炎:破甲"}, 12, 60, 0, 48, 0, Officers - 1},
    Replacement{{"--replace", "12-耐炎:60-破甲", "--slots", "5-30"}, 12, 60, 5, 30, 0, Officers - 1},
    Replacement{{"--replace", "12:60", "--officers", "3-30"}, 12, 60, 0, 48, 3, 30},
    Replacement{{"--replace", "耐炎:0", "--slots", "10-48", "--officers", "20-44"}, 12, 0, 10, 48, 20, 44}));

TEST_F(ReplaceSkillTest, ADryRunSaysWhatItWouldChangeAndLeavesTheFilesByteIdentical)
{
    const SampleFiles before = files();
    // Rewriting the same bytes would pass the content comparison, so the write time is compared
    // too.
    const auto mtime = std::filesystem::last_write_time(data_);
    const ToolRun run = RunTool({"set", folder_, "--replace", "12:60", "--dry-run"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.out.starts_with("试运行：将把 ")) << run.out;
    EXPECT_NE(run.out.find("个技能格从 12-耐炎 换成 60-破甲（武将 0 … 44，技能格 0 … 48），存档没有写入。"), std::string::npos)
        << run.out;
    EXPECT_EQ(files(), before);
    EXPECT_EQ(std::filesystem::last_write_time(data_), mtime);
    // u8path reads the string as UTF-8, which the Chinese folder name needs where the narrow
    // encoding is a different one.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::u8path(JournalPathOf(data_))));
}

TEST_F(ReplaceSkillTest, NothingToReplaceWritesNothing)
{
    const SampleFiles before = files();
    // 200 lies within 0 … 255 and so is accepted, though it has no name and prints as 无; no slot
    // of the sample holds it.
    const ToolRun absent = RunTool({"set", folder_, "--replace", "200:60"});
    EXPECT_EQ(absent.status, 0) << absent.err;
    EXPECT_EQ(absent.out, "（武将 0 … 44，技能格 0 … 48）中没有技能 200-无，没有需要写入的更改，存档没有改变。\n");
    // The number and the name both resolve to skill 12, so the two sides can be compared only
    // after both are looked up.
    const ToolRun same = RunTool({"set", folder_, "--replace", "12:耐炎"});
    EXPECT_EQ(same.status, 0) << same.err;
    EXPECT_EQ(same.out, "两个技能相同，没有需要写入的更改，存档没有改变。\n");
    EXPECT_EQ(files(), before);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::u8path(JournalPathOf(data_))));
}

struct Refusal {
    std::vector<std::string> arguments;  // after "set DIR"
    std::string message;
};

class RefusalsTest : public ReplaceSkillTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusalsTest, ExitTwoWithTheReasonAndNothingWritten)
{
    const SampleFiles before = files();
    std::vector<std::string> arguments = {"set", folder_};
    arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    const ToolRun run = RunTool(arguments);
    // RunTool gives -1 when the tool does not exit normally, so a crash cannot pass for a refusal.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "错误：" + GetParam().message + "\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(files(), before);
}

// Several rows sit just past a limit: skill 256 after 255, slot 49 after 48, officer 45 after 44.
// For officers a reversed range and one outside the table get different messages, while --slots
// has one message for all three bad forms here.
INSTANTIATE_TEST_SUITE_P(Arguments, RefusalsTest, ::testing::Values(
    Refusal{{"--replace", "12"}, "--replace 应为“技能A:技能B”（把技能 A 换成技能 B），例如 12:60 或 耐炎:破甲，而不是 “12”。"},
    Refusal{{"--replace", "1:2:3"}, "--replace 应为“技能A:技能B”（把技能 A 换成技能 B），例如 12:60 或 耐炎:破甲，而不是 “1:2:3”。"},
    Refusal{{"--replace", "12:不是技能"},
            "--replace 的 “不是技能” 不是技能：应为技能编号（0 … 255）、“编号-名字”或技能的名字，例如 12、12-耐炎 或 耐炎。"},
    Refusal{{"--replace", ":60"}, "--replace 的 “” 不是技能：应为技能编号（0 … 255）、“编号-名字”或技能的名字，例如 12、12-耐炎 或 耐炎。"},
    Refusal{{"--replace", "256:60"}, "--replace 的技能编号 “256” 超出范围（0 … 255）。"},
    Refusal{{"--replace", "12-破甲:60"}, "--replace 的 “12-破甲”：名字 “破甲” 与技能编号 12 不符（12-耐炎）。"},
    Refusal{{"--replace", "12:60", "--slots", "49"},
            "--slots 应为“技能格”或“起始技能格-结束技能格”（0 … 48，起始不大于结束），例如 0-48 或 5，而不是 “49”。"},
    Refusal{{"--replace", "12:60", "--slots", "9-3"},
            "--slots 应为“技能格”或“起始技能格-结束技能格”（0 … 48，起始不大于结束），例如 0-48 或 5，而不是 “9-3”。"},
    Refusal{{"--replace", "12:60", "--slots", "a-b"},
            "--slots 应为“技能格”或“起始技能格-结束技能格”（0 … 48，起始不大于结束），例如 0-48 或 5，而不是 “a-b”。"},
    Refusal{{"--replace", "12:60", "--officers", "40-45"}, "武将范围 “40-45” 超出存档的武将编号 0 … 44。"},
    Refusal{{"--replace", "12:60", "--officers", "9-3"}, "武将范围 “9-3” 无效，应为“编号”或“起始编号-结束编号”，例如 0-40。"},
    Refusal{{"--slots", "3"}, "--slots 只能和 --replace 一起给出，例如 --replace 12:60 --slots 0-9。"},
    Refusal{{"--replace", "12:60", "--slot", "3", "--skill", "4"},
            "--replace 不能和 --slot、--skill、--node、--links 或 --cell 一起给出：一次 set 只做一种修改。"},
    Refusal{{"--replace", "12:60", "--node", "3", "--cell", "4"},
            "--replace 不能和 --slot、--skill、--node、--links 或 --cell 一起给出：一次 set 只做一种修改。"}));

} // namespace
} // namespace quorlane::testing
