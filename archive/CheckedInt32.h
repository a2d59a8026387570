#pragma once

#include <cstdint>
#include <limits>
#include <optional>

namespace quorlane {

// The format's offsets are signed 32-bit and must never wrap: these give no value where
// the exact result would not fit.

inline std::optional<std::int32_t> FitInt32(std::int64_t value)
{
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

inline std::optional<std::int32_t> AddInt32(std::int32_t a, std::int32_t b)
{
    return FitInt32(static_cast<std::int64_t>(a) + b);
}

} // namespace quorlane
