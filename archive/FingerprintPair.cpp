#include "archive/Fingerprint.h"

#include <algorithm>
#include <cstdint>

#include "archive/VectorUnits.h"

#ifdef QUORLANE_HAS_VECTOR_PATHS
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

#ifdef QUORLANE_HAS_VECTOR_PATHS

__attribute__((target("avx512f,avx512dq"))) inline __m256i load256(const void* p)
{
    return _mm256_loadu_si256(static_cast<const __m256i*>(p));
}

// A round of both strings' lanes over a block of each, side by side in one register (the
// first's low); the words are read as the processor stores them, little-endian.
__attribute__((target("avx512f,avx512dq"))) inline __m512i roundPair(__m512i lanes, const std::uint8_t* a,
                                                                     const std::uint8_t* b, __m512i p1, __m512i p2)
{
    const __m512i input = _mm512_inserti64x4(_mm512_castsi256_si512(load256(a)), load256(b), 1);
    return _mm512_mullo_epi64(_mm512_rol_epi64(_mm512_add_epi64(lanes, _mm512_mullo_epi64(input, p2)), 31), p1);
}

// Up to four pairs at once: their registers' rounds are independent, so the multiplies
// of one go on while another's wait. Then each the rest of its blocks alone.
constexpr std::size_t PairsAtOnce = 4;

__attribute__((target("avx512f,avx512dq"))) void pairsInVectors(const FingerprintPairInput* inputs, std::size_t count,
                                                                FingerprintPair* out)
{
    const __m512i p1 = _mm512_set1_epi64(std::int64_t(fingerprint::P1));
    const __m512i p2 = _mm512_set1_epi64(std::int64_t(fingerprint::P2));
    const fingerprint::Lanes start;
    const __m512i startLanes = _mm512_inserti64x4(_mm512_castsi256_si512(load256(start.lane)), load256(start.lane), 1);
    __m512i lanes[PairsAtOnce];
    std::size_t blocks[PairsAtOnce];
    std::size_t common = SIZE_MAX;
    for (std::size_t r = 0; r < count; ++r) {
        lanes[r] = startLanes;
        blocks[r] = inputs[r].length / fingerprint::BlockBytes;
        common = std::min(common, blocks[r]);
    }
    std::size_t b = 0;
    if (count == PairsAtOnce) {
        // Four registers of their own, not an array the compiler may keep in memory: each
        // round would wait on a store and a load of its lanes.
        __m512i l0 = lanes[0], l1 = lanes[1], l2 = lanes[2], l3 = lanes[3];
        for (; b < common; ++b) {
            const std::size_t at = b * fingerprint::BlockBytes;
            l0 = roundPair(l0, inputs[0].first + at, inputs[0].second + at, p1, p2);
            l1 = roundPair(l1, inputs[1].first + at, inputs[1].second + at, p1, p2);
            l2 = roundPair(l2, inputs[2].first + at, inputs[2].second + at, p1, p2);
            l3 = roundPair(l3, inputs[3].first + at, inputs[3].second + at, p1, p2);
        }
        lanes[0] = l0;
        lanes[1] = l1;
        lanes[2] = l2;
        lanes[3] = l3;
    }
    for (std::size_t r = 0; r < count; ++r) {
        for (std::size_t k = b; k < blocks[r]; ++k)
            lanes[r] = roundPair(lanes[r], inputs[r].first + k * fingerprint::BlockBytes,
                                 inputs[r].second + k * fingerprint::BlockBytes, p1, p2);
        fingerprint::Lanes first;
        fingerprint::Lanes second;
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(first.lane), _mm512_castsi512_si256(lanes[r]));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(second.lane), _mm512_extracti64x4_epi64(lanes[r], 1));
        out[r] = {fingerprint::Finish(first, {inputs[r].first, inputs[r].length}),
                  fingerprint::Finish(second, {inputs[r].second, inputs[r].length})};
    }
}

#endif

} // namespace

void Fingerprint64Pairs(std::span<const FingerprintPairInput> inputs, FingerprintPair* out)
{
#ifdef QUORLANE_HAS_VECTOR_PATHS
    if (HasAvx512()) {
        for (std::size_t at = 0; at < inputs.size(); at += PairsAtOnce)
            pairsInVectors(inputs.data() + at, std::min(PairsAtOnce, inputs.size() - at), out + at);
        return;
    }
#endif
    for (std::size_t k = 0; k < inputs.size(); ++k)
        out[k] = {Fingerprint64({inputs[k].first, inputs[k].length}), Fingerprint64({inputs[k].second, inputs[k].length})};
}

} // namespace quorlane
