#pragma once

// Asks for the cache line at `p` ahead of its use: to be read, or to be written. Where
// the compiler has no such hint, nothing happens.

namespace quorlane {

inline void prefetchForRead(const void* p)
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(p, 0);
#else
    static_cast<void>(p);
#endif
}

inline void prefetchForWrite(void* p)
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(p, 1);
#else
    static_cast<void>(p);
#endif
}

} // namespace quorlane
