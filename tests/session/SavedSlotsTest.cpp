// The slots as last opened or saved, kept for the slots written since: what every kind of
// slot command leaves marked, undo back to the saved id, a later edit of the same slot,
// and the open and the save that forget them.
#include <cstdint>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/SampleFixture.h"
#include "session/EditSession.h"
#include "session/OfficerSet.h"
#include "session/SavedSlots.h"

namespace quorlane {
namespace {

using testing::SampleArchive;
using Place = std::pair<std::int32_t, int>;  // officer, slot

struct OpenedSession {
    OpenedSession()
    {
        session.sizeIndexEntries();
        session.open(sample.dataPath(), sample.indexPath());
    }

    std::uint8_t id(std::int32_t officer, int slot) const
    {
        return session.state().SkillRecords[std::size_t(officer)].Slots[std::size_t(slot)];
    }
    // Every slot the keeper calls changed, in officer and slot order.
    std::vector<Place> changed() const
    {
        std::vector<Place> places;
        for (std::int32_t k = 0; k < session.state().OfficerCount; ++k)
            for (int s = 0; s < SlotCount; ++s)
                if (saved.isChanged(k, s))
                    places.push_back({k, s});
        return places;
    }

    SampleArchive sample{{Edition::Japanese, 130, 3}};
    EditSession session;
    SavedSlots saved{session};
};

TEST(SavedSlots, MarksWhatDiffersFromTheOpenUntilUndoneOrSaved)
{
    OpenedSession opened;
    EditSession& session = opened.session;
    EXPECT_TRUE(opened.saved.empty());
    const std::uint8_t was5 = opened.id(1, 5);
    const std::uint8_t was30 = opened.id(70, 30);

    // A batch over officers in two blocks of 64, and one officer on its own.
    auto batch = session.setSlots({{1, 1}, {63, 2}, {70, 1}}, {{5, std::uint8_t(was5 + 1)}, {30, 200}});
    batch->redo();
    std::vector<Place> expected;
    for (const std::int32_t k : {1, 63, 64, 70})
        for (const int s : {5, 30})
            expected.push_back({k, s});
    // A slot set to the id it already held is written, but not changed.
    std::erase_if(expected, [&](const Place& p) { return opened.saved.savedId(p.first, p.second) == opened.id(p.first, p.second); });
    EXPECT_EQ(opened.changed(), expected);
    EXPECT_EQ(opened.saved.savedId(1, 5), was5);
    EXPECT_EQ(opened.saved.savedId(70, 30), was30);
    EXPECT_EQ(opened.saved.savedId(2, 5), std::nullopt);
    EXPECT_EQ(opened.saved.savedId(1, 6), std::nullopt);

    // A second edit of the same slot keeps what it held at the open.
    auto again = session.setSlots({{1, 1}}, {{5, 0}});
    again->redo();
    EXPECT_EQ(opened.saved.savedId(1, 5), was5);

    // Undone back to the open's ids: nothing is changed any more.
    again->undo();
    batch->undo();
    EXPECT_TRUE(opened.changed().empty());
    batch->redo();
    EXPECT_EQ(opened.changed(), expected);

    // The save forgets: the table as saved is what later edits are compared with.
    session.saveSkills();
    EXPECT_TRUE(opened.saved.empty());
    EXPECT_TRUE(opened.changed().empty());
    batch->undo();
    EXPECT_TRUE(opened.saved.isChanged(1, 5));
    EXPECT_EQ(opened.saved.savedId(1, 5), std::uint8_t(was5 + 1));

    // And so does an open.
    session.open(opened.sample.dataPath(), opened.sample.indexPath());
    EXPECT_TRUE(opened.saved.empty());
    EXPECT_TRUE(opened.changed().empty());
}

TEST(SavedSlots, EveryKindOfSlotCommandIsKept)
{
    OpenedSession opened;
    EditSession& session = opened.session;
    const std::uint8_t from = opened.id(2, 7);
    const std::uint8_t to = std::uint8_t(from == 60 ? 61 : 60);

    ChangeSet changes;
    changes.slotChanges.push_back({9, 3, 250});
    auto applied = session.applyChanges(changes);
    applied->redo();
    EXPECT_TRUE(opened.saved.isChanged(9, 3));

    auto replaced = session.replaceSkill(from, to, {7, 7}, {{0, 130}});
    ASSERT_TRUE(replaced);
    replaced->redo();
    EXPECT_EQ(opened.saved.savedId(2, 7), from);
    EXPECT_TRUE(opened.saved.isChanged(2, 7));

    // The list's selection made at once, as bits.
    std::vector<std::uint64_t> bits(2, 0);
    bits[0] = 0b1010;  // officers 1 and 3
    bits[1] = 1;       // officer 64
    auto batch = session.setSlotsOf(OfficerSet::FromBits(0, bits), {{40, 222}});
    ASSERT_TRUE(batch);
    EXPECT_EQ(batch->text(), "批量编辑技能 - 3 名武将");
    batch->redo();
    for (const std::int32_t k : {1, 3, 64})
        EXPECT_TRUE(opened.saved.isChanged(k, 40)) << k;
    EXPECT_FALSE(opened.saved.isChanged(2, 40));

    batch->undo();
    replaced->undo();
    applied->undo();
    EXPECT_TRUE(opened.changed().empty());
}

TEST(SavedSlots, KeepsAboutAByteAnOfficerForASlotOfEveryOfficerAndNoCopyOfTheTable)
{
    constexpr std::int32_t Officers = 100'000;
    ArchiveState table;
    table.OfficerCount = Officers;
    table.SkillRecords.resize(std::size_t(Officers));
    EditSession session(std::move(table));
    SavedSlots saved(session);
    session.setSlots({{0, Officers}}, {{5, 9}})->redo();
    EXPECT_TRUE(saved.isChanged(Officers - 1, 5));
    // A bit and a byte per officer, in blocks of 64, and a block's index per slot written.
    const std::size_t blocks = (Officers + 63) / 64;
    EXPECT_LE(saved.heldBytes(), blocks * (8 + 64 + 4) + 64 * 76);
    EXPECT_LT(saved.heldBytes(), std::size_t(Officers) * OfficerSkillsSize / 40);
}

} // namespace
} // namespace quorlane
