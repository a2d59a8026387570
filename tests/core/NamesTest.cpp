/*
 * Checks the name lookups for skills and officers, and the captions built on them. Tables of ids
 * and expected texts drive the lookup tests, including ids that must give the fallback text, while
 * two sweeps cover the ids below SkillNameCount. The caption tests expect real table texts, so
 * renaming a skill can fail them too.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "names/EntryTexts.h"
#include "names/OfficerNames.h"
#include "names/SkillNames.h"

namespace quorlane {
namespace {

struct SkillCase {
    // Cast to std::uint8_t for the lookup, so keep it within 0 to 255: 256 would wrap to 0.
    int id;
    std::string_view name;
};

// The ends of the table, the "·极" names and the names in traditional forms.
constexpr SkillCase SkillCases[] = {
    {0, "体力+5"}, {8, "防御力+20"}, {18, "脫兔"}, {20, "增進"}, {32, "连舞無限"}, {34, "猛进·极"},
    {51, "业火·极"}, {58, "延長"}, {59, "延長·极"}, {63, "牛步·极"}, {65, "战术指挥"},
    {66, "无"}, {100, "无"}, {255, "无"},
};

TEST(SkillNameTest, GivesTheTableTextOrNone)
{
    for (const SkillCase& c : SkillCases)
        EXPECT_EQ(SkillName(std::uint8_t(c.id)), c.name) << "id " << c.id;
}

TEST(SkillNameTest, EveryNamedIdHasItsOwnText)
{
    std::set<std::string_view> texts;
    for (int id = 0; id < SkillNameCount; ++id)
        texts.insert(SkillName(std::uint8_t(id)));
    EXPECT_EQ(texts.size(), std::size_t(SkillNameCount));
    // One id giving the fallback would still be a distinct text, which the size check cannot
    // notice.
    EXPECT_FALSE(texts.contains("无"));
}

// The dot before 极 is U+00B7 (C2 B7 in UTF-8), never a look-alike.
TEST(SkillNameTest, EveryJiNameUsesTheMiddleDot)
{
    const std::string_view dotJi = "\xC2\xB7\xE6\x9E\x81";
    int count = 0;
    for (int id = 0; id < SkillNameCount; ++id) {
        const std::string_view name = SkillName(std::uint8_t(id));
        // Matches the last character alone, so a name with a wrong dot is still counted and then
        // fails below.
        if (name.ends_with("极")) {
            ++count;
            EXPECT_TRUE(name.ends_with(dotJi)) << "id " << id;
        }
    }
    EXPECT_EQ(count, 10);
}

struct OfficerCase {
    std::int32_t index;
    std::string_view name;
};

// 40 and 41 straddle the table's end; the negative indexes need a lower bound too.
constexpr OfficerCase OfficerCases[] = {
    {0, "夏侯惇"}, {13, "诸葛亮"}, {27, "凌统"}, {40, "黄月英"},
    {41, "未知"}, {1000, "未知"}, {-1, "未知"}, {INT32_MIN, "未知"}, {INT32_MAX, "未知"},
};

TEST(OfficerNameTest, GivesTheTableTextOrUnknown)
{
    for (const OfficerCase& c : OfficerCases)
        EXPECT_EQ(OfficerName(c.index), c.name) << "index " << c.index;
}

TEST(EntryTextTest, NumberedEntriesHaveNoPaddingOrSign)
{
    EXPECT_EQ(NumberedEntry(0, SkillName(0)), "0-体力+5");
    EXPECT_EQ(NumberedEntry(7, SkillName(7)), "7-攻击力+20");
    EXPECT_EQ(NumberedEntry(65, SkillName(65)), "65-战术指挥");
    // Number and name are independent: 48 stays although id 200 has no name.
    EXPECT_EQ(NumberedEntry(48, SkillName(200)), "48-无");
    EXPECT_EQ(NoLinkEntry, "255-无");
}

TEST(EntryTextTest, BoardCellCaptionPutsTheNameOnASecondLine)
{
    EXPECT_EQ(BoardCellCaption(7, 13), "7\r\n耐冰");
    EXPECT_EQ(BoardCellCaption(0, 0), "0\r\n体力+5");
    EXPECT_EQ(BoardCellCaption(48, 66), "48\r\n无");
}

} // namespace
} // namespace quorlane
