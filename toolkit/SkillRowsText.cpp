/*
 * Writes officers' slots as tab-separated text and reads such text back into rows of skill ids.
 * Reading goes from lines to cells to ids: linesOf cuts the text, cellsOf splits a line at its
 * tabs and unquotes, and skillOfCell resolves each cell. The first line, header or row, fixes the
 * width that later rows must have. slotTitle serves both directions, so the header written is the
 * one checkHeader accepts. A refusal throws, so the caller never gets part of the rows.
 */
#include "toolkit/SkillRowsText.h"

#include <cstddef>
#include <vector>

#include "archive/ArchiveError.h"
#include "names/EntryTexts.h"
#include "names/OfficerNames.h"
#include "names/SkillNames.h"
#include "toolkit/SkillReplacement.h"
#include "toolkit/TableValues.h"

namespace quorlane {

namespace {

// The two widths a line may have, 49 and 51 cells; they differ by the index and name columns in
// front.
constexpr std::size_t SlotsOnly = SlotCount;
constexpr std::size_t WithOfficer = SlotCount + 2;

std::string slotTitle(int slot)
{
    return "技能 " + std::to_string(slot);
}

std::string quoted(std::string_view text)
{
    return "“" + std::string(text) + "”";
}

// Strips spaces and tabs only. Once a first kept character is found a last one exists too, so the
// length below cannot go wrong.
std::string_view trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A spreadsheet quotes a cell holding a quote, a tab or a line break: "a""b" is a"b.
std::string unquoted(std::string_view cell)
{
    cell = trimmed(cell);
    // A lone quote is too short to be a quoted cell and stays as it is.
    if (cell.size() < 2 || cell.front() != '"' || cell.back() != '"')
        return std::string(cell);
    std::string text;
    for (std::size_t i = 1; i + 1 < cell.size(); ++i) {
        text += cell[i];
        // Of a doubled quote the first is kept and the second skipped: in "a""b" the loop adds a,
        // adds the quote at 2, jumps over 3 and adds b.
        if (cell[i] == '"' && cell[i + 1] == '"')
            ++i;
    }
    return text;
}

// The views point into `text`, which must outlive them.
std::vector<std::string_view> linesOf(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(at, end - at);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        lines.push_back(line);
        // Steps past the line break, so "a\n" gives one line and not an empty second one.
        at = end + 1;
    }
    // Only blank lines at the end go, those of tabs alone included. Blank lines further up stay,
    // which keeps the line numbers in messages right and lets ReadSkillRowsText refuse them.
    while (!lines.empty() && trimmed(lines.back()).empty())
        lines.pop_back();
    return lines;
}

// Gives at least one cell, an empty one for an empty line, so a caller may use front() unchecked.
// A tab at the end adds an empty last cell.
std::vector<std::string> cellsOf(std::string_view line)
{
    std::vector<std::string> cells;
    std::size_t at = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', at);
        cells.push_back(unquoted(line.substr(at, tab == std::string_view::npos ? std::string_view::npos : tab - at)));
        if (tab == std::string_view::npos)
            return cells;
        at = tab + 1;
    }
}

std::string place(std::size_t line, std::size_t column)
{
    return "第 " + std::to_string(line) + " 行第 " + std::to_string(column) + " 列";
}

std::string widthRule()
{
    return "应为 51 列（序号、武将名字、技能 0 … 技能 48）或 49 列（技能 0 … 技能 48）";
}

// The width is settled before any title is compared: `titles` then has as many entries as `cells`,
// and the loop stays inside both.
void checkHeader(const std::vector<std::string>& cells)
{
    std::vector<std::string> titles;
    if (cells.size() == WithOfficer)
        titles = {"序号", "武将名字"};
    else if (cells.size() != SlotsOnly)
        throw ArchiveError("第 1 行是表头，却有 " + std::to_string(cells.size()) + " 列：" + widthRule() + "。");
    for (int slot = 0; slot < SlotCount; ++slot)
        titles.push_back(slotTitle(slot));
    for (std::size_t c = 0; c < titles.size(); ++c) {
        if (cells[c] != titles[c])
            throw ArchiveError(place(1, c + 1) + "的表头应为" + quoted(titles[c]) + "，而不是" + quoted(cells[c]) + "。");
    }
}

