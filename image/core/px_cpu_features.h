#pragma once

// The row functions' choice of instruction set. SSE2 is every tree's
// baseline (the i686 build included); on x86 the wider paths are compiled in
// every tree with the target attribute and taken where the processor has
// them: SSSE3 byte shuffles, and AVX2's 256-bit lanes. The AVX2 paths never
// use FMA, so every product and sum rounds as it does in the SSE2 code and
// each path gives the same bytes.
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define PX_HAVE_SSSE3_PATH 1
#define PX_HAVE_AVX2_PATH 1
#define PX_TARGET_AVX2 __attribute__((target("avx2")))
#endif

enum class PxVectorLevel : int32_t { Sse2 = 0, Ssse3 = 1, Avx2 = 2 };

// The widest level the processor (and the system, for AVX2's registers)
// offers, lowered by PxLimitVectorLevel.
PxVectorLevel PxVectorLevelInUse();

// For tests and benchmarks: runs the narrower paths on a wider processor.
// The level in use never rises above what the processor offers.
void PxLimitVectorLevel(PxVectorLevel highest);

const char* PxVectorLevelName(PxVectorLevel level);

inline bool PxCpuHasSsse3()
{
    return PxVectorLevelInUse() >= PxVectorLevel::Ssse3;
}

inline bool PxCpuHasAvx2()
{
    return PxVectorLevelInUse() >= PxVectorLevel::Avx2;
}
