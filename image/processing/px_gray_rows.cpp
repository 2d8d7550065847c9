/*
 * Turns rows of 24-bit pixels, stored blue, green, red, into 8-bit gray levels weighted 117, 601
 * and 306 over 1024 and truncated. PxGrayRow picks the SSSE3 routine when the build defines
 * PX_HAVE_SSSE3_PATH and the processor reports SSSE3, and the portable loop otherwise. The SSSE3
 * routine does whole blocks of 16 pixels and hands the remaining pixels, with both pointers
 * already advanced, to the portable loop. Both paths compute the same integer sums, so they give
 * the same gray levels.
 */
#include "image/processing/px_gray_rows.h"

#include "image/core/px_cpu_features.h"

namespace
{

#ifdef PX_HAVE_SSSE3_PATH
// 16 pixels at a time: three byte shuffles per channel split the 48 bytes
// into blue, green and red; the weighted sums are the portable loop's
// integers, (blue, green) pairs and red summed in 32-bit lanes.
__attribute__((target("ssse3"))) void graySsse3(const uint8_t* bgr, uint8_t* gray, uint32_t width)
{
    // Each mask takes one channel's bytes from one of the three 16-byte loads, and -1 zeroes a
    // lane, so the three shuffles OR together in pixel order; for example, pixel 6's blue is byte
    // 18 overall, which is byte 2 of b.
    const __m128i blueA = _mm_setr_epi8(0, 3, 6, 9, 12, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m128i blueB = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, 2, 5, 8, 11, 14, -1, -1, -1, -1, -1);
    const __m128i blueC = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 1, 4, 7, 10, 13);
    const __m128i greenA = _mm_setr_epi8(1, 4, 7, 10, 13, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m128i greenB = _mm_setr_epi8(-1, -1, -1, -1, -1, 0, 3, 6, 9, 12, 15, -1, -1, -1, -1, -1);
    const __m128i greenC = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 2, 5, 8, 11, 14);
    const __m128i redA = _mm_setr_epi8(2, 5, 8, 11, 14, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m128i redB = _mm_setr_epi8(-1, -1, -1, -1, -1, 1, 4, 7, 10, 13, -1, -1, -1, -1, -1, -1);
    const __m128i redC = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 3, 6, 9, 12, 15);
    // The low word is 117 and the high word is 601, matching unpacklo_epi16(blue, green); madd
    // then gives 117 * blue + 601 * green per pixel, and red paired with zero gets 306 * red.
    const __m128i blueGreenWeights = _mm_set1_epi32((601 << 16) | 117);
    const __m128i redWeight = _mm_set1_epi32(306);
    const __m128i zero = _mm_setzero_si128();
    // Only the low four words are used, so callers shift by 8 bytes for the next four pixels. The
    // largest sum is 255 * 1024, so after the shift by 10 each level is at most 255 and both packs
    // keep it unchanged.
    auto levels = [&](__m128i blue, __m128i green, __m128i red) { // 4 pixels in 16-bit words
        const __m128i sums = _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(blue, green), blueGreenWeights),
                                           _mm_madd_epi16(_mm_unpacklo_epi16(red, zero), redWeight));
        return _mm_srli_epi32(sums, 10);
    };
    uint32_t x = 0;
    // x + 16 <= width keeps each block's 48 bytes inside the row's 3 * width.
    for (; x + 16 <= width; x += 16, bgr += 48, gray += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bgr));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bgr + 16));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bgr + 32));
        const __m128i blue = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(a, blueA), _mm_shuffle_epi8(b, blueB)),
                                          _mm_shuffle_epi8(c, blueC));
        const __m128i green = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(a, greenA), _mm_shuffle_epi8(b, greenB)),
                                           _mm_shuffle_epi8(c, greenC));
        const __m128i red =
            _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(a, redA), _mm_shuffle_epi8(b, redB)), _mm_shuffle_epi8(c, redC));
        const __m128i blueLow = _mm_unpacklo_epi8(blue, zero), blueHigh = _mm_unpackhi_epi8(blue, zero);
        const __m128i greenLow = _mm_unpacklo_epi8(green, zero), greenHigh = _mm_unpackhi_epi8(green, zero);
        const __m128i redLow = _mm_unpacklo_epi8(red, zero), redHigh = _mm_unpackhi_epi8(red, zero);
        const __m128i first =
            _mm_packs_epi32(levels(blueLow, greenLow, redLow),
                            levels(_mm_srli_si128(blueLow, 8), _mm_srli_si128(greenLow, 8), _mm_srli_si128(redLow, 8)));
        const __m128i second = _mm_packs_epi32(
            levels(blueHigh, greenHigh, redHigh),
            levels(_mm_srli_si128(blueHigh, 8), _mm_srli_si128(greenHigh, 8), _mm_srli_si128(redHigh, 8)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(gray), _mm_packus_epi16(first, second));
    }
    // The tail has fewer than 16 pixels.
    PxGrayRowPortable(bgr, gray, width - x);
}
#endif

} // namespace

void PxGrayRowPortable(const uint8_t* bgr, uint8_t* gray, uint32_t width)
{
    for (uint32_t x = 0; x < width; ++x, bgr += 3)
        gray[x] = static_cast<uint8_t>((117 * bgr[0] + 601 * bgr[1] + 306 * bgr[2]) >> 10);
}

void PxGrayRow(const uint8_t* bgr, uint8_t* gray, uint32_t width)
{
#ifdef PX_HAVE_SSSE3_PATH
    // Checked at run time, so a build with this path still runs on processors without SSSE3.
    if (PxCpuHasSsse3()) {
        graySsse3(bgr, gray, width);
        return;
    }
#endif
    PxGrayRowPortable(bgr, gray, width);
}
