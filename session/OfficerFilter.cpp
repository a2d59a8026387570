/*
 * Turns a line of search words into terms and finds the officers that meet all of them. Parse
 * splits the text, tries the readings of each word in a fixed order, and throws ArchiveError for a
 * word that fits none or is malformed. matches tests one officer against the terms. matching gives
 * the same answer for the whole table, but first narrows the index range and looks up the shared
 * default name just once.
 */
#include "session/OfficerFilter.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <optional>

#include "archive/ArchiveError.h"
#include "archive/SkillRecords.h"
#include "names/OfficerNames.h"
#include "names/SkillNames.h"

namespace quorlane {

namespace {

const std::string Forms = "可以输入序号（12）、序号范围（10-40）、名字的一部分（曹）、技能（耐炎 或 #12）、"
                          "技能格和技能（s5=12 或 s5=耐炎），几项之间用空格分开。";

[[noreturn]] void refuse(std::string_view word, const std::string& why)
{
    throw ArchiveError("看不懂“" + std::string(word) + "”：" + why);
}

bool isDigits(std::string_view text)
{
    // Empty text is not a number; all_of alone would accept it.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A decimal number of digits alone; nullopt when it is not one or does not fit.
std::optional<std::int64_t> numberOf(std::string_view text)
{
    // Ten digits reach at most 9999999999, which fits 64 bits, so the conversion below can't
    // overflow. Leading zeros count towards the length, so an eleven-digit 00000000012 is refused.
    if (!isDigits(text) || text.size() > 10)
        return std::nullopt;
    std::int64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

bool isAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::optional<std::uint8_t> skillNamed(std::string_view name)
{
    // The whole name has to match, and the lowest id wins if two skills share a name.
    for (int id = 0; id < SkillNameCount; ++id)
        if (SkillName(static_cast<std::uint8_t>(id)) == name)
            return static_cast<std::uint8_t>(id);
    return std::nullopt;
}

// "#12", "12-耐炎" or a skill's name; nullopt for none of these. `word` names the word in
// a refusal (an id above 255, a name that does not match its id).
std::optional<std::uint8_t> skillOf(std::string_view text, std::string_view word)
{
    if (!text.empty() && text.front() == '#') {
        const std::optional<std::int64_t> id = numberOf(text.substr(1));
        if (!id || *id > 255)
            refuse(word, "技能编号应为 0 到 255，例如 #12。");
        return static_cast<std::uint8_t>(*id);
    }
    const std::size_t dash = text.find('-');
    // Digits, a dash and non-ASCII text make the id-and-name form. Other text with a dash, such as
    // a name that contains one, falls through to the name lookup.
    if (dash != std::string_view::npos && isDigits(text.substr(0, dash)) && !isAscii(text.substr(dash + 1))) {
        const std::optional<std::int64_t> id = numberOf(text.substr(0, dash));
        if (!id || *id > 255 || SkillName(static_cast<std::uint8_t>(*id)) != text.substr(dash + 1))
            refuse(word, "编号和技能的名字对不上。");
        return static_cast<std::uint8_t>(*id);
    }
    return skillNamed(text);
}

// The words of the text: apart by ASCII blanks or the ideographic space.
std::vector<std::string_view> wordsOf(std::string_view text)
{
    static constexpr std::string_view WideSpace = "\u3000";
    std::vector<std::string_view> words;
    std::size_t at = 0;
    // Adds the word from at to end and skips empty ones, so runs of blanks and blanks at either
    // edge produce no words.
    auto flush = [&](std::size_t end) {
        if (end > at)
            words.push_back(text.substr(at, end - at));
    };
    for (std::size_t k = 0; k < text.size();) {
        if (text[k] == ' ' || text[k] == '\t') {
            flush(k);
            at = ++k;
        } else if (text.substr(k, WideSpace.size()) == WideSpace) {
            // The ideographic space is several bytes in UTF-8, so it is compared and skipped as a
            // whole; the next word then starts after its last byte.
            flush(k);
            k += WideSpace.size();
            at = k;
        } else {
            ++k;
        }
    }
    flush(text.size());
    return words;
}

} // namespace

OfficerFilter OfficerFilter::Parse(std::string_view text)
{
    OfficerFilter filter;
    for (const std::string_view word : wordsOf(text)) {
        std::string lower(word);
        // Changes ASCII letters alone, which leaves the bytes of Chinese characters intact.
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
        // Terms are joined by "and" anyway, so the word adds nothing, in whatever letter case.
        if (lower == "and")
            continue;
        Term term;
        if (isDigits(word)) {
            const std::optional<std::int64_t> index = numberOf(word);
            if (!index)
                refuse(word, "序号太大。");
            // A single index is a range of one, so matching can treat both forms alike.
            term.first = term.last = *index;
        } else if (const std::size_t dash = word.find('-');
                   dash != std::string_view::npos && isAscii(word) && word.find('=') == std::string_view::npos
                   && word.front() != '#') {
            // A missing side is empty text and not a number, so "5-" and "-5" are refused here.
            const std::optional<std::int64_t> first = numberOf(word.substr(0, dash));
            const std::optional<std::int64_t> last = numberOf(word.substr(dash + 1));
            if (!first || !last)
                refuse(word, "序号范围应写成“起点-终点”，例如 10-40。");
            if (*first > *last)
                refuse(word, "序号范围的起点不能大于终点。");
            term.first = *first;
            term.last = *last;
        } else if ((lower.front() == 's') && word.find('=') != std::string_view::npos) {
            const std::size_t equals = word.find('=');
            // Takes the text between the "s" and the equals sign: "s5=12" gives "5", while "s=12"
            // gives empty text and is refused.
            const std::optional<std::int64_t> slot = numberOf(word.substr(1, equals - 1));
            if (!slot || *slot >= SlotCount)
                refuse(word, "技能格应为 s0 到 s48，例如 s5=12。");
            const std::string_view value = word.substr(equals + 1);
            std::optional<std::uint8_t> skill;
            // Bare digits after the equals sign are a skill id, though the same digits as a word
            // of their own are an officer index.
            if (const std::optional<std::int64_t> id = numberOf(value)) {
                if (*id > 255)
                    refuse(word, "技能编号应为 0 到 255。");
                skill = static_cast<std::uint8_t>(*id);
            } else {
                skill = skillOf(value, word);
            }
            if (!skill)
                refuse(word, value.empty() ? "等号后面应是技能编号或技能的名字，例如 s5=12 或 s5=耐炎。"
                                           : "“" + std::string(value) + "”不是技能的名字。");
            term.kind = Term::Kind::SlotSkill;
            term.slot = static_cast<int>(*slot);
            term.skill = *skill;
        } else if (const std::optional<std::uint8_t> skill = skillOf(word, word)) {
            term.kind = Term::Kind::Skill;
            term.skill = *skill;
        } else if (!isAscii(word)) {
            // The officers' names are Chinese: any other Chinese text is part of one.
            term.kind = Term::Kind::Name;
            term.name = std::string(word);
        } else {
            refuse(word, Forms);
        }
        filter.terms_.push_back(std::move(term));
    }
    // The cheapest words first: the index, one slot, the name, then every slot.
    std::stable_sort(filter.terms_.begin(), filter.terms_.end(),
                     [](const Term& a, const Term& b) { return a.kind < b.kind; });
    return filter;
}

bool OfficerFilter::holds(const Term& term, const ArchiveState& state, std::int32_t officer) const
{
    const auto& slots = state.SkillRecords[static_cast<std::size_t>(officer)].Slots;
    switch (term.kind) {
    case Term::Kind::Officers:
        return officer >= term.first && officer <= term.last;
    case Term::Kind::Name:
        return OfficerName(officer).find(term.name) != std::string_view::npos;
    case Term::Kind::Skill:
        // The skill may sit in any slot, so all SlotCount bytes are searched.
        return std::memchr(slots.data(), term.skill, SlotCount) != nullptr;
    case Term::Kind::SlotSkill:
        return slots[static_cast<std::size_t>(term.slot)] == term.skill;
    }
    return false;
}

bool OfficerFilter::matches(const ArchiveState& state, std::int32_t officer) const
{
    // Has to come before holds, which indexes SkillRecords unchecked.
    if (officer < 0 || officer >= state.OfficerCount || static_cast<std::size_t>(officer) >= state.SkillRecords.size())
        return false;
    // With no terms this is true, so an empty filter matches every officer in the table. It stops
    // at the first term that fails, which is why Parse sorts the cheap ones to the front.
    return std::all_of(terms_.begin(), terms_.end(),
                       [&](const Term& term) { return holds(term, state, officer); });
}

std::vector<std::int32_t> OfficerFilter::matching(const ArchiveState& state) const
{
    std::int64_t first = 0;
    std::int64_t end = std::min<std::int64_t>(state.OfficerCount, static_cast<std::int64_t>(state.SkillRecords.size()));
    // Intersects the index terms into one half-open range: "10-40 20-60" gives first 20 and end
    // 41. Two separate ranges leave first at or past end, and the result is empty.
    for (const Term& term : terms_) {
        if (term.kind == Term::Kind::Officers) {
            first = std::max(first, term.first);
            end = std::min(end, term.last + 1);
        }
    }
    std::vector<std::int32_t> shown;
    if (first >= end)
        return shown;
    // Every officer without a name of its own reads the same name: one answer for all.
    std::vector<const Term*> rest;
    bool unnamedHold = true;
    for (const Term& term : terms_) {
        if (term.kind == Term::Kind::Officers)
            continue;
        // OfficerNameCount is the first index past the named officers, so its name stands for all
        // of those beyond.
        if (term.kind == Term::Kind::Name && OfficerName(OfficerNameCount).find(term.name) == std::string_view::npos)
            unnamedHold = false;
        rest.push_back(&term);
    }
    // If the shared name fails a name term, no unnamed officer can match, and the range is cut to
    // the named ones. It may become empty, in which case the loop below doesn't run.
    if (!unnamedHold)
        end = std::min<std::int64_t>(end, OfficerNameCount);
    // With no other terms there was no name term to lower end either, so end - first is still
    // positive and the whole range matches untested.
    if (rest.empty()) {
        shown.resize(static_cast<std::size_t>(end - first));
        for (std::size_t k = 0; k < shown.size(); ++k)
            shown[k] = static_cast<std::int32_t>(first + static_cast<std::int64_t>(k));
        return shown;
    }
    for (auto officer = static_cast<std::int32_t>(first); officer < end; ++officer) {
        const bool named = officer < OfficerNameCount;
        if (std::all_of(rest.begin(), rest.end(), [&](const Term* term) {
                // An unnamed officer gets this far only if the shared name meets all name terms,
                // so those pass without another lookup; the other terms are still tested for each
                // officer.
                return (term->kind == Term::Kind::Name && !named) || holds(*term, state, officer);
            }))
            shown.push_back(officer);
    }
    return shown;
}

} // namespace quorlane
