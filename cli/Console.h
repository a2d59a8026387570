#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace quorlane::cli {

// The program's arguments as UTF-8. On Windows they are taken from the wide command
// line, so that folders with Chinese names arrive whole; elsewhere they are argv as is.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

// Standard output and error carry UTF-8 bytes unchanged: on Windows the console is told
// to show UTF-8 and both streams are put into binary mode (no LF to CR LF).
void PrepareConsole();

// Writes to standard output; throws ArchiveError when the bytes cannot all be written.
void WriteToStandardOutput(const char* data, std::size_t size);
void FinishStandardOutput();

// A line of text (UTF-8) on standard output or standard error.
void PrintLine(const std::string& text);
void PrintErrorLine(const std::string& text);

} // namespace quorlane::cli
