// Whole-row colour conversions in AVX2 lanes (see px_color_rows.h).
//
// YUV: Y = trunc(0.299 R + 0.587 G + 0.114 B) in double precision, with the
// single-precision coefficients. Those are whole multiples of 2^-27
// (40131100, 78785808 and 15300821 of them), so the products and their sum
// are exact in double precision and Y is the integer sum of R x 40131100 +
// G x 78785808 + B x 15300821 shifted right by 27. The sum needs 35 bits;
// each coefficient is split at bit 14 so the two halves' sums fit 32-bit
// lanes, and Y = (high + (low >> 14)) >> 13. U = trunc((B - Y) 0.565 + 128)
// clamped to 0..255: 0.565 is 9479127 x 2^-24, so U is the floor of
// ((B - Y) 9479127 + 2^31) / 2^24 (a negative value clamps to 0 whether
// truncated or floored), again from a split coefficient; V the same with
// R - Y and 0.713 (11962155 x 2^-24).
//
// HSL: the design's integer divisions, each taken in single precision: for
// a numerator n below 2^24 and any divisor d, a correctly rounded n / d
// never crosses the integer above n / d (its error, below n / d x 2^-24, is
// smaller than the quotient's distance to that integer, at least 1 / d), so
// truncating it gives the integer quotient.
#include "image/processing/px_color_rows.h"

#include "image/processing/px_bgr_lanes.h"

namespace
{

#ifdef PX_HAVE_AVX2_PATH
// The three channels of eight pixels as 32-bit integers.
struct Channels {
    __m256i blue, green, red;
};

PX_TARGET_AVX2 inline Channels Split(__m256i pixels)
{
    const __m256i byte = _mm256_set1_epi32(0xFF);
    return Channels{_mm256_and_si256(pixels, byte), _mm256_and_si256(_mm256_srli_epi32(pixels, 8), byte),
                    _mm256_srli_epi32(pixels, 16)};
}

// first (red byte), second (green byte), third (blue byte) of the result.
PX_TARGET_AVX2 inline __m256i Packed(__m256i first, __m256i second, __m256i third)
{
    return _mm256_or_si256(_mm256_or_si256(third, _mm256_slli_epi32(second, 8)), _mm256_slli_epi32(first, 16));
}

// floor(((d x c) + 2^31) / 2^24) clamped to 0..255, for |d| <= 255 and the
// coefficient c split as high x 2^12 + low.
PX_TARGET_AVX2 inline __m256i ScaledDifference(__m256i d, int32_t high, int32_t low)
{
    const __m256i upper = _mm256_add_epi32(_mm256_madd_epi16(d, _mm256_set1_epi32(high)), _mm256_set1_epi32(1 << 19));
    const __m256i lower = _mm256_srai_epi32(_mm256_madd_epi16(d, _mm256_set1_epi32(low)), 12);
    const __m256i value = _mm256_srai_epi32(_mm256_add_epi32(upper, lower), 12);
    return _mm256_min_epi32(_mm256_max_epi32(value, _mm256_setzero_si256()), _mm256_set1_epi32(255));
}

PX_TARGET_AVX2 int32_t RowToYuvAvx2(uint8_t* bgr, int32_t width)
{
    constexpr int32_t kRed = 40131100, kGreen = 78785808, kBlue = 15300821;
    constexpr int32_t kU = 9479127, kV = 11962155;
    // (blue, red) and (green, 0) word pairs against each coefficient half.
    const __m256i blueRedHigh = _mm256_set1_epi32((kBlue >> 14) | (kRed >> 14) << 16);
    const __m256i blueRedLow = _mm256_set1_epi32((kBlue & 16383) | (kRed & 16383) << 16);
    const __m256i greenHigh = _mm256_set1_epi32(kGreen >> 14);
    const __m256i greenLow = _mm256_set1_epi32(kGreen & 16383);
    const __m256i bytePairs = _mm256_set1_epi32(0x00FF00FF);
    int32_t x = 0;
    for (; x + 8 <= width; x += 8) {
        uint8_t* p = bgr + 3 * static_cast<size_t>(x);
        const __m256i pixels = PxLoadBgr8(p);
        const Channels c = Split(pixels);
        const __m256i blueRed = _mm256_and_si256(pixels, bytePairs);
        const __m256i high =
            _mm256_add_epi32(_mm256_madd_epi16(blueRed, blueRedHigh), _mm256_madd_epi16(c.green, greenHigh));
        const __m256i low =
            _mm256_add_epi32(_mm256_madd_epi16(blueRed, blueRedLow), _mm256_madd_epi16(c.green, greenLow));
        const __m256i y = _mm256_srli_epi32(_mm256_add_epi32(high, _mm256_srli_epi32(low, 14)), 13);
        const __m256i u = ScaledDifference(_mm256_sub_epi32(c.blue, y), kU >> 12, kU & 4095);
        const __m256i v = ScaledDifference(_mm256_sub_epi32(c.red, y), kV >> 12, kV & 4095);
        PxStoreBgr8(p, Packed(y, u, v));
    }
    return x;
}

// Truncated n / d in single precision (exact here, see above).
PX_TARGET_AVX2 inline __m256i Quotient(__m256i n, __m256i d)
{
    return _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(n), _mm256_cvtepi32_ps(d)));
}

