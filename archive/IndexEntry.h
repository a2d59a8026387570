#pragma once

#include <cstdint>

namespace quorlane {

// The index file holds this many 12-byte records from offset 0; record k sizes sub-file k.
inline constexpr int IndexRecordCount = 1572;
inline constexpr int IndexRecordSize = 12;
// Sub-files without a stored size occupy whole granules of this many bytes.
inline constexpr std::int32_t SubFileGranule = 2048;

// One record of the index file.
struct IndexEntry {
    std::int32_t Size = 0;        // the sub-file's size in bytes
    std::int32_t StoredSize = 0;  // when not 0, the bytes the sub-file occupies in the data file
    std::uint32_t Reserved = 0;   // bytes 8..11, not interpreted

    // Decodes the 12 little-endian bytes at p.
    static IndexEntry decode(const std::uint8_t* p);

    friend bool operator==(const IndexEntry&, const IndexEntry&) = default;
};

} // namespace quorlane
