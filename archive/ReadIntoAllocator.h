#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace quorlane {

// Emplaced into an array that uses ReadIntoAllocator: an element that the caller writes
// before anything reads it.
struct Unwritten {};

// std::allocator's memory for an array that a load fills itself, with a read straight
// into it or a copy of each element. An element emplaced with Unwritten{} is left as the
// memory was, so that the fill is the only pass over it, where a std::vector sized up
// front would first zero every byte the fill then overwrites. Every other construction,
// value-initialisation by resize() included, is the usual one.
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

    T* allocate(std::size_t n) { return std::allocator<T>().allocate(n); }
    void deallocate(T* p, std::size_t n) noexcept { std::allocator<T>().deallocate(p, n); }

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

// Appends `count` unwritten elements to `array`, for the caller to write every one of
// them before anything reads it.
template <typename T>
void AppendUnwritten(std::vector<T, ReadIntoAllocator<T>>& array, std::size_t count)
{
    array.reserve(array.size() + count);
    for (std::size_t k = 0; k < count; ++k)
        array.emplace_back(Unwritten{});
}

} // namespace quorlane
