/*
 * Reads a skill table dump, CSV or JSON, into OfficerValues and compares it with an ArchiveState
 * to give a ChangeList. ReadTableFile loads the bytes and picks a reader by extension. Both
 * readers check each officer as it arrives, so a returned TableValues holds ids in 0..255 and no
 * repeated officer. Checks on a single cell or record throw InputProblem without a position; the
 * CSV reader adds file and line and rethrows as ArchiveError. ChangesToValues and
 * ChangesFromValues share one comparison, and only there are officer numbers held against the
 * archive.
 */
#include "toolkit/TableValues.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unordered_map>

#include "archive/ArchiveError.h"
#include "names/OfficerNames.h"
#include "names/SkillNames.h"
#include "toolkit/JsonElements.h"
#include "toolkit/TableDump.h"
#include "toolkit/ToolkitMessages.h"
#include "toolkit/TopLevelFields.h"

namespace quorlane {

namespace msg = toolkit_messages;

namespace {

constexpr std::string_view Bom = "\xEF\xBB\xBF";

// Decodes each sequence instead of only testing byte patterns, because overlong forms, surrogates
// and values past U+10FFFF show only in the decoded point. Empty text is valid.
bool validUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        std::uint32_t point = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            point = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            point = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            point = c & 0x07;
        } else {
            return false;
        }
        // The last continuation byte sits at i + extra and must lie inside the text before the
        // loop reads it: a three-byte lead at index 4 needs a size of at least 7.
        if (i + extra >= text.size())
            return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            point = (point << 6) | (next & 0x3F);
        }
        // C0 80 decodes to 0, below the two-byte minimum of 0x80, and is refused; ED A0 80 decodes
        // to 0xD800, a surrogate half, and is refused too.
        if ((extra == 1 && point < 0x80) || (extra == 2 && point < 0x800) || (extra == 3 && (point < 0x10000 || point > 0x10FFFF))
            || (point >= 0xD800 && point <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

// Strips spaces and tabs only; a line break kept in a quoted field stays. The result is a view
// into the argument's text.
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Twelve characters always fit in 64 bits, so the length cap rules out overflow; leading zeros
// count toward it. from_chars would take a leading minus, so both callers test for digits first.
bool parseNumber(std::string_view text, std::int64_t& value)
{
    if (text.empty() || text.size() > 12)
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size();
}

// "12" or "12-耐炎": the id, checked against its name when one is given.
std::uint8_t skillOfCell(std::string_view cell, int slot)
{
    const SkillText skill = ReadSkillText(cell);
    switch (skill.fault) {
    case SkillText::Fault::None:
        break;
    case SkillText::Fault::NotASkill:
        throw InputProblem(msg::NotASkill(slot, skill.trimmed));
    case SkillText::Fault::OutOfRange:
        throw InputProblem(msg::SkillOutOfRange(slot, skill.number));
    case SkillText::Fault::NameMismatch:
        throw InputProblem(msg::SkillNameMismatch(slot, int(skill.id), skill.name));
    }
    return skill.id;
}

// Only digits pass, so "-1" and "+5" are refused, and the cap of 2147483647 keeps the cast to 32
// bits exact. Whether the archive has such an officer is left to checkOfficerFits.
std::int32_t officerOfText(std::string_view text)
{
    text = trimmed(text);
    std::int64_t officer = 0;
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos || !parseNumber(text, officer)
        || officer > 0x7FFFFFFF)
        throw InputProblem(msg::NotAnOfficerNumber(text));
    return std::int32_t(officer);
}

void checkOfficerName(std::int32_t officer, std::string_view name)
{
    if (name != OfficerName(officer))
        throw InputProblem(msg::OfficerNameMismatch(officer, name));
}

// One record of a CSV file, its fields unquoted; `line` is where it starts, `next` where
// the following one starts.
struct CsvRecord {
    std::vector<std::string> fields;
    std::int32_t line = 0;
};

// Splits the text one record per call, carrying position and line count between calls. It holds a
// view of the text and a reference to the source name, so both must outlive the reader.
class CsvReader {
public:
    CsvReader(std::string_view text, const std::string& source) : text_(text), source_(source) {}

    bool next(CsvRecord& record)
    {
        // Blank lines yield no record but are counted, so later line numbers match the file. A
        // line of spaces is not blank here and becomes a record of one field.
        while (at_ < text_.size() && (text_[at_] == '\r' || text_[at_] == '\n')) {
            if (text_[at_] == '\n')
                ++line_;
            ++at_;
        }
        if (at_ >= text_.size())
            return false;
        record.fields.assign(1, std::string());
        record.line = line_;
        bool quoted = false;
        while (at_ < text_.size()) {
            const char c = text_[at_++];
            if (quoted) {
                if (c == '"') {
                    // A doubled quote inside quotes stands for one: "a""b" gives a"b.
                    if (at_ < text_.size() && text_[at_] == '"') {
                        record.fields.back() += '"';
                        ++at_;
                    } else {
                        quoted = false;
                    }
                } else {
                    if (c == '\n')
                        ++line_;
                    record.fields.back() += c;
                }
            } else if (c == '"' && trimmed(record.fields.back()).empty()) {
                // A quote opens a quoted field only when nothing but blanks came before it, and
                // those are dropped. Later in a field, as in 5"x, it is an ordinary character.
                record.fields.back().clear();
                quoted = true;
            } else if (c == ',') {
                record.fields.emplace_back();
            } else if (c == '\n') {
                ++line_;
                break;
            } else if (c == '\r') {
                // Outside quotes a carriage return is dropped, so CRLF files split like LF files.
                continue;
            } else {
                record.fields.back() += c;
            }
        }
        // An unclosed quote has swallowed the rest of the text, so the line where the record began
        // is reported, not the last one.
        if (quoted)
            throw ArchiveError(msg::AtLine(source_, record.line, msg::CsvOpenQuote()));
        return true;
    }

private:
    std::string_view text_;
    const std::string& source_;
    std::size_t at_ = 0;
    std::int32_t line_ = 1;
};

// Called once validUtf8 has refused the whole text, so some line must fail here too. Cutting at
// line feeds is sound because that byte cannot occur inside a valid multi-byte sequence.
void refuseNotUtf8(std::string_view text, const std::string& source)
{
    // The line of the first bad byte: lines before it are whole, valid or not.
    std::size_t lineStart = 0;
    std::int32_t line = 1;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\n') {
            if (!validUtf8(text.substr(lineStart, i - lineStart)))
                throw ArchiveError(msg::AtLine(source, line, msg::NotUtf8()));
            ++line;
            lineStart = i + 1;
        }
    }
}

