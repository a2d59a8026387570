#pragma once

#include <compare>
#include <cstddef>
#include <iterator>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "archive/LargeBytes.h"

namespace quorlane {

// Emplaced into an array that uses ReadIntoAllocator: an element that the caller writes
// before anything reads it.
struct Unwritten {
    // Only for std::vector's insertion in the middle of an array, which compiles along
    // with its insertion at the end but is never run by AppendUnwritten: there, an
    // element would be assigned the value-initialised one.
    template <typename T>
    operator T() const
    {
        return T{};
    }
};

// Memory for an array that a load fills itself, with a read straight into it or a copy
// of each element: from 32 MiB, on Linux, a mapping in huge pages of its own
// (AllocateLargeMemory, LargeBytes.h), so that the fill takes a fault per 2 MiB rather
// than one per 4 KiB, which made the board table's read at 100 000 officers four to five
// times as fast; the heap's memory otherwise. An element emplaced with Unwritten{} is
// left as the memory was, so that the fill is the only pass over it, where a std::vector
// sized up front would first zero every byte the fill then overwrites. Every other
// construction, value-initialisation by resize() included, is the usual one.
//
// It is part of SkillArray and BoardArray, the types of ArchiveState's arrays, because a
// std::vector can only take over memory of its own allocator: arrays of plain
// std::vector would have to be zeroed when sized (or filled through a copy), a second
// pass over new memory that the loads cannot afford (the board load, decoded through a
// copy, measured 2.0 to 2.4 times slower). To everyone else it behaves as
// std::allocator does.
template <typename T>
class ReadIntoAllocator {
public:
    using value_type = T;

    ReadIntoAllocator() = default;
    template <typename U>
    constexpr ReadIntoAllocator(const ReadIntoAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t n)
    {
        static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
        if (n > std::numeric_limits<std::size_t>::max() / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(AllocateLargeMemory(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { FreeLargeMemory(p, n * sizeof(T)); }

    template <typename U>
    void construct(U*, Unwritten) noexcept
    {
        // Storage from operator new holds objects of such a type already; their values
        // are the bytes the fill puts there.
        static_assert(std::is_trivially_copyable_v<U> && std::is_trivially_destructible_v<U>);
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }

    friend bool operator==(const ReadIntoAllocator&, const ReadIntoAllocator&) = default;
};

// Counts off unwritten elements: inserted from a range of these, an array grows by the
// range's length in one step, where a loop of emplace_back() checks and moves its end
// once per element.
struct UnwrittenCount {
    using iterator_category = std::random_access_iterator_tag;
    using value_type = Unwritten;
    using difference_type = std::ptrdiff_t;
    using pointer = const Unwritten*;
    using reference = Unwritten;

    std::ptrdiff_t n = 0;

    Unwritten operator*() const { return {}; }
    Unwritten operator[](std::ptrdiff_t) const { return {}; }
    UnwrittenCount& operator++() { ++n; return *this; }
    UnwrittenCount operator++(int) { UnwrittenCount old = *this; ++n; return old; }
    UnwrittenCount& operator--() { --n; return *this; }
    UnwrittenCount operator--(int) { UnwrittenCount old = *this; --n; return old; }
    UnwrittenCount& operator+=(std::ptrdiff_t d) { n += d; return *this; }
    UnwrittenCount& operator-=(std::ptrdiff_t d) { n -= d; return *this; }
    friend UnwrittenCount operator+(UnwrittenCount it, std::ptrdiff_t d) { return it += d; }
    friend UnwrittenCount operator+(std::ptrdiff_t d, UnwrittenCount it) { return it += d; }
    friend UnwrittenCount operator-(UnwrittenCount it, std::ptrdiff_t d) { return it -= d; }
    friend std::ptrdiff_t operator-(UnwrittenCount a, UnwrittenCount b) { return a.n - b.n; }
    friend auto operator<=>(UnwrittenCount, UnwrittenCount) = default;
};

// Appends `count` unwritten elements to `array`, for the caller to write every one of
// them before anything reads it.
template <typename T>
void AppendUnwritten(std::vector<T, ReadIntoAllocator<T>>& array, std::size_t count)
{
    array.insert(array.end(), UnwrittenCount{0}, UnwrittenCount{std::ptrdiff_t(count)});
}

} // namespace quorlane
