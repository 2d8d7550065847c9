#pragma once

#include <cstddef>
#include <cstdint>

#include "image/px_sampling.h"
#include "image/px_saturate.h"
#include "image/win_types.h"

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
    RGBQUAD out{mix(p00, p01, 3), mix(p00 + 1, p01 + 1, 3), mix(p00 + 2, p01 + 2, 3), 0};
    if (v.alpha != nullptr) {
        const uint8_t* a00 = v.alpha + static_cast<size_t>(yi) * static_cast<size_t>(v.width) + static_cast<size_t>(xi);
        out.rgbReserved = mix(a00, a00 + v.width, 1);
    }
    return out;
}

// The unnormalised kernel sum over the n x n pixels from (x0, y0), all
// inside: each row weighted by kx, the rows by ky; each channel clamped to a
// byte. Alpha is 0 without a plane.
inline RGBQUAD PxKernelAt(const PxRowsView& v, int64_t x0, int64_t y0, const float* kx, const float* ky, int32_t n)
{
    float red = 0.0f, green = 0.0f, blue = 0.0f, alpha = 0.0f;
    for (int32_t j = 0; j < n; ++j) {
        const size_t row = static_cast<size_t>(y0 + j);
        const uint8_t* p = v.pixels + row * v.stride + 3 * static_cast<size_t>(x0);
        float rowBlue = 0.0f, rowGreen = 0.0f, rowRed = 0.0f;
        for (int32_t i = 0; i < n; ++i, p += 3) {
            rowBlue += kx[i] * p[0];
            rowGreen += kx[i] * p[1];
            rowRed += kx[i] * p[2];
        }
        blue += ky[j] * rowBlue;
        green += ky[j] * rowGreen;
        red += ky[j] * rowRed;
        if (v.alpha != nullptr) {
            const uint8_t* a = v.alpha + row * static_cast<size_t>(v.width) + static_cast<size_t>(x0);
            float rowAlpha = 0.0f;
            for (int32_t i = 0; i < n; ++i)
                rowAlpha += kx[i] * a[i];
            alpha += ky[j] * rowAlpha;
        }
    }
    return RGBQUAD{PxClampToByte(blue), PxClampToByte(green), PxClampToByte(red),
                   v.alpha != nullptr ? PxClampToByte(alpha) : static_cast<uint8_t>(0)};
}
