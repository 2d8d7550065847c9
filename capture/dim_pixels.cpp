/*
 * Dims packed 32-bit pixels: four at a time through SSE2 when built for it, the rest one by one
 * through DimByte; both compute (c * 135 + 127) / 255 per byte.
 */
#include "capture/dim_pixels.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace capture
{

namespace
{

#if defined(__SSE2__)
// Eight 16-bit channels: (c * 135 + 127) / 255, the division as
// (x + 1 + (x >> 8)) >> 8, exact for x below 65535.
inline __m128i dim16(__m128i c)
{
    // x is at most 255 * 135 + 127 = 34552, so it fits a 16-bit lane; for c = 255, (34552 + 1 +
    // 134) >> 8 = 135.
    const __m128i x = _mm_add_epi16(_mm_mullo_epi16(c, _mm_set1_epi16(135)), _mm_set1_epi16(127));
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
}
#endif

} // namespace

void DimPixels(const uint32_t* from, uint32_t* to, size_t count)
{
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    // Stops with fewer than four pixels left, which the scalar loop takes.
    for (; i + 4 <= count; i += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        // Unpacking with zero widens each byte to 16 bits, two pixels per half; no result exceeds
        // 135, so the saturating pack loses nothing.
        const __m128i low = dim16(_mm_unpacklo_epi8(p, zero));
        const __m128i high = dim16(_mm_unpackhi_epi8(p, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_packus_epi16(low, high));
    }
#endif
    // Every pixel without SSE2, else the last count mod 4.
    for (; i < count; ++i) {
        const uint32_t p = from[i];
        to[i] = uint32_t{DimByte(p & 0xFF)} | uint32_t{DimByte(p >> 8 & 0xFF)} << 8 |
                uint32_t{DimByte(p >> 16 & 0xFF)} << 16 | uint32_t{DimByte(p >> 24)} << 24;
    }
}

} // namespace capture