// Keeps the line where each officer first appeared; emplace leaves an existing entry alone, so a
// duplicate is reported with the earlier line. values.line must be set before add.
class OfficerSeen {
public:
    void add(const OfficerValues& values)
    {
        const auto [at, added] = lines_.emplace(values.officer, values.line);
        if (!added)
            throw InputProblem(msg::Duplicate("武将 " + std::to_string(values.officer), at->second));
    }

private:
    std::unordered_map<std::int32_t, std::int32_t> lines_;
};

} // namespace

// Bad text is reported in fault, not thrown. "12-耐炎" gives number "12" and name "耐炎"; only the
// first dash splits, so a name may hold more. The views point into the argument, which must
// outlive the result.
SkillText ReadSkillText(std::string_view text)
{
    SkillText skill;
    skill.trimmed = trimmed(text);
    const std::string_view cell = skill.trimmed;
    const std::size_t dash = cell.find('-');
    skill.number = trimmed(dash == std::string_view::npos ? cell : cell.substr(0, dash));
    if (dash != std::string_view::npos)
        skill.name = cell.substr(dash + 1);
    std::int64_t id = 0;
    const bool digits = !skill.number.empty() && skill.number.find_first_not_of("0123456789") == std::string_view::npos;
    if (!digits || !parseNumber(skill.number, id)) {
        // Digits that parseNumber refuses are too long, hence out of range; "-5" has nothing
        // before its dash and is not a skill.
        skill.fault = digits ? SkillText::Fault::OutOfRange : SkillText::Fault::NotASkill;
        return skill;
    }
    if (id > 255) {
        skill.fault = SkillText::Fault::OutOfRange;
        return skill;
    }
    skill.id = std::uint8_t(id);
    // The dash decides whether a name is checked: "12-" is compared as an empty name, "12" is
    // accepted alone. The id is already set, as the mismatch message needs it.
    if (dash != std::string_view::npos && skill.name != SkillName(skill.id))
        skill.fault = SkillText::Fault::NameMismatch;
    return skill;
}

