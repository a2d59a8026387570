// The rules of FileAccess.h, held against every implementation: the system's (POSIX here,
// Win32 in the Windows build under Wine), the memory double, and the faulty double over
// each of them with no fault set. A double that broke a rule here would let a test pass
// that the real disk would fail.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "archive/FileAccess.h"
#include "support/FaultyFileAccess.h"
#include "support/MemoryFileAccess.h"
#include "support/TestFiles.h"
#include "support/WindowsAttributes.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace quorlane {
namespace {

using testing::Bytes;

// Files in a temporary folder, reached through the system's access.
class SystemFiles {
public:
    FileAccess& access() { return SystemFileAccess(); }
    std::string path(const std::string& name) const { return dir_.file(name); }
    void put(const std::string& name, const Bytes& bytes) { testing::WriteWholeFile(path(name), bytes); }
    Bytes bytes(const std::string& name) const { return testing::ReadWholeFile(path(name)); }
    void makeReadOnly(const std::string& name)
    {
        testing::SetPermissions(path(name), std::filesystem::perms::owner_read | std::filesystem::perms::group_read
                                                | std::filesystem::perms::others_read);
    }
    // Root writes any file on POSIX, and under Wine, which maps the read-only attribute
    // to the write permissions; Windows itself always keeps a read-only file.
    bool readOnlyEnforced(const std::string& name) const
    {
#ifdef _WIN32
        return testing::ReadOnlyIsEnforced(path(name));
#else
        (void)name;
        return ::geteuid() != 0;
#endif
    }

private:
    testing::TempDir dir_;
};

// Files as byte vectors.
class MemoryFiles {
public:
    FileAccess& access() { return memory_; }
    std::string path(const std::string& name) const { return "memory/" + name; }
    void put(const std::string& name, const Bytes& bytes) { memory_.put(path(name), bytes); }
    Bytes bytes(const std::string& name) const { return memory_.bytes(path(name)); }
    void makeReadOnly(const std::string& name) { memory_.put(path(name), memory_.bytes(path(name)), false); }
    bool readOnlyEnforced(const std::string&) const { return true; }

protected:
    testing::MemoryFileAccess memory_;
};

// The faulty double with no fault set passes every call on unchanged.
template <typename Inner>
class FaultyOver : public Inner {
public:
    FileAccess& access() { return faulty_; }

private:
    testing::FaultyFileAccess faulty_{Inner::access()};
};

bool isNotFound(const std::system_error& error)
{
#ifdef _WIN32
    // Win32 reports its own codes: ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND.
    if (error.code().category() == std::system_category() && (error.code().value() == 2 || error.code().value() == 3))
        return true;
#endif
    return error.code() == std::errc::no_such_file_or_directory;
}

template <typename Files>
class FileAccessContractTest : public ::testing::Test {
protected:
    FileAccessContractTest() { files.put("file.bin", Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}); }

    std::unique_ptr<OpenFile> open(const std::string& name, FileMode mode) { return files.access().open(files.path(name), mode); }

    Files files;
};

using Implementations = ::testing::Types<SystemFiles, MemoryFiles, FaultyOver<SystemFiles>, FaultyOver<MemoryFiles>>;

class ImplementationNames {
public:
    template <typename T>
    static std::string GetName(int index)
    {
        static const char* const names[] = {"System", "Memory", "FaultyOverSystem", "FaultyOverMemory"};
        return names[index];
    }
};

TYPED_TEST_SUITE(FileAccessContractTest, Implementations, ImplementationNames);

TYPED_TEST(FileAccessContractTest, ReadsAtAnOffsetStopOnlyWhereTheFileEnds)
{
    for (const FileMode mode : {FileMode::Read, FileMode::ReadWrite, FileMode::JournalRead, FileMode::JournalReadWrite}) {
        SCOPED_TRACE(int(mode));
        const auto file = this->open("file.bin", mode);
        EXPECT_EQ(file->size(), 10u);
        Bytes out(6);
        EXPECT_EQ(file->readAt(2, out), 6u);
        EXPECT_EQ(out, (Bytes{3, 4, 5, 6, 7, 8}));
        EXPECT_EQ(file->readAt(7, out), 3u);
        EXPECT_EQ(out, (Bytes{8, 9, 10, 6, 7, 8}));
        EXPECT_EQ(file->readAt(10, out), 0u);
        EXPECT_EQ(file->readAt(1000, out), 0u);
        file->close();
    }
}

