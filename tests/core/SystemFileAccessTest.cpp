/*
 * Runs SystemFileAccess against real files in a temporary folder and checks the Chinese texts that
 * messages::SystemReason gives for error codes. The file tests all start from the same ten bytes,
 * and those that change a file's contents close it and read it back from disk, so they compare
 * what was stored and not what the open handle reports. Attribute and permission tests are chosen
 * at compile time, one set for Windows and one for other systems. The last test needs no file: it
 * walks tables of codes, once for each error category.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

#include "archive/ArchiveMessages.h"
#include "archive/FileAccess.h"
#include "support/TestFiles.h"
#include "support/WindowsAttributes.h"

namespace quorlane {
namespace {

using testing::Bytes;

// Google Test builds a new fixture for every test, so one test may overwrite or mark the file
// without the next one noticing.
class SystemFileAccessTest : public ::testing::Test {
protected:
    // Each byte is its offset plus one, so a read from offset 2 has to begin with 3.
    SystemFileAccessTest() { testing::WriteWholeFile(path, Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}); }

    // Must stay above path: members are initialised in declaration order, and path's initialiser
    // calls dir.file().
    testing::TempDir dir;
    std::string path = dir.file("file.bin");
};

TEST_F(SystemFileAccessTest, ReadsStopWhereTheFileEnds)
{
    const auto file = SystemFileAccess().open(path, FileMode::Read);
    EXPECT_EQ(file->size(), 10u);
    Bytes out(6);
    EXPECT_EQ(file->readAt(2, out), 6u);
    EXPECT_EQ(out, (Bytes{3, 4, 5, 6, 7, 8}));
    // Only the bytes at offsets 7, 8 and 9 are left, so a request for six returns 3. A short count
    // is a normal result, not an error.
    EXPECT_EQ(file->readAt(7, out), 3u);
    // Offset 10 is the end itself and 1000 lies far beyond it; both give 0 without an exception.
    EXPECT_EQ(file->readAt(10, out), 0u);
    EXPECT_EQ(file->readAt(1000, out), 0u);
    file->close();
}

TEST_F(SystemFileAccessTest, WritesInPlaceWithoutTruncating)
{
    const auto file = SystemFileAccess().open(path, FileMode::ReadWrite);
    const Bytes data{0xAA, 0xBB};
    EXPECT_EQ(file->writeAt(4, data), 2u);
    file->flush();
    file->close();
    // Offsets 4 and 5 held 5 and 6. Comparing the whole file also shows that its length and the
    // other eight bytes stayed as they were.
    EXPECT_EQ(testing::ReadWholeFile(path), (Bytes{1, 2, 3, 4, 0xAA, 0xBB, 7, 8, 9, 10}));
}

// What the save journal needs: a file made where none is, an existing one opened with its
// contents, cut to a length, and removed.
TEST_F(SystemFileAccessTest, TheJournalsFileIsCreatedKeptCutAndRemoved)
{
    const std::string journal = dir.file("file.bin.journal");
    {
        const auto created = SystemFileAccess().open(journal, FileMode::ReadWriteCreate);
        EXPECT_EQ(created->size(), 0u);
        EXPECT_EQ(created->writeAt(0, Bytes{5, 6, 7, 8}), 4u);
        created->flush();
        created->close();
    }
    {
        // The first handle is closed and out of scope by now, so the four bytes counted here come
        // from the file.
        const auto kept = SystemFileAccess().open(journal, FileMode::ReadWriteCreate);
        EXPECT_EQ(kept->size(), 4u);
        kept->truncate(2);
        EXPECT_EQ(kept->size(), 2u);
        kept->close();
    }
    EXPECT_EQ(testing::ReadWholeFile(journal), (Bytes{5, 6}));
    SystemFileAccess().remove(journal);
    EXPECT_FALSE(std::filesystem::exists(journal));
    try {
        // The second removal has to throw; getting past it records a failure. On Windows only the
        // exception's type is checked, elsewhere its code too.
        SystemFileAccess().remove(journal);
        ADD_FAILURE() << "removed a missing file";
    } catch (const std::system_error& error) {
#ifndef _WIN32
        EXPECT_EQ(error.code(), std::errc::no_such_file_or_directory);
#endif
    }
    // The journal's name extends the data file's own, so this checks that the data file outlived
    // the removals.
    EXPECT_EQ(testing::ReadWholeFile(path).size(), 10u);
}

TEST_F(SystemFileAccessTest, NeverCreatesAFile)
{
    const std::string missing = dir.file("missing.bin");
    // ReadWriteCreate is left out because it is the mode that does create a file.
    for (const FileMode mode : {FileMode::Read, FileMode::ReadWrite}) {
        try {
            SystemFileAccess().open(missing, mode);
            ADD_FAILURE() << "opened a missing file";
        } catch (const std::system_error& error) {
            // Comparing with an errc value goes through the portable error condition, so a
            // matching system code passes whatever its own number is.
            EXPECT_EQ(error.code(), std::errc::no_such_file_or_directory);
        }
    }
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(SystemFileAccessTest, RefusesAFolder)
{
    EXPECT_THROW(SystemFileAccess().open(dir.path(), FileMode::Read), std::system_error);
}

#ifdef _WIN32
// Whatever the file was marked with, the reset leaves the archive attribute alone.
constexpr DWORD AttributeCases[] = {
    FILE_ATTRIBUTE_READONLY,
    FILE_ATTRIBUTE_HIDDEN,
    FILE_ATTRIBUTE_SYSTEM,
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM,
    FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY,
    FILE_ATTRIBUTE_NORMAL,
};

TEST_F(SystemFileAccessTest, ResetAttributesLeavesTheArchiveAttributeAlone)
{
    for (const DWORD before : AttributeCases) {
        ASSERT_TRUE(testing::SetAttributes(path, before));
        SystemFileAccess().resetAttributes(path);
        // The test is for equality: read-only, hidden and system must be gone, and archive must be
        // set even where the case began without it.
        EXPECT_EQ(testing::FileAttributes(path), DWORD(FILE_ATTRIBUTE_ARCHIVE)) << std::hex << before;
    }
}

TEST_F(SystemFileAccessTest, AReadOnlyFileIsRefusedForWritingUntilReset)
{
    ASSERT_TRUE(testing::SetAttributes(path, FILE_ATTRIBUTE_READONLY));
    if (!testing::ReadOnlyIsEnforced(path)) {
        // The mark comes off first because GTEST_SKIP returns from the test at once.
        testing::SetAttributes(path, FILE_ATTRIBUTE_NORMAL);
        GTEST_SKIP() << "this user may write read-only files (Wine as root); the unprivileged run covers it";
    }
    try {
        SystemFileAccess().open(path, FileMode::ReadWrite);
        ADD_FAILURE() << "opened a read-only file for writing";
    } catch (const std::system_error& error) {
        EXPECT_EQ(messages::SystemReason(error.code()), "没有访问权限");
    }
    SystemFileAccess().resetAttributes(path);
    EXPECT_NO_THROW(SystemFileAccess().open(path, FileMode::ReadWrite)->close());
}
#else
// Permission bits in octal, before and after the reset. 0444 gains 0200 and becomes 0644, while
// 0640 already has that bit and stays.
struct ModeCase {
    unsigned before;
    unsigned after;
};

// Only the owner's write permission is ever added; every other bit stays.
constexpr ModeCase ModeCases[] = {
    {0444, 0644}, {0400, 0600}, {0555, 0755}, {0000, 0200}, {0640, 0640}, {0600, 0600}, {0777, 0777}, {0464, 0664},
};

TEST_F(SystemFileAccessTest, ResetAttributesAddsTheOwnersWritePermissionOnly)
{
    for (const ModeCase& c : ModeCases) {
        testing::SetPermissions(path, std::filesystem::perms(c.before));
        SystemFileAccess().resetAttributes(path);
        EXPECT_EQ(testing::Permissions(path), std::filesystem::perms(c.after)) << std::oct << c.before;
    }
}
#endif

struct ReasonCase {
    int value;
    const char* reason;
};

constexpr ReasonCase ReasonCases[] = {
    {ENOSPC, "磁盘空间不足"}, {EIO, "输入/输出错误"}, {EACCES, "没有访问权限"}, {EPERM, "没有访问权限"},
    {ENOENT, "文件不存在"}, {EROFS, "文件系统为只读"}, {EISDIR, "这是一个文件夹，不是文件"},
    {ENOTDIR, "路径中有一段不是文件夹"}, {EFBIG, "文件太大"}, {EMFILE, "打开的文件过多"},
    {ENFILE, "打开的文件过多"}, {ENODEV, "设备不存在"}, {ENXIO, "设备不存在"}, {EINTR, "操作被中断"},
    {EBUSY, "设备或资源正忙"}, {ETXTBSY, "文件正被其他程序使用"}, {ELOOP, "符号链接的层数过多"},
    {ENAMETOOLONG, "文件名太长"}, {ENOMEM, "内存不足"},
    // The rest keep their number.
    {ECHILD, "系统错误代码 10"},
};

#ifdef _WIN32
// The system's own numbers are Win32 error codes here.
constexpr ReasonCase SystemReasonCases[] = {
    {112, "磁盘空间不足"}, {39, "磁盘空间不足"}, {1117, "输入/输出错误"}, {5, "没有访问权限"},
    {32, "文件正被其他程序使用"}, {2, "文件不存在"}, {3, "文件不存在"}, {19, "文件系统为只读"},
    {223, "文件太大"}, {4, "打开的文件过多"}, {55, "设备不存在"}, {21, "设备未就绪"}, {995, "操作被中断"},
    {170, "设备或资源正忙"}, {206, "文件名太长"}, {8, "内存不足"},
    {1234, "系统错误代码 1234"},
};
#else
// Elsewhere they are errno values.
constexpr auto& SystemReasonCases = ReasonCases;
#endif

TEST(ArchiveMessagesTest, SystemErrorsReadAsChineseReasons)
{
    for (const ReasonCase& c : ReasonCases)
        EXPECT_EQ(messages::SystemReason(std::error_code(c.value, std::generic_category())), c.reason) << c.value;
    // The category decides what a number means: on Windows 5 is "no access" here, while EIO, also
    // 5 there, reads as an input/output error above.
    for (const ReasonCase& c : SystemReasonCases)
        EXPECT_EQ(messages::SystemReason(std::error_code(c.value, std::system_category())), c.reason) << c.value;
}

} // namespace
} // namespace quorlane
