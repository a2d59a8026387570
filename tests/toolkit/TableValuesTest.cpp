/*
 * Checks table dumps in both directions: a state is written as JSON or CSV, the text is read into
 * values, and those values are compared with a state to give a change list. The fixture keeps one
 * opened sample archive, boards included, as the reference for both steps. Reading checks the text
 * by itself, while limits that depend on an archive, such as the number of officers, are checked
 * only when changes are made from the values. The values therefore keep their file name and lines,
 * so that those later errors can still name them. The remaining tests feed broken rows to the two
 * readers and compare whole messages.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "archive/ArchiveError.h"
#include "core/SampleFixture.h"
#include "names/EntryTexts.h"
#include "names/SkillNames.h"
#include "toolkit/TableDump.h"
#include "toolkit/TableValues.h"
#include "toolkit/ToolkitFixture.h"

namespace quorlane::testing {
namespace {

class TableValuesTest : public ::testing::Test {
protected:
    // Declared before state_, whose initializer calls opened() and reads this archive; the other
    // way round it would be used before it is built.
    SampleArchive archive_{sample::SampleOptions{Edition::Japanese, 50, 3}};
    ArchiveState state_ = opened();

    ArchiveState opened() const
    {
        ArchiveState state = archive_.open();
        // The JSON dump writes the boards and the tests index them, so they are loaded together
        // with the rest.
        LoadBoardsToo(state);
        return state;
    }
    // The range names its first and last officer, both included. Without boards the dump can still
    // be read back, but the values then hold slots and extra bytes alone.
    std::string json(bool boards, OfficerInterval range) const
    {
        return TextOf([&](TextOutput& out) { WriteDumpJson(out, state_, Edition::Japanese, range, boards); });
    }
    std::string csv(OfficerInterval range) const
    {
        return TextOf([&](TextOutput& out) { WriteDumpCsv(out, state_, range); });
    }
};

TEST_F(TableValuesTest, AJsonDumpIsJsonWithEveryValue)
{
    // Parsed by the JSON library and not by ReadTableJson, so a mistake shared by the project's
    // writer and reader cannot hide here.
    const nlohmann::json dump = nlohmann::json::parse(json(true, AllOfficers(50)));
    EXPECT_EQ(dump["format"], "quorlane-skills-dump");
    EXPECT_EQ(dump["edition"], "jp");
    EXPECT_EQ(dump["officerCount"], 50);
    ASSERT_EQ(dump["officers"].size(), 50u);
    const nlohmann::json& officer = dump["officers"][41];
    EXPECT_EQ(officer["index"], 41);
    EXPECT_EQ(officer["name"], "未知");
    for (int s = 0; s < SlotCount; ++s) {
        const std::uint8_t id = state_.SkillRecords[41].Slots[std::size_t(s)];
        // A skill is written as a pair of id and name, for example [1,"无双+5"].
        EXPECT_EQ(officer["skills"][std::size_t(s)], nlohmann::json::array({id, std::string(SkillName(id))}));
    }
    // The extra bytes begin at byte 49, right after the slots, so extra[2] is byte 51.
    EXPECT_EQ(officer["extra"][2], state_.SkillRecords[41].Slots[51]);
    // Node 48 is the last of the 49, and NodeYByte is byte 7, the last of a node's eight.
    EXPECT_EQ(officer["board"][48][7], state_.BoardRecords[41].Nodes[48].NodeBytes[NodeYByte]);
}

TEST_F(TableValuesTest, ACsvDumpIsTheOfficerList)
{
    const std::string text = csv({2, 3});
    // The text starts with the UTF-8 byte order mark, which belongs to the expected beginning.
    ASSERT_TRUE(text.starts_with("\xEF\xBB\xBF序号,武将名字,技能 0,技能 1,"));
    const std::size_t headerEnd = text.find("技能 48\r\n");
    ASSERT_NE(headerEnd, std::string::npos);
    std::string row = "2,司马懿";
    for (int s = 0; s < SlotCount; ++s)
        row += "," + NumberedEntry(state_.SkillRecords[2].Slots[std::size_t(s)], SkillName(state_.SkillRecords[2].Slots[std::size_t(s)]));
    // The 11 bytes skipped are the last title and its line end: 6 for the two Chinese characters,
    // 1 for the space, 2 for "48" and 2 for CR LF. The two bytes added to the row's length take in
    // its own CR LF.
    EXPECT_EQ(text.substr(headerEnd + 11, row.size() + 2), row + "\r\n");
    EXPECT_TRUE(text.ends_with("\r\n"));
}

TEST_F(TableValuesTest, ADumpReadBackHoldsTheArchivesValues)
{
    for (const bool asCsv : {false, true}) {
        const TableValues values = asCsv ? ReadTableCsv(csv(AllOfficers(50)), "d.csv") : ReadTableJson(json(true, AllOfficers(50)), "d.json");
        ASSERT_EQ(values.officers.size(), 50u);
        EXPECT_EQ(values.hasBoards, !asCsv);
        for (const OfficerValues& officer : values.officers) {
            EXPECT_EQ(officer.line, officer.officer + 2);
            // Compares as many bytes as skillIds has; the record is longer, and its extra bytes
            // are not covered here.
            EXPECT_TRUE(std::equal(officer.skillIds.begin(), officer.skillIds.end(), state_.SkillRecords[std::size_t(officer.officer)].Slots.begin()));
            if (!asCsv) {
                EXPECT_EQ(officer.board, state_.BoardRecords[std::size_t(officer.officer)]);
            }
        }
        // Must hold for the CSV too: the boards it lacks count as not given and produce no
        // changes.
        EXPECT_TRUE(ChangesToValues(state_, values, Edition::Japanese).changes.empty());
    }
}

TEST_F(TableValuesTest, OnlyTheValuesThatDifferBecomeChanges)
{
    TableValues values = ReadTableJson(json(true, {10, 12}), "d.json");
    values.officers[1].skillIds[4] = std::uint8_t(state_.SkillRecords[11].Slots[4] + 1);
    values.officers[2].board.Nodes[3].NodeBytes[NodeYByte] = std::uint8_t(state_.BoardRecords[12].Nodes[3].NodeBytes[NodeYByte] + 1);
    const ChangeList set = ChangesToValues(state_, values, Edition::Japanese);
    ASSERT_EQ(set.changes.size(), 2u);
    EXPECT_EQ(set.changes[0], (Change{11, ChangeTarget::Slot, 4, 0, state_.SkillRecords[11].Slots[4], values.officers[1].skillIds[4], 3}));
    EXPECT_EQ(set.changes[1], (Change{12, ChangeTarget::Node, 3, 7, state_.BoardRecords[12].Nodes[3].NodeBytes[NodeYByte],
                                      values.officers[2].board.Nodes[3].NodeBytes[NodeYByte], 4}));

    // The arguments are swapped: here the values are the old side and the archive the new one, so
    // the same two differences come back with old and new exchanged.
    const ChangeList back = ChangesFromValues(values, state_, Edition::Japanese);
    ASSERT_EQ(back.changes.size(), 2u);
    EXPECT_EQ(back.changes[0].oldValue, set.changes[0].newValue);
    EXPECT_EQ(back.changes[0].newValue, set.changes[0].oldValue);
}

TEST_F(TableValuesTest, ValuesTheArchiveCannotTakeAreRefused)
{
    TableValues values = ReadTableJson(json(false, {48, 49}), "d.json");
    // A flipped bit is sure to differ from the archive. These bytes may be present in a dump, but
    // only with the values the archive already has.
    values.officers[1].extra[0] ^= 1;
    try {
        ChangesToValues(state_, values, Edition::Japanese);
        FAIL();
    } catch (const ArchiveError& error) {
        EXPECT_STREQ(error.what(), "文件 d.json 第 3 行：字节 49 … 51（“extra”）与存档中的不同；这三个字节不能修改。");
    }

    SampleArchive smaller(sample::SampleOptions{Edition::Japanese, 49, 3});
    try {
        ChangesToValues(smaller.open(), ReadTableJson(json(false, {49, 49}), "d.json"), Edition::Japanese);
        FAIL();
    } catch (const ArchiveError& error) {
        EXPECT_STREQ(error.what(), "文件 d.json 第 2 行：没有编号为 49 的武将（存档中有 49 名武将，编号 0 … 48）。");
    }
}

// A CSV row of officer 1 (典韦) with every slot "0-体力+5" but those given.
std::string csvRow(const std::string& first, const std::string& name, const std::string& slot0, int columns = 51)
{
    std::string row = first + "," + name + "," + slot0;
    // Three cells are already written, so counting starts at 3: the default of 51 adds 48 more,
    // and 50 or 52 gives a row one cell short or long.
    for (int c = 3; c < columns; ++c)
        row += ",0-体力+5";
    return row;
}

std::string csvHeader()
{
    // Must spell the titles as the reader expects them; with another header the rows after it
    // would never be reached.
    std::string header = "序号,武将名字";
    for (int s = 0; s < SlotCount; ++s)
        header += ",技能 " + std::to_string(s);
    return header;
}

struct RefusedLine {
    std::string text;
    std::string message;
};

class RefusedCsvTest : public ::testing::TestWithParam<RefusedLine> {};

TEST_P(RefusedCsvTest, IsRefusedWithItsLine)
{
    const std::string text = "\xEF\xBB\xBF" + csvHeader() + "\r\n" + csvRow("0", "夏侯惇", "1-无双+5") + "\r\n" + GetParam().text + "\r\n";
    try {
        ReadTableCsv(text, "e.csv");
        FAIL() << GetParam().text;
    } catch (const ArchiveError& error) {
        EXPECT_EQ(std::string(error.what()), "文件 e.csv " + GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, RefusedCsvTest, ::testing::Values(
    RefusedLine{csvRow("1", "夏侯惇", "0"), "第 3 行：武将名字 “夏侯惇” 与编号 1 不符。"},
    RefusedLine{csvRow("1", "典韦", "5-体力+5"), "第 3 行：技能 0：名字 “体力+5” 与技能编号 5 不符。"},
    RefusedLine{csvRow("1", "典韦", "256"), "第 3 行：技能 0：技能编号 “256” 超出范围（0 … 255）。"},
    RefusedLine{csvRow("1", "典韦", "99999999999999"), "第 3 行：技能 0：技能编号 “99999999999999” 超出范围（0 … 255）。"},
    RefusedLine{csvRow("1", "典韦", "体力+5"), "第 3 行：技能 0：“体力+5” 不是“编号”或“编号-名字”形式的技能。"},
    RefusedLine{csvRow("1", "典韦", ""), "第 3 行：技能 0：“” 不是“编号”或“编号-名字”形式的技能。"},
    RefusedLine{csvRow("1", "典韦", "-1"), "第 3 行：技能 0：“-1” 不是“编号”或“编号-名字”形式的技能。"},
    RefusedLine{csvRow("x", "典韦", "0"), "第 3 行：序号 “x” 不是武将编号。"},
    RefusedLine{csvRow("-1", "未知", "0"), "第 3 行：序号 “-1” 不是武将编号。"},
    RefusedLine{csvRow("0", "夏侯惇", "0"), "第 3 行：武将 0 重复出现（第 2 行已有）。"},
    RefusedLine{csvRow("1", "典韦", "0", 50), "第 3 行：应有 51 列（序号、武将名字、技能 0 … 技能 48），这一行有 50 列。"},
    RefusedLine{csvRow("1", "典韦", "0", 52), "第 3 行：应有 51 列（序号、武将名字、技能 0 … 技能 48），这一行有 52 列。"},
    RefusedLine{csvRow("1", "典韦", "\"0"), "第 3 行：引号没有闭合。"},
    RefusedLine{csvRow("1", "\xE5\x85\xB8\xFF", "0"), "第 3 行：不是有效的 UTF-8 文本（用电子表格保存时请选 “CSV UTF-8”）。"},
    // A control character is shown as its picture: a NUL would end the message there.
    RefusedLine{csvRow("1", "典韦", std::string("0-\0体力+5", 11)), "第 3 行：技能 0：名字 “␀体力+5” 与技能编号 0 不符。"},
    RefusedLine{csvRow("1", std::string("典\0韦", 7), "0"), "第 3 行：武将名字 “典␀韦” 与编号 1 不符。"},
    RefusedLine{csvRow("1", "典韦", "\"0-体力\n+5\""), "第 3 行：技能 0：名字 “体力␊+5” 与技能编号 0 不符。"}));

TEST(CsvReadingTest, QuotesBareIdsAndLineEndsAsSpreadsheetsWriteThem)
{
    // There is no byte order mark here, lines end in a bare LF, and a blank line stands between
    // the rows.
    std::string text = csvHeader() + "\n" + csvRow("\"40\"", "\"黄月英\"", "\"65-战术指挥\"") + "\n\n" + csvRow("41", "未知", "200-无") + "\n";
    const TableValues values = ReadTableCsv(text, "e.csv");
    ASSERT_EQ(values.officers.size(), 2u);
    EXPECT_EQ(values.officers[0].officer, 40);
    EXPECT_EQ(values.officers[0].skillIds[0], 65);
    EXPECT_EQ(values.officers[1].skillIds[0], 200);
    EXPECT_EQ(values.officers[1].line, 4);
}

TEST(CsvReadingTest, AnotherHeaderOrNothingIsRefused)
{
    EXPECT_THROW(ReadTableCsv("序号,名字\r\n", "e.csv"), ArchiveError);
    try {
        // A byte order mark with nothing after it counts as an empty file.
        ReadTableCsv("\xEF\xBB\xBF", "e.csv");
        FAIL();
    } catch (const ArchiveError& error) {
        EXPECT_STREQ(error.what(), "文件 e.csv 第 1 行：文件是空的。");
    }
}

// A JSON dump of officer 0 and then the given officer line.
class RefusedJsonTest : public ::testing::TestWithParam<RefusedLine> {};

std::string jsonSkills(const std::string& first)
{
    // The first skill goes in as raw JSON, so a case can pass a pair, a bare number or a string;
    // the other 48 are valid pairs.
    std::string skills = "[" + first;
    for (int s = 1; s < SlotCount; ++s)
        skills += ",[0,\"体力+5\"]";
    return skills + "]";
}

TEST_P(RefusedJsonTest, IsRefusedWithItsLine)
{
    const std::string text = "{\"format\":\"quorlane-skills-dump\",\"version\":1,\"edition\":\"jp\",\"officerCount\":50,\"officers\":[\n"
                             "{\"index\":0,\"name\":\"夏侯惇\",\"skills\":" + jsonSkills("[1,\"无双+5\"]") + "},\n"
                           + GetParam().text + "\n]}\n";
    try {
        ReadTableJson(text, "e.json");
        FAIL() << GetParam().text;
    } catch (const ArchiveError& error) {
        EXPECT_EQ(std::string(error.what()), "文件 e.json " + GetParam().message);
    }
}

// A bare id is accepted as well as a pair. Positions are bytes, not characters: 20 bytes lead up
// to the skills, "[0" takes 2, the 48 pairs 15 each and the closing bracket 1, which makes 743;
// the comma is 744 and the brace that may not follow it 745. In the last case the bad byte FF is
// byte 22. A negative id is out of range here, whereas the CSV reader does not take "-1" for an id
// at all.
INSTANTIATE_TEST_SUITE_P(Lines, RefusedJsonTest, ::testing::Values(
    RefusedLine{"{\"index\":1,\"name\":\"夏侯惇\",\"skills\":" + jsonSkills("0") + "}", "第 3 行：武将名字 “夏侯惇” 与编号 1 不符。"},
    RefusedLine{"{\"index\":1,\"skills\":" + jsonSkills("[5,\"体力+5\"]") + "}", "第 3 行：技能 0：名字 “体力+5” 与技能编号 5 不符。"},
    RefusedLine{"{\"index\":1,\"skills\":" + jsonSkills("[256,\"无\"]") + "}", "第 3 行：技能 0：技能编号 “256” 超出范围（0 … 255）。"},
    RefusedLine{"{\"index\":1,\"skills\":" + jsonSkills("-3") + "}", "第 3 行：技能 0：技能编号 “-3” 超出范围（0 … 255）。"},
    RefusedLine{"{\"index\":1,\"skills\":" + jsonSkills("\"耐冰\"") + "}", "第 3 行：技能 0：“\"耐冰\"” 不是“编号”或“编号-名字”形式的技能。"},
    RefusedLine{"{\"index\":1,\"skills\":[0,1]}", "第 3 行：“skills” 应为 49 个技能的数组。"},
    RefusedLine{"{\"index\":1}", "第 3 行：缺少字段 “skills”。"},
    RefusedLine{"{\"skills\":" + jsonSkills("0") + "}", "第 3 行：缺少字段 “index”。"},
    RefusedLine{"{\"index\":\"1\",\"skills\":" + jsonSkills("0") + "}", "第 3 行：“index” 应为 0 … 2147483647 之间的整数。"},
    RefusedLine{"{\"index\":0,\"skills\":" + jsonSkills("0") + "}", "第 3 行：武将 0 重复出现（第 2 行已有）。"},
    RefusedLine{"{\"index\":1,\"skills\":" + jsonSkills("0") + ",\"extra\":[1,2]}", "第 3 行：“extra” 应为 3 个 0 … 255 的整数（字节 49 … 51）。"},
    RefusedLine{"{\"index\":1,\"skills\":" + jsonSkills("0") + ",\"board\":[]}", "第 3 行：“board” 应为 49 个节点的数组。"},
    RefusedLine{"{\"index\":1,\"skills\":" + jsonSkills("0") + ",\"colour\":1}", "第 3 行：未知的字段 “colour”。"},
    RefusedLine{"{\"index\":1,\"skills\":" + jsonSkills("0") + ",\n\"index\":2}", "第 4 行：字段 “index” 重复出现（第 3 行已有）。"},
    RefusedLine{"{\"index\":1,\"name\":\"典\\u0000韦\",\"skills\":" + jsonSkills("0") + "}", "第 3 行：武将名字 “典␀韦” 与编号 1 不符。"},
    RefusedLine{"{\"index\":1,\"skills\":" + jsonSkills("0") + ",}", "第 3 行：不是有效的 JSON（这一行第 745 个字节附近）。"},
    RefusedLine{"{\"index\":1,\"name\":\"\xE5\x85\xFF\",\"skills\":" + jsonSkills("0") + "}", "第 3 行：不是有效的 JSON（这一行第 22 个字节附近）。"}));

} // namespace
} // namespace quorlane::testing
