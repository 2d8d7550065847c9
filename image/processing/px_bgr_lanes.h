#pragma once

// Eight 24-bit pixels (blue, green, red) in and out of AVX2 lanes, one pixel
// per 32-bit lane as blue | green << 8 | red << 16, reading and writing
// exactly their 24 bytes. For functions built for AVX2 only.
#include <cstdint>

#include "image/core/px_cpu_features.h"

#ifdef PX_HAVE_AVX2_PATH
PX_TARGET_AVX2 inline __m256i PxLoadBgr8(const uint8_t* bgr)
{
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bgr));
    const __m128i rest = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bgr + 16));
    // Pixels 0..3 (bytes 0..11) to the low half, 4..7 (bytes 12..23) high.
    const __m256i halves =
        _mm256_permutevar8x32_epi32(_mm256_set_m128i(rest, first), _mm256_setr_epi32(0, 1, 2, 2, 3, 4, 5, 5));
    const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 0, 1, 2, -1, 3, 4, 5,
                                            -1, 6, 7, 8, -1, 9, 10, 11, -1);
    return _mm256_shuffle_epi8(halves, spread);
}

// The low three bytes of each lane, pixels in lane order.
PX_TARGET_AVX2 inline void PxStoreBgr8(uint8_t* bgr, __m256i pixels)
{
    const __m256i pack = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0, 1, 2, 4, 5, 6, 8,
                                          9, 10, 12, 13, 14, -1, -1, -1, -1);
    const __m256i bytes =
        _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(pixels, pack), _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(bgr), _mm256_castsi256_si128(bytes));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(bgr + 16), _mm256_extracti128_si256(bytes, 1));
}
#endif
