#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archive/ArchivePaths.h"
#include "archive/ArchiveState.h"
#include "toolkit/ChangeList.h"

namespace quorlane {

// The values of one officer as a dump (or a dump edited by hand or in a spreadsheet)
// gives them.
struct OfficerValues {
    std::int32_t officer = 0;
    std::array<std::uint8_t, SlotCount> skillIds{};
    bool hasExtra = false;  // bytes 49..51 (JSON only)
    std::array<std::uint8_t, OfficerSkillsSize - SlotCount> extra{};
    bool hasBoard = false;  // JSON dumps made with --boards
    OfficerBoard board{};
    std::int32_t line = 0;
};

struct TableValues {
    std::string source;                 // the file, for messages
    std::optional<Edition> edition;     // JSON only
    std::vector<OfficerValues> officers;  // in the file's order, each officer once
    bool hasBoards = false;             // every officer has its board
};

// A skill as a dump writes it: "12" (an id 0..255) or "12-耐炎" (the id and its own
// name), spaces and tabs around ignored. `fault` says what else the text is; `number`
// and `name` are its parts (views into `text`), for the messages.
struct SkillText {
    enum class Fault { None, NotASkill, OutOfRange, NameMismatch };
    std::uint8_t id = 0;
    Fault fault = Fault::None;
    std::string_view trimmed;
    std::string_view number;
    std::string_view name;
};
SkillText ReadSkillText(std::string_view text);

// A CSV dump: the header, then rows of 51 fields; each slot "ID" or "ID-NAME". Refuses,
// with the file and the line, text that is not UTF-8, another header, a row of another
// width, an unclosed quote, an officer number that is not one, an officer name or a
// skill name that does not match its number, an id outside 0..255, a repeated officer.
TableValues ReadTableCsv(std::string_view text, const std::string& source);

// A JSON dump (WriteDumpJson's format); each skill [ID,"NAME"] or ID alone. Refuses as
// above, and an unknown field, a wrong format or version.
TableValues ReadTableJson(std::string_view text, const std::string& source);

// Either of the two, by the file's extension (.csv, anything else JSON).
TableValues ReadTableFile(const std::string& utf8Path);

// The whole file as bytes; ArchiveError when it cannot be read.
std::string ReadTextFile(const std::string& utf8Path);

// The changes that make `state` hold the file's values: only the values that differ
// (slots, and nodes when the file has boards). Refuses, with the file and the line, an
// officer the state does not have and bytes 49..51 that differ from the state's.
ChangeList ChangesToValues(const ArchiveState& state, const TableValues& values, Edition edition);

// The changes from the file's values to what `state` holds, for the officers the file
// has: the difference from a dump of an untouched archive to a modded one.
ChangeList ChangesFromValues(const TableValues& values, const ArchiveState& state, Edition edition);

} // namespace quorlane
