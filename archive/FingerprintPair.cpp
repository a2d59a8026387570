#include "archive/Fingerprint.h"

#include <cassert>

#include "archive/VectorUnits.h"

#ifdef QUORLANE_HAS_AVX512_PATHS
// GCC 12's vector headers fill the lanes they leave undefined from themselves, which its
// own checks then report as read before being set, once inlined here.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#endif

namespace quorlane {

namespace {

#ifdef QUORLANE_HAS_AVX512_PATHS

__attribute__((target("avx512f,avx512dq"))) inline __m256i load256(const void* p)
{
    return _mm256_loadu_si256(static_cast<const __m256i*>(p));
}

// Both strings' four lanes in one register, the first's low: each round takes a block of
// each. The words are read as the processor stores them, little-endian.
__attribute__((target("avx512f,avx512dq"))) void takeBlockPairs(fingerprint::Lanes& first, fingerprint::Lanes& second,
                                                                const std::uint8_t* a, const std::uint8_t* b,
                                                                std::size_t blocks)
{
    const __m512i p1 = _mm512_set1_epi64(std::int64_t(fingerprint::P1));
    const __m512i p2 = _mm512_set1_epi64(std::int64_t(fingerprint::P2));
    __m512i lanes = _mm512_inserti64x4(_mm512_castsi256_si512(load256(first.lane)), load256(second.lane), 1);
    for (; blocks > 0; --blocks, a += fingerprint::BlockBytes, b += fingerprint::BlockBytes) {
        const __m512i input = _mm512_inserti64x4(_mm512_castsi256_si512(load256(a)), load256(b), 1);
        lanes = _mm512_mullo_epi64(_mm512_rol_epi64(_mm512_add_epi64(lanes, _mm512_mullo_epi64(input, p2)), 31), p1);
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(first.lane), _mm512_castsi512_si256(lanes));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(second.lane), _mm512_extracti64x4_epi64(lanes, 1));
}

#endif

} // namespace

FingerprintPair Fingerprint64Pair(std::span<const std::uint8_t> first, std::span<const std::uint8_t> second)
{
    assert(first.size() == second.size());
#ifdef QUORLANE_HAS_AVX512_PATHS
    if (first.size() == second.size() && HasAvx512()) {
        fingerprint::Lanes a;
        fingerprint::Lanes b;
        takeBlockPairs(a, b, first.data(), second.data(), first.size() / fingerprint::BlockBytes);
        return {fingerprint::Finish(a, first), fingerprint::Finish(b, second)};
    }
#endif
    return {Fingerprint64(first), Fingerprint64(second)};
}

} // namespace quorlane
