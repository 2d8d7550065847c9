#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "image/core/px_saturate.h"
#include "image/core/win_types.h"
#include "image/geometry/px_sampling.h"

// The arithmetic of the samplers' fast paths over raw 24-bit rows, shared by
// PxImage::SampleColor and the row loops of the resizers and the rotation, so
// that every caller gives the same bytes for the same position.

// A 24-bit image's rows (stored order) and its alpha plane, or null.
struct PxRowsView {
    const uint8_t* pixels;
    size_t stride;
    const uint8_t* alpha;
    int64_t width;
    int64_t height;
};

using PxKernelFunction = float (*)(float);

// A method's weighting function (null for nearest and bilinear, which have
// none) and how many pixels it reads before the base index and after it.
struct PxSampleKernel {
    PxKernelFunction weight;
    int32_t before;
    int32_t after;
};
PxSampleKernel PxKernelOfMethod(PxSampleMethod method);

// Truncation toward zero, one less for negative values (so -1.0 gives -2).
inline int64_t PxSampleBase(float v)
{
    const int64_t t = PxTruncToInt(v);
    return v < 0.0f ? t - 1 : t;
}

inline uint8_t PxClampToByte(float v)
{
    if (!(v > 0.0f))
        return 0;
    return v >= 255.0f ? 255 : static_cast<uint8_t>(v);
}

// The fraction t (0 <= t < 1) in 1/256.
inline int32_t PxBilinearStep(float t)
{
    return static_cast<int32_t>(t * 256.0f);
}

// Bilinear in 8-bit fixed point from (xi, yi) and its right, upper and
// upper-right neighbours, all inside; the four weights sum to exactly 256.
// Alpha is 0 without a plane.
inline RGBQUAD PxBilinearAt(const PxRowsView& v, int64_t xi, int64_t yi, int32_t fx, int32_t fy)
{
    const int32_t w11 = (fx * fy) >> 8;
    const int32_t w10 = fx - w11;
    const int32_t w01 = fy - w11;
    const int32_t w00 = 256 - fx - fy + w11;
    const uint8_t* p00 = v.pixels + static_cast<size_t>(yi) * v.stride + 3 * static_cast<size_t>(xi);
    const uint8_t* p01 = p00 + v.stride;
    auto mix = [&](const uint8_t* a, const uint8_t* b, size_t step) {
        return static_cast<uint8_t>((w00 * a[0] + w10 * a[step] + w01 * b[0] + w11 * b[step]) >> 8);
    };
#if defined(__SSE2__)
    // The same integer sums, blue, green and red side by side: each pixel
    // and its right neighbour interleaved as 16-bit pairs against the pairs
    // (w00, w10) and (w01, w11).
    auto pairs = [](const uint8_t* pixel) {
        uint64_t six = 0;
        memcpy(&six, pixel, 6);
        const __m128i words =
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&six)), _mm_setzero_si128());
        return _mm_unpacklo_epi16(words, _mm_srli_si128(words, 6));
    };
    const __m128i low = _mm_madd_epi16(pairs(p00), _mm_set1_epi32((w10 << 16) | w00));
    const __m128i high = _mm_madd_epi16(pairs(p01), _mm_set1_epi32((w11 << 16) | w01));
    const __m128i sums = _mm_srli_epi32(_mm_add_epi32(low, high), 8);
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(sums, sums), sums);
    const auto packed = static_cast<uint32_t>(_mm_cvtsi128_si32(bytes));
    RGBQUAD out{static_cast<uint8_t>(packed), static_cast<uint8_t>(packed >> 8), static_cast<uint8_t>(packed >> 16), 0};
#else
    RGBQUAD out{mix(p00, p01, 3), mix(p00 + 1, p01 + 1, 3), mix(p00 + 2, p01 + 2, 3), 0};
#endif
    if (v.alpha != nullptr) {
        const uint8_t* a00 = v.alpha + static_cast<size_t>(yi) * static_cast<size_t>(v.width) + static_cast<size_t>(xi);
        out.rgbReserved = mix(a00, a00 + v.width, 1);
    }
    return out;
}

// The unnormalised kernel sum over the N x N pixels from (x0, y0), all
// inside: each row weighted by kx, the rows by ky; each channel clamped to a
// byte. Alpha is 0 without a plane.
template <int32_t N>
inline RGBQUAD PxKernelSquareAt(const PxRowsView& v, int64_t x0, int64_t y0, const float* kx, const float* ky)
{
    float red = 0.0f, green = 0.0f, blue = 0.0f, alpha = 0.0f;
    const uint8_t* p = v.pixels + static_cast<size_t>(y0) * v.stride + 3 * static_cast<size_t>(x0);
#if defined(__SSE2__)
    // Blue, green and red in three lanes: each lane adds in the same order
    // as the plain loop below, so both give the same bytes.
    // The rows are independent sums, worked out side by side before they are
    // weighed in turn.
    const __m128i zero = _mm_setzero_si128();
    __m128 rows[N];
    for (int32_t j = 0; j < N; ++j)
        rows[j] = _mm_setzero_ps();
    for (int32_t i = 0; i < N; ++i) {
        const __m128 weight = _mm_set1_ps(kx[i]);
        const uint8_t* column = p + 3 * i;
        for (int32_t j = 0; j < N; ++j, column += v.stride) {
            uint32_t bgr = 0;
            memcpy(&bgr, column, 3);
            const __m128i bytes = _mm_cvtsi32_si128(static_cast<int32_t>(bgr));
            const __m128 channels = _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero));
            rows[j] = _mm_add_ps(rows[j], _mm_mul_ps(weight, channels));
        }
    }
    __m128 sum = _mm_setzero_ps();
    for (int32_t j = 0; j < N; ++j)
        sum = _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(ky[j]), rows[j]));
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, sum);
    blue = lanes[0];
    green = lanes[1];
    red = lanes[2];
#else
    for (int32_t j = 0; j < N; ++j, p += v.stride) {
        float rowBlue = 0.0f, rowGreen = 0.0f, rowRed = 0.0f;
        for (int32_t i = 0; i < N; ++i) {
            rowBlue += kx[i] * p[3 * i];
            rowGreen += kx[i] * p[3 * i + 1];
            rowRed += kx[i] * p[3 * i + 2];
        }
        blue += ky[j] * rowBlue;
        green += ky[j] * rowGreen;
        red += ky[j] * rowRed;
    }
#endif
    if (v.alpha != nullptr) {
        const uint8_t* a = v.alpha + static_cast<size_t>(y0) * static_cast<size_t>(v.width) + static_cast<size_t>(x0);
        for (int32_t j = 0; j < N; ++j, a += v.width) {
            float rowAlpha = 0.0f;
            for (int32_t i = 0; i < N; ++i)
                rowAlpha += kx[i] * a[i];
            alpha += ky[j] * rowAlpha;
        }
    }
    return RGBQUAD{PxClampToByte(blue), PxClampToByte(green), PxClampToByte(red),
                   v.alpha != nullptr ? PxClampToByte(alpha) : static_cast<uint8_t>(0)};
}

// The same for the two neighbourhoods the methods use: 4 x 4 and 12 x 12.
inline RGBQUAD PxKernelAt(const PxRowsView& v, int64_t x0, int64_t y0, const float* kx, const float* ky, int32_t n)
{
    return n == 4 ? PxKernelSquareAt<4>(v, x0, y0, kx, ky) : PxKernelSquareAt<12>(v, x0, y0, kx, ky);
}
