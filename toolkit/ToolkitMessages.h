#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "archive/ArchivePaths.h"

namespace quorlane {

// The texts of the modder's toolkit (the command line and the change-set actions of the
// windows), in one place, Simplified Chinese as the rest of the program.
namespace toolkit_messages {

std::string EditionName(Edition edition);  // "日文版" or "繁体中文版"

// Choosing the archive in a folder.
std::string NoArchiveInFolder(const std::string& folder);
std::string BothEditionsInFolder(const std::string& folder);
std::string FileMissing(const std::string& path);

// A problem at a line of a file that was read: "文件 F 第 N 行：what".
std::string AtLine(const std::string& source, std::int32_t line, std::string_view what);
std::string CannotReadFile(const std::string& path);
std::string CannotWriteFile(const std::string& path);
// An output file the user named is one of an archive's files.
std::string OutputOverArchive(const std::string& archiveFile);

std::string NotUtf8();
std::string NotJson(std::int32_t column);
std::string NumberTooLarge(std::int32_t column);
std::string WrongFormat(std::string_view expected);
std::string UnsupportedVersion(std::int64_t version);
std::string BadEdition();
std::string UnknownField(std::string_view key);
std::string MissingField(std::string_view key);
std::string NotAValue(std::string_view what);  // "what 应为 0 … 255 之间的整数"
std::string NotInRange(std::string_view what, int low, int high);
std::string BothSlotAndNode();
std::string NeitherSlotNorNode();
std::string ByteWithoutNode();
std::string Duplicate(std::string_view what, std::int32_t firstLine);
// A key given twice in one JSON object.
std::string DuplicateField(std::string_view key, std::int32_t firstLine);

std::string UnknownOfficer(std::int32_t officer, std::int32_t count);
std::string OfficerNameMismatch(std::int32_t officer, std::string_view given);
std::string SkillNameMismatch(int slot, int id, std::string_view given);
std::string NotASkill(int slot, std::string_view given);
std::string SkillOutOfRange(int slot, std::string_view given);
std::string ExtraBytesChanged();
std::string BoardsNotInFile();
std::string CsvHeader();
std::string CsvColumns(std::size_t found);
std::string CsvOpenQuote();
std::string NotAnOfficerNumber(std::string_view given);
std::string EmptyFile();

std::string OfficerCountsDiffer(std::int32_t from, std::int32_t to);
std::string BoardsNeeded();
std::string BadOfficerRange(std::string_view text);
std::string OfficerRangeOutside(std::string_view text, std::int32_t count);

std::string SaveRolledBack(const std::string& reason);
std::string SaveNotRolledBack(const std::string& reason, const std::string& rollbackReason);

} // namespace toolkit_messages
} // namespace quorlane
