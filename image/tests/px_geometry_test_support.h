#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "image/core/px_image.h"
#include "image/tests/px_test_support.h"

// A colour that names its pixel, so a moved pixel shows where it came from.
inline RGBQUAD PatternColor(int32_t x, int32_t y)
{
    return Bgr(static_cast<uint8_t>(x * 7 + 1), static_cast<uint8_t>(y * 11 + 2), static_cast<uint8_t>(x * y + 3));
}

// A 24-bit image (or a paletted one with index (x + 3y) mod entries) whose
// every pixel is distinct; an alpha plane and a selection plane with values
// derived from the position when asked.
inline void FillPattern(PxImage& image, bool withAlpha = false, bool withSelection = false)
{
    const uint32_t entries = image.GetPaletteEntryCount();
    if (entries != 0)
        for (uint32_t i = 0; i < entries; ++i)
            image.SetPaletteEntry(static_cast<uint8_t>(i), Bgr(static_cast<uint8_t>(i), static_cast<uint8_t>(i * 3),
                                                               static_cast<uint8_t>(255 - i)));
    if (withAlpha)
        image.CreateAlpha();
    if (withSelection)
        image.CreateSelection();
    for (int32_t y = 0; y < image.GetHeight(); ++y) {
        for (int32_t x = 0; x < image.GetWidth(); ++x) {
            if (entries != 0)
                image.SetPixelIndex(x, y, static_cast<uint8_t>((x + 3 * y) % entries));
            else
                image.SetPixelColor(x, y, PatternColor(x, y));
            image.SetAlphaAt(x, y, static_cast<uint8_t>(x * 5 + y));
            if (withSelection && (x + y) % 3 == 0)
                image.SelectPixel(x, y, static_cast<uint8_t>(1 + x + y));
        }
    }
}

// Where the whole position c lies on an axis of n pixels once a folding edge
// mode (EDGE_WRAP, EDGE_REPEAT, EDGE_MIRROR) folds it, exactly at any finite
// distance: the model of the pixel a nearest sample reads outside.
inline double FoldWholePosition(double c, int32_t n, PxEdgeMode mode)
{
    if (mode == EDGE_REPEAT)
        return std::clamp(c, 0.0, n - 1.0);
    if (c >= 0 && c < n)
        return c;
    if (mode == EDGE_WRAP) {
        const double r = std::fmod(c, n);
        return r < 0 ? r + n : r;
    }
    return c < 0 ? std::fmod(-c, n) : n - std::fmod(c, n) - 1; // mirror
}

// A 24-bit picture of one colour, filled row by row (fast for large ones).
inline PxImage OneColourPicture(int32_t width, int32_t height, RGBQUAD color)
{
    PxImage image(width, height, 24, 0);
    for (int32_t x = 0; x < width; ++x)
        image.SetPixelColor(x, 0, color);
    for (int32_t y = 1; y < height; ++y)
        memcpy(image.GetPixelRow(static_cast<uint32_t>(y)), image.GetPixelRow(0), 3 * static_cast<size_t>(width));
    return image;
}

// Every pixel (index or colour), alpha value and selection value, row by row.
struct PixelDump {
    std::vector<uint32_t> pixels;
    std::vector<uint8_t> alpha;
    std::vector<uint8_t> selection;
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const PixelDump& other) const
    {
        return pixels == other.pixels && alpha == other.alpha && selection == other.selection && width == other.width &&
               height == other.height;
    }
};

inline uint32_t PixelValue(const PxImage& image, int32_t x, int32_t y)
{
    if (image.IsPaletted())
        return image.GetPixelIndex(x, y);
    const RGBQUAD c = image.GetPixelColor(x, y, false);
    return c.rgbBlue | (c.rgbGreen << 8) | (c.rgbRed << 16);
}

inline PixelDump Dump(const PxImage& image)
{
    PixelDump dump;
    dump.width = image.GetWidth();
    dump.height = image.GetHeight();
    for (int32_t y = 0; y < image.GetHeight(); ++y) {
        for (int32_t x = 0; x < image.GetWidth(); ++x) {
            dump.pixels.push_back(PixelValue(image, x, y));
            if (image.HasAlpha())
                dump.alpha.push_back(image.GetAlphaAt(x, y));
            if (image.HasSelection())
                dump.selection.push_back(image.GetSelectionAt(x, y));
        }
    }
    return dump;
}
