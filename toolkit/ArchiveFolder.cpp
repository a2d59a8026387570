/*
 * Finds an archive's data and index files in a folder and opens them. LocateArchive takes the
 * asked edition, or else the one whose data file is present, and throws when both or neither are.
 * LoadArchive opens the resulting paths and, if boards are wanted, locates their table before
 * loading them.
 */
#include "toolkit/ArchiveFolder.h"

#include <filesystem>
#include <system_error>

#include "archive/ArchiveError.h"
#include "archive/BoardTable.h"
#include "archive/SkillTable.h"
#include "toolkit/ToolkitMessages.h"

namespace quorlane {

namespace msg = toolkit_messages;

bool FileExists(const std::string& utf8Path)
{
    std::error_code error;
    // The u8string makes the path decode as UTF-8, not in the system's code page. With an error
    // code, a failed query counts as no file and doesn't throw.
    return std::filesystem::is_regular_file(std::filesystem::path(std::u8string(utf8Path.begin(), utf8Path.end())), error);
}

ArchiveLocation LocateArchive(const std::string& folder, std::optional<Edition> asked)
{
    auto locationOf = [&](Edition edition) {
        const EditionFiles files = FilesOf(edition);
        return ArchiveLocation{edition, ProgramFilePath(folder, files.DataName), ProgramFilePath(folder, files.IndexName)};
    };
    ArchiveLocation location;
    if (asked) {
        location = locationOf(*asked);
    } else {
        const ArchiveLocation japanese = locationOf(Edition::Japanese);
        const ArchiveLocation chinese = locationOf(Edition::TraditionalChinese);
        const bool hasJapanese = FileExists(japanese.dataPath);
        const bool hasChinese = FileExists(chinese.dataPath);
        if (hasJapanese && hasChinese)
            throw ArchiveError(msg::BothEditionsInFolder(folder));
        if (!hasJapanese && !hasChinese)
            throw ArchiveError(msg::NoArchiveInFolder(folder));
        location = hasJapanese ? japanese : chinese;
    }
    // An asked edition arrives here unchecked, and the index file has not been looked at on either
    // route.
    if (!FileExists(location.dataPath))
        throw ArchiveError(msg::FileMissing(location.dataPath));
    if (!FileExists(location.indexPath))
        throw ArchiveError(msg::FileMissing(location.indexPath));
    return location;
}

ArchiveState LoadArchive(const ArchiveLocation& location, bool boards)
{
    ArchiveState state;
    state.sizeIndexEntries();
    OpenArchive(state, location.dataPath, location.indexPath);
    if (boards) {
        LocateBoardTable(state);
        LoadBoards(state);
    }
    return state;
}

} // namespace quorlane
