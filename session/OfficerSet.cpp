/*
 * Keeps a set of officers either as sorted ranges or as a bitmap, whichever takes fewer bytes, and
 * answers first, last and run queries from it. Both ways of building set count_, base_ and span_,
 * and leave exactly one of ranges_ and bits_ filled for a set that is not empty; an empty bits_
 * tells the readers to use the ranges. In bit form nextSet and nextClear take turns to find where
 * a run starts and ends, in positions counted from base_.
 */
#include "session/OfficerSet.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <utility>

namespace quorlane {

namespace {
constexpr std::int64_t WordBits = 64;
} // namespace

OfficerSet::OfficerSet(const OfficerRanges& ranges) : count_(OfficersIn(ranges))
{
    if (ranges.empty())
        return;
    base_ = ranges.front().first;
    // Summed in 64 bits, so a range near the top of the 32-bit officer numbers cannot overflow.
    span_ = std::int64_t{ranges.back().first} + ranges.back().count - base_;
    const auto words = static_cast<std::size_t>((span_ + WordBits - 1) / WordBits);
    // A tie goes to the ranges. Officers 0 and 200 span 201 bits, 4 words or 32 bytes against 16,
    // and stay ranges; 100 officers at every second index need 4 words against 800 bytes and
    // become bits.
    if (words * sizeof(std::uint64_t) >= ranges.size() * sizeof(OfficerRange)) {
        ranges_ = ranges;
        ranges_.shrink_to_fit();
        return;
    }
    bits_.assign(words, 0);
    for (const OfficerRange& range : ranges) {
        const std::int64_t from = range.first - base_;
        const std::int64_t to = from + range.count;
        for (std::int64_t at = from; at < to;) {
            const auto word = static_cast<std::size_t>(at / WordBits);
            const auto low = static_cast<int>(at % WordBits);
            const auto high = static_cast<int>(std::min<std::int64_t>(to - at + low, WordBits));
            // `high` is the exclusive end bit in this word; 64 is handled apart because shifting a
            // 64-bit value by 64 is undefined. Positions 60 to 69 set bits 60..63 of word 0, then
            // bits 0..5 of word 1.
            const std::uint64_t mask =
                (high == WordBits ? ~std::uint64_t{0} : (std::uint64_t{1} << high) - 1) & (~std::uint64_t{0} << low);
            bits_[word] |= mask;
            at += high - low;
        }
    }
}

OfficerSet OfficerSet::FromBits(std::int32_t first, std::vector<std::uint64_t> bits)
{
    OfficerSet set;
    // The last word must not be zero: span_ is measured from its highest set bit.
    while (!bits.empty() && bits.back() == 0)
        bits.pop_back();
    std::size_t lead = 0;
    while (lead < bits.size() && bits[lead] == 0)
        ++lead;
    if (lead == bits.size())
        return set;
    // A run starts at every set bit whose lower neighbour is clear.
    std::int64_t count = 0;
    std::int64_t runs = 0;
    std::uint64_t carry = 0;  // the top bit of the word before
    for (std::size_t word = lead; word < bits.size(); ++word) {
        const std::uint64_t value = bits[word];
        count += std::popcount(value);
        // For 0b10110 this leaves bits 1 and 4, two runs. The carry keeps a run that crosses into
        // this word from being counted again.
        runs += std::popcount(value & ~((value << 1) | carry));
        carry = value >> (WordBits - 1);
    }
    set.count_ = count;
    // The bits start at the first set word; the span ends at the last set bit.
    set.base_ = std::int64_t{first} + static_cast<std::int64_t>(lead) * WordBits;
    const std::uint64_t top = bits.back();
    // With no leading zero words, two words and a top word of 0b100, this is 64 + (64 - 61) = 67.
    set.span_ = static_cast<std::int64_t>(bits.size() - 1 - lead) * WordBits + (WordBits - std::countl_zero(top));
    if (lead > 0)
        bits.erase(bits.begin(), bits.begin() + static_cast<std::ptrdiff_t>(lead));
    set.bits_ = std::move(bits);
    if (static_cast<std::size_t>(runs) * sizeof(OfficerRange) <= set.bits_.size() * sizeof(std::uint64_t)) {
        OfficerRanges ranges;
        ranges.reserve(static_cast<std::size_t>(runs));
        // The walk reads bits_, so the ranges gather in a local list and the bits are dropped only
        // afterwards.
        set.forEachRun([&ranges](std::int32_t from, std::int32_t length) { ranges.push_back({from, length}); });
        set.bits_.clear();
        set.bits_.shrink_to_fit();
        set.ranges_ = std::move(ranges);
    } else {
        set.bits_.shrink_to_fit();
    }
    return set;
}

std::int64_t OfficerSet::first() const
{
    if (count_ == 0)
        return -1;
    // base_ may lie below the first officer: FromBits puts it at the start of a word, so the first
    // set bit has to be looked up.
    return bits_.empty() ? ranges_.front().first : base_ + nextSet(0);
}

std::int64_t OfficerSet::last() const
{
    if (count_ == 0)
        return -1;
    return base_ + span_ - 1;
}

// Takes and returns a position relative to base_; span_ means there is no further set bit. Bits
// below `from` are masked off in the first word only.
std::int64_t OfficerSet::nextSet(std::int64_t from) const
{
    if (from >= span_)
        return span_;
    auto word = static_cast<std::size_t>(from / WordBits);
    std::uint64_t bits = bits_[word] & (~std::uint64_t{0} << (from % WordBits));
    while (bits == 0) {
        if (++word == bits_.size())
            return span_;
        bits = bits_[word];
    }
    return std::min(span_, static_cast<std::int64_t>(word) * WordBits + std::countr_zero(bits));
}

// Mirrors nextSet on the inverted words; a run that reaches the last officer ends at span_.
std::int64_t OfficerSet::nextClear(std::int64_t from) const
{
    if (from >= span_)
        return span_;
    auto word = static_cast<std::size_t>(from / WordBits);
    std::uint64_t clear = ~bits_[word] & (~std::uint64_t{0} << (from % WordBits));
    while (clear == 0) {
        if (++word == bits_.size())
            return span_;
        clear = ~bits_[word];
    }
    return std::min(span_, static_cast<std::int64_t>(word) * WordBits + std::countr_zero(clear));
}

OfficerRanges OfficerSet::ranges() const
{
    if (bits_.empty())
        return ranges_;
    OfficerRanges runs;
    forEachRun([&runs](std::int32_t first, std::int32_t count) { runs.push_back({first, count}); });
    return runs;
}

std::size_t OfficerSet::heldBytes() const
{
    return ranges_.capacity() * sizeof(OfficerRange) + bits_.capacity() * sizeof(std::uint64_t);
}

} // namespace quorlane
