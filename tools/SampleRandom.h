#pragma once

#include <cstdint>
#include <cstddef>

namespace quorlane::sample {

// SplitMix64: small, fast and the same on every compiler and standard library, so that a
// seed always gives the same archive bytes.
class SampleRandom {
public:
    explicit SampleRandom(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // A value in 0..bound-1 (bound > 0, below 2^32).
    std::uint32_t below(std::uint32_t bound)
    {
        return static_cast<std::uint32_t>(((next() >> 32) * bound) >> 32);
    }

    // A value in low..high inclusive.
    std::int32_t between(std::int32_t low, std::int32_t high)
    {
        return low + static_cast<std::int32_t>(below(static_cast<std::uint32_t>(high - low + 1)));
    }

    bool chance(std::uint32_t oneIn) { return below(oneIn) == 0; }

    // Byte by byte from each word, so the bytes do not depend on the host's byte order.
    void fill(std::uint8_t* out, std::size_t count)
    {
        while (count > 0) {
            std::uint64_t word = next();
            for (int i = 0; i < 8 && count > 0; ++i, --count) {
                *out++ = static_cast<std::uint8_t>(word);
                word >>= 8;
            }
        }
    }

private:
    std::uint64_t state_;
};

} // namespace quorlane::sample
