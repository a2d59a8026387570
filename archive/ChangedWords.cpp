#include "archive/ChangedWords.h"

#include <bit>
#include <cstring>

#include "archive/VectorUnits.h"

#ifdef QUORLANE_HAS_AVX512_PATHS
#include <immintrin.h>
#endif

namespace quorlane {

namespace {

constexpr std::size_t BlockBytes = 64;

// Takes a block whose changed words are the bits of `changed` (bit w for word w). The
// bits below the block's own are the same words before it (at most two).
template <typename Mask>
WordScan scanBlocks(std::size_t at, std::size_t last, std::size_t end, Mask&& changedWordsAt)
{
    WordScan scan{at, last, false};
    while (scan.at + BlockBytes <= end) {
        const unsigned changed = changedWordsAt(scan.at);
        const std::size_t sameBefore = (scan.at - scan.last - 1) / 8;
        const unsigned same = (~changed & 0xFFu) << 2 | (sameBefore == 0 ? 0u : sameBefore == 1 ? 2u : 3u);
        // Bit w: words w - 2 to w of the block (the ones before it below 0) all the same.
        const unsigned threeSame = same & same >> 1 & same >> 2 & 0xFFu;
        if (threeSame != 0) {
            const int w = std::countr_zero(threeSame);
            const unsigned before = changed & ((1u << w) - 1);
            if (before != 0)
                scan.last = scan.at + 8 * std::size_t(std::bit_width(before) - 1) + 7;
            scan.at += 8 * std::size_t(w + 1);
            scan.ended = true;
            return scan;
        }
        // No three the same: some word changed, the last ones no more than two after it.
        scan.last = scan.at + 8 * std::size_t(std::bit_width(changed) - 1) + 7;
        scan.at += BlockBytes;
    }
    return scan;
}

std::uint64_t word(const std::uint8_t* p)
{
    std::uint64_t value;
    std::memcpy(&value, p, 8);
    return value;
}

#ifdef QUORLANE_HAS_AVX512_PATHS

__attribute__((target("avx512f"))) unsigned changedWordsVector(const std::uint8_t* a, const std::uint8_t* b)
{
    return _mm512_cmpneq_epi64_mask(_mm512_loadu_si512(a), _mm512_loadu_si512(b));
}

__attribute__((target("avx512f"))) WordScan scanVector(const std::uint8_t* a, const std::uint8_t* b, std::size_t at,
                                                       std::size_t last, std::size_t end)
{
    return scanBlocks(at, last, end, [&](std::size_t p) __attribute__((target("avx512f"))) {
        return changedWordsVector(a + p, b + p);
    });
}

#endif

} // namespace

WordScan ScanChangedWordsPlain(const std::uint8_t* a, const std::uint8_t* b, std::size_t at, std::size_t last,
                               std::size_t end)
{
    return scanBlocks(at, last, end, [&](std::size_t p) {
        unsigned changed = 0;
        for (unsigned w = 0; w < 8; ++w)
            changed |= unsigned(word(a + p + 8 * w) != word(b + p + 8 * w)) << w;
        return changed;
    });
}

WordScan ScanChangedWords(const std::uint8_t* a, const std::uint8_t* b, std::size_t at, std::size_t last, std::size_t end)
{
#ifdef QUORLANE_HAS_AVX512_PATHS
    if (HasAvx512())
        return scanVector(a, b, at, last, end);
#endif
    return ScanChangedWordsPlain(a, b, at, last, end);
}

} // namespace quorlane
