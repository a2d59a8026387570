#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "archive/ArchiveState.h"

namespace quorlane {

// What the officer list's find bar asks for: words that must all hold, apart by spaces
// (a word "and" between them may be written or left out):
//   12, 10-40          the officer of that index, the officers of that range;
//   曹                  the officers whose name holds that text;
//   耐炎, #12, 12-耐炎   the officers with that skill (by name, or id 0..255) in any slot;
//   s5=12, s5=耐炎      the officers with that skill in slot 5 (s0..s48).
// It reads the slot bytes of the table, never the texts the list shows.
class OfficerFilter {
public:
    // Reads the find bar's text (UTF-8). Throws ArchiveError with a plain Chinese
    // message naming the first word it does not understand.
    static OfficerFilter Parse(std::string_view text);

    // No words: every officer.
    bool empty() const { return terms_.empty(); }
    // Whether `officer` of `state`'s table holds every word.
    bool matches(const ArchiveState& state, std::int32_t officer) const;
    // Every officer of `state`'s table that holds every word, in officer order, in one
    // pass over the records.
    std::vector<std::int32_t> matching(const ArchiveState& state) const;

private:
    struct Term {
        // In the order they are tried: the cheapest first.
        enum class Kind { Officers, SlotSkill, Name, Skill };
        Kind kind = Kind::Officers;
        std::int64_t first = 0;  // Officers: first..last
        std::int64_t last = 0;
        std::string name;        // Name: part of the officer's name
        std::uint8_t skill = 0;  // Skill, SlotSkill
        int slot = 0;            // SlotSkill
    };

    bool holds(const Term& term, const ArchiveState& state, std::int32_t officer) const;

    std::vector<Term> terms_;
};

} // namespace quorlane
