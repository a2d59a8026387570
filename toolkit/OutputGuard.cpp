#include "toolkit/OutputGuard.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <system_error>

#ifdef _WIN32
#include "archive/WidePath.h"
#include "archive/WindowsApi.h"
#else
#include <sys/stat.h>
#endif

#include "archive/ArchiveError.h"
#include "archive/ArchivePaths.h"
#include "archive/JournalFile.h"
#include "toolkit/ToolkitMessages.h"

namespace quorlane {

namespace {

// What tells one file from every other, whatever path reaches it: the device and inode
// on POSIX, the volume serial number and file index on Windows.
struct PathIdentity {
    std::uint64_t volume = 0;
    std::uint64_t file = 0;
    friend bool operator==(const PathIdentity&, const PathIdentity&) = default;
};

// The identity of what `utf8Path` names once its links are followed; nullopt when
// nothing is there (or it cannot be reached, in which case nothing can be written there
// either).
std::optional<PathIdentity> identityOf(const std::string& utf8Path)
{
#ifdef _WIN32
    std::wstring wide;
    try {
        wide = WidePath(utf8Path);
    } catch (const std::system_error&) {
        return std::nullopt;
    }
    // No access asked for: only the identity is read. FILE_FLAG_BACKUP_SEMANTICS opens
    // folders too.
    const HANDLE handle = ::CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION information{};
    const BOOL read = ::GetFileInformationByHandle(handle, &information);
    ::CloseHandle(handle);
    if (!read)
        return std::nullopt;
    return PathIdentity{information.dwVolumeSerialNumber,
                        (std::uint64_t(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
#else
    struct stat status {};
    if (::stat(utf8Path.c_str(), &status) != 0)
        return std::nullopt;
    return PathIdentity{std::uint64_t(status.st_dev), std::uint64_t(status.st_ino)};
#endif
}

std::filesystem::path pathOf(const std::string& utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string utf8Of(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// Where writing to `path` would make a file when nothing is there yet: a symbolic link
// that points nowhere is followed to the name it points to.
std::filesystem::path targetOfMissing(std::filesystem::path path)
{
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code error;
        if (!std::filesystem::is_symlink(path, error))
            return path;
        const std::filesystem::path next = std::filesystem::read_symlink(path, error);
        if (error)
            return path;
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return path;
}

bool sameName(std::string a, std::string b)
{
#ifdef _WIN32
    // Windows' names are alike whatever their case; the archive's names are ASCII.
    for (std::string* text : {&a, &b})
        for (char& c : *text)
            c = char(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
#endif
    return a == b;
}

// Whether writing to `output` would write `archiveFile`, whose folder is `folder`.
bool landsOn(const std::string& output, const std::optional<PathIdentity>& outputIdentity, const std::string& archiveFile,
             const std::optional<PathIdentity>& folderIdentity, const std::string& name)
{
    if (outputIdentity)
        return identityOf(archiveFile) == outputIdentity;
    // Nothing there yet: the file would be made under the name the path (or the link it
    // is) ends in, in the folder before it.
    const std::filesystem::path target = targetOfMissing(pathOf(output));
    const std::filesystem::path parent = target.parent_path();
    if (!folderIdentity || !target.has_filename())
        return false;
    return sameName(utf8Of(target.filename()), name) && identityOf(parent.empty() ? std::string(".") : utf8Of(parent)) == folderIdentity;
}

} // namespace

void CheckOutputPath(const std::string& outputPath, const std::string& archiveFolder)
{
    const std::optional<PathIdentity> output = identityOf(outputPath);
    const std::optional<PathIdentity> folder = identityOf(archiveFolder.empty() ? std::string(".") : archiveFolder);
    for (const Edition edition : {Edition::Japanese, Edition::TraditionalChinese}) {
        const EditionFiles files = FilesOf(edition);
        const std::string data = files.DataName;
        for (const std::string& name : {data, std::string(files.IndexName), JournalPathOf(data)}) {
            const std::string file = ProgramFilePath(archiveFolder, name);
            if (landsOn(outputPath, output, file, folder, name))
                throw ArchiveError(toolkit_messages::OutputOverArchive(file));
        }
    }
}

std::string FolderOfFile(const std::string& filePath)
{
#ifdef _WIN32
    const std::size_t last = filePath.find_last_of("/\\");
#else
    const std::size_t last = filePath.rfind('/');
#endif
    if (last == std::string::npos)
        return ".";
    // The root ("/", "C:\\") keeps its separator: "C:" alone is a drive's current folder.
    return last == 0 || filePath[last - 1] == ':' ? filePath.substr(0, last + 1) : filePath.substr(0, last);
}

} // namespace quorlane
