#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace quorlane {

// Memory for a large buffer that a read fills whole: a save's reads, and the skill
// records' buffer, which stays as long as the table it holds. From LargeBytesThreshold up to LargeBytesHugeLimit, on Linux, it is a mapping of its
// own, aligned to 2 MiB and advised for huge pages where the system gives them on
// request: its first touch then takes a fault per 2 MiB instead of one per 4 KiB, which at
// tens of megabytes is a good share of the fill. Elsewhere, and outside those sizes, it is
// plain heap memory. Never zeroed; throws std::bad_alloc.
inline constexpr std::size_t LargeBytesThreshold = std::size_t{4} << 20;
// Above this the huge pages measured slower than small ones.
inline constexpr std::size_t LargeBytesHugeLimit = std::size_t{256} << 20;

struct FreeLargeBytes {
    std::size_t mapped = 0;  // the mapping's length; 0 for heap memory
    void operator()(std::uint8_t* bytes) const;
};
using LargeBytes = std::unique_ptr<std::uint8_t[], FreeLargeBytes>;

LargeBytes AllocateLargeBytes(std::size_t size);

// The same memory for an array that a load fills and that is kept as long as the table
// it holds (ReadIntoAllocator.h): a mapping of its own from LargeBytesThreshold up to
// LargeBytesHugeLimit on Linux, the heap's memory otherwise. Freed by FreeLargeMemory
// with the same size, which tells which of the two it is. Never zeroed; throws
// std::bad_alloc, a mapping that cannot be made included.
void* AllocateLargeMemory(std::size_t size);
void FreeLargeMemory(void* memory, std::size_t size) noexcept;

} // namespace quorlane