TYPED_TEST(FileAccessContractTest, WritesGoInPlaceAndPastTheEndLengthenTheFile)
{
    const auto file = this->open("file.bin", FileMode::ReadWrite);
    EXPECT_EQ(file->writeAt(4, Bytes{0xAA, 0xBB}), 2u);
    EXPECT_EQ(file->size(), 10u);
    EXPECT_EQ(file->writeAt(9, Bytes{0xCC, 0xDD}), 2u);
    EXPECT_EQ(file->size(), 11u);
    EXPECT_EQ(file->writeAt(3, Bytes{}), 0u);
    Bytes out(11);
    EXPECT_EQ(file->readAt(0, out), 11u);
    EXPECT_EQ(out, (Bytes{1, 2, 3, 4, 0xAA, 0xBB, 7, 8, 9, 0xCC, 0xDD}));
    file->flush();
    file->close();
    EXPECT_EQ(this->files.bytes("file.bin"), (Bytes{1, 2, 3, 4, 0xAA, 0xBB, 7, 8, 9, 0xCC, 0xDD}));

    // The length asked for the first time after a write past the end is the new one.
    const auto again = this->open("file.bin", FileMode::ReadWrite);
    EXPECT_EQ(again->writeAt(12, Bytes{0xEE}), 1u);
    EXPECT_EQ(again->size(), 13u);
    again->close();
}

