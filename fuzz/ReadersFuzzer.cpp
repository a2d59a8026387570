// The readers fuzz target: the files a modder hands the toolkit. The first byte of each
// input picks the reader (its value modulo 3: 0 a change set, 1 a CSV dump, 2 a JSON
// dump); the rest is the file's text. Every input must be read or refused, never crash:
// ArchiveError is the only exception allowed, and every refusal is one line of valid
// UTF-8 without control characters that begins "文件 SOURCE 第 N 行：" with N a line of
// the text. What is read holds what the format allows: a change set written back and
// read again is the same set; a dump's officers are each there once, each at a line of
// the text. Any broken promise aborts with a line saying which.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "archive/ArchiveError.h"
#include "toolkit/ChangeSetJson.h"
#include "toolkit/TableValues.h"
#include "toolkit/TextOutput.h"

namespace quorlane::fuzz {

namespace {

void require(bool holds, const char* promise)
{
    if (holds)
        return;
    std::fprintf(stderr, "readers fuzzer: broken promise: %s\n", promise);
    std::abort();
}

bool validUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 9;
        if (extra == 9 || i + extra >= text.size() + (extra == 0 ? 1 : 0))
            return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        }
        i += extra + 1;
    }
    return true;
}

std::int64_t lineCount(std::string_view text)
{
    return std::int64_t(std::count(text.begin(), text.end(), '\n')) + 1;
}

// "文件 SOURCE 第 N 行：…" with 1 <= N <= the text's lines.
void checkRefusal(const std::string& message, const std::string& source, std::string_view text)
{
    require(validUtf8(message), "a refusal is valid UTF-8");
    require(std::none_of(message.begin(), message.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }),
            "a refusal holds no control character (a NUL would cut it short)");
    const std::string head = "文件 " + source + " 第 ";
    require(message.starts_with(head), "a refusal names the file");
    std::size_t at = head.size();
    std::int64_t line = 0;
    while (at < message.size() && message[at] >= '0' && message[at] <= '9' && line < 1'000'000'000)
        line = line * 10 + (message[at++] - '0');
    require(at > head.size() && message.compare(at, std::string_view(" 行：").size(), " 行：") == 0, "a refusal names its line");
    require(line >= 1 && line <= lineCount(text), "a refusal's line is a line of the text");
    require(message.size() > at + std::string_view(" 行：").size(), "a refusal says what is wrong");
}

void readChangeSet(std::string_view text)
{
    const std::string source = "fuzz.json";
    ChangeList set;
    try {
        set = ReadChangeSetJson(text, source);
    } catch (const ArchiveError& error) {
        checkRefusal(error.what(), source, text);
        return;
    }
    std::set<std::uint64_t> places;
    for (const Change& change : set.changes) {
        require(change.officer >= 0, "an officer is never negative");
        require(change.place < SlotCount, "a slot or node is 0..48");
        require(change.target == ChangeTarget::Slot ? change.byte == 0 : change.byte < BoardNodeSize, "a node byte is 0..7");
        require(change.line >= 1 && change.line <= lineCount(text), "a change is at a line of the text");
        const std::uint64_t place = (std::uint64_t(std::uint32_t(change.officer)) << 16) | (std::uint64_t(change.target) << 14)
                                  | (std::uint64_t(change.place) << 3) | change.byte;
        require(places.insert(place).second, "a byte is changed once");
    }
    StringOutput written;
    WriteChangeSetJson(written.out(), set);
    const ChangeList again = ReadChangeSetJson(written.text(), "again.json");
    require(again.edition == set.edition && again.changes.size() == set.changes.size(), "a change set written back reads the same");
    for (std::size_t i = 0; i < set.changes.size(); ++i) {
        const Change& a = set.changes[i];
        const Change& b = again.changes[i];
        require(a.officer == b.officer && a.target == b.target && a.place == b.place && a.byte == b.byte
                    && a.oldValue == b.oldValue && a.newValue == b.newValue,
                "each change written back reads the same");
    }
}

void readDump(std::string_view text, bool csv)
{
    const std::string source = csv ? "fuzz.csv" : "fuzz.json";
    TableValues values;
    try {
        values = csv ? ReadTableCsv(text, source) : ReadTableJson(text, source);
    } catch (const ArchiveError& error) {
        checkRefusal(error.what(), source, text);
        return;
    }
    require(!csv || !values.edition, "a CSV dump names no edition");
    require(csv || values.edition, "a JSON dump names its edition");
    std::set<std::int32_t> officers;
    for (const OfficerValues& officer : values.officers) {
        require(officer.officer >= 0, "an officer is never negative");
        require(officers.insert(officer.officer).second, "an officer is there once");
        require(officer.line >= 1 && officer.line <= lineCount(text), "an officer is at a line of the text");
        require(!csv || (!officer.hasExtra && !officer.hasBoard), "a CSV dump has neither extra bytes nor boards");
        require(!values.hasBoards || officer.hasBoard, "with boards, every officer has its board");
    }
}

} // namespace

} // namespace quorlane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    using namespace quorlane::fuzz;
    if (size == 0)
        return 0;
    const std::string_view text(reinterpret_cast<const char*>(bytes + 1), size - 1);
    try {
        switch (bytes[0] % 3) {
        case 0:
            readChangeSet(text);
            break;
        case 1:
            readDump(text, true);
            break;
        default:
            readDump(text, false);
            break;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "readers fuzzer: broken promise: an exception other than ArchiveError: %s\n", error.what());
        std::abort();
    }
    return 0;
}
