#include "archive/LargeBytes.h"

#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace quorlane {

namespace {

#if defined(__linux__)
constexpr std::size_t HugePage = std::size_t{2} << 20;

// A mapping of `size` bytes rounded up to whole huge pages, at a multiple of 2 MiB, with
// the advice given; nullptr when the system has no such mapping to give.
std::uint8_t* mapHuge(std::size_t size, std::size_t& mapped)
{
    const std::size_t length = (size + HugePage - 1) / HugePage * HugePage;
    // Mapped one huge page longer, then trimmed to the aligned part.
    void* const raw = ::mmap(nullptr, length + HugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + HugePage - 1) / HugePage * HugePage;
    if (aligned > start)
        ::munmap(raw, aligned - start);
    if (const std::size_t after = HugePage - (aligned - start); after > 0)
        ::munmap(reinterpret_cast<void*>(aligned + length), after);
    // Only advice: without huge pages the memory is the same, in small pages.
    ::madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
    mapped = length;
    return reinterpret_cast<std::uint8_t*>(aligned);
}

// Whether memory of `size` bytes is a mapping of its own, when mappings start at `from`.
bool mappedOnItsOwn(std::size_t size, std::size_t from)
{
    return size >= from && size <= LargeBytesHugeLimit;
}
#endif

} // namespace

void FreeLargeBytes::operator()(std::uint8_t* bytes) const
{
#if defined(__linux__)
    if (mapped != 0) {
        ::munmap(bytes, mapped);
        return;
    }
#endif
    std::free(bytes);
}

LargeBytes AllocateLargeBytes(std::size_t size, std::size_t hugeFrom)
{
#if defined(__linux__)
    if (mappedOnItsOwn(size, hugeFrom)) {
        std::size_t mapped = 0;
        if (std::uint8_t* const bytes = mapHuge(size, mapped))
            return LargeBytes(bytes, FreeLargeBytes{mapped});
    }
#endif
    void* const memory = std::malloc(size == 0 ? 1 : size);
    if (memory == nullptr)
        throw std::bad_alloc();
    return LargeBytes(static_cast<std::uint8_t*>(memory));
}

void* AllocateLargeMemory(std::size_t size)
{
#if defined(__linux__)
    if (mappedOnItsOwn(size, LargeTableThreshold)) {
        std::size_t mapped = 0;
        if (std::uint8_t* const bytes = mapHuge(size, mapped))
            return bytes;
        throw std::bad_alloc();
    }
#endif
    return ::operator new(size);
}

void FreeLargeMemory(void* memory, std::size_t size) noexcept
{
    if (memory == nullptr)
        return;
#if defined(__linux__)
    if (mappedOnItsOwn(size, LargeTableThreshold)) {
        ::munmap(memory, (size + HugePage - 1) / HugePage * HugePage);
        return;
    }
#endif
    ::operator delete(memory);
}

} // namespace quorlane
