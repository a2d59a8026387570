#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace quorlane {

// What is wrong with one part of a file, without the file and the line, which the reader
// that catches it adds.
class InputProblem : public std::runtime_error {
public:
    explicit InputProblem(const std::string& what) : std::runtime_error(what) {}
};

// A JSON file whose top-level object holds one long array of objects (the officers of a
// dump, the changes of a change set): the array's elements are handed one by one, each
// with the line its "{" stands on, to `onElement` and dropped once handled, so that the
// file is never held as a whole document. Returns the top-level object, that array left
// empty, with the line of each of its keys in `keyLines`. A top-level "format" that is
// not `format` stops the reading where it stands, before any element is looked at.
//
// Every failure is an ArchiveError "文件 SOURCE 第 N 行：…": text that is not JSON, a
// top level that is not an object, an element that is not an object, a key given twice
// in one object (at the line of the second), and every InputProblem that `onElement`
// throws.
nlohmann::json ParseJsonElements(std::string_view text, const std::string& source, std::string_view format,
                                 std::string_view arrayKey,
                                 const std::function<void(const nlohmann::json& element, std::int32_t line)>& onElement,
                                 std::map<std::string, std::int32_t>& keyLines);

// A number 0..255 (an integer, not 12.0 nor "12"), or an InputProblem naming `what`.
std::uint8_t ByteValue(const nlohmann::json& value, std::string_view what);
// An integer low..high, or an InputProblem naming `what`.
std::int64_t IntegerValue(const nlohmann::json& value, std::string_view what, std::int64_t low, std::int64_t high);

} // namespace quorlane
