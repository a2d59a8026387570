#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace quorlane {

// Text written in large pieces: what is put is gathered in memory and handed to the sink
// 256 KiB at a time, and at finish(). The sink throws when it cannot take the bytes.
class TextOutput {
public:
    using Sink = std::function<void(const char* data, std::size_t size)>;

    explicit TextOutput(Sink sink, std::size_t pieceBytes = std::size_t{256} << 10);

    void put(std::string_view text)
    {
        buffer_.append(text);
        if (buffer_.size() >= piece_)
            flush();
    }
    void put(char c)
    {
        buffer_.push_back(c);
        if (buffer_.size() >= piece_)
            flush();
    }
    void putNumber(std::int64_t value);

    // Hands everything gathered to the sink. Nothing is handed over by the destructor:
    // output that was not finished is dropped, as after a failure.
    void finish() { flush(); }

private:
    void flush();

    Sink sink_;
    std::size_t piece_;
    std::string buffer_;
};

// Output gathered into a string, for tests and for the windows.
class StringOutput {
public:
    StringOutput() : output_([this](const char* data, std::size_t size) { text_.append(data, size); }) {}
    TextOutput& out() { return output_; }
    const std::string& text()
    {
        output_.finish();
        return text_;
    }

private:
    std::string text_;
    TextOutput output_;
};

// Runs `write` on a TextOutput into the file at the UTF-8 `path`, created or emptied
// first. Throws ArchiveError when the file cannot be written in full.
void WriteTextFile(const std::string& path, const std::function<void(TextOutput&)>& write);

} // namespace quorlane
