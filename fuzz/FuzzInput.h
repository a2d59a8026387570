#pragma once

// One fuzz input holds both files of an archive: a 4-byte little-endian length L, then L
// bytes of index file (fewer when the input ends first), then the data file, all the rest.
// A length field alone keeps both files mutable by any mutation of the input and lets the
// fuzzer move bytes from one file to the other.

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "archive/LittleEndian.h"

namespace quorlane::fuzz {

inline constexpr std::size_t HeaderSize = 4;

struct ArchiveInput {
    std::span<const std::uint8_t> index;
    std::span<const std::uint8_t> data;
};

inline ArchiveInput SplitInput(std::span<const std::uint8_t> input)
{
    if (input.size() < HeaderSize)
        return {input.subspan(input.size()), input.subspan(input.size())};
    const std::span<const std::uint8_t> files = input.subspan(HeaderSize);
    const std::size_t indexLength = std::min<std::size_t>(ReadUInt32LE(input.data()), files.size());
    return {files.first(indexLength), files.subspan(indexLength)};
}

inline std::vector<std::uint8_t> PackInput(std::span<const std::uint8_t> index, std::span<const std::uint8_t> data)
{
    std::vector<std::uint8_t> input(HeaderSize);
    WriteUInt32LE(input.data(), static_cast<std::uint32_t>(index.size()));
    input.insert(input.end(), index.begin(), index.end());
    input.insert(input.end(), data.begin(), data.end());
    return input;
}

} // namespace quorlane::fuzz
