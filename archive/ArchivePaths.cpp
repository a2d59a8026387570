#include "archive/ArchivePaths.h"

namespace quorlane {

EditionFiles FilesOf(Edition edition)
{
    if (edition == Edition::TraditionalChinese)
        return {"LINKDATA_T.BIN", "LINKDATA_T.IDX"};
    return {"LINKDATA.BIN", "LINKDATA.IDX"};
}

namespace {

#ifdef _WIN32
constexpr char Separator = '\\';
bool endsInSeparator(std::string_view folder)
{
    return !folder.empty() && (folder.back() == '\\' || folder.back() == '/');
}
#else
constexpr char Separator = '/';
bool endsInSeparator(std::string_view folder)
{
    return !folder.empty() && folder.back() == '/';
}
#endif

} // namespace

// Only the join point is looked at: a network path (\\server\share) keeps its leading
// pair, and a drive root (C:\) gets no second separator.
std::string ProgramFilePath(std::string_view folder, std::string_view fileName)
{
    std::string path(folder);
    if (!endsInSeparator(folder))
        path += Separator;
    path += fileName;
    return path;
}

} // namespace quorlane
