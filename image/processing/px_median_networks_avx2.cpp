// The median networks' AVX2 lanes (see px_median_networks.h). This file is
// built for AVX2 (image/CMakeLists.txt) and entered only where the
// processor has it.
#include <immintrin.h>

#include "image/processing/px_median_network_body.h"
#include "image/processing/px_median_networks_avx2.h"

namespace
{

// Thirty-two unsigned byte lanes with native minimum and maximum.
struct BytesAvx2 {
    using Value = uint8_t;
    using V = __m256i;
    static constexpr int32_t kLanes = kPxAvx2ByteLanes;
    static PX_INLINE V Load(const Value* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    static PX_INLINE void Store(Value* p, V v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
    static PX_INLINE V Min(V a, V b) { return _mm256_min_epu8(a, b); }
    static PX_INLINE V Max(V a, V b) { return _mm256_max_epu8(a, b); }
};

// AVX2 has signed 32-bit minimum and maximum, so the biased keys compare directly, without the
// SSE2 comparison and blend.
struct KeysAvx2 {
    using Value = int32_t;
    using V = __m256i;
    static constexpr int32_t kLanes = kPxAvx2KeyLanes;
    static PX_INLINE V Load(const Value* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    static PX_INLINE void Store(Value* p, V v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
    static PX_INLINE V Min(V a, V b) { return _mm256_min_epi32(a, b); }
    static PX_INLINE V Max(V a, V b) { return _mm256_max_epi32(a, b); }
};

} // namespace

// Each entry point runs the shared network body on AVX2 lanes and returns the first column it did
// not reach. None of them checks the processor; the caller decides whether AVX2 may be entered.
int32_t PxMedianOf9BytesAvx2(const uint8_t* const rows[3], uint8_t* out, int32_t first, int32_t last)
{
    return MedianOf9<BytesAvx2>(rows, out, first, last);
}

int32_t PxMedianOf25BytesAvx2(const uint8_t* const rows[5], uint8_t* out, int32_t first, int32_t last)
{
    return MedianOf25<BytesAvx2>(rows, out, first, last);
}

int32_t PxMedianOf9KeysAvx2(const int32_t* const rows[3], int32_t* out, int32_t first, int32_t last)
{
    return MedianOf9<KeysAvx2>(rows, out, first, last);
}

int32_t PxMedianOf25KeysAvx2(const int32_t* const rows[5], int32_t* out, int32_t first, int32_t last)
{
    return MedianOf25<KeysAvx2>(rows, out, first, last);
}
