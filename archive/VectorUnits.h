#pragma once

// What the processor's vector units can do, asked once, for the loops that have a faster
// form on it. Every such loop has a plain one that gives the same results.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QUORLANE_HAS_VECTOR_PATHS 1
#endif

namespace quorlane {

// Whether the processor runs AVX-512 F and DQ (64-bit lanes, their multiplies and
// compares); false where this build has no such loops.
bool HasAvx512();
// Whether it runs AVX2 (four 64-bit lanes, 32-bit multiplies into them); false where
// this build has no such loops.
bool HasAvx2();

} // namespace quorlane
