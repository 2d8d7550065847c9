#pragma once

// The row functions' choice of instruction set: an SSSE3 path is compiled
// (with the target attribute) on x86 in every tree, and taken where the
// processor has SSSE3; SSE2 is every tree's baseline.
#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#define PX_HAVE_SSSE3_PATH 1

inline bool PxCpuHasSsse3()
{
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}
#endif
