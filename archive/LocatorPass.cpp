#include "archive/LocatorPass.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <limits>

#include "archive/VectorUnits.h"

// On x86 the pass is compiled twice, once for the baseline and once for AVX2, and the
// processor picks at run time: AVX2's eight lanes and its 32-bit minimum and maximum
// make it two to three times as fast, which is a good part of what the open does
// besides reading.

namespace quorlane {

namespace {

// The locator as one little-endian 64-bit word, the offset in its low half: read and
// written whole, the loop has no stride of two that the vectoriser must unpick.
static_assert(sizeof(OfficerLocator) == 8 && offsetof(OfficerLocator, Offset) == 0);

template <bool Rebase>
inline OffsetBounds pass(OfficerLocator* locators, std::uint32_t* __restrict places, std::size_t count, std::uint32_t bias,
                         std::uint32_t origin)
{
    auto* bytes = reinterpret_cast<unsigned char*>(locators);
    std::int32_t lowest = std::numeric_limits<std::int32_t>::max();
    std::int32_t highest = std::numeric_limits<std::int32_t>::min();
    for (std::size_t k = 0; k < count; ++k) {
        std::uint64_t word;
        std::memcpy(&word, bytes + k * 8, 8);
        const auto offset = std::uint32_t(word);
        lowest = std::min(lowest, std::int32_t(offset));
        highest = std::max(highest, std::int32_t(offset));
        places[k] = offset - origin;
        if constexpr (Rebase) {
            word = (word & 0xFFFF'FFFF'0000'0000u) | std::uint32_t(offset + bias);
            std::memcpy(bytes + k * 8, &word, 8);
        }
    }
    return {lowest, highest};
}

template <bool Rebase>
OffsetBounds basePass(OfficerLocator* locators, std::uint32_t* places, std::size_t count, std::uint32_t bias, std::uint32_t origin)
{
    return pass<Rebase>(locators, places, count, bias, origin);
}

#ifdef QUORLANE_HAS_VECTOR_PATHS
template <bool Rebase>
__attribute__((target("avx2"))) OffsetBounds avx2Pass(OfficerLocator* locators, std::uint32_t* places, std::size_t count,
                                                      std::uint32_t bias, std::uint32_t origin)
{
    return pass<Rebase>(locators, places, count, bias, origin);
}
#endif

template <bool Rebase>
OffsetBounds run(OfficerLocator* locators, std::uint32_t* places, std::size_t count, std::uint32_t bias, std::uint32_t origin)
{
    if constexpr (std::endian::native == std::endian::little) {
#ifdef QUORLANE_HAS_VECTOR_PATHS
        if (HasAvx2())
            return avx2Pass<Rebase>(locators, places, count, bias, origin);
#endif
        return basePass<Rebase>(locators, places, count, bias, origin);
    } else {
        std::int32_t lowest = std::numeric_limits<std::int32_t>::max();
        std::int32_t highest = std::numeric_limits<std::int32_t>::min();
        for (std::size_t k = 0; k < count; ++k) {
            const auto offset = std::uint32_t(locators[k].Offset);
            lowest = std::min(lowest, std::int32_t(offset));
            highest = std::max(highest, std::int32_t(offset));
            places[k] = offset - origin;
            if constexpr (Rebase)
                locators[k].Offset = std::int32_t(offset + bias);
        }
        return {lowest, highest};
    }
}

} // namespace

OffsetBounds RebaseLocators(OfficerLocator* locators, std::uint32_t* places, std::size_t count, std::uint32_t bias,
                            std::uint32_t origin)
{
    return run<true>(locators, places, count, bias, origin);
}

OffsetBounds RebaseLocatorsBaseline(OfficerLocator* locators, std::uint32_t* places, std::size_t count, std::uint32_t bias,
                                    std::uint32_t origin)
{
    return basePass<true>(locators, places, count, bias, origin);
}

OffsetBounds PlaceLocators(const OfficerLocator* locators, std::uint32_t* places, std::size_t count, std::uint32_t origin)
{
    // Nothing is written to the locators without Rebase.
    return run<false>(const_cast<OfficerLocator*>(locators), places, count, 0, origin);
}

} // namespace quorlane
