// The find bar's filter over a table in memory: each form of word, words together, the
// officers without a name, and a plain message for every form it does not understand.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "archive/ArchiveError.h"
#include "names/OfficerNames.h"
#include "session/OfficerFilter.h"

namespace quorlane {
namespace {

// 50 officers, every slot 0, but skill 12 (耐炎) in slot 5 of officers 3 and 45, in slot
// 48 of officer 7, and skill 60 (破甲) in slot 5 of officer 4; byte 49 of officer 8 holds
// 12 too, which is no slot.
ArchiveState plantedTable()
{
    ArchiveState state;
    state.OfficerCount = 50;
    state.SkillRecords.resize(50);
    state.SkillRecords[3].Slots[5] = 12;
    state.SkillRecords[45].Slots[5] = 12;
    state.SkillRecords[7].Slots[48] = 12;
    state.SkillRecords[4].Slots[5] = 60;
    state.SkillRecords[8].Slots[49] = 12;
    return state;
}

// The expected officers are taken from the name table itself, so the test does not hold a second
// list of names.
std::vector<std::int32_t> namesHolding(const std::string& part)
{
    std::vector<std::int32_t> officers;
    for (std::int32_t k = 0; k < OfficerNameCount; ++k)
        if (OfficerName(k).find(part) != std::string_view::npos)
            officers.push_back(k);
    return officers;
}

std::vector<std::int32_t> range(std::int32_t first, std::int32_t last)
{
    std::vector<std::int32_t> officers;
    for (std::int32_t k = first; k <= last; ++k)
        officers.push_back(k);
    return officers;
}

// The officers shown are listed in ascending order, the order in which the filter gives them.
struct FilterCase {
    const char* text;
    std::vector<std::int32_t> shown;
};

TEST(OfficerFilter, EachFormAndWordsTogether)
{
    const ArchiveState state = plantedTable();
    const std::vector<std::int32_t> cao = namesHolding("曹");
    // With an empty list the cases that search for this name would prove nothing.
    ASSERT_FALSE(cao.empty());
    // A range is cut at the last officer, 49, and a number past the table shows nobody without
    // being an error. A skill named or given as # and a number is looked for in all slots; s5=
    // leaves out officer 7, who has it in slot 48. Words together narrow the result, and neither
    // the case of "and" nor the full-width space U+3000 makes a difference.
    const FilterCase cases[] = {
        {"", range(0, 49)},
        {"   ", range(0, 49)},
        {"12", {12}},
        {"10-14", range(10, 14)},
        {"45-60", range(45, 49)},
        {"99", {}},
        {"耐炎", {3, 7, 45}},
        {"#12", {3, 7, 45}},
        {"12-耐炎", {3, 7, 45}},
        {"s5=12", {3, 45}},
        {"S5=耐炎", {3, 45}},
        {"s5=#60", {4}},
        {"s48=耐炎", {7}},
        {"耐炎 0-10", {3, 7}},
        {"耐炎 and s5=12", {3, 45}},
        {"耐炎\u3000AND\u30000-5", {3}},
        {"曹", cao},
        {"未知", range(41, 49)},
        {"未知 耐炎", {45}},
        {"曹 40-49", {}},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.text);
        const OfficerFilter filter = OfficerFilter::Parse(c.text);
        EXPECT_EQ(filter.matching(state), c.shown);
        std::vector<std::int32_t> one;
        // One number is tried on each side of the table: matches must answer false for -1 and 50,
        // and agree with matching for all officers between.
        for (std::int32_t k = -1; k <= 50; ++k)
            if (filter.matches(state, k))
                one.push_back(k);
        EXPECT_EQ(one, c.shown);
    }
}

TEST(OfficerFilter, RefusesWhatItDoesNotUnderstandInPlainChinese)
{
    // Each wrong word stands with a piece of the reason it must give. In 12-破甲 both halves are
    // known, but that skill is number 60, so they contradict each other.
    const char* refused[][2] = {
        {"40-10", "起点不能大于终点"},
        {"10-", "10-40"},
        {"a-b", "10-40"},
        {"#300", "0 到 255"},
        {"#", "0 到 255"},
        {"s49=12", "s0 到 s48"},
        {"s=12", "s0 到 s48"},
        {"s5=", "等号后面"},
        {"s5=不存在", "“不存在”不是技能的名字"},
        {"s5=300", "0 到 255"},
        {"12-破甲", "对不上"},
        {"abc", "s5=耐炎"},
        {"99999999999", "太大"},
    };
    for (const auto& [text, why] : refused) {
        SCOPED_TRACE(text);
        try {
            // A good word goes in front, so the message must pick out the word that is wrong and
            // not quote the whole text.
            OfficerFilter::Parse(std::string("曹 ") + text);
            ADD_FAILURE() << "accepted";
        } catch (const ArchiveError& error) {
            const std::string message = error.what();
            // A result of 0 from rfind with position 0 means that the message starts with this
            // text.
            EXPECT_EQ(message.rfind(std::string("看不懂“") + text + "”：", 0), 0u) << message;
            EXPECT_NE(message.find(why), std::string::npos) << message;
        }
    }
}

} // namespace
} // namespace quorlane
