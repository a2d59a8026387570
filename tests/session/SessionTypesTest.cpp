// Officer ranges: made from a selection, sorted and joined; the undo steps' names.
#include <gtest/gtest.h>

#include "session/SessionTypes.h"
#include "session/StepTexts.h"

namespace quorlane {
namespace {

// Each run of set flags becomes {first, count}: flags 1, 2 and 4 give {1, 2} and {4, 1}.
TEST(OfficerRanges, FromFlagsGiveOneRangePerRun)
{
    EXPECT_EQ(RangesOf({}), OfficerRanges{});
    EXPECT_EQ(RangesOf({false, false}), OfficerRanges{});
    EXPECT_EQ(RangesOf({true, true, true}), (OfficerRanges{{0, 3}}));
    EXPECT_EQ(RangesOf({false, true, true, false, true}), (OfficerRanges{{1, 2}, {4, 1}}));
}

TEST(OfficerRanges, NormalisedAreSortedJoinedAndWithoutEmptyOnes)
{
    // Ranges that touch or overlap join: {0, 1} and {1, 2} give {0, 3}, while {5, 2} and {6, 3}
    // cover 5 to 8, so {5, 4}. The empty {9, 0} goes.
    EXPECT_EQ(NormalizedRanges({{5, 2}, {0, 1}, {1, 2}, {9, 0}, {6, 3}}), (OfficerRanges{{0, 3}, {5, 4}}));
    // A range inside another must not shorten it.
    EXPECT_EQ(NormalizedRanges({{0, 10}, {2, 3}}), (OfficerRanges{{0, 10}}));
    EXPECT_EQ(OfficersIn({{0, 10}, {20, 5}}), 15);
}

TEST(StepTexts, NameTheOfficerTheCountOrTheSlot)
{
    EXPECT_EQ(SlotStepText({{4, 1}}), "编辑技能 - 曹操");
    // An officer number without a name still gives a text.
    EXPECT_EQ(SlotStepText({{100, 1}}), "编辑技能 - 未知");
    EXPECT_EQ(SlotStepText({{0, 2}, {5, 1}}), "批量编辑技能 - 3 名武将");
    EXPECT_EQ(NodeStepText(NodeEditKind::Edit, 7), "编辑节点 7");
    EXPECT_EQ(NodeStepText(NodeEditKind::Move, 12), "移动技能 12");
    EXPECT_EQ(ChangeSetStepText(4), "应用更改集 - 4 项");
}

} // namespace
} // namespace quorlane