TYPED_TEST(FileAccessContractTest, AReadOnlyOpenRefusesWritesAndCuts)
{
    const auto file = this->open("file.bin", FileMode::Read);
    EXPECT_THROW(file->writeAt(0, Bytes{0xFF}), std::system_error);
    EXPECT_THROW(file->truncate(2), std::system_error);
    file->close();
    EXPECT_EQ(this->files.bytes("file.bin"), (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TYPED_TEST(FileAccessContractTest, OnlyTheCreatingModesMakeAFileAndNoneEmptiesOne)
{
    for (const FileMode mode : {FileMode::Read, FileMode::ReadWrite, FileMode::JournalRead, FileMode::JournalReadWrite}) {
        SCOPED_TRACE(int(mode));
        try {
            this->open("missing.bin", mode);
            ADD_FAILURE() << "opened a missing file";
        } catch (const std::system_error& error) {
            EXPECT_TRUE(isNotFound(error)) << error.code().message();
        }
        EXPECT_EQ(this->files.access().identityOf(this->files.path("missing.bin")), std::nullopt);
    }
    for (const FileMode mode : {FileMode::ReadWriteCreate, FileMode::JournalCreate}) {
        SCOPED_TRACE(int(mode));
        const std::string name = mode == FileMode::JournalCreate ? "made.journal" : "made.bin";
        const auto made = this->open(name, mode);
        EXPECT_EQ(made->size(), 0u);
        EXPECT_EQ(made->writeAt(0, Bytes{5, 6, 7}), 3u);
        made->close();
        const auto kept = this->open(name, mode);
        EXPECT_EQ(kept->size(), 3u);
        kept->close();
        EXPECT_EQ(this->files.bytes(name), (Bytes{5, 6, 7}));
    }
    for (const FileMode mode : {FileMode::ReadWrite, FileMode::ReadWriteCreate, FileMode::JournalReadWrite, FileMode::JournalCreate})
        this->open("file.bin", mode)->close();
    EXPECT_EQ(this->files.bytes("file.bin"), (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TYPED_TEST(FileAccessContractTest, TruncateCutsAndSizeFollows)
{
    const auto file = this->open("file.bin", FileMode::JournalReadWrite);
    file->truncate(4);
    EXPECT_EQ(file->size(), 4u);
    Bytes out(6);
    EXPECT_EQ(file->readAt(0, out), 4u);
    file->truncate(0);
    EXPECT_EQ(file->size(), 0u);
    file->flush();
    file->close();
    EXPECT_EQ(this->files.bytes("file.bin"), Bytes{});
}

TYPED_TEST(FileAccessContractTest, IdentityNamesTheFileAndItsCurrentLength)
{
    this->files.put("other.bin", Bytes{1});
    const auto file = this->open("file.bin", FileMode::ReadWrite);
    const FileIdentity opened = file->identity();
    EXPECT_EQ(opened.kind, FileKind::Regular);
    EXPECT_EQ(opened.links, 1u);
    EXPECT_EQ(opened.size, 10u);
    const std::optional<FileIdentity> named = this->files.access().identityOf(this->files.path("file.bin"));
    ASSERT_TRUE(named);
    EXPECT_TRUE(named->sameFileAs(opened));
    EXPECT_EQ(named->size, 10u);
    const std::optional<FileIdentity> other = this->files.access().identityOf(this->files.path("other.bin"));
    ASSERT_TRUE(other);
    EXPECT_FALSE(other->sameFileAs(opened));
    // The length is the file's as it is now, as the journal's checks read it.
    file->writeAt(10, Bytes{11, 12});
    EXPECT_EQ(file->identity().size, 12u);
    file->close();
    EXPECT_EQ(this->files.access().identityOf(this->files.path("file.bin"))->size, 12u);
}

TYPED_TEST(FileAccessContractTest, ALockKeepsOutOtherLocksButNeitherReadsNorWrites)
{
    FileAccess& access = this->files.access();
    const std::string path = this->files.path("file.bin");
    {
        const std::unique_ptr<FileLock> lock = access.tryLock(path);
        ASSERT_NE(lock, nullptr);
        EXPECT_EQ(access.tryLock(path), nullptr);
        const auto file = this->open("file.bin", FileMode::ReadWrite);
        EXPECT_EQ(file->writeAt(0, Bytes{0xEE}), 1u);
        Bytes out(10);
        EXPECT_EQ(file->readAt(0, out), 10u);
        file->close();
    }
    EXPECT_NE(access.tryLock(path), nullptr);
    EXPECT_EQ(this->files.bytes("file.bin"), (Bytes{0xEE, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    try {
        access.tryLock(this->files.path("missing.bin"));
        ADD_FAILURE() << "locked a missing file";
    } catch (const std::system_error& error) {
        EXPECT_TRUE(isNotFound(error)) << error.code().message();
    }
    EXPECT_EQ(access.identityOf(this->files.path("missing.bin")), std::nullopt);
}

TYPED_TEST(FileAccessContractTest, ResetAttributesMakesAReadOnlyFileWritableAndKeepsItsBytes)
{
    this->files.makeReadOnly("file.bin");
    if (this->files.readOnlyEnforced("file.bin")) {
        EXPECT_THROW(this->open("file.bin", FileMode::ReadWrite), std::system_error);
    }
    this->open("file.bin", FileMode::Read)->close();
    this->files.access().resetAttributes(this->files.path("file.bin"));
    const auto file = this->open("file.bin", FileMode::ReadWrite);
    EXPECT_EQ(file->writeAt(0, Bytes{0}), 1u);
    file->close();
    EXPECT_EQ(this->files.bytes("file.bin"), (Bytes{0, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_THROW(this->files.access().resetAttributes(this->files.path("missing.bin")), std::system_error);
}

TYPED_TEST(FileAccessContractTest, RemoveDeletesAFileAndRefusesAMissingOne)
{
    FileAccess& access = this->files.access();
    access.remove(this->files.path("file.bin"));
    EXPECT_EQ(access.identityOf(this->files.path("file.bin")), std::nullopt);
    try {
        access.remove(this->files.path("file.bin"));
        ADD_FAILURE() << "removed a missing file";
    } catch (const std::system_error& error) {
        EXPECT_TRUE(isNotFound(error)) << error.code().message();
    }
}

} // namespace
} // namespace quorlane
