/*
 * Checks change sets from end to end: comparing two archive states yields a list of changes, which
 * is checked against a target, searched for conflicts and applied, and lists are also written as
 * JSON and read back. The fixture holds one sample archive and its loaded state, which the tests
 * edit only through copies of their own. The JSON tests need no archive; they pin down the exact
 * text written, the line number a change gets when read, and the message for refused input. That
 * line number is what a later check against an archive quotes in its error.
 */
#include <gtest/gtest.h>

#include "archive/ArchiveError.h"
#include "core/SampleFixture.h"
#include "toolkit/ChangeList.h"
#include "toolkit/ChangeSetJson.h"
#include "toolkit/ToolkitFixture.h"

namespace quorlane::testing {
namespace {

// GoogleTest builds a new fixture object for each test, so the archive and its state are made
// afresh and no test sees what another did.
class ChangeSetTest : public ::testing::Test {
protected:
    // Must stay above base_, because members are initialized in the order of their declaration and
    // base_ is read from this archive. It holds 60 officers, numbered 0 to 59, and the indices and
    // messages below rely on that.
    SampleArchive archive_{sample::SampleOptions{Edition::Japanese, 60, 7}};
    ArchiveState base_ = withBoards(archive_.open());

    static ArchiveState withBoards(ArchiveState state)
    {
        // open() alone gives a state that node changes do not fit, as noBoards shows further down,
        // so the boards are loaded in a second step.
        LoadBoardsToo(state);
        return state;
    }
};

TEST_F(ChangeSetTest, AnArchiveAgainstItselfHasNoChanges)
{
    // The same object stands on both sides, so a change reported here could only come from the
    // comparison itself.
    EXPECT_TRUE(DiffArchives(base_, base_, Edition::Japanese).changes.empty());
}

TEST_F(ChangeSetTest, TheDifferenceAppliedToTheFirstGivesTheSecond)
{
    ArchiveState modded = base_;
    // Flipping a bit gives a different value whatever the sample holds, so this edit cannot turn
    // out to be no change.
    modded.SkillRecords[0].Slots[0] ^= 1;
    modded.SkillRecords[59].Slots[48] = 200;
    modded.BoardRecords[3].Nodes[7].NodeBytes[NodeXByte] ^= 0x11;
    // 255 - x never equals x for a whole number x, because 255 is odd; this edit too is sure to
    // differ.
    modded.BoardRecords[59].Nodes[48].NodeBytes[0] = 255 - modded.BoardRecords[59].Nodes[48].NodeBytes[0];

    const ChangeList set = DiffArchives(base_, modded, Edition::Japanese);
    // Four single bytes were edited and a change covers one byte, hence four changes.
    ASSERT_EQ(set.changes.size(), 4u);
    // The fields are officer, target, place, byte, old value, new value and line. The byte is 0
    // for a slot, and the line is 0 because this change comes from a comparison and not from a
    // file.
    EXPECT_EQ(set.changes[0], (Change{0, ChangeTarget::Slot, 0, 0, base_.SkillRecords[0].Slots[0], modded.SkillRecords[0].Slots[0], 0}));
    // Officer 3's node comes before officer 59's slot, so the list is not sorted with all the
    // slots first.
    EXPECT_EQ(set.changes[1].target, ChangeTarget::Node);
    EXPECT_EQ(set.changes[1].officer, 3);
    EXPECT_EQ(set.changes[1].place, 7);
    EXPECT_EQ(set.changes[1].byte, 6);
    EXPECT_TRUE(set.touchesSlots());
    EXPECT_TRUE(set.touchesBoards());

    ArchiveState applied = base_;
    // The order matters: the fit is checked first, then the old values are looked for, and only
    // then is the state written. Once the changes are applied the old values are gone, and the
    // search for conflicts would have nothing to match.
    CheckChangesFit(applied, set);
    EXPECT_TRUE(FindConflicts(applied, set).empty());
    ApplyChanges(applied, set);
    // Compares the whole state, so a byte changed by mistake elsewhere fails the test as well as
    // one left out.
    EXPECT_EQ(applied, modded);
}

TEST_F(ChangeSetTest, AChangeWhoseOldValueIsNotThereIsAConflict)
{
    ArchiveState modded = base_;
    // The sum is an int, and the cast brings it back to a byte: 255 + 1 becomes 0, which still
    // differs from 255.
    modded.SkillRecords[5].Slots[9] = std::uint8_t(base_.SkillRecords[5].Slots[9] + 1);
    modded.SkillRecords[6].Slots[9] = std::uint8_t(base_.SkillRecords[6].Slots[9] + 1);
    const ChangeList set = DiffArchives(base_, modded, Edition::Japanese);

    ArchiveState target = base_;
    // The target holds base + 2 for officer 6, which is neither the old value of the change (base)
    // nor its new one (base + 1). Officer 5 keeps the old value, so only one of the two changes
    // conflicts.
    target.SkillRecords[6].Slots[9] = std::uint8_t(base_.SkillRecords[6].Slots[9] + 2);
    const std::vector<Conflict> conflicts = FindConflicts(target, set);
    ASSERT_EQ(conflicts.size(), 1u);
    EXPECT_EQ(conflicts[0].change.officer, 6);
    // A conflict carries the value found in the target beside the change itself, so that both can
    // be shown.
    EXPECT_EQ(conflicts[0].current, std::uint8_t(base_.SkillRecords[6].Slots[9] + 2));
}

TEST_F(ChangeSetTest, ChangesMustFitTheTarget)
{
    ChangeList beyond;
    // Officer 60 is one past the last. The final 4 is the line the change is said to come from,
    // and the message must begin with it.
    beyond.changes.push_back({60, ChangeTarget::Slot, 0, 0, 0, 1, 4});
    try {
        CheckChangesFit(base_, beyond);
        FAIL();
    } catch (const ArchiveError& error) {
        EXPECT_STREQ(error.what(), "第 4 行：没有编号为 60 的武将（存档中有 60 名武将，编号 0 … 59）。");
    }

    ChangeList node;
    node.changes.push_back({1, ChangeTarget::Node, 0, 0, 0, 1, 0});
    // A second opening without the boards: the same node change is refused here and accepted on
    // base_, so the missing boards alone decide.
    ArchiveState noBoards = archive_.open();
    EXPECT_THROW(CheckChangesFit(noBoards, node), ArchiveError);
    EXPECT_NO_THROW(CheckChangesFit(base_, node));
}

TEST_F(ChangeSetTest, TablesOfDifferentSizesAreNotCompared)
{
    // One officer more than base_; the sizes are compared before any values, and no partial list
    // comes back.
    SampleArchive other(sample::SampleOptions{Edition::Japanese, 61, 7});
    try {
        DiffArchives(base_, other.open(), Edition::Japanese);
        FAIL();
    } catch (const ArchiveError& error) {
        EXPECT_STREQ(error.what(), "两个存档的武将数不同（60 和 61），无法比较。");
    }
}

TEST(ChangeSetJsonTest, WrittenAndReadBack)
{
    ChangeList set;
    set.edition = Edition::TraditionalChinese;
    // The values sit at the edges: slot 48 is the last, and 255 and 0 bound a byte. Officer
    // 4000000 is in no sample archive, yet it is written and read, because the officer is held
    // against an archive only by CheckChangesFit.
    set.changes = {{3, ChangeTarget::Slot, 5, 0, 12, 40, 0}, {3, ChangeTarget::Node, 7, 6, 2, 5, 0}, {4000000, ChangeTarget::Slot, 48, 0, 255, 0, 0}};
    const std::string text = TextOf([&](TextOutput& out) { WriteChangeSetJson(out, set); });
    EXPECT_EQ(text, "{\"format\":\"quorlane-skills-changes\",\"version\":1,\"edition\":\"tc\",\"changes\":[\n"
                    "{\"officer\":3,\"slot\":5,\"old\":12,\"new\":40},\n"
                    "{\"officer\":3,\"node\":7,\"byte\":6,\"old\":2,\"new\":5},\n"
                    "{\"officer\":4000000,\"slot\":48,\"old\":255,\"new\":0}\n"
                    "]}\n");
    const ChangeList back = ReadChangeSetJson(text, "c.json");
    EXPECT_EQ(back.edition, Edition::TraditionalChinese);
    ASSERT_EQ(back.changes.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        Change expected = set.changes[i];
        expected.line = int(i) + 2;
        EXPECT_EQ(back.changes[i], expected);
    }

    ChangeList empty;
    const std::string none = TextOf([&](TextOutput& out) { WriteChangeSetJson(out, empty); });
    // With no changes the array closes on the first line, and a list whose edition was never set
    // is written as "jp".
    EXPECT_EQ(none, "{\"format\":\"quorlane-skills-changes\",\"version\":1,\"edition\":\"jp\",\"changes\":[]}\n");
    EXPECT_TRUE(ReadChangeSetJson(none, "c.json").changes.empty());
}

// Each case: a change set's text and the message it is refused with.
struct RefusedChangeSet {
    // Either one change, beginning with {"officer, or the text of a whole file; the test tells
    // them apart by that beginning.
    const char* text;
    const char* message;
};

const std::string Head = "{\"format\":\"quorlane-skills-changes\",\"version\":1,\"edition\":\"jp\",\"changes\":[\n";

class RefusedChangeSetTest : public ::testing::TestWithParam<RefusedChangeSet> {};

TEST_P(RefusedChangeSetTest, IsRefusedWithItsLine)
{
    const std::string text = std::string(GetParam().text).starts_with("{\"officer")
        ? Head + "{\"officer\":1,\"slot\":2,\"old\":3,\"new\":4},\n" + GetParam().text + "\n]}\n"
        : GetParam().text;
    try {
        ReadChangeSetJson(text, "c.json");
        FAIL() << "accepted: " << text;
    } catch (const ArchiveError& error) {
        // The reader puts the file name in front, so the cases give only the part from the line
        // number on.
        EXPECT_EQ(std::string(error.what()), std::string("文件 c.json ") + GetParam().message) << text;
    }
}

// Duplicates are judged by officer and place: old 5 and new 6 do not save a second change to
// officer 1, slot 2. Positions count bytes from 1 within the line. In the case ending in "]", the
// text up to "new":4 takes 37 bytes, so the bracket is byte 38. For a number too large to hold,
// the position is the byte after it: 4E999 fills bytes 37 to 41, and 42 is reported. 4.0 is
// refused although it equals 4, because it is not written as an integer.
INSTANTIATE_TEST_SUITE_P(Lines, RefusedChangeSetTest, ::testing::Values(
    RefusedChangeSet{"{\"officer\":1,\"slot\":49,\"old\":3,\"new\":4}", "第 3 行：“slot” 应为 0 … 48 之间的整数。"},
    RefusedChangeSet{"{\"officer\":-1,\"slot\":2,\"old\":3,\"new\":4}", "第 3 行：“officer” 应为 0 … 2147483647 之间的整数。"},
    RefusedChangeSet{"{\"officer\":1,\"slot\":2,\"old\":256,\"new\":4}", "第 3 行：“old” 应为 0 … 255 之间的整数。"},
    RefusedChangeSet{"{\"officer\":1,\"slot\":2,\"old\":3,\"new\":4.0}", "第 3 行：“new” 应为 0 … 255 之间的整数。"},
    RefusedChangeSet{"{\"officer\":1,\"slot\":2,\"old\":3,\"new\":\"4\"}", "第 3 行：“new” 应为 0 … 255 之间的整数。"},
    RefusedChangeSet{"{\"officer\":1,\"slot\":2,\"old\":3}", "第 3 行：缺少字段 “new”。"},
    RefusedChangeSet{"{\"officer\":1,\"slot\":2,\"new\":3}", "第 3 行：缺少字段 “old”。"},
    RefusedChangeSet{"{\"officer\":1,\"old\":3,\"new\":4}", "第 3 行：一项更改要有 “slot”（技能格）或 “node” 和 “byte”（技能盘节点）。"},
    RefusedChangeSet{"{\"officer\":1,\"node\":2,\"old\":3,\"new\":4}", "第 3 行：缺少字段 “byte”。"},
    RefusedChangeSet{"{\"officer\":1,\"node\":2,\"byte\":8,\"old\":3,\"new\":4}", "第 3 行：“byte” 应为 0 … 7 之间的整数。"},
    RefusedChangeSet{"{\"officer\":1,\"slot\":2,\"byte\":1,\"old\":3,\"new\":4}", "第 3 行：“byte” 只能和 “node” 一起使用。"},
    RefusedChangeSet{"{\"officer\":1,\"slot\":2,\"node\":1,\"byte\":1,\"old\":3,\"new\":4}", "第 3 行：一项更改不能同时有 “slot” 和 “node”。"},
    RefusedChangeSet{"{\"officer\":1,\"slot\":2,\"old\":3,\"new\":4,\"note\":1}", "第 3 行：未知的字段 “note”。"},
    RefusedChangeSet{"{\"officer\":1,\"slot\":2,\"old\":5,\"new\":6}", "第 3 行：这个技能格的更改 重复出现（第 2 行已有）。"},
    // A key given twice is refused where it comes again; JSON would keep the last.
    RefusedChangeSet{"{\"officer\":1,\"slot\":3,\"old\":13,\"new\":13,\"new\":14}", "第 3 行：字段 “new” 重复出现（第 3 行已有）。"},
    RefusedChangeSet{"{\"officer\":1,\"slot\":3,\"old\":13,\n\"officer\":2,\"new\":14}", "第 4 行：字段 “officer” 重复出现（第 3 行已有）。"},
    RefusedChangeSet{"{\"officer\":1,\"slot\":3,\"old\":13,\"new\":14,\"n\\u0000te\":1}", "第 3 行：未知的字段 “n␀te”。"},
    RefusedChangeSet{"{\"format\":\"quorlane-skills-changes\",\"version\":1,\"edition\":\"jp\",\"changes\":[\n"
                     "{\"officer\":1,\"slot\":2,\"old\":3,\"new\":4}],\n\"changes\":[]}",
                     "第 3 行：字段 “changes” 重复出现（第 1 行已有）。"},
    RefusedChangeSet{"{\"format\":\"quorlane-skills-changes\",\"version\":1,\"version\":1,\"edition\":\"jp\",\"changes\":[]}",
                     "第 1 行：字段 “version” 重复出现（第 1 行已有）。"},
    RefusedChangeSet{"{\"officer\":1,\"slot\":2,\"old\":3,\"new\":4]", "第 3 行：不是有效的 JSON（这一行第 38 个字节附近）。"},
    RefusedChangeSet{"{\"officer\":1,\"slot\":3,\"old\":3,\"new\":4}\n7", "第 4 行：不是有效的 JSON（这一行第 1 个字节附近）。"},
    // Found by the readers fuzzer: the parser's own error for a number it cannot hold.
    RefusedChangeSet{"{\"officer\":1,\"slot\":3,\"old\":3,\"new\":4E999\n}", "第 3 行：数字太大，无法读取（这一行第 42 个字节附近）。"},
    RefusedChangeSet{"{\"format\":\"quorlane-skills-changes\",\"version\":1e400,\"edition\":\"jp\",\"changes\":[]}",
                     "第 1 行：数字太大，无法读取（这一行第 52 个字节附近）。"},
    RefusedChangeSet{"", "第 1 行：文件是空的。"},
    RefusedChangeSet{"[1,2]", "第 1 行：文件的最外层应为 JSON 对象 { … }。"},
    RefusedChangeSet{"{\"format\":\"quorlane-skills-dump\",\"version\":1,\"edition\":\"jp\",\"changes\":[]}",
                     "第 1 行：“format” 应为 “quorlane-skills-changes”，这不是本程序写出的文件。"},
    RefusedChangeSet{"{\"format\":\"quorlane-skills-dump\",\"version\":1,\"edition\":\"jp\",\"officers\":[\n{\"index\":0}]}",
                     "第 1 行：“format” 应为 “quorlane-skills-changes”，这不是本程序写出的文件。"},
    RefusedChangeSet{"{\"format\":\"quorlane-skills-changes\",\n\"version\":2,\"edition\":\"jp\",\"changes\":[]}",
                     "第 2 行：不支持的格式版本 2（本程序读取版本 1）。"},
    RefusedChangeSet{"{\"format\":\"quorlane-skills-changes\",\"version\":1,\n\"edition\":\"cn\",\"changes\":[]}",
                     "第 2 行：“edition” 应为 “jp” 或 “tc”。"},
    RefusedChangeSet{"{\"format\":\"quorlane-skills-changes\",\"version\":1,\"edition\":\"jp\"}", "第 1 行：缺少字段 “changes”。"},
    RefusedChangeSet{"{\"format\":\"quorlane-skills-changes\",\"version\":1,\"edition\":\"jp\",\"changes\":[\n3]}",
                     "第 2 行：“changes” 的每一项都应为 JSON 对象 { … }。"},
    RefusedChangeSet{"{\"format\":\"quorlane-skills-changes\",\"version\":1,\"edition\":\"jp\",\"changes\":{}}",
                     "第 1 行：“changes” 应为数组 [ … ]。"}));

} // namespace
} // namespace quorlane::testing