// `line` and `column` count from 1 and serve the messages only. The forms accepted are those of
// SkillOfText, so a change to one belongs in the other.
std::uint8_t skillOfCell(const std::string& cell, std::size_t line, std::size_t column, int slot)
{
    const std::string where = place(line, column) + "（" + slotTitle(slot) + "）";
    const SkillText skill = ReadSkillText(cell);
    switch (skill.fault) {
    case SkillText::Fault::None:
        return skill.id;
    case SkillText::Fault::OutOfRange:
        throw ArchiveError(where + "的技能编号" + quoted(skill.number) + "超出范围（0 … 255）。");
    case SkillText::Fault::NameMismatch:
        throw ArchiveError(where + "的" + quoted(skill.trimmed) + "：名字" + quoted(skill.name) + "与技能编号 "
                           + std::string(skill.number) + " 不符（" + SkillLabel(skill.id) + "）。");
    case SkillText::Fault::NotASkill:
        break;
    }
    for (int id = 0; id < SkillNameCount; ++id) {
        // An empty cell is kept from matching any name.
        if (!skill.trimmed.empty() && SkillName(std::uint8_t(id)) == skill.trimmed)
            return std::uint8_t(id);
    }
    throw ArchiveError(where + "的" + quoted(skill.trimmed)
                       + "不是技能：应为技能编号（0 … 255）、“编号-名字”或技能的名字，例如 12、12-耐炎 或 耐炎。");
}

} // namespace

std::string WriteSkillRowsText(const ArchiveState& state, const OfficerRanges& officers)
{
    std::string text = "序号\t武将名字";
    for (int slot = 0; slot < SlotCount; ++slot)
        text += "\t" + slotTitle(slot);
    text += "\n";
    for (const OfficerRange& range : officers) {
        // `count` is a number of officers, not an end: first 3 with count 2 writes 3 and 4, and
        // count 0 writes nothing. The index into SkillRecords is not checked here.
        for (std::int32_t officer = range.first; officer - range.first < range.count; ++officer) {
            text += std::to_string(officer);
            text += '\t';
            text += OfficerName(officer);
            const OfficerSkills& record = state.SkillRecords[static_cast<std::size_t>(officer)];
            for (std::size_t slot = 0; slot < SlotCount; ++slot) {
                text += '\t';
                text += NumberedEntry(record.Slots[slot], SkillName(record.Slots[slot]));
            }
            text += '\n';
        }
    }
    return text;
}

SkillRows ReadSkillRowsText(std::string_view text)
{
    // The byte order mark must go first, or it would stick to the first cell and a header would
    // not be recognised.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    const std::vector<std::string_view> lines = linesOf(text);
    SkillRows rows;
    std::size_t width = 0;
    std::size_t widthLine = 0;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const std::size_t line = l + 1;
        const std::vector<std::string> cells = cellsOf(lines[l]);
        // The first cell alone decides that this is a header; from then on a wrong title or width
        // is an error, not a reason to read the line as a row.
        if (l == 0 && (cells.front() == "序号" || cells.front() == slotTitle(0))) {
            checkHeader(cells);
            width = cells.size();
            widthLine = line;
            continue;
        }
        // Comes before the width check so that a blank line, even one made of tabs, is reported as
        // blank and not by its number of cells.
        if (trimmed(lines[l]).empty())
            throw ArchiveError("第 " + std::to_string(line) + " 行是空行：每行应是一名武将的技能。");
        if (cells.size() != SlotsOnly && cells.size() != WithOfficer)
            throw ArchiveError("第 " + std::to_string(line) + " 行有 " + std::to_string(cells.size()) + " 列："
                               + widthRule() + "。");
        // 0 means that no line has set the width yet; a real width is 49 or 51. `widthLine`
        // remembers which line did, for the message below.
        if (width == 0) {
            width = cells.size();
            widthLine = line;
        } else if (cells.size() != width) {
            throw ArchiveError("第 " + std::to_string(line) + " 行有 " + std::to_string(cells.size()) + " 列，而第 "
                               + std::to_string(widthLine) + " 行有 " + std::to_string(width) + " 列：每行的列数应相同。");
        }
        // 0 for a row of 49 cells, 2 for one of 51. In the wide row slot 0 is thus cells[2],
        // reported as column 3.
        const std::size_t skip = cells.size() - SlotsOnly;
        SkillRow row{};
        for (int slot = 0; slot < SlotCount; ++slot) {
            const std::size_t column = skip + static_cast<std::size_t>(slot);
            row[static_cast<std::size_t>(slot)] = skillOfCell(cells[column], line, column + 1, slot);
        }
        rows.push_back(row);
    }
    // Empty text and a header with no rows under it both end here.
    if (rows.empty())
        throw ArchiveError("要粘贴的文字中没有技能：应为从武将列表复制的行，或表格中每行 49 个技能（可在前面带序号、武将名字两列）。");
    return rows;
}

} // namespace quorlane
