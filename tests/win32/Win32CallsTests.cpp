// The program's folder, the file lookup, the common controls and the UTF-8 conversions
// behind them, on the real system.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/win32/Win32Calls.h"

namespace quorlane::win32 {
namespace {

namespace fs = std::filesystem;

// The same text twice, as UTF-8 and as UTF-16 escapes, so each conversion is checked against a
// separately written result.
const std::string ProgramTitle = "Quorlane技能盘修改器";
const std::wstring ProgramTitleWide = L"Quorlane\u6280\u80fd\u76d8\u4fee\u6539\u5668";

// A fresh folder under the system's temporary folder, removed afterwards.
class TempFolder {
public:
    explicit TempFolder(const std::wstring& name)
        : path_(fs::temp_directory_path() / (L"quorlane-win32-" + name))
    {
        // A run that was cut short may have left the folder behind, and its files would disturb
        // the lookups.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempFolder()
    {
        std::error_code ignored;
        // The lookup tests leave read-only files, which Windows refuses to delete while the
        // attribute is set, so attributes are reset before the removal.
        for (const auto& entry : fs::recursive_directory_iterator(path_, ignored))
            SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }
    std::string utf8(const std::wstring& name) const { return Utf8FromWide((path_ / name).wstring()); }

private:
    fs::path path_;
};

// The string is built from the returned length, not by searching for a terminator.
fs::path thisProgram()
{
    wchar_t path[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH * 4);
    return fs::path(std::wstring(path, length));
}

// Both directions are compared with fixed text, so two conversion errors that cancel each other
// out can't pass.
TEST(Utf8Text, RoundTripsThroughUtf16)
{
    EXPECT_EQ(WideFromUtf8(ProgramTitle), ProgramTitleWide);
    EXPECT_EQ(Utf8FromWide(ProgramTitleWide), ProgramTitle);
    EXPECT_EQ(WideFromUtf8(""), L"");
    EXPECT_EQ(Utf8FromWide(L""), "");
}

TEST(ProgramFolder, IsTheModulePathWithoutItsName)
{
    struct Case {
        const wchar_t* modulePath;
        const wchar_t* folder;
    };
    static constexpr Case Cases[] = {
        {L"C:\\Games\\Quorlane\\Editor.exe", L"C:\\Games\\Quorlane"},
        {L"C:\\Editor.exe", L"C:\\"},  // a drive's root keeps its backslash
        {L"\\\\server\\share\\Editor.exe", L"\\\\server\\share"},
        {L"\\\\server\\share\\games\\Editor.exe", L"\\\\server\\share\\games"},
        {L"\\\\?\\D:\\Editor.exe", L"\\\\?\\D:\\"},
    };
    for (const Case& c : Cases)
        EXPECT_EQ(FolderOfModulePath(c.modulePath), c.folder) << Utf8FromWide(c.modulePath);
}

TEST(ProgramFolder, IsWhereTheProgramRunsFromInUtf8)
{
    // A game folder can have a Chinese name: copy this program into one and ask it.
    TempFolder folder(L"\u6280\u80fd\u76d8 folder");
    // A process can't change its own module path, so the question is put to a second process
    // started from the copy.
    const fs::path copy = folder.path() / L"probe.exe";
    ASSERT_TRUE(CopyFileW(thisProgram().c_str(), copy.c_str(), FALSE));
    const fs::path answer = folder.path() / L"answer.txt";

    // The quotes keep paths with spaces whole, as the folder's name has one; the child must see
    // exactly three arguments to write its answer. CreateProcessW may modify the command line,
    // hence a writable string.
    std::wstring commandLine =
        L"\"" + copy.wstring() + L"\" --write-executable-folder \"" + answer.wstring() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessW(copy.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                               nullptr, nullptr, &startup, &process));
    // If the child is still running after 30 seconds, its exit code reads as STILL_ACTIVE (259),
    // so the check for 0 below fails and the test doesn't hang.
    WaitForSingleObject(process.hProcess, 30000);
    // Starts as a failure, so an exit code that can't be read doesn't pass for success.
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    ASSERT_EQ(exitCode, 0u);

