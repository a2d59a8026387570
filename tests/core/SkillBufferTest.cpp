// The skill records kept in the buffer the open read them into: officers whose records
// share bytes are still edited apart, and a save checks the disk against the bytes it
// kept (refusing another program's records, keeping another program's bytes between
// records).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "archive/ArchiveError.h"
#include "archive/BoardTable.h"
#include "archive/SkillTable.h"
#include "SampleFixture.h"

namespace quorlane {
namespace {

using testing::Bytes;
using testing::SampleArchive;

struct SharingCase {
    std::int32_t lower;
    std::int32_t higher;
    std::int32_t shift;  // where the higher officer's record lies, from the lower's
};

constexpr SharingCase SharingCases[] = {{3, 5, 0}, {3, 5, 20}, {3, 5, -51}, {0, 40, 51}};

// As an array of copies has it: an edit of one officer's record shows in no other's,
// whatever bytes they share in the file.
TEST(SkillBufferTest, OfficersSharingBytesAreEditedApart)
{
    for (const SharingCase& c : SharingCases) {
        SCOPED_TRACE(::testing::Message() << c.lower << " / " << c.higher << " shifted " << c.shift);
        const SampleArchive archive;
        archive.pointOfficerAt(c.higher, archive.layout().recordOffsets[c.lower] + c.shift);
        ArchiveState state = archive.open();
        const ArchiveState loaded = state;
        state.SkillRecords[c.lower].Slots.fill(0x11);
        EXPECT_EQ(state.SkillRecords[c.higher], loaded.SkillRecords[c.higher]);
        state.SkillRecords[c.higher].Slots[0] = 0x22;
        EXPECT_EQ(state.SkillRecords[c.lower].Slots[0], 0x11);
        for (std::int32_t k = 0; k < state.OfficerCount; ++k)
            if (k != c.lower && k != c.higher)
                ASSERT_EQ(state.SkillRecords[k], loaded.SkillRecords[k]) << "officer " << k;
    }
}

// A byte inside the records' span that no record covers.
std::int32_t byteBetweenRecords(const SampleArchive& archive)
{
    std::vector<std::int32_t> offsets = archive.layout().recordOffsets;
    std::sort(offsets.begin(), offsets.end());
    for (std::size_t k = 0; k + 1 < offsets.size(); ++k)
        if (offsets[k] + 52 < offsets[k + 1])
            return offsets[k] + 52;
    ADD_FAILURE() << "the records lie back to back";
    return offsets.front();
}

// Another program changes the file after the load, or after this program's first save;
// then this program saves an edit of officer 0.
struct ForeignCase {
    const char* what;
    bool savedFirst;
    bool recordChanged;  // officer 9's record; else a byte between records
};

constexpr ForeignCase ForeignCases[] = {
    {"a record, after the load", false, true},
    {"a record, after a save", true, true},
    {"a byte between records, after the load", false, false},
    {"a byte between records, after a save", true, false},
};

TEST(SkillBufferTest, ASaveRefusesAnotherProgramsRecordsAndKeepsItsBytesBetweenThem)
{
    for (const ForeignCase& c : ForeignCases) {
        SCOPED_TRACE(c.what);
        const SampleArchive archive;
        ArchiveState state = archive.open();
        if (c.savedFirst) {
            state.SkillRecords[1].Slots[2] ^= 0x01;
            SaveOfficerSkills(state);
        }
        Bytes file = testing::ReadWholeFile(archive.dataPath());
        const std::int32_t foreign = c.recordChanged ? archive.layout().recordOffsets[9] + 4 : byteBetweenRecords(archive);
        file[std::size_t(foreign)] ^= 0x5A;
        testing::WriteWholeFile(archive.dataPath(), file);

        state.SkillRecords[0].Slots[1] ^= 0x44;
        if (c.recordChanged) {
            try {
                SaveOfficerSkills(state);
                ADD_FAILURE() << "a stale save reported success";
            } catch (const ArchiveError& error) {
                EXPECT_EQ(std::string(error.what()).find("技能表已被其它程序改动过，没有写入。"), 0u) << error.what();
            }
            EXPECT_EQ(testing::ReadWholeFile(archive.dataPath()), file);
            continue;
        }
        SaveOfficerSkills(state);
        Bytes expected = file;
        expected[std::size_t(archive.layout().recordOffsets[0] + 1)] = state.SkillRecords[0].Slots[1];
        EXPECT_EQ(testing::ReadWholeFile(archive.dataPath()), expected);
        // The next save knows the file as written.
        state.SkillRecords[2].Slots[3] ^= 0x01;
        SaveOfficerSkills(state);
        expected[std::size_t(archive.layout().recordOffsets[2] + 3)] = state.SkillRecords[2].Slots[3];
        EXPECT_EQ(testing::ReadWholeFile(archive.dataPath()), expected);
    }
}

// A record laid inside the board table: the board save writes between the skill records,
// and the skill save after it writes those bytes back as the board save left them.
TEST(SkillBufferTest, ASkillSaveAfterABoardSaveKeepsTheBoardBytesBetweenItsRecords)
{
    const SampleArchive archive;
    const std::int32_t boards = archive.layout().boardTableStart;
    archive.pointOfficerAt(2, boards + 392);
    archive.pointOfficerAt(3, boards + 392 + 100);
    ArchiveState state = archive.open();
    LocateBoardTable(state);
    LoadBoards(state);
    state.SkillRecords[0].Slots[1] ^= 0x10;
    SaveOfficerSkills(state);
    state.BoardRecords[1].Nodes[8].NodeBytes[0] ^= 0x01;  // between officer 2's record and 3's
    SaveFile_UI(state);
    const Bytes afterBoards = testing::ReadWholeFile(archive.dataPath());
    state.SkillRecords[1].Slots[2] ^= 0x20;
    SaveOfficerSkills(state);
    Bytes expected = afterBoards;
    expected[std::size_t(archive.layout().recordOffsets[1] + 2)] = state.SkillRecords[1].Slots[2];
    EXPECT_EQ(testing::ReadWholeFile(archive.dataPath()), expected);
}

} // namespace
} // namespace quorlane
