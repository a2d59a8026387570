#include "toolkit/TextOutput.h"

#include <charconv>

namespace quorlane {

TextOutput::TextOutput(Sink sink, std::size_t pieceBytes) : sink_(std::move(sink)), piece_(pieceBytes)
{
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

} // namespace quorlane
