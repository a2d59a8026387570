/*
 * Refuses a JSON document at the first fault found in its top-level fields and otherwise returns
 * its edition. Unknown keys are looked for first, so a misspelt "verson" is reported as unknown
 * and not as a missing "version"; then come format, version, edition and the array.
 */
#include "toolkit/TopLevelFields.h"

#include <algorithm>

#include "archive/ArchiveError.h"
#include "toolkit/ToolkitMessages.h"

namespace quorlane {

namespace msg = toolkit_messages;

Edition CheckTopLevelFields(const nlohmann::json& top, const std::map<std::string, std::int32_t>& keyLines,
                            const std::string& source, std::string_view format, int version, std::string_view arrayKey,
                            std::initializer_list<std::string_view> otherKeys)
{
    auto lineOf = [&](std::string_view key) {
        const auto at = keyLines.find(std::string(key));
        return at == keyLines.end() ? 1 : at->second;
    };
    // Throws on every call, which is why the code after each end() test may dereference the
    // iterator.
    auto refuse = [&](std::string_view key, const std::string& what) { throw ArchiveError(msg::AtLine(source, lineOf(key), what)); };

    for (const auto& [key, value] : top.items()) {
        if (key != "format" && key != "version" && key != "edition" && key != arrayKey
            && std::find(otherKeys.begin(), otherKeys.end(), key) == otherKeys.end())
            refuse(key, msg::UnknownField(key));
    }
    const auto formatAt = top.find("format");
    if (formatAt == top.end())
        refuse("format", msg::MissingField("format"));
    // The type is tested first because get<std::string>() throws the JSON library's own exception
    // on another type.
    if (!formatAt->is_string() || formatAt->get<std::string>() != format)
        refuse("format", msg::WrongFormat(format));
    const auto versionAt = top.find("version");
    if (versionAt == top.end())
        refuse("version", msg::MissingField("version"));
    // Compared as 64 bits, so that 4294967297 is not cut down to 1. A value that is no integer,
    // 1.0 included, is reported as -1.
    if (!versionAt->is_number_integer() || versionAt->get<std::int64_t>() != version)
        refuse("version", msg::UnsupportedVersion(versionAt->is_number_integer() ? versionAt->get<std::int64_t>() : -1));
    const auto editionAt = top.find("edition");
    if (editionAt == top.end())
        refuse("edition", msg::MissingField("edition"));
    const std::string edition = editionAt->is_string() ? editionAt->get<std::string>() : std::string();
    if (edition != "jp" && edition != "tc")
        refuse("edition", msg::BadEdition());
    const auto arrayAt = top.find(std::string(arrayKey));
    if (arrayAt == top.end())
        refuse(arrayKey, msg::MissingField(arrayKey));
    if (!arrayAt->is_array())
        refuse(arrayKey, "“" + std::string(arrayKey) + "” 应为数组 [ … ]。");
    return edition == "tc" ? Edition::TraditionalChinese : Edition::Japanese;
}

} // namespace quorlane