TableValues ReadTableCsv(std::string_view text, const std::string& source)
{
    // A byte order mark would otherwise join the first header cell and fail the comparison below.
    if (text.starts_with(Bom))
        text.remove_prefix(Bom.size());
    if (!validUtf8(text))
        refuseNotUtf8(text, source);

    TableValues table;
    table.source = source;
    CsvReader reader(text, source);
    CsvRecord record;
    if (!reader.next(record))
        throw ArchiveError(msg::AtLine(source, 1, msg::EmptyFile()));
    // Two leading columns, then one per slot in order. The count is tested first, so cells are
    // indexed only when they exist.
    bool header = record.fields.size() == std::size_t(SlotCount + 2) && trimmed(record.fields[0]) == "序号"
               && trimmed(record.fields[1]) == "武将名字";
    for (int s = 0; header && s < SlotCount; ++s)
        header = trimmed(record.fields[std::size_t(s) + 2]) == "技能 " + std::to_string(s);
    if (!header)
        throw ArchiveError(msg::AtLine(source, record.line, msg::CsvHeader()));

    OfficerSeen seen;
    while (reader.next(record)) {
        // Whatever is wrong with a row gains its position here. reader.next stays outside because
        // its own error already names the file and line.
        try {
            if (record.fields.size() != std::size_t(SlotCount + 2))
                throw InputProblem(msg::CsvColumns(record.fields.size()));
            OfficerValues values;
            values.line = record.line;
            values.officer = officerOfText(record.fields[0]);
            checkOfficerName(values.officer, trimmed(record.fields[1]));
            for (int s = 0; s < SlotCount; ++s)
                values.skillIds[std::size_t(s)] = skillOfCell(record.fields[std::size_t(s) + 2], s);
            seen.add(values);
            table.officers.push_back(values);
        } catch (const InputProblem& problem) {
            throw ArchiveError(msg::AtLine(source, record.line, problem.what()));
        }
    }
    return table;
}

namespace {

// Fills one officer whatever the order of keys. "index" and "skills" are required, the others
// optional; an unknown key is refused, so a misspelt field is not silently ignored.
OfficerValues officerOfJson(const nlohmann::json& element, std::int32_t line)
{
    OfficerValues values;
    values.line = line;
    bool hasIndex = false, hasName = false, hasSkills = false;
    std::string name;
    for (const auto& [key, value] : element.items()) {
        if (key == "index") {
            values.officer = std::int32_t(IntegerValue(value, "“index”", 0, 0x7FFFFFFF));
            hasIndex = true;
        } else if (key == "name") {
            if (!value.is_string())
                throw InputProblem("“name” 应为武将名字。");
            name = value.get<std::string>();
            hasName = true;
        } else if (key == "skills") {
            if (!value.is_array() || value.size() != std::size_t(SlotCount))
                throw InputProblem("“skills” 应为 49 个技能的数组。");
            for (int s = 0; s < SlotCount; ++s) {
                const nlohmann::json& skill = value[std::size_t(s)];
                if (skill.is_array()) {
                    if (skill.size() != 2 || !skill[1].is_string())
                        throw InputProblem(msg::NotASkill(s, skill.dump()));
                    if (!skill[0].is_number_integer())
                        throw InputProblem(msg::NotASkill(s, skill.dump()));
                    // Signed and unsigned values are each compared in their own type before the
                    // narrowing cast: 300 and -1 are refused, 255 passes. A float such as 12.0 has
                    // already failed is_number_integer.
                    if (skill[0].is_number_unsigned() ? skill[0].get<std::uint64_t>() > 255 : (skill[0].get<std::int64_t>() < 0 || skill[0].get<std::int64_t>() > 255))
                        throw InputProblem(msg::SkillOutOfRange(s, skill[0].dump()));
                    const auto id = std::uint8_t(skill[0].get<std::int64_t>());
                    if (skill[1].get<std::string>() != SkillName(id))
                        throw InputProblem(msg::SkillNameMismatch(s, id, skill[1].get<std::string>()));
                    values.skillIds[std::size_t(s)] = id;
                } else if (skill.is_number_integer()) {
                    if (skill.is_number_unsigned() ? skill.get<std::uint64_t>() > 255 : (skill.get<std::int64_t>() < 0 || skill.get<std::int64_t>() > 255))
                        throw InputProblem(msg::SkillOutOfRange(s, skill.dump()));
                    values.skillIds[std::size_t(s)] = std::uint8_t(skill.get<std::int64_t>());
                } else {
                    throw InputProblem(msg::NotASkill(s, skill.dump()));
                }
            }
            hasSkills = true;
        } else if (key == "extra") {
            if (!value.is_array() || value.size() != values.extra.size())
                throw InputProblem("“extra” 应为 3 个 0 … 255 的整数（字节 49 … 51）。");
            for (std::size_t b = 0; b < values.extra.size(); ++b)
                values.extra[b] = ByteValue(value[b], "“extra” 的每一项");
            values.hasExtra = true;
        } else if (key == "board") {
            if (!value.is_array() || value.size() != std::size_t(SlotCount))
                throw InputProblem("“board” 应为 49 个节点的数组。");
            for (int k = 0; k < SlotCount; ++k) {
                const nlohmann::json& node = value[std::size_t(k)];
                const std::string what = "节点 " + std::to_string(k);
                if (!node.is_array() || node.size() != std::size_t(BoardNodeSize))
                    throw InputProblem(what + " 应为 8 个 0 … 255 的整数（需要技能 ×3、激活技能 ×3、X、Y）。");
                for (int b = 0; b < BoardNodeSize; ++b)
                    values.board.Nodes[std::size_t(k)].NodeBytes[std::size_t(b)] = ByteValue(node[std::size_t(b)], what + " 的每一项");
            }
            values.hasBoard = true;
        } else {
            throw InputProblem(msg::UnknownField(key));
        }
    }
    if (!hasIndex)
        throw InputProblem(msg::MissingField("index"));
    if (!hasSkills)
        throw InputProblem(msg::MissingField("skills"));
    // Waits until the loop is over, since a name can be judged only once the index is known.
    if (hasName)
        checkOfficerName(values.officer, name);
    return values;
}

} // namespace

