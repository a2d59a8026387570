/*
 * Gathers text in a buffer and passes it to a sink in large pieces, with WriteTextFile supplying a
 * sink that writes to a file.
 */
#include "toolkit/TextOutput.h"

#include <charconv>
#include <filesystem>
#include <fstream>

#include "archive/ArchiveError.h"
#include "toolkit/ToolkitMessages.h"

namespace quorlane {

TextOutput::TextOutput(Sink sink, std::size_t pieceBytes) : sink_(std::move(sink)), piece_(pieceBytes)
{
    // The extra 4096 bytes leave room for the put that crosses the piece size, since flush runs
    // only after appending.
    buffer_.reserve(piece_ + 4096);
}

void TextOutput::putNumber(std::int64_t value)
{
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    put(std::string_view(digits, std::size_t(result.ptr - digits)));
}

void TextOutput::flush()
{
    if (buffer_.empty())
        return;
    sink_(buffer_.data(), buffer_.size());
    buffer_.clear();
}

void WriteTextFile(const std::string& path, const std::function<void(TextOutput&)>& write)
{
    std::ofstream file(std::filesystem::path(std::u8string(path.begin(), path.end())), std::ios::binary | std::ios::trunc);
    if (!file)
        throw ArchiveError(toolkit_messages::CannotWriteFile(path));
    TextOutput out([&](const char* data, std::size_t size) {
        file.write(data, std::streamsize(size));
        if (!file)
            throw ArchiveError(toolkit_messages::CannotWriteFile(path));
    });
    // The order matters: finish hands over the last piece, and close can still fail while writing
    // out what the stream buffered.
    write(out);
    out.finish();
    file.close();
    if (!file)
        throw ArchiveError(toolkit_messages::CannotWriteFile(path));
}

} // namespace quorlane
