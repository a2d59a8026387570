// The one check before an output file is written: no path, however it reaches them,
// lands on one of the six files of an archive's folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <system_error>
#include <tuple>

#include "archive/ArchiveError.h"
#include "archive/ArchivePaths.h"
#include "core/SampleFixture.h"
#include "toolkit/OutputGuard.h"
#include "toolkit/ToolkitMessages.h"

namespace quorlane::testing {
namespace {

std::string refusalOf(const std::string& output, const std::string& folder)
{
    try {
        CheckOutputPath(output, folder);
    } catch (const ArchiveError& error) {
        return error.what();
    }
    return "(allowed)";
}

std::filesystem::path pathOf(const std::string& utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// The file's bytes, its UTF-8 path taken as such on Windows too.
std::string bytesOf(const std::string& utf8Path)
{
    std::ifstream in(pathOf(utf8Path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const char* const ArchiveNames[] = {"LINKDATA.BIN",         "LINKDATA.IDX",          "LINKDATA_T.BIN",
                                    "LINKDATA_T.IDX",       "LINKDATA.BIN.journal", "LINKDATA_T.BIN.journal"};

enum class Reach { SymbolicLink, HardLink, DotFolder, ParentAndBack };

// Both editions and both journals in a folder with a Chinese name.
class OutputGuardTest : public ::testing::TestWithParam<std::tuple<const char*, Reach>> {
protected:
    void SetUp() override
    {
        // Joined as UTF-8: TempDir::file would take a Chinese name in the system's code page on
        // Windows, and the paths below spell it in UTF-8.
        folder_ = ProgramFilePath(dir_.path(), "存档");
        sample::WriteSampleArchive(folder_, {Edition::Japanese, 3, 1});
        sample::WriteSampleArchive(folder_, {Edition::TraditionalChinese, 3, 2});
        for (const char* journal : {"LINKDATA.BIN.journal", "LINKDATA_T.BIN.journal"})
            std::ofstream(pathOf(ProgramFilePath(folder_, journal)), std::ios::binary) << std::string(24, '\7');
        std::filesystem::create_directories(pathOf(dir_.file("out")));
    }

    TempDir dir_;
    std::string folder_;
};

TEST_P(OutputGuardTest, EveryFileOfTheFolderIsRefusedHoweverItIsReached)
{
    const auto [name, reach] = GetParam();
    const std::string file = ProgramFilePath(folder_, name);
    std::string output;
    switch (reach) {
    case Reach::SymbolicLink: {
        output = dir_.file("out/link");
        std::error_code error;
        std::filesystem::create_symlink(pathOf(file), pathOf(output), error);
        if (error)
            GTEST_SKIP() << "no symbolic links here: " << error.message();
        break;
    }
    case Reach::HardLink:
        output = dir_.file("out/hard");
        std::filesystem::create_hard_link(pathOf(file), pathOf(output));
        break;
    case Reach::DotFolder:
        output = folder_ + "/./" + name;
        break;
    case Reach::ParentAndBack:
        output = folder_ + "/../存档/" + name;
        break;
    }
    const std::string before = bytesOf(file);
    EXPECT_EQ(refusalOf(output, folder_), toolkit_messages::OutputOverArchive(file)) << output;
    EXPECT_EQ(bytesOf(file), before);
}

INSTANTIATE_TEST_SUITE_P(SixFiles, OutputGuardTest,
                         ::testing::Combine(::testing::ValuesIn(ArchiveNames),
                                            ::testing::Values(Reach::SymbolicLink, Reach::HardLink, Reach::DotFolder,
                                                              Reach::ParentAndBack)));

// A file that is not there yet (the journals before the first save, the other edition)
// is refused by the folder it would be made in and its name; other files are written.
TEST(OutputGuardNamesTest, AnArchiveFileNotThereYetIsRefusedByItsName)
{
    TempDir dir;
    const std::string folder = ProgramFilePath(dir.path(), "存档");
    sample::WriteSampleArchive(folder, {Edition::Japanese, 3, 1});
    const std::string elsewhere = ProgramFilePath(dir.path(), "别处");
    sample::WriteSampleArchive(elsewhere, {Edition::Japanese, 3, 1});
    for (const char* name : {"LINKDATA.BIN.journal", "LINKDATA_T.BIN", "LINKDATA_T.IDX", "LINKDATA_T.BIN.journal"}) {
        const std::string file = ProgramFilePath(folder, name);
        EXPECT_EQ(refusalOf(folder + "/./" + name, folder), toolkit_messages::OutputOverArchive(file));
        EXPECT_EQ(refusalOf(elsewhere + "/../存档/" + name, folder), toolkit_messages::OutputOverArchive(file));
    }
    std::error_code error;
    std::filesystem::create_symlink(pathOf(ProgramFilePath(folder, "LINKDATA.BIN.journal")), pathOf(dir.file("dangling")), error);
    if (!error) {
        EXPECT_EQ(refusalOf(dir.file("dangling"), folder),
                  toolkit_messages::OutputOverArchive(ProgramFilePath(folder, "LINKDATA.BIN.journal")));
    }

    // A copy is another file, and another folder's archive is not this one's.
    std::filesystem::copy_file(pathOf(ProgramFilePath(folder, "LINKDATA.BIN")), pathOf(dir.file("copy.bin")));
    for (const std::string& allowed : {dir.file("copy.bin"), folder + "/dump.json", ProgramFilePath(elsewhere, "LINKDATA.BIN"),
                                       ProgramFilePath(elsewhere, "LINKDATA.BIN.journal"), folder + "/LINKDATA.BIN.csv"})
        EXPECT_EQ(refusalOf(allowed, folder), "(allowed)") << allowed;
}

TEST(OutputGuardNamesTest, TheFolderOfAFileIsWhatComesBeforeItsName)
{
    EXPECT_EQ(FolderOfFile("/games/q/LINKDATA.BIN"), "/games/q");
    EXPECT_EQ(FolderOfFile("/LINKDATA.BIN"), "/");
    EXPECT_EQ(FolderOfFile("LINKDATA.BIN"), ".");
#ifdef _WIN32
    EXPECT_EQ(FolderOfFile("C:\\游戏\\LINKDATA.BIN"), "C:\\游戏");
    EXPECT_EQ(FolderOfFile("C:\\LINKDATA.BIN"), "C:\\");
#endif
}

} // namespace
} // namespace quorlane::testing
