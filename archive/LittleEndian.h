#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace quorlane {

// The archive stores every number little-endian; these assemble and split them byte by
// byte so the result is the same on any host.

inline std::uint32_t ReadUInt32LE(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8
        | static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

inline std::int32_t ReadInt32LE(const std::uint8_t* p)
{
    return static_cast<std::int32_t>(ReadUInt32LE(p));
}

// For the fingerprints' inner loops: one load where the host is little-endian.
inline std::uint64_t ReadUInt64LE(const std::uint8_t* p)
{
    std::uint64_t value = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&value, p, 8);
    } else {
        for (int i = 7; i >= 0; --i)
            value = value << 8 | p[i];
    }
    return value;
}

inline void WriteUInt32LE(std::uint8_t* p, std::uint32_t value)
{
    p[0] = static_cast<std::uint8_t>(value);
    p[1] = static_cast<std::uint8_t>(value >> 8);
    p[2] = static_cast<std::uint8_t>(value >> 16);
    p[3] = static_cast<std::uint8_t>(value >> 24);
}

inline void WriteInt32LE(std::uint8_t* p, std::int32_t value)
{
    WriteUInt32LE(p, static_cast<std::uint32_t>(value));
}

} // namespace quorlane
