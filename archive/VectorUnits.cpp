/*
 * Keeps the answer to each processor question in a function-local static, so the first call probes
 * the CPU and later calls return the stored value.
 */
#include "archive/VectorUnits.h"

namespace quorlane {

bool HasAvx512()
{
#ifdef QUORLANE_HAS_VECTOR_PATHS
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq");
    }();
    return has;
#else
    return false;
#endif
}

bool HasAvx2()
{
#ifdef QUORLANE_HAS_VECTOR_PATHS
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
#else
    return false;
#endif
}

} // namespace quorlane
