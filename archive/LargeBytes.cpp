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
#endif

} // namespace

void FreeLargeBytes::operator()(std::uint8_t* bytes) const
{
    std::free(bytes);
}

LargeBytes AllocateLargeBytes(std::size_t size)
{
    void* memory = nullptr;
#if defined(__linux__)
    if (size >= LargeBytesThreshold && size <= (std::size_t{256} << 20)) {
        const std::size_t rounded = (size + HugePage - 1) / HugePage * HugePage;
        if (rounded >= size && ::posix_memalign(&memory, HugePage, rounded) == 0) {
            // Only advice: without huge pages the memory is the same, in small pages.
            ::madvise(memory, rounded, MADV_HUGEPAGE);
            return LargeBytes(static_cast<std::uint8_t*>(memory));
        }
        memory = nullptr;
    }
#endif
    memory = std::malloc(size == 0 ? 1 : size);
    if (memory == nullptr)
        throw std::bad_alloc();
    return LargeBytes(static_cast<std::uint8_t*>(memory));
}

} // namespace quorlane
