/*
 * Writes officers' skill tables to a TextOutput, as JSON or as CSV. Both writers walk an officer
 * interval whose two ends are included and take ready-made text for each byte from skillTexts, so
 * a dump builds no string per slot. The interval must lie inside the state's tables, since the
 * records are indexed without a check.
 */
#include "toolkit/TableDump.h"

#include <array>
#include <string>

#include "names/EntryTexts.h"
#include "names/OfficerNames.h"
#include "names/SkillNames.h"

namespace quorlane {

namespace {

// The text of every skill id in each form, made once: a dump puts one per slot.
struct SkillTexts {
    std::array<std::string, 256> json;  // [12,"耐炎"]
    std::array<std::string, 256> csv;   // ,12-耐炎
    std::array<std::string, 256> byte;  // 12

    // Covers all 256 values of a byte, so any slot or node byte can index the arrays directly.
    // Names go into the JSON form as they stand, which relies on their holding no quote or
    // backslash.
    SkillTexts()
    {
        for (int id = 0; id < 256; ++id) {
            const std::string_view name = SkillName(std::uint8_t(id));
            json[std::size_t(id)] = "[" + std::to_string(id) + ",\"" + std::string(name) + "\"]";
            csv[std::size_t(id)] = "," + NumberedEntry(id, name);
            byte[std::size_t(id)] = std::to_string(id);
        }
    }
};

const SkillTexts& skillTexts()
{
    // Built at the first call and shared by later dumps; the language makes this initialisation
    // happen once even across threads.
    static const SkillTexts texts;
    return texts;
}

} // namespace

const char* EditionCode(Edition edition)
{
    return edition == Edition::TraditionalChinese ? "tc" : "jp";
}

void WriteDumpJson(TextOutput& out, const ArchiveState& state, Edition edition, OfficerInterval range, bool boards)
{
    const SkillTexts& texts = skillTexts();
    out.put("{\"format\":\"");
    out.put(DumpFormatName);
    out.put("\",\"version\":");
    out.putNumber(DumpFormatVersion);
    out.put(",\"edition\":\"");
    out.put(EditionCode(edition));
    out.put("\",\"officerCount\":");
    out.putNumber(state.OfficerCount);
    out.put(",\"officers\":[\n");
    for (std::int32_t i = range.first; i <= range.last; ++i) {
        const OfficerSkills& record = state.SkillRecords[std::size_t(i)];
        out.put("{\"index\":");
        out.putNumber(i);
        out.put(",\"name\":\"");
        out.put(OfficerName(i));
        out.put("\",\"skills\":[");
        for (int s = 0; s < SlotCount; ++s) {
            if (s > 0)
                out.put(',');
            out.put(texts.json[record.Slots[std::size_t(s)]]);
        }
        out.put("],\"extra\":[");
        // The record's bytes after the 49 slots, 49 to 51, written as plain numbers because they
        // are not shown as skills.
        for (int b = SlotCount; b < OfficerSkillsSize; ++b) {
            if (b > SlotCount)
                out.put(',');
            out.put(texts.byte[record.Slots[std::size_t(b)]]);
        }
        out.put(']');
        // BoardRecords is touched only with `boards`, so a state without loaded boards can still
        // be dumped.
        if (boards) {
            out.put(",\"board\":[");
            const OfficerBoard& board = state.BoardRecords[std::size_t(i)];
            for (int k = 0; k < SlotCount; ++k) {
                out.put(k > 0 ? ",[" : "[");
                for (int b = 0; b < BoardNodeSize; ++b) {
                    if (b > 0)
                        out.put(',');
                    out.put(texts.byte[board.Nodes[std::size_t(k)].NodeBytes[std::size_t(b)]]);
                }
                out.put(']');
            }
            out.put(']');
        }
        // JSON allows no comma after the last element: for officers 3 to 5, the lines of 3 and 4
        // end with one and that of 5 does not.
        out.put(i < range.last ? "},\n" : "}\n");
    }
    out.put("]}\n");
}

void WriteDumpCsv(TextOutput& out, const ArchiveState& state, OfficerInterval range)
{
    const SkillTexts& texts = skillTexts();
    // The byte order mark lets a spreadsheet recognise the text as UTF-8.
    out.put("\xEF\xBB\xBF序号,武将名字");
    for (int s = 0; s < SlotCount; ++s) {
        out.put(",技能 ");
        out.putNumber(s);
    }
    out.put("\r\n");
    for (std::int32_t i = range.first; i <= range.last; ++i) {
        const OfficerSkills& record = state.SkillRecords[std::size_t(i)];
        out.putNumber(i);
        out.put(',');
        out.put(OfficerName(i));
        // Each csv text brings its own leading comma, so a row reads 0,夏侯惇,12-耐炎 and so on with no
        // separator added here.
        for (int s = 0; s < SlotCount; ++s)
            out.put(texts.csv[record.Slots[std::size_t(s)]]);
        out.put("\r\n");
    }
}

} // namespace quorlane
