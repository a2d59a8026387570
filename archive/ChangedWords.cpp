#include "archive/ChangedWords.h"

#include <bit>
#include <cstring>

#include "archive/VectorUnits.h"

#ifdef QUORLANE_HAS_VECTOR_PATHS
#include <immintrin.h>
#endif

namespace quorlane {

namespace {

constexpr std::size_t BlockBytes = 64;

// Takes the block at scan.at, whose changed words are the bits of `changed` (bit w for
// word w); true when it ended in three words the same, the scan then after them.
inline bool takeBlock(WordScan& scan, unsigned changed)
{
    // Bits 0 and 1 are the same words just before the block (at most two), bits 2 to 9
    // the block's own that are the same.
    const std::size_t sameBefore = (scan.at - scan.last - 1) / 8;
    const unsigned same = (~changed & 0xFFu) << 2 | (sameBefore == 0 ? 0u : sameBefore == 1 ? 2u : 3u);
    // Bit w: words w - 2 to w of the block all the same.
    const unsigned threeSame = same & same >> 1 & same >> 2 & 0xFFu;
    if (threeSame != 0) {
        const int w = std::countr_zero(threeSame);
        const unsigned before = changed & ((1u << w) - 1);
        if (before != 0)
            scan.last = scan.at + 8 * std::size_t(std::bit_width(before) - 1) + 7;
        scan.at += 8 * std::size_t(w + 1);
        scan.ended = true;
        return true;
    }
    // No three the same: some word changed, the last ones no more than two after it.
    scan.last = scan.at + 8 * std::size_t(std::bit_width(changed) - 1) + 7;
    scan.at += BlockBytes;
    return false;
}

std::uint64_t word(const std::uint8_t* p)
{
    std::uint64_t value;
    std::memcpy(&value, p, 8);
    return value;
}

#ifdef QUORLANE_HAS_VECTOR_PATHS

__attribute__((target("avx512f"))) WordScan scanVector(const std::uint8_t* a, const std::uint8_t* b, std::size_t at,
                                                       std::size_t last, std::size_t end)
{
    WordScan scan{at, last, false};
    while (scan.at + BlockBytes <= end) {
        const unsigned changed = _mm512_cmpneq_epi64_mask(_mm512_loadu_si512(a + scan.at), _mm512_loadu_si512(b + scan.at));
        if (takeBlock(scan, changed))
            break;
    }
    return scan;
}

#endif

} // namespace

WordScan ScanChangedWordsPlain(const std::uint8_t* a, const std::uint8_t* b, std::size_t at, std::size_t last,
                               std::size_t end)
{
    WordScan scan{at, last, false};
    while (scan.at + BlockBytes <= end) {
        unsigned changed = 0;
        for (unsigned w = 0; w < 8; ++w)
            changed |= unsigned(word(a + scan.at + 8 * w) != word(b + scan.at + 8 * w)) << w;
        if (takeBlock(scan, changed))
            break;
    }
    return scan;
}

WordScan ScanChangedWords(const std::uint8_t* a, const std::uint8_t* b, std::size_t at, std::size_t last, std::size_t end)
{
#ifdef QUORLANE_HAS_VECTOR_PATHS
    if (HasAvx512())
        return scanVector(a, b, at, last, end);
#endif
    return ScanChangedWordsPlain(a, b, at, last, end);
}

} // namespace quorlane