TableValues ReadTableJson(std::string_view text, const std::string& source)
{
    TableValues table;
    table.source = source;
    OfficerSeen seen;
    std::map<std::string, std::int32_t> keyLines;
    std::size_t withBoards = 0;
    const nlohmann::json top = ParseJsonElements(text, source, DumpFormatName, "officers",
        [&](const nlohmann::json& element, std::int32_t line) {
            OfficerValues values = officerOfJson(element, line);
            seen.add(values);
            if (values.hasBoard)
                ++withBoards;
            // Boards must be on all officers so far or on none. If the first officer had one and
            // the second has not, withBoards is 1 against 2 and the file is refused; a board
            // appearing first on the second officer gives the same 1 against 2.
            if (withBoards != 0 && withBoards != table.officers.size() + 1)
                throw InputProblem(msg::BoardsNotInFile());
            table.officers.push_back(values);
        },
        keyLines);
    table.edition = CheckTopLevelFields(top, keyLines, source, DumpFormatName, DumpFormatVersion, "officers", {"officerCount"});
    // An empty list counts as having no boards, although both counts are then 0 and equal.
    table.hasBoards = !table.officers.empty() && withBoards == table.officers.size();
    return table;
}

std::string ReadTextFile(const std::string& utf8Path)
{
    // Building the path from char8_t marks the bytes as UTF-8; from a plain string, Windows would
    // not read them as such by default.
    const std::filesystem::path path(std::u8string(utf8Path.begin(), utf8Path.end()));
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        throw ArchiveError(msg::CannotReadFile(utf8Path));
    try {
        // Binary mode keeps carriage returns as stored; CsvReader handles line ends itself.
        std::ifstream in(path, std::ios::binary);
        if (!in)
            throw ArchiveError(msg::CannotReadFile(utf8Path));
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad())
            throw ArchiveError(msg::CannotReadFile(utf8Path));
        return text;
    } catch (const std::ios_base::failure&) {
        throw ArchiveError(msg::CannotReadFile(utf8Path));
    }
}

