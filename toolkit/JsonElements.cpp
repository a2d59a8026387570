/*
 * Parses a JSON text with one long array while keeping only the element at hand in memory. The
 * parser draws its characters through LineCountingIterator, which advances a line counter shared
 * with the parser's callback. The callback checks the top level and repeated keys, passes each
 * finished element to onElement and then has it dropped. An InputProblem thrown on the way becomes
 * an ArchiveError with file and line in ParseJsonElements, so ByteValue and IntegerValue, which
 * throw it, are meant for use within onElement.
 */
#include "toolkit/JsonElements.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

#include "archive/ArchiveError.h"
#include "toolkit/ToolkitMessages.h"

namespace quorlane {

namespace msg = toolkit_messages;

namespace {

// Walks the text for the parser and counts the line breaks it has gone past, so that
// the parser's callbacks know on which line they are.
class LineCountingIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    LineCountingIterator() = default;
    // The counter and `reached` belong to the caller, must outlive the iterator and are shared by
    // its copies. The end iterator goes without `reached`, as it only marks a position.
    LineCountingIterator(const char* at, std::int32_t* line, const char** reached = nullptr)
        : at_(at), line_(line), reached_(reached)
    {
    }

    reference operator*() const { return *at_; }
    LineCountingIterator& operator++()
    {
        // Counted on leaving the line break, so the break itself still belongs to the line it
        // ends.
        if (*at_ == '\n')
            ++*line_;
        ++at_;
        if (reached_ != nullptr)
            *reached_ = at_;
        return *this;
    }
    LineCountingIterator operator++(int)
    {
        // The copy shares the line counter, so advancing it over the same text as well would count
        // the breaks there twice.
        LineCountingIterator before = *this;
        ++*this;
        return before;
    }
    friend bool operator==(const LineCountingIterator& a, const LineCountingIterator& b) { return a.at_ == b.at_; }

private:
    const char* at_ = nullptr;
    std::int32_t* line_ = nullptr;
    const char** reached_ = nullptr;  // how far the parser has read
};

std::int32_t lineOfByte(std::string_view text, std::size_t byte, std::int32_t& column)
{
    std::int32_t line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    column = std::int32_t(byte - lineStart);
    return line;
}

} // namespace

