// Loads that cannot get the memory a table needs: an archive claiming more officers than
// memory holds is refused with a message, as a malformed one is, and nothing changes.
#ifndef _WIN32  // fork and RLIMIT_AS are POSIX's
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "archive/ArchiveError.h"
#include "archive/BoardTable.h"
#include "archive/SkillTable.h"
#include "support/AddressSpaceLimit.h"
#include "support/TestFiles.h"

namespace quorlane {
namespace {

constexpr std::uint64_t GiB = std::uint64_t{1} << 30;
constexpr std::size_t MiB = std::size_t{1} << 20;

struct MemoryCase {
    const char* name;
    std::int32_t count;        // the officers the sparse archive claims
    std::size_t headroom;      // the address space the child may take beyond its own
    // Fills the state as the load finds it (before the limit), then runs the load.
    std::function<void(ArchiveState&, const std::string& data, const std::string& index)> prepare;
    std::function<void(ArchiveState&, const std::string& data, const std::string& index)> load;
};

void opened(ArchiveState& state, const std::string& data, const std::string& index, std::int32_t count)
{
    state.sizeIndexEntries();
    state.DataPath = data;
    state.IndexPath = index;
    state.OfficerCount = count;
    state.Locators.assign(std::size_t(count), OfficerLocator{});
    state.SkillRecords.assign(std::size_t(count), OfficerSkills{});
    state.FirstRecordOffset = 0;
}

const MemoryCase MemoryCases[] = {
    // 120 million locators (960 MB) do not fit: the open stops while reading them.
    {"open, the locators", 120'000'000, 256 * MiB, {},
     [](ArchiveState& state, const std::string& data, const std::string& index) { OpenArchive(state, data, index); }},
    // 20 million locators (160 MB) fit, the 80 MB of their places in the records' buffer
    // do not.
    {"open, the records", 20'000'000, 192 * MiB, {},
     [](ArchiveState& state, const std::string& data, const std::string& index) { OpenArchive(state, data, index); }},
    {"LoadSkillTable", 120'000'000, 256 * MiB,
     [](ArchiveState& state, const std::string& data, const std::string& index) {
         state.DataPath = data;
         state.IndexPath = index;
     },
     [](ArchiveState& state, const std::string&, const std::string&) { LoadSkillTable(state); }},
    // The records' places: 8 MB.
    {"LoadOfficerSkills", 2'000'000, 4 * MiB,
     [](ArchiveState& state, const std::string& data, const std::string& index) { opened(state, data, index, 2'000'000); },
     [](ArchiveState& state, const std::string&, const std::string&) { LoadOfficerSkills(state); }},
    // 2 million boards are 784 MB.
    {"LoadBoards", 2'000'000, 256 * MiB,
     [](ArchiveState& state, const std::string& data, const std::string& index) {
         opened(state, data, index, 2'000'000);
         state.Locators.clear();
         state.SkillRecords.clear();
         state.BoardRecords.resize(3);
     },
     [](ArchiveState& state, const std::string&, const std::string&) { LoadBoards(state); }},
};

TEST(OutOfMemoryTest, ATableThatDoesNotFitInMemoryIsRefusedWithNothingChanged)
{
    if (const char* why = testing::AddressSpaceLimitUnavailable())
        GTEST_SKIP() << why;
    for (const MemoryCase& c : MemoryCases) {
        SCOPED_TRACE(c.name);
        testing::TempDir dir;
        const std::string data = dir.file("LINKDATA.BIN");
        const std::string index = dir.file("LINKDATA.IDX");
        testing::WriteSparseArchive(data, index, c.count, GiB);

        const int status = testing::RunInChildProcess([&] {
            ArchiveState state;
            if (c.prepare)
                c.prepare(state, data, index);
            const ArchiveState before = state;
            if (!testing::LimitAddressSpace(c.headroom))
                return false;
            try {
                c.load(state, data, index);
                std::fprintf(stderr, "the load succeeded\n");
                return false;
            } catch (const ArchiveError& error) {
                const std::string text = error.what();
                const bool named = text.starts_with("内存不足") && text.find(data) != std::string::npos
                                   && text.find(std::to_string(c.count)) != std::string::npos;
                if (!named)
                    std::fprintf(stderr, "message: %s\n", error.what());
                if (!(state == before))
                    std::fprintf(stderr, "the state changed\n");
                return named && state == before;
            }
        });
        EXPECT_EQ(status, 0) << "0: refused as it should be; 1: see above; 2: another exception escaped; "
                                "134: aborted";
        EXPECT_EQ(testing::FileLength(data), GiB);
    }
}

// With memory to spare a large claimed table is read in full, its locators window by
// window: the refusal above is the memory's, not a check of the count. A bad locator in
// a later window is refused under its own officer's number.
TEST(OutOfMemoryTest, ALargeTableIsReadWindowByWindowWhenMemoryAllows)
{
    constexpr std::int32_t Officers = 1'200'000;   // 9.6 MB of locators: three windows
    constexpr std::int32_t Spoiled = 1'048'576 + 5;  // in the third
    testing::TempDir dir;
    const std::string data = dir.file("LINKDATA.BIN");
    const std::string index = dir.file("LINKDATA.IDX");
    testing::WriteSparseArchive(data, index, Officers, 64 * MiB);
    ArchiveState state;
    state.sizeIndexEntries();
    OpenArchive(state, data, index);
    ASSERT_EQ(state.OfficerCount, Officers);
    EXPECT_EQ(state.Locators.back().Offset, 0);
    EXPECT_EQ(state.SkillRecords.back().Slots[0], std::uint8_t(Officers & 0xFF));  // the count's low byte

    {
        std::fstream file(data, std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(4 + 8 * std::streamoff(Spoiled));
        const char beyond[4] = {0, 0, 0, 0x10};  // 0x10000000: far past the file's end
        file.write(beyond, 4);
    }
    const ArchiveState before = state;
    try {
        OpenArchive(state, data, index);
        ADD_FAILURE() << "opened";
    } catch (const ArchiveError& error) {
        EXPECT_NE(std::string(error.what()).find("编号 " + std::to_string(Spoiled) + " 的武将"), std::string::npos)
            << error.what();
    }
    EXPECT_TRUE(state == before);
}

} // namespace
} // namespace quorlane

#endif
