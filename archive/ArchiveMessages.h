#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>

#include "archive/IndexEntry.h"

namespace quorlane {

// Which of the archive's files a message is about: its two, or the save journal beside them.
enum class FileRole { Index, Data, Journal };

// Every text the archive code puts into an ArchiveError, in one place. Each names the
// file by its path and says what is wrong in words a player understands.
namespace messages {

// The reason behind a refused system call: "磁盘空间不足" and the like, or the number.
std::string SystemReason(const std::error_code& code);

std::string OpenFailed(FileRole role, const std::string& path, const std::error_code& code);
std::string SizeFailed(FileRole role, const std::string& path, const std::error_code& code);
std::string ReadFailed(FileRole role, const std::string& path, const std::error_code& code);
std::string ReadEndedEarly(FileRole role, const std::string& path, std::uint64_t endsAt);
std::string WriteFailed(const std::string& path, const std::error_code& code);
std::string WriteShort(const std::string& path, std::size_t wanted, std::size_t written);
std::string FlushFailed(const std::string& path, const std::error_code& code);
std::string CloseFailed(FileRole role, const std::string& path, const std::error_code& code, bool afterWriting);
std::string AttributesFailed(const std::string& path, const std::error_code& code);

std::string IndexTooShort(const std::string& path, std::uint64_t length, int recordsNeeded);
std::string ExtentOverflow(const IndexEntry& entry);
std::string ExtentOverflow(const std::string& path, int subFile, const IndexEntry& entry);
std::string StartOverflow(const std::string& path, int subFile);

std::string SkillTableOutside(const std::string& path, std::int32_t start, std::uint64_t length);
std::string BadOfficerCount(const std::string& path, std::int32_t count);
std::string LocatorsDoNotFit(const std::string& path, std::int32_t start, std::int32_t count, std::uint64_t length);
std::string RecordOffsetOverflow(const std::string& path, std::int32_t officer, std::int32_t start, std::int32_t relative);
std::string RecordOutside(const std::string& path, std::int32_t officer, std::int32_t offset, std::uint64_t length);
std::string BoardTableOutside(const std::string& path, std::int32_t start, std::int32_t count, std::uint64_t length);

// A load that could not get the memory for `officerCount` officers (0 or less: before
// the count was known).
std::string OutOfMemory(const std::string& path, std::int32_t officerCount = 0);

std::string NoSkillTable();
std::string NoBoards();
std::string RecordBeyondEnd(const std::string& path, std::int32_t officer, std::int32_t offset, std::uint64_t length);
std::string BoardTableBeyondEnd(const std::string& path, std::int32_t start, std::int32_t count, std::uint64_t length);

} // namespace messages
} // namespace quorlane