nlohmann::json ParseJsonElements(std::string_view text, const std::string& source, std::string_view format,
                                 std::string_view arrayKey,
                                 const std::function<void(const nlohmann::json& element, std::int32_t line)>& onElement,
                                 std::map<std::string, std::int32_t>& keyLines)
{
    using Event = nlohmann::json::parse_event_t;
    std::int32_t line = 1;
    // The line an InputProblem is reported at. It is kept apart from `line`, which has moved on to
    // the end of the element by the time onElement runs.
    std::int32_t elementLine = 1;
    std::string topKey;
    bool topIsObject = false;
    bool seenTop = false;
    // The keys of every object open at this point of the text, each with its line: a key
    // given twice in one object is refused (the parser itself would keep the last).
    std::vector<std::vector<std::pair<std::string, std::int32_t>>> openKeys;
    // How many lists of openKeys are in use. Lists beyond it stay allocated and are cleared for
    // the next object at that depth.
    std::size_t openObjects = 0;

    // Returning false makes the parser discard the value, true keeps it. Depth 0 is the top-level
    // object, 1 its fields, 2 the elements of an array in it.
    auto callback = [&](int depth, Event event, nlohmann::json& parsed) -> bool {
        if (event == Event::object_start) {
            if (openKeys.size() == openObjects)
                openKeys.emplace_back();
            openKeys[openObjects++].clear();
        } else if (event == Event::object_end) {
            --openObjects;
        } else if (event == Event::key && openObjects > 0) {
            auto& keys = openKeys[openObjects - 1];
            const std::string& key = parsed.get_ref<const std::string&>();
            for (const auto& [seen, seenLine] : keys) {
                if (seen == key) {
                    // The handler below reports elementLine, so it is moved to the second of the
                    // two keys.
                    elementLine = line;
                    throw InputProblem(msg::DuplicateField(key, seenLine));
                }
            }
            keys.emplace_back(key, line);
        }
        if (depth == 0 && !seenTop) {
            seenTop = true;
            topIsObject = event == Event::object_start;
            elementLine = line;
            if (!topIsObject)
                throw InputProblem("文件的最外层应为 JSON 对象 { … }。");
        }
        if (depth == 1 && event == Event::key) {
            // Kept until the next top-level key, so that events further down can tell which field
            // they belong to.
            topKey = parsed.get<std::string>();
            keyLines.emplace(topKey, line);
            return true;
        }
        // Tested as soon as the field is met: when "format" stands before the array, a wrong one
        // ends the parse before onElement has run.
        if (depth == 1 && event == Event::value && topKey == "format"
            && !(parsed.is_string() && parsed.get<std::string>() == format)) {
            elementLine = line;
            throw InputProblem(msg::WrongFormat(format));
        }
        if (depth != 2 || topKey != arrayKey)
            return true;
        if (event == Event::object_start) {
            elementLine = line;
            return true;
        }
        if (event == Event::object_end) {
            // The element is complete at its end event. Dropping it afterwards keeps memory from
            // growing with the array and leaves the array empty in the result.
            onElement(parsed, elementLine);
            return false;
        }
        if (event == Event::value || event == Event::array_start) {
            elementLine = line;
            throw InputProblem("“" + std::string(arrayKey) + "” 的每一项都应为 JSON 对象 { … }。");
        }
        return true;
    };

    const char* reached = text.data();
    try {
        LineCountingIterator first(text.data(), &line, &reached);
        LineCountingIterator last(text.data() + text.size(), &line);
        nlohmann::json top = nlohmann::json::parse(first, last, callback);
        if (!top.is_object())
            throw ArchiveError(msg::AtLine(source, 1, "文件的最外层应为 JSON 对象 { … }。"));
        return top;
    } catch (const nlohmann::json::parse_error& error) {
        // parse_error derives from json::exception, so this handler has to stay ahead of the
        // general one.
        std::int32_t column = 0;
        // The parser counts bytes from 1 and lineOfByte from 0, hence the step back; the message
        // gets a column from 1 again.
        const std::int32_t at = lineOfByte(text, error.byte == 0 ? 0 : error.byte - 1, column);
        // 101 is the parser's syntax error, which an empty text raises too. A text of nothing but
        // blanks gets a message of its own.
        if (error.id == 101 && text.find_first_not_of(" \t\r\n") == std::string_view::npos)
            throw ArchiveError(msg::AtLine(source, 1, msg::EmptyFile()));
        throw ArchiveError(msg::AtLine(source, at, msg::NotJson(column + 1)));
    } catch (const InputProblem& problem) {
        throw ArchiveError(msg::AtLine(source, elementLine, problem.what()));
    } catch (const nlohmann::json::exception& error) {
        // A number too large for the parser (out_of_range 406), or whatever else it
        // refuses past its grammar: at the byte it had read up to, which is the one after
        // the number.
        const std::size_t byte = std::size_t(reached - text.data());
        std::int32_t column = 0;
        const std::int32_t at = lineOfByte(text, byte == 0 ? 0 : byte - 1, column);
        throw ArchiveError(msg::AtLine(source, at, dynamic_cast<const nlohmann::json::out_of_range*>(&error) != nullptr
                                                        ? msg::NumberTooLarge(column + 1)
                                                        : msg::NotJson(column + 1)));
    }
}

std::uint8_t ByteValue(const nlohmann::json& value, std::string_view what)
{
    if (!value.is_number_integer())
        throw InputProblem(msg::NotAValue(what));
    // An unsigned number is cut to 1000 before the cast, so one beyond the signed range is still
    // refused as above 255, while 0..255 pass unchanged.
    const std::int64_t number = value.is_number_unsigned() ? std::int64_t(std::min<std::uint64_t>(value.get<std::uint64_t>(), 1000))
                                                          : value.get<std::int64_t>();
    if (number < 0 || number > 255)
        throw InputProblem(msg::NotAValue(what));
    return std::uint8_t(number);
}

std::int64_t IntegerValue(const nlohmann::json& value, std::string_view what, std::int64_t low, std::int64_t high)
{
    // The limits are narrowed to int for the message, so callers must keep them within int, as
    // 0..0x7FFFFFFF is.
    if (!value.is_number_integer())
        throw InputProblem(msg::NotInRange(what, int(low), int(high)));
    // Compared as unsigned first, because a number beyond the signed range would turn negative in
    // the read below. `high` must not be negative, or its cast would let such numbers through
    // here.
    if (value.is_number_unsigned() && value.get<std::uint64_t>() > std::uint64_t(high))
        throw InputProblem(msg::NotInRange(what, int(low), int(high)));
    const std::int64_t number = value.get<std::int64_t>();
    if (number < low || number > high)
        throw InputProblem(msg::NotInRange(what, int(low), int(high)));
    return number;
}

} // namespace quorlane
