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
inline std::uint64_t Fingerprint64(std::span<const std::uint8_t> bytes)
{
    constexpr std::uint64_t P1 = 0x9E3779B185EBCA87ull;
    constexpr std::uint64_t P2 = 0xC2B2AE3D27D4EB4Full;
    constexpr std::uint64_t P3 = 0x165667B19E3779F9ull;
    const auto word = [](const std::uint8_t* p) { return ReadUInt64LE(p); };
    const auto rotl = [](std::uint64_t x, int r) { return x << r | x >> (64 - r); };
    const auto round = [&](std::uint64_t lane, std::uint64_t input) { return rotl(lane + input * P2, 31) * P1; };

    const std::uint8_t* p = bytes.data();
    std::size_t left = bytes.size();
    std::uint64_t lanes[4] = {P1 + P2, P2, 0, 0 - P1};
    while (left >= 32) {
        for (int k = 0; k < 4; ++k)
            lanes[k] = round(lanes[k], word(p + 8 * k));
        p += 32;
        left -= 32;
    }
    std::uint64_t hash = rotl(lanes[0], 1) + rotl(lanes[1], 7) + rotl(lanes[2], 12) + rotl(lanes[3], 18);
    for (const std::uint64_t lane : lanes)
        hash = (hash ^ round(0, lane)) * P1 + P3;
    hash += bytes.size();
    while (left >= 8) {
        hash = rotl(hash ^ round(0, word(p)), 27) * P1 + P3;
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

} // namespace quorlane
