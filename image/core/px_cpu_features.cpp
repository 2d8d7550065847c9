// The instruction-set level the row functions use (see px_cpu_features.h).
#include "image/core/px_cpu_features.h"

#include <atomic>

namespace
{

PxVectorLevel ProcessorLevel()
{
#if defined(PX_HAVE_AVX2_PATH)
    // The compiler's check also asks the system whether it saves the
    // 256-bit registers. Initialised here, as a first call may come from a
    // static initialiser that runs before the runtime's own.
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2"))
        return PxVectorLevel::Avx2;
    if (__builtin_cpu_supports("ssse3"))
        return PxVectorLevel::Ssse3;
#endif
    return PxVectorLevel::Sse2;
}

// Written only by PxLimitVectorLevel; every path gives the same bytes, so a
// change while an operation runs changes only its speed.
std::atomic<int32_t> limit{static_cast<int32_t>(PxVectorLevel::Avx2)};

} // namespace

PxVectorLevel PxVectorLevelInUse()
{
    static const PxVectorLevel processor = ProcessorLevel();
    const int32_t highest = limit.load(std::memory_order_relaxed);
    return static_cast<int32_t>(processor) < highest ? processor : static_cast<PxVectorLevel>(highest);
}

void PxLimitVectorLevel(PxVectorLevel highest)
{
    limit.store(static_cast<int32_t>(highest), std::memory_order_relaxed);
}

const char* PxVectorLevelName(PxVectorLevel level)
{
    switch (level) {
    case PxVectorLevel::Avx2: return "AVX2";
    case PxVectorLevel::Ssse3: return "SSSE3";
    default: return "SSE2";
    }
}
