#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "archive/LittleEndian.h"

namespace quorlane {

// A 64-bit fingerprint of a byte string, for the save journal: it tells a torn or foreign
// journal, and bytes other than the ones a save wrote, from the real ones. Not a defence
// against anyone crafting collisions. Four independent lanes over 32-byte blocks keep it
// at memory speed; the value is the same on every host (words read little-endian).
namespace fingerprint {

inline constexpr std::uint64_t P1 = 0x9E3779B185EBCA87ull;
inline constexpr std::uint64_t P2 = 0xC2B2AE3D27D4EB4Full;
inline constexpr std::uint64_t P3 = 0x165667B19E3779F9ull;
inline constexpr std::size_t BlockBytes = 32;

inline std::uint64_t rotl(std::uint64_t x, int r)
{
    return x << r | x >> (64 - r);
}

inline std::uint64_t round(std::uint64_t lane, std::uint64_t input)
{
    return rotl(lane + input * P2, 31) * P1;
}

// The lanes before the first block.
struct Lanes {
    std::uint64_t lane[4] = {P1 + P2, P2, 0, 0 - P1};
};

// Takes in the whole blocks of `bytes`.
inline void TakeBlocks(Lanes& lanes, const std::uint8_t* p, std::size_t blocks)
{
    for (; blocks > 0; --blocks, p += BlockBytes)
        for (int k = 0; k < 4; ++k)
            lanes.lane[k] = round(lanes.lane[k], ReadUInt64LE(p + 8 * k));
}

// The fingerprint of `bytes`, whose whole blocks the lanes have taken in.
inline std::uint64_t Finish(const Lanes& lanes, std::span<const std::uint8_t> bytes)
{
    const std::size_t taken = bytes.size() / BlockBytes * BlockBytes;
    const std::uint8_t* p = bytes.data() + taken;
    std::size_t left = bytes.size() - taken;
    std::uint64_t hash = rotl(lanes.lane[0], 1) + rotl(lanes.lane[1], 7) + rotl(lanes.lane[2], 12) + rotl(lanes.lane[3], 18);
    for (const std::uint64_t lane : lanes.lane)
        hash = (hash ^ round(0, lane)) * P1 + P3;
    hash += bytes.size();
    while (left >= 8) {
        hash = rotl(hash ^ round(0, ReadUInt64LE(p)), 27) * P1 + P3;
        p += 8;
        left -= 8;
    }
    while (left > 0) {
        hash = rotl(hash ^ (std::uint64_t{*p} * P3), 11) * P1;
        ++p;
        --left;
    }
    hash ^= hash >> 33;
    hash *= P2;
    hash ^= hash >> 29;
    hash *= P3;
    hash ^= hash >> 32;
    return hash;
}

} // namespace fingerprint

inline std::uint64_t Fingerprint64(std::span<const std::uint8_t> bytes)
{
    fingerprint::Lanes lanes;
    fingerprint::TakeBlocks(lanes, bytes.data(), bytes.size() / fingerprint::BlockBytes);
    return fingerprint::Finish(lanes, bytes);
}

// Fingerprint64 of two strings of one length, as a save takes them of each range it
// changes (the bytes it writes and the ones it writes over).
struct FingerprintPairInput {
    const std::uint8_t* first = nullptr;
    const std::uint8_t* second = nullptr;
    std::size_t length = 0;
};
struct FingerprintPair {
    std::uint64_t first = 0;
    std::uint64_t second = 0;
};
// The pair of each input into `out` (as many): the same values as Fingerprint64 of each
// string, both strings' lanes side by side in vector registers where the processor has
// them, and several pairs at once, since one pair alone waits on its own multiplies.
void Fingerprint64Pairs(std::span<const FingerprintPairInput> inputs, FingerprintPair* out);

} // namespace quorlane
