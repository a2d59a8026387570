// The fingerprint of a page of a table, for the check that the disk still holds what this
// program last read or wrote there (TableFingerprints.h). It lives in memory only, so its
// values are this build's own; every form below gives the same ones.
//
// Eight lanes over 64-byte blocks, each lane a word of the block: its two halves, each
// with a key of its own added (the keys move on with every block, so that moved blocks
// tell), are multiplied and the product added to the lane. The lanes are mixed into one
// value with the length. One multiply per 8 bytes, independent of the others: a vector
// unit takes four of them at once. It tells any change another program makes
// from none; it is no defence against a crafted one.

#include "archive/TableFingerprints.h"

#include <cstring>

#include "archive/LittleEndian.h"
#include "archive/VectorUnits.h"

#ifdef QUORLANE_HAS_VECTOR_PATHS
#include <immintrin.h>
#endif

namespace quorlane {

namespace {

constexpr std::size_t BlockBytes = 64;
constexpr std::size_t Lanes = 8;

// The keys of block 0, low half then high half of each lane's word, and what every block
// adds to them (odd, so that no two blocks of a page share a key).
constexpr std::uint32_t FirstKeys[2 * Lanes] = {
    0x9E3779B9u, 0x85EBCA77u, 0xC2B2AE3Du, 0x27D4EB2Fu, 0x165667B1u, 0xD3A2646Cu, 0xFD7046C5u, 0xB55A4F09u,
    0xA0761D65u, 0xE7037ED1u, 0x8EBC6AF1u, 0x589965CDu, 0x1D8E4E27u, 0xEB44ACCAu, 0x94D049BBu, 0x2545F491u,
};
constexpr std::uint32_t KeyStep = 0x6C8E9CF5u;

__extension__ typedef unsigned __int128 Wide;

std::uint64_t mix(std::uint64_t a, std::uint64_t b)
{
    const Wide product = static_cast<Wide>(a) * b;
    return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

std::uint64_t finish(const std::uint64_t (&lanes)[Lanes], std::size_t length)
{
    std::uint64_t hash = 0xa0761d6478bd642full ^ length;
    for (std::size_t l = 0; l < Lanes; ++l)
        hash = mix(hash ^ lanes[l], 0xe7037ed1a0b428dbull + 2 * l);
    return mix(hash, 0x8ebc6af09c88c6e3ull);
}

// The last, short block: zeros after the page's bytes.
void lastBlock(const std::uint8_t* p, std::size_t length, std::uint8_t (&block)[BlockBytes])
{
    std::memset(block, 0, BlockBytes);
    std::memcpy(block, p + length / BlockBytes * BlockBytes, length % BlockBytes);
}

// A block into the lanes, with the keys of block number `b`.
inline void takeBlock(std::uint64_t (&lanes)[Lanes], const std::uint8_t* block, std::uint32_t b)
{
    const std::uint32_t moved = b * KeyStep;
    for (std::size_t l = 0; l < Lanes; ++l) {
        const std::uint64_t word = ReadUInt64LE(block + 8 * l);
        const std::uint32_t low = std::uint32_t(word) + FirstKeys[2 * l] + moved;
        const std::uint32_t high = std::uint32_t(word >> 32) + FirstKeys[2 * l + 1] + moved;
        lanes[l] += std::uint64_t{low} * high;
    }
}

std::uint64_t plain(const std::uint8_t* p, std::size_t length)
{
    std::uint64_t lanes[Lanes] = {};
    const std::size_t blocks = length / BlockBytes;
    for (std::size_t b = 0; b < blocks; ++b)
        takeBlock(lanes, p + b * BlockBytes, std::uint32_t(b));
    std::uint8_t block[BlockBytes];
    lastBlock(p, length, block);
    takeBlock(lanes, block, std::uint32_t(blocks));
    return finish(lanes, length);
}

#ifdef QUORLANE_HAS_VECTOR_PATHS

__attribute__((target("avx2"))) std::uint64_t inAvx2(const std::uint8_t* p, std::size_t length)
{
    __m256i firstLanes = _mm256_setzero_si256();
    __m256i secondLanes = _mm256_setzero_si256();
    __m256i firstKeys = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(FirstKeys));
    __m256i secondKeys = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(FirstKeys + Lanes));
    const __m256i step = _mm256_set1_epi32(std::int32_t(KeyStep));
    const std::size_t blocks = length / BlockBytes;
    std::uint8_t block[BlockBytes];
    lastBlock(p, length, block);
    for (std::size_t b = 0; b <= blocks; ++b) {
        const std::uint8_t* at = b < blocks ? p + b * BlockBytes : block;
        const __m256i first = _mm256_add_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)), firstKeys);
        const __m256i second = _mm256_add_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32)), secondKeys);
        firstLanes = _mm256_add_epi64(firstLanes, _mm256_mul_epu32(first, _mm256_srli_epi64(first, 32)));
        secondLanes = _mm256_add_epi64(secondLanes, _mm256_mul_epu32(second, _mm256_srli_epi64(second, 32)));
        firstKeys = _mm256_add_epi32(firstKeys, step);
        secondKeys = _mm256_add_epi32(secondKeys, step);
    }
    std::uint64_t out[Lanes];
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), firstLanes);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4), secondLanes);
    return finish(out, length);
}

#endif

} // namespace

std::uint64_t PageFingerprintIn(PageFingerprintForm form, const std::uint8_t* bytes, std::size_t length)
{
#ifdef QUORLANE_HAS_VECTOR_PATHS
    if (form == PageFingerprintForm::Avx2)
        return inAvx2(bytes, length);
#endif
    (void)form;
    return plain(bytes, length);
}

std::uint64_t PageFingerprint(const std::uint8_t* bytes, std::size_t length)
{
    return PageFingerprintIn(HasAvx2() ? PageFingerprintForm::Avx2 : PageFingerprintForm::Plain, bytes, length);
}

} // namespace quorlane
