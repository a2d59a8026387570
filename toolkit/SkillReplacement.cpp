/*
 * Reads skills, skill pairs and slot spans out of option texts, and writes a skill as its label.
 * ParseSkillPair cuts its text at the colon and hands each side to SkillOfText, which takes a
 * number first and falls back to a search by name. Each refusal is an ArchiveError that begins
 * with the option's name.
 */
#include "toolkit/SkillReplacement.h"

#include <charconv>

#include "archive/ArchiveError.h"
#include "names/SkillNames.h"
#include "toolkit/OfficerInterval.h"
#include "toolkit/TableValues.h"

namespace quorlane {

namespace {

std::string quoted(std::string_view text)
{
    return "“" + std::string(text) + "”";
}

// Takes a whole decimal number only: from_chars stops at the first character it cannot use, so
// "5x" ends short of the text and is refused, as is "49", one past the last slot. `slot` may
// already be written when the answer is false.
bool parseSlot(std::string_view text, int& slot)
{
    if (text.empty())
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), slot);
    return error == std::errc{} && end == text.data() + text.size() && slot >= 0 && slot < SlotCount;
}

} // namespace

std::uint8_t SkillOfText(std::string_view text, std::string_view option)
{
    const SkillText skill = ReadSkillText(text);
    switch (skill.fault) {
    case SkillText::Fault::None:
        return skill.id;
    case SkillText::Fault::OutOfRange:
        throw ArchiveError(std::string(option) + " 的技能编号 " + quoted(skill.number) + " 超出范围（0 … 255）。");
    case SkillText::Fault::NameMismatch:
        throw ArchiveError(std::string(option) + " 的 " + quoted(skill.trimmed) + "：名字 " + quoted(skill.name)
                           + " 与技能编号 " + std::string(skill.number) + " 不符（" + SkillLabel(skill.id) + "）。");
    // Not final yet: the text may still be a skill's bare name, which the loop below tries.
    case SkillText::Fault::NotASkill:
        break;
    }
    // The names are unique: a name alone stands for its id.
    for (int id = 0; id < SkillNameCount; ++id) {
        // Empty text must match no id, so it goes on to the error. Ids from SkillNameCount up are
        // not searched and can be given by number only.
        if (!skill.trimmed.empty() && SkillName(std::uint8_t(id)) == skill.trimmed)
            return std::uint8_t(id);
    }
    throw ArchiveError(std::string(option) + " 的 " + quoted(skill.trimmed)
                       + " 不是技能：应为技能编号（0 … 255）、“编号-名字”或技能的名字，例如 12、12-耐炎 或 耐炎。");
}

SkillPair ParseSkillPair(std::string_view text, std::string_view option)
{
    // Exactly one colon is allowed: "12:60" gives 12 and 60, while "12" and "1:2:3" are refused.
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || text.find(':', colon + 1) != std::string_view::npos)
        throw ArchiveError(std::string(option) + " 应为“技能A:技能B”（把技能 A 换成技能 B），例如 12:60 或 耐炎:破甲，而不是 "
                           + quoted(text) + "。");
    // Braces evaluate left to right, so when both sides are wrong the message is about the first.
    return {SkillOfText(text.substr(0, colon), option), SkillOfText(text.substr(colon + 1), option)};
}

SlotSpan ParseSlotSpan(std::string_view text, std::string_view option)
{
    SlotSpan span;
    if (!ReadRangeText(text, parseSlot, span.first, span.last))
        throw ArchiveError(std::string(option) + " 应为“技能格”或“起始技能格-结束技能格”（0 … 48，起始不大于结束），例如 0-48 或 5，而不是 "
                           + quoted(text) + "。");
    return span;
}

std::string SkillLabel(std::uint8_t id)
{
    return std::to_string(id) + "-" + std::string(SkillName(id));
}

} // namespace quorlane