// ((high - channel) x 42 + span / 2) / span.
PX_TARGET_AVX2 inline __m256i HueDelta(__m256i high, __m256i channel, __m256i span)
{
    const __m256i scaled = _mm256_mullo_epi32(_mm256_sub_epi32(high, channel), _mm256_set1_epi32(42));
    return Quotient(_mm256_add_epi32(scaled, _mm256_srli_epi32(span, 1)), span);
}

PX_TARGET_AVX2 int32_t RowToHslAvx2(uint8_t* bgr, int32_t width)
{
    const __m256i c255 = _mm256_set1_epi32(255);
    const __m256i c510 = _mm256_set1_epi32(510);
    int32_t x = 0;
    for (; x + 8 <= width; x += 8) {
        uint8_t* p = bgr + 3 * static_cast<size_t>(x);
        const Channels c = Split(PxLoadBgr8(p));
        const __m256i high = _mm256_max_epi32(_mm256_max_epi32(c.red, c.green), c.blue);
        const __m256i low = _mm256_min_epi32(_mm256_min_epi32(c.red, c.green), c.blue);
        const __m256i sum = _mm256_add_epi32(high, low);
        const __m256i span = _mm256_sub_epi32(high, low);
        const __m256i lightness = Quotient(_mm256_add_epi32(_mm256_mullo_epi32(sum, c255), c255), c510);
        // Saturation over sum, or over 510 - sum above lightness 127.
        const __m256i darkHalf = _mm256_cmpgt_epi32(_mm256_set1_epi32(128), lightness);
        const __m256i divisor = _mm256_blendv_epi8(_mm256_sub_epi32(c510, sum), sum, darkHalf);
        const __m256i saturation =
            Quotient(_mm256_add_epi32(_mm256_mullo_epi32(span, c255), _mm256_srli_epi32(divisor, 1)), divisor);
        const __m256i dr = HueDelta(high, c.red, span);
        const __m256i dg = HueDelta(high, c.green, span);
        const __m256i db = HueDelta(high, c.blue, span);
        const __m256i redHue = _mm256_sub_epi32(db, dg);
        const __m256i greenHue = _mm256_add_epi32(_mm256_set1_epi32(85), _mm256_sub_epi32(dr, db));
        const __m256i blueHue = _mm256_add_epi32(_mm256_set1_epi32(170), _mm256_sub_epi32(dg, dr));
        const __m256i redHigh = _mm256_cmpeq_epi32(c.red, high);
        const __m256i greenHigh = _mm256_cmpeq_epi32(c.green, high);
        __m256i hue = _mm256_blendv_epi8(_mm256_blendv_epi8(blueHue, greenHue, greenHigh), redHue, redHigh);
        hue = _mm256_and_si256(hue, c255);
        // Gray: hue 170, saturation 0 (the divisions by 0 above are unused).
        const __m256i gray = _mm256_cmpeq_epi32(span, _mm256_setzero_si256());
        hue = _mm256_blendv_epi8(hue, _mm256_set1_epi32(170), gray);
        const __m256i chroma = _mm256_andnot_si256(gray, saturation);
        PxStoreBgr8(p, Packed(hue, chroma, lightness));
    }
    return x;
}
#endif

} // namespace

int32_t PxRowRgbToYuv(uint8_t* bgr, int32_t width)
{
#ifdef PX_HAVE_AVX2_PATH
    if (PxCpuHasAvx2())
        return RowToYuvAvx2(bgr, width);
#endif
    (void)bgr;
    (void)width;
    return 0;
}

int32_t PxRowRgbToHsl(uint8_t* bgr, int32_t width)
{
#ifdef PX_HAVE_AVX2_PATH
    if (PxCpuHasAvx2())
        return RowToHslAvx2(bgr, width);
#endif
    (void)bgr;
    (void)width;
    return 0;
}
