#pragma once

// Small pictures for the processing tests, built from values or functions.
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "image/core/px_cpu_features.h"
#include "image/core/px_image.h"
#include "image/tests/px_test_support.h"

// An 8-bit gray image; values are stored rows, bottom row first.
inline PxImage MakeGray(int32_t width, int32_t height, const std::vector<uint8_t>& values)
{
    PxImage image(width, height, 8, 0);
    image.SetGrayPalette();
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            image.SetPixelIndex(x, y, values[static_cast<size_t>(y) * width + x]);
    return image;
}

inline PxImage MakeRgb(int32_t width, int32_t height, const std::function<RGBQUAD(int32_t, int32_t)>& color)
{
    PxImage image(width, height, 24, 0);
    image.FillPixels(0);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            image.SetPixelColor(x, y, color(x, y));
    return image;
}

inline PxImage MakeNoiseRgb(int32_t width, int32_t height, uint32_t seed)
{
    std::mt19937 random(seed);
    return MakeRgb(width, height, [&](int32_t, int32_t) {
        // One draw per statement: argument order differs between compilers.
        const auto blue = static_cast<uint8_t>(random());
        const auto green = static_cast<uint8_t>(random());
        const auto red = static_cast<uint8_t>(random());
        return Bgr(blue, green, red);
    });
}

inline PxImage MakeNoiseGray(int32_t width, int32_t height, uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<uint8_t> values(static_cast<size_t>(width) * height);
    for (auto& v : values)
        v = static_cast<uint8_t>(random());
    return MakeGray(width, height, values);
}

// Every pixel's colour, stored rows bottom first.
inline std::vector<uint32_t> Pixels(const PxImage& image)
{
    std::vector<uint32_t> out;
    for (int32_t y = 0; y < image.GetHeight(); ++y)
        for (int32_t x = 0; x < image.GetWidth(); ++x) {
            const RGBQUAD c = image.GetPixelColor(x, y, false);
            out.push_back(static_cast<uint32_t>(c.rgbRed) << 16 | static_cast<uint32_t>(c.rgbGreen) << 8 | c.rgbBlue);
        }
    return out;
}

inline std::vector<uint8_t> Indices(const PxImage& image)
{
    std::vector<uint8_t> out;
    for (int32_t y = 0; y < image.GetHeight(); ++y)
        for (int32_t x = 0; x < image.GetWidth(); ++x)
            out.push_back(image.GetPixelIndex(x, y));
    return out;
}

// Runs `check` on each vector path the processor offers (SSE2, SSSE3,
// AVX2), so every path must give the bytes the check expects.
inline void ForEachVectorLevel(const std::function<void(PxVectorLevel)>& check)
{
    for (PxVectorLevel level : {PxVectorLevel::Sse2, PxVectorLevel::Ssse3, PxVectorLevel::Avx2}) {
        PxLimitVectorLevel(level);
        if (PxVectorLevelInUse() == level)
            check(level);
    }
    PxLimitVectorLevel(PxVectorLevel::Avx2);
}
