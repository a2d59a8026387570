#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "archive/ArchivePaths.h"

namespace quorlane {

// Checks the top level of a dump or a change set: "format" is `format`, "version" is `version`,
// "edition" is "jp" or "tc", `arrayKey` is an array, and no other key than those and
// `otherKeys` is there. Returns the edition; throws ArchiveError at the key's line.
Edition CheckTopLevelFields(const nlohmann::json& top, const std::map<std::string, std::int32_t>& keyLines,
                            const std::string& source, std::string_view format, int version, std::string_view arrayKey,
                            std::initializer_list<std::string_view> otherKeys);

} // namespace quorlane