    // The child writes raw UTF-8 bytes without a line end, and binary mode compares them
    // unchanged.
    std::ifstream in(answer, std::ios::binary);
    const std::string reported{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(reported, Utf8FromWide(folder.path().wstring()));
}

// Archive, normal and read-only files count as found, whatever script their name is in; hidden
// files and folders don't.
TEST(PlainFileLookup, FindsOnlyPlainFiles)
{
    TempFolder folder(L"lookup");
    struct Case {
        const wchar_t* name;
        DWORD attributes;  // 0: a folder instead of a file
        bool found;
    };
    static constexpr Case Cases[] = {
        {L"LINKDATA.BIN", FILE_ATTRIBUTE_ARCHIVE, true},
        {L"normal.bin", FILE_ATTRIBUTE_NORMAL, true},
        {L"readonly.bin", FILE_ATTRIBUTE_READONLY, true},
        {L"\u6280\u80fd.bin", FILE_ATTRIBUTE_ARCHIVE, true},
        {L"hidden.bin", FILE_ATTRIBUTE_HIDDEN, false},
        {L"LINKDATA_T.BIN", 0, false},
    };
    for (const Case& c : Cases) {
        const fs::path path = folder.path() / c.name;
        if (c.attributes == 0) {
            fs::create_directory(path);
        } else {
            // The temporary stream closes the file at the end of this statement, before the
            // attributes are changed.
            std::ofstream(path, std::ios::binary) << "data";
            ASSERT_TRUE(SetFileAttributesW(path.c_str(), c.attributes));
        }
        EXPECT_EQ(PlainFileExists(folder.utf8(c.name)), c.found) << folder.utf8(c.name);
    }
    EXPECT_FALSE(PlainFileExists(folder.utf8(L"missing.bin")));
    // Files matching this pattern exist by now, so the lookup must not treat the name as a
    // wildcard search.
    EXPECT_FALSE(PlainFileExists(folder.utf8(L"*.bin")));
}

TEST(PlainFileLookup, SkipsSystemFiles)
{
    TempFolder folder(L"system");
    const fs::path path = folder.path() / L"LINKDATA.BIN";
    std::ofstream(path, std::ios::binary) << "data";
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_SYSTEM));
    // The attribute is read back because a file system may accept the call and still drop it, and
    // the check below would then test an ordinary file.
    if ((GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_SYSTEM) == 0)
        GTEST_SKIP() << "this file system keeps no system attribute on regular files (Wine)";
    EXPECT_FALSE(PlainFileExists(Utf8FromWide(path.wstring())));
}

TEST(CommonControls, RegistersTheExtendedComboBox)
{
    EXPECT_TRUE(InitCommonControlsUserEx());
    WNDCLASSEXW comboBoxEx{};
    // GetClassInfoExW needs the structure's size filled in beforehand. Finding the class proves
    // that the call above registered it, beyond what its return value says.
    comboBoxEx.cbSize = sizeof(comboBoxEx);
    EXPECT_TRUE(GetClassInfoExW(GetModuleHandleW(L"comctl32.dll"), L"ComboBoxEx32", &comboBoxEx));
}

TEST(DialogFonts, AreTheMessageFontThenTheStockGuiFontEachOnce)
{
    NONCLIENTMETRICSW metrics{};
    // The system call checks this size to know which layout the caller expects.
    metrics.cbSize = sizeof(metrics);
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0));
    const std::string message = Utf8FromWide(metrics.lfMessageFont.lfFaceName);

    const std::vector<std::string> faces = DialogFontFamilies();
    ASSERT_FALSE(faces.empty());
    EXPECT_EQ(faces.front(), message);
    // Compares each face with those after it, so each pair is checked once: three faces give 0-1,
    // 0-2 and 1-2. If the message font and the stock font share a face, it may appear only once.
    for (std::size_t i = 0; i < faces.size(); ++i) {
        EXPECT_FALSE(faces[i].empty());
        for (std::size_t j = i + 1; j < faces.size(); ++j)
            EXPECT_NE(faces[i], faces[j]);
    }
}

} // namespace
} // namespace quorlane::win32
