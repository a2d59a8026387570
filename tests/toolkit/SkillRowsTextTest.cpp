// The officers' slots as tab-separated text: what a copy writes, what a paste reads from
// it and from a spreadsheet's cells, and what it refuses, with the line and the column.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "archive/ArchiveError.h"
#include "names/EntryTexts.h"
#include "names/SkillNames.h"
#include "toolkit/SkillRowsText.h"

namespace quorlane {
namespace {

std::string slotTitles()
{
    // The first title stands outside the loop so that tabs come only between titles; a leading tab
    // would add an empty column.
    std::string text = "技能 0";
    for (int s = 1; s < SlotCount; ++s)
        text += "\t技能 " + std::to_string(s);
    return text;
}

// Two officer columns and 49 slot titles make the 51 columns of a full row.
const std::string Header = "序号\t武将名字\t" + slotTitles();

// Slot s of row r holds (r * 5 + s) % 70: ids above 65 too.
std::uint8_t idAt(int row, int slot)
{
    // Row 2 starts at 10, so its slot 2 holds 12; row 41 starts at 205 % 70 = 65, so its slot 2
    // holds 67. The remainder also keeps the value within a byte: row 42 would otherwise reach 258
    // in slot 48.
    return std::uint8_t((row * 5 + slot) % 70);
}

// A row of 49 cells: ids, numbered entries or names (an id above 65 stays an id).
enum class Form { Id, Entry, Name };
// Ids above 65 stay numbers in the name form because a name like "无" stands for several of them
// and could not be turned back into one id.
std::string cells(int row, Form form)
{
    std::string text;
    for (int s = 0; s < SlotCount; ++s) {
        const std::uint8_t id = idAt(row, s);
        if (s > 0)
            text += '\t';
        if (form == Form::Entry)
            text += NumberedEntry(id, SkillName(id));
        else if (form == Form::Name && id < SkillNameCount)
            text += SkillName(id);
        else
            text += std::to_string(id);
    }
    return text;
}

SkillRow expectedRow(int row)
{
    SkillRow values{};
    for (int s = 0; s < SlotCount; ++s)
        values[std::size_t(s)] = idAt(row, s);
    return values;
}

// Returns the message, or "accepted" when nothing was thrown, so a text wrongly let through shows
// up as a plain mismatch.
std::string refusal(const std::string& text)
{
    try {
        ReadSkillRowsText(text);
    } catch (const ArchiveError& error) {
        return error.what();
    }
    return "accepted";
}

TEST(SkillRowsText, ACopyIsTheListsHeaderAndOneLineOfNumberedEntriesPerOfficer)
{
    ArchiveState state;
    state.OfficerCount = 45;
    state.SkillRecords.resize(45);
    // The bytes after the 49 slots get 0xEE, a value idAt never gives, so one that slipped into
    // the copied text would be noticed.
    for (int k = 0; k < 45; ++k)
        for (int s = 0; s < OfficerSkillsSize; ++s)
            state.SkillRecords[std::size_t(k)].Slots[std::size_t(s)] = s < SlotCount ? idAt(k, s) : 0xEE;

    // A pair is a first officer and a count: {41, 2} means officers 41 and 42.
    const std::string text = WriteSkillRowsText(state, {{2, 1}, {41, 2}});
    EXPECT_EQ(text, Header + "\n" + "2\t司马懿\t" + cells(2, Form::Entry) + "\n" + "41\t未知\t" + cells(41, Form::Entry)
                        + "\n" + "42\t未知\t" + cells(42, Form::Entry) + "\n");
    // "0-体力+5", "12-耐炎", an id above 65 as "67-无".
    EXPECT_NE(text.find("\t12-耐炎\t"), std::string::npos);
    // Comes from officer 41, slot 2. The match has no closing tab, unlike the one for 12.
    EXPECT_NE(text.find("\t67-无"), std::string::npos);
    EXPECT_EQ(ReadSkillRowsText(text), (SkillRows{expectedRow(2), expectedRow(41), expectedRow(42)}));
}

struct ReadCase {
    const char* name;
    std::string text;
    // The rows as idAt numbers them, which need not agree with the officer number written in the
    // text.
    std::vector<int> rows;
};

TEST(SkillRowsText, ASpreadsheetsCellsAreReadWithOrWithoutHeaderAndOfficerColumns)
{
    // In the last case substr(4) drops "0", "1" and their tabs, which the two quoted cells
    // replace; the result must still be row 0. The fourth case also ends without a line break.
    const ReadCase cases[] = {
        {"ids, no header, slots alone", cells(0, Form::Id) + "\n" + cells(1, Form::Id), {0, 1}},
        {"entries, no header, officer columns", "7\t孙尚香\t" + cells(3, Form::Entry) + "\n", {3}},
        {"names, header of the slots, CR LF and blank lines at the end",
         slotTitles() + "\r\n" + cells(4, Form::Name) + "\r\n" + cells(5, Form::Name) + "\r\n\r\n\r\n", {4, 5}},
        {"the officer columns are not read", "999\t谁\t" + cells(6, Form::Id), {6}},
        {"quotes and spaces around cells", "\" 0 \"\t \"1-无双+5\" \t" + cells(0, Form::Id).substr(4), {0}},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        SkillRows expected;
        for (const int row : c.rows)
            expected.push_back(expectedRow(row));
        EXPECT_EQ(ReadSkillRowsText(c.text), expected);
    }
}

TEST(SkillRowsText, RefusesWhatIsNoRowOfSkillsNamingTheLineAndTheColumn)
{
    std::string badValue = cells(0, Form::Id);
    // Row 0 holds each slot's own number, so this cell is slot 5: column 6 alone, column 8 behind
    // the two officer columns.
    badValue.replace(badValue.find("\t5\t"), 3, "\tabc\t");
    std::string outOfRange = cells(0, Form::Id);
    outOfRange.replace(outOfRange.find("\t5\t"), 3, "\t300\t");
    std::string mismatch = cells(0, Form::Entry);
    mismatch.replace(mismatch.find("12-耐炎"), std::string("12-耐炎").size(), "12-破甲");
    // Only the space is lost, and that is enough to refuse the header. The search finds slot 3
    // first, since the titles from 30 on come later.
    std::string badHeader = Header;
    badHeader.replace(badHeader.find("技能 3"), std::string("技能 3").size(), "技能3");

    // A header without rows gives the same message as no text at all. Blank lines are refused
    // between rows, though they are accepted at the end.
    const std::pair<std::string, std::string> cases[] = {
        {"", "要粘贴的文字中没有技能：应为从武将列表复制的行，或表格中每行 49 个技能（可在前面带序号、武将名字两列）。"},
        {Header + "\n", "要粘贴的文字中没有技能：应为从武将列表复制的行，或表格中每行 49 个技能（可在前面带序号、武将名字两列）。"},
        {"12-耐炎\t60-破甲", "第 1 行有 2 列：应为 51 列（序号、武将名字、技能 0 … 技能 48）或 49 列（技能 0 … 技能 48）。"},
        {cells(0, Form::Id) + "\n0\t夏侯惇\t" + cells(1, Form::Id), "第 2 行有 51 列，而第 1 行有 49 列：每行的列数应相同。"},
        {cells(0, Form::Id) + "\n\n" + cells(1, Form::Id), "第 2 行是空行：每行应是一名武将的技能。"},
        {Header + "\n0\t夏侯惇\t" + badValue,
         "第 2 行第 8 列（技能 5）的“abc”不是技能：应为技能编号（0 … 255）、“编号-名字”或技能的名字，例如 12、12-耐炎 或 耐炎。"},
        {outOfRange, "第 1 行第 6 列（技能 5）的技能编号“300”超出范围（0 … 255）。"},
        {mismatch, "第 1 行第 13 列（技能 12）的“12-破甲”：名字“破甲”与技能编号 12 不符（12-耐炎）。"},
        {badHeader + "\n" + "0\t夏侯惇\t" + cells(0, Form::Id), "第 1 行第 6 列的表头应为“技能 3”，而不是“技能3”。"},
    };
    for (const auto& [text, message] : cases) {
        // The trace shows only the start of the text, as a full row of 49 entries would bury the
        // message.
        SCOPED_TRACE(text.substr(0, 60));
        EXPECT_EQ(refusal(text), message);
    }
}

} // namespace
} // namespace quorlane
