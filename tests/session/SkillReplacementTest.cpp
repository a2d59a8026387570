// Replacing one skill by another over a slot span and a set of officers: what the count
// says, what the step writes and takes back, what observers hear, and what is refused.
#include <cstdint>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "archive/ArchiveError.h"
#include "names/OfficerNames.h"
#include "session/EditSession.h"

namespace quorlane {
namespace {

constexpr std::uint8_t From = 7;
constexpr std::uint8_t To = 9;

using Place = std::pair<std::int32_t, int>;  // officer, slot

// Six officers whose slots hold 0, but skill 7 at the planted places; skill 9 already
// sits in officer 1's slot 6 and skill 7 in bytes 49 and 50, which are no slots.
ArchiveState plantedTable()
{
    ArchiveState state;
    state.OfficerCount = 6;
    state.Locators.resize(6);
    state.SkillRecords.resize(6);
    for (const Place& place : std::vector<Place>{{0, 0}, {0, 48}, {1, 5}, {2, 5}, {2, 6}, {4, 20}, {5, 48}})
        state.SkillRecords[std::size_t(place.first)].Slots[std::size_t(place.second)] = From;
    // Already the target skill before any replacement, so an undo that turned every To back into
    // From would be caught here.
    state.SkillRecords[1].Slots[6] = To;
    state.SkillRecords[3].Slots[49] = From;
    state.SkillRecords[5].Slots[50] = From;
    return state;
}

// One replacement and its expected outcome. changed lists the places that must be written, and
// changedOfficers the officers of those places as sorted, joined ranges: places on officers 0, 1,
// 2, 4 and 5 give {0, 3} and {4, 2}.
struct ReplaceCase {
    const char* name;
    SlotSpan span;
    OfficerRanges officers;
    std::vector<Place> changed;
    OfficerRanges changedOfficers;
};

// Officer 3 is in none of the results, as it holds From only in byte 49. The scattered case passes
// its officers out of order, while the expected ranges are sorted.
const ReplaceCase ReplaceCases[] = {
    {"every slot of every officer", {0, 48}, {{0, 6}},
     {{0, 0}, {0, 48}, {1, 5}, {2, 5}, {2, 6}, {4, 20}, {5, 48}}, {{0, 3}, {4, 2}}},
    {"one slot", {5, 5}, {{0, 6}}, {{1, 5}, {2, 5}}, {{1, 2}}},
    {"a span", {5, 20}, {{0, 6}}, {{1, 5}, {2, 5}, {2, 6}, {4, 20}}, {{1, 2}, {4, 1}}},
    {"some officers", {0, 48}, {{2, 3}}, {{2, 5}, {2, 6}, {4, 20}}, {{2, 1}, {4, 1}}},
    {"the last slot of scattered officers", {48, 48}, {{5, 1}, {0, 1}}, {{0, 48}, {5, 48}}, {{0, 1}, {5, 1}}},
    {"a narrow span ending on the last slot", {44, 48}, {{0, 6}}, {{0, 48}, {5, 48}}, {{0, 1}, {5, 1}}},
};

// Every case goes through count, make, redo, undo and redo on a fresh table, with the whole state
// compared after each step, so a stray write anywhere fails.
TEST(ReplaceSkill, CountsThenWritesExactlyThePlacesAndUndoRestoresTheTable)
{
    for (const ReplaceCase& c : ReplaceCases) {
        SCOPED_TRACE(c.name);
        EditSession session(plantedTable());
        const ArchiveState before = session.state();
        std::vector<OfficerRanges> heardOfficers;
        std::vector<SlotMask> heardSlots;
        // Subscribed before the command is made, so a notice sent by merely making it would upset
        // the count of three below. The ASSERT leaves only this callback, not the test.
        const int id = session.subscribe([&](const SessionChange& change) {
            ASSERT_EQ(change.kind, SessionChange::Kind::Slots);
            heardOfficers.push_back(*change.officers);
            heardSlots.push_back(change.slotMask);
        });

        // The count is given normalised ranges, while replaceSkill gets them as the case wrote
        // them; both must arrive at the same places.
        const ReplacePlan plan = CountReplacement(session.state(), From, To, c.span, NormalizedRanges(c.officers));
        // The plan counts places and officers apart: the first case has 7 places on 5 officers, as
        // officers 0 and 2 have two each.
        EXPECT_EQ(plan, (ReplacePlan{std::int64_t(c.changed.size()), OfficersIn(c.changedOfficers)}));

        auto command = session.replaceSkill(From, To, c.span, c.officers);
        ASSERT_TRUE(command);
        EXPECT_EQ(session.state(), before);  // made, not run
        command->redo();
        ArchiveState expected = before;
        SlotMask mask = 0;
        // The mask is one union over all officers: the case with span 5 to 20 gives bits 5, 6 and
        // 20, though officer 4 changes only in slot 20.
        for (const Place& place : c.changed) {
            expected.SkillRecords[std::size_t(place.first)].Slots[std::size_t(place.second)] = To;
            mask |= SlotBit(place.second);
        }
        EXPECT_EQ(session.state(), expected);
        EXPECT_TRUE(session.skillsModified());

        command->undo();
        EXPECT_EQ(session.state(), before);
        command->redo();
        EXPECT_EQ(session.state(), expected);

        // One notice for each redo, undo and redo. The undo reports the same officers and slots as
        // the redo, so observers can refresh the same places either way.
        ASSERT_EQ(heardOfficers.size(), 3u);
        for (std::size_t i = 0; i < heardOfficers.size(); ++i) {
            EXPECT_EQ(heardOfficers[i], c.changedOfficers);
            EXPECT_EQ(heardSlots[i], mask);
        }
        session.unsubscribe(id);
    }
}

TEST(ReplaceSkill, TheStepNamesItsOfficerOrHowManyOfficers)
{
    EditSession session(plantedTable());
    EXPECT_EQ(session.replaceSkill(From, To, {0, 48}, {{0, 6}})->text(), "替换技能 - 5 名武将");
    // Six officers are asked for, but only officer 4 holds the skill in slot 20. The text goes by
    // the officers changed, not by those passed in.
    EXPECT_EQ(session.replaceSkill(From, To, {20, 20}, {{0, 6}})->text(), "替换技能 - " + std::string(OfficerName(4)));
}

// The result is null rather than a command that changes nothing, so callers have to test it before
// use.
TEST(ReplaceSkill, NothingToReplaceMakesNoCommandAndCountsNothing)
{
    EditSession session(plantedTable());
    const struct {
        std::uint8_t from, to;
        SlotSpan span;
        OfficerRanges officers;
    } noOps[] = {
        {From, From, {0, 48}, {{0, 6}}},  // the same skill
        {40, To, {0, 48}, {{0, 6}}},      // a skill no slot holds
        {From, To, {7, 19}, {{0, 6}}},    // none in the span
        {From, To, {0, 48}, {{3, 1}}},    // only in byte 49 of the officer
        {From, To, {0, 48}, {}},          // no officer
    };
    for (const auto& noOp : noOps) {
        EXPECT_EQ(session.replaceSkill(noOp.from, noOp.to, noOp.span, noOp.officers), nullptr);
        EXPECT_EQ(CountReplacement(session.state(), noOp.from, noOp.to, noOp.span, noOp.officers), ReplacePlan{});
    }
}

TEST(ReplaceSkill, BadSpansAndOfficersOutsideTheTableAreRefused)
{
    EditSession session(plantedTable());
    // Both ends of a span are inclusive and slots run from 0 to 48: these start too low, end too
    // high and run backwards.
    for (const SlotSpan span : {SlotSpan{-1, 5}, SlotSpan{0, 49}, SlotSpan{6, 5}})
        EXPECT_THROW(session.replaceSkill(From, To, span, {{0, 6}}), ArchiveError);
    // The table has officers 0 to 5: {-1, 2} starts before it, {5, 2} reaches officer 6, and {0,
    // -1} has a negative count.
    for (const OfficerRanges& officers : std::vector<OfficerRanges>{{{-1, 2}}, {{5, 2}}, {{0, -1}}})
        EXPECT_THROW(session.replaceSkill(From, To, {0, 48}, officers), ArchiveError);
}

TEST(ReplaceSkill, HoldsFourBytesAPlaceAndNoCopyOfTheTable)
{
    constexpr std::int32_t officers = 100'000;
    ArchiveState state;
    state.OfficerCount = officers;
    state.Locators.resize(std::size_t(officers));
    state.SkillRecords.resize(std::size_t(officers));
    // One match an officer, spread over all the slots, gives 100,000 separate places, so the
    // command should hold about 400,000 bytes.
    for (std::int32_t k = 0; k < officers; ++k)
        state.SkillRecords[std::size_t(k)].Slots[std::size_t(k % SlotCount)] = From;
    EditSession session(std::move(state));
    auto command = session.replaceSkill(From, To, {0, 48}, {{0, officers}});
    ASSERT_TRUE(command);
    // Run both ways before measuring, so that anything kept by a redo or an undo counts as well.
    command->redo();
    command->undo();
    EXPECT_LE(command->heldBytes(), 4 * std::size_t(officers) + 1024);
    // The lower bound shows that heldBytes really includes the places, without which the upper one
    // would prove little.
    EXPECT_GE(command->heldBytes(), 4 * std::size_t(officers));
}

} // namespace
} // namespace quorlane
