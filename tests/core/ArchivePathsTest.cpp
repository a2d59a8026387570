/*
 * Checks which pair of file names belongs to an edition and how a folder and a file name are
 * joined into one path.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "archive/ArchivePaths.h"

namespace quorlane {
namespace {

TEST(ArchivePathsTest, EachEditionHasItsPairOfFiles)
{
    EXPECT_STREQ(FilesOf(Edition::Japanese).DataName, "LINKDATA.BIN");
    EXPECT_STREQ(FilesOf(Edition::Japanese).IndexName, "LINKDATA.IDX");
    EXPECT_STREQ(FilesOf(Edition::TraditionalChinese).DataName, "LINKDATA_T.BIN");
    EXPECT_STREQ(FilesOf(Edition::TraditionalChinese).IndexName, "LINKDATA_T.IDX");
}

struct PathCase {
    std::string_view folder;
    std::string_view expected;
};

// Only the join point changes: doubled separators elsewhere (a network path) stay.
#ifdef _WIN32
constexpr PathCase PathCases[] = {
    {"C:\\Games\\Quorlane", "C:\\Games\\Quorlane\\LINKDATA.BIN"},
    {"C:\\", "C:\\LINKDATA.BIN"},
    {"C:\\Games\\", "C:\\Games\\LINKDATA.BIN"},
    {"C:/Games/", "C:/Games/LINKDATA.BIN"},
    {"\\\\server\\share\\game", "\\\\server\\share\\game\\LINKDATA.BIN"},
    {"\\\\server\\share\\", "\\\\server\\share\\LINKDATA.BIN"},
};
#else
// A backslash is an ordinary character in these paths, so the two in the last folder must come
// through untouched, and so must the leading double slash.
constexpr PathCase PathCases[] = {
    {"/home/player/game", "/home/player/game/LINKDATA.BIN"},
    {"/", "/LINKDATA.BIN"},
    {"/home/player/game/", "/home/player/game/LINKDATA.BIN"},
    {"//server/share/game", "//server/share/game/LINKDATA.BIN"},
    {"/mnt/a\\\\b", "/mnt/a\\\\b/LINKDATA.BIN"},
};
#endif

// A folder that already ends in a separator gets no second one: "/" gives "/LINKDATA.BIN", while
// "/home/player/game" has one added.
TEST(ArchivePathsTest, JoinsFolderAndNameWithOneSeparator)
{
    for (const PathCase& c : PathCases)
        EXPECT_EQ(ProgramFilePath(c.folder, "LINKDATA.BIN"), c.expected) << c.folder;
}

} // namespace
} // namespace quorlane
