/*
 * Turns the kind of a journaled save into the tables it wrote, as display text or as JSON codes,
 * and its start time into local text. Both forms go through TablesOfSave, which searches one
 * static list, so a kind added there reaches both. A kind missing from that list gives no tables:
 * the text then shows its number and the codes come back empty.
 */
#include "toolkit/SaveHistory.h"

#include <cstdio>
#include <ctime>

namespace quorlane {

namespace {

struct KindTables {
    SaveKind kind;
    std::vector<SavedTable> tables;
};

// One line for each kind of save the journal holds.
const std::vector<KindTables>& kindTables()
{
    static const std::vector<KindTables> table = {
        {SaveKind::SkillRecords, {SavedTable::SkillRecords}},
        {SaveKind::BoardTable, {SavedTable::BoardTable}},
        {SaveKind::SkillRecordsAndBoardTable, {SavedTable::SkillRecords, SavedTable::BoardTable}},
    };
    return table;
}

// Whatever is not SkillRecords takes the board table's words, so a new SavedTable needs a case of
// its own here and in codeOf.
const char* textOf(SavedTable table)
{
    return table == SavedTable::SkillRecords ? "武将技能" : "技能盘界面";
}

const char* codeOf(SavedTable table)
{
    return table == SavedTable::SkillRecords ? "skills" : "boards";
}

} // namespace

std::vector<SavedTable> TablesOfSave(SaveKind kind)
{
    for (const KindTables& entry : kindTables()) {
        if (entry.kind == kind)
            return entry.tables;
    }
    return {};
}

std::string SavedTablesText(SaveKind kind)
{
    const std::vector<SavedTable> tables = TablesOfSave(kind);
    if (tables.empty())
        return "未知（类型 " + std::to_string(std::uint32_t(kind)) + "）";
    std::string text;
    for (const SavedTable table : tables)
        text += (text.empty() ? "" : "、") + std::string(textOf(table));
    return text;
}

std::vector<std::string> SavedTableCodes(SaveKind kind)
{
    std::vector<std::string> codes;
    for (const SavedTable table : TablesOfSave(kind))
        codes.emplace_back(codeOf(table));
    return codes;
}

std::string SaveTimeText(std::int64_t secondsSince1970)
{
    const std::time_t time = std::time_t(secondsSince1970);
    std::tm local{};
#ifdef _WIN32
    // localtime_s takes the result first and returns 0 on success, localtime_r takes the time
    // first and returns null on failure.
    const bool converted = localtime_s(&local, &time) == 0;
#else
    const bool converted = localtime_r(&time, &local) != nullptr;
#endif
    // A time the C library cannot convert is shown as its plain count of seconds.
    if (!converted)
        return std::to_string(secondsSince1970);
    char text[64];
    // tm_year counts from 1900 and tm_mon from 0: 126 and 11 print as 2026-12.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

} // namespace quorlane