TableValues ReadTableFile(const std::string& utf8Path)
{
    const std::string text = ReadTextFile(utf8Path);
    // Only the last four characters count, lowered as ASCII so the locale plays no part: DUMP.CSV
    // is read as CSV, a path under four characters as JSON.
    std::string extension = utf8Path.size() >= 4 ? utf8Path.substr(utf8Path.size() - 4) : std::string();
    for (char& c : extension)
        c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (extension == ".csv")
        return ReadTableCsv(text, utf8Path);
    return ReadTableJson(text, utf8Path);
}

namespace {

// Tests only the upper bound, as both readers demand 0 or more. It must run before the officer
// number is used as an index into the state's records.
void checkOfficerFits(const ArchiveState& state, const TableValues& values, const OfficerValues& officer)
{
    if (officer.officer >= state.OfficerCount)
        throw ArchiveError(msg::AtLine(values.source, officer.line, msg::UnknownOfficer(officer.officer, state.OfficerCount)));
}

// `from` is the state's record in both directions; `reverse` only swaps the two values. With 12 in
// the state and 40 in the file, the change reads 12 to 40, or 40 to 12 when reversed. Only the
// first SlotCount bytes are compared, so bytes 49..51 yield no change.
void appendDifferences(std::vector<Change>& changes, std::int32_t officer, std::int32_t line, const OfficerSkills& from,
                       const std::array<std::uint8_t, SlotCount>& to, bool reverse)
{
    for (int s = 0; s < SlotCount; ++s) {
        const std::uint8_t a = from.Slots[std::size_t(s)];
        const std::uint8_t b = to[std::size_t(s)];
        if (a != b)
            changes.push_back({officer, ChangeTarget::Slot, std::uint8_t(s), 0, reverse ? b : a, reverse ? a : b, line});
    }
}

void appendBoardDifferences(std::vector<Change>& changes, std::int32_t officer, std::int32_t line, const OfficerBoard& from,
                            const OfficerBoard& to, bool reverse)
{
    for (int k = 0; k < SlotCount; ++k) {
        for (int b = 0; b < BoardNodeSize; ++b) {
            const std::uint8_t x = from.Nodes[std::size_t(k)].NodeBytes[std::size_t(b)];
            const std::uint8_t y = to.Nodes[std::size_t(k)].NodeBytes[std::size_t(b)];
            if (x != y)
                changes.push_back({officer, ChangeTarget::Node, std::uint8_t(k), std::uint8_t(b), reverse ? y : x, reverse ? x : y, line});
        }
    }
}

ChangeList differences(const ArchiveState& state, const TableValues& values, Edition edition, bool reverse)
{
    // Boards are compared only when the file has them for every officer and the state holds one
    // record per officer; otherwise slots are compared alone, without an error.
    const bool boards = values.hasBoards && state.BoardRecords.size() == std::size_t(state.OfficerCount);
    ChangeList set;
    set.edition = edition;
    for (const OfficerValues& officer : values.officers) {
        checkOfficerFits(state, values, officer);
        const OfficerSkills& record = state.SkillRecords[std::size_t(officer.officer)];
        // Bytes 49..51 cannot be changed, so a file that differs there is refused whole. In
        // reverse the difference is ignored.
        if (!reverse && officer.hasExtra) {
            for (std::size_t b = 0; b < officer.extra.size(); ++b) {
                if (officer.extra[b] != record.Slots[SlotCount + b])
                    throw ArchiveError(msg::AtLine(values.source, officer.line, msg::ExtraBytesChanged()));
            }
        }
        appendDifferences(set.changes, officer.officer, officer.line, record, officer.skillIds, reverse);
        if (boards)
            appendBoardDifferences(set.changes, officer.officer, officer.line, state.BoardRecords[std::size_t(officer.officer)],
                                   officer.board, reverse);
    }
    // The file may list officers in any order. Sorting by officer, then target groups them, and
    // stability keeps slots, nodes and bytes in the ascending order they were appended in.
    std::stable_sort(set.changes.begin(), set.changes.end(), [](const Change& a, const Change& b) {
        return a.officer != b.officer ? a.officer < b.officer : a.target < b.target;
    });
    return set;
}

} // namespace

ChangeList ChangesToValues(const ArchiveState& state, const TableValues& values, Edition edition)
{
    return differences(state, values, edition, false);
}

ChangeList ChangesFromValues(const TableValues& values, const ArchiveState& state, Edition edition)
{
    return differences(state, values, edition, true);
}

} // namespace quorlane
