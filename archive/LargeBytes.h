#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace quorlane {

// Memory for a large buffer that a read fills whole: a save's reads, and the skill
// records' buffer, which stays as long as the table it holds. From LargeBytesThreshold
// (LargeTableThreshold for a table) up to LargeBytesHugeLimit, on Linux, it is a mapping
// of its own, aligned to 2 MiB and advised for huge pages where the system gives them on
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

// `hugeFrom` moves the lower bound: LargeTableThreshold for a table's buffer.
LargeBytes AllocateLargeBytes(std::size_t size, std::size_t hugeFrom = LargeBytesThreshold);

// Where a table that a load fills and keeps (the boards, the skill records' buffer) starts
// to take a mapping of its own. Below it the heap serves it: the C library maps a block
// larger than this afresh at every allocation, a fault per 4 KiB each time, while a
// smaller one comes back from its heap with its pages already faulted in, which at the
// next load measured faster than new huge pages (the open at 100 000 officers, 1.20 x its
// limit against 1.27 x).
inline constexpr std::size_t LargeTableThreshold = std::size_t{32} << 20;

// The same memory for an array that a load fills and that is kept as long as the table
// it holds (ReadIntoAllocator.h): a mapping of its own from LargeTableThreshold up to
// LargeBytesHugeLimit on Linux, the heap's memory otherwise. Freed by FreeLargeMemory
// with the same size, which tells which of the two it is. Never zeroed; throws
// std::bad_alloc, a mapping that cannot be made included.
void* AllocateLargeMemory(std::size_t size);
void FreeLargeMemory(void* memory, std::size_t size) noexcept;

} // namespace quorlane
