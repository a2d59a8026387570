#pragma once

// What the loads must make of a pair of files, worked out independently of archive/ in
// 64-bit arithmetic: the fuzzer compares every load against it, so that the loader
// neither accepts a file it should refuse nor refuses one it should take.

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "archive/LittleEndian.h"

namespace quorlane::fuzz {

inline bool fitsInt32(std::int64_t value)
{
    return value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max();
}

// The offset of sub-file n, or nothing when the index lacks n whole records, an extent
// or any partial sum leaves signed 32 bits.
inline std::optional<std::int32_t> ReferenceSubFileStart(std::span<const std::uint8_t> index, int n)
{
    if (index.size() < std::size_t(n) * 12)
        return std::nullopt;
    std::int64_t sum = 0;
    for (int k = 0; k < n; ++k) {
        const std::int64_t size = ReadInt32LE(index.data() + 12 * k);
        const std::int64_t stored = ReadInt32LE(index.data() + 12 * k + 4);
        std::int64_t extent = stored;
        if (stored == 0) {
            // The smallest multiple of 2048 that is not less than the size.
            std::int64_t granules = size / 2048;
            if (granules * 2048 < size)
                ++granules;
            extent = granules * 2048;
        }
        if (!fitsInt32(extent))
            return std::nullopt;
        sum += extent;
        if (!fitsInt32(sum))
            return std::nullopt;
    }
    return static_cast<std::int32_t>(sum);
}

struct ReferenceSkillTable {
    std::int32_t start = 0;
    std::int32_t count = 0;
    std::vector<std::int32_t> offsets;  // absolute, one per officer
};

// The skill table the loads must find, or nothing when they must refuse the files.
inline std::optional<ReferenceSkillTable> ReferenceLoad(std::span<const std::uint8_t> index,
                                                        std::span<const std::uint8_t> data)
{
    const std::optional<std::int32_t> start = ReferenceSubFileStart(index, 9);
    const auto length = static_cast<std::int64_t>(data.size());
    if (!start || *start < 0 || std::int64_t{*start} + 4 > length)
        return std::nullopt;
    ReferenceSkillTable table;
    table.start = *start;
    table.count = ReadInt32LE(data.data() + *start);
    if (table.count <= 0 || std::int64_t{*start} + 4 + std::int64_t{table.count} * 8 > length)
        return std::nullopt;
    for (std::int32_t k = 0; k < table.count; ++k) {
        const std::int64_t offset = std::int64_t{*start} + ReadInt32LE(data.data() + *start + 4 + 8 * std::size_t(k));
        if (!fitsInt32(offset) || offset < 0 || offset + 52 > length)
            return std::nullopt;
        table.offsets.push_back(static_cast<std::int32_t>(offset));
    }
    return table;
}

// Whether the board table of `count` officers at `start` lies wholly inside the data.
inline bool ReferenceBoardsFit(std::int32_t start, std::int32_t count, std::size_t dataLength)
{
    return start >= 0 && count > 0 && std::int64_t{start} + std::int64_t{count} * 392 <= std::int64_t(dataLength);
}

} // namespace quorlane::fuzz
