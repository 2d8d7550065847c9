#pragma once

#include <cstdint>

// The picture the test capture library puts on the clipboard, also checked
// pixel by pixel by the bitmap import tests and (at block centres) by the
// end-to-end tests (host/tests/e2e/test_screenshot.py repeats the formula).
//
// Blocks of 120 x 120 pixels in eight saturated colours, and a 16 x 16 marker
// of its own colour in each corner, so flips and offsets show.
struct PatternRgb {
    uint8_t r, g, b;
};

constexpr int kPatternBlock = 120;
constexpr int kPatternMarker = 16;

inline PatternRgb capturePatternAt(int x, int y, int width, int height)
{
    const bool left = x < kPatternMarker, right = x >= width - kPatternMarker;
    const bool top = y < kPatternMarker, bottom = y >= height - kPatternMarker;
    if (top && left)
        return {10, 200, 100};
    if (top && right)
        return {200, 10, 100};
    if (bottom && left)
        return {100, 10, 200};
    if (bottom && right)
        return {250, 250, 10};
    static const PatternRgb colours[8] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},     {255, 255, 0},
                                          {0, 255, 255}, {255, 0, 255}, {255, 255, 255}, {0, 0, 0}};
    return colours[(x / kPatternBlock + 3 * (y / kPatternBlock)) % 8];
}

// Noise that JPEG cannot compress: a full 4K frame of it makes a data URL
// far over the host's limit.
inline PatternRgb noisePatternAt(int x, int y)
{
    uint32_t v = static_cast<uint32_t>(x) * 0x9E3779B1u ^ static_cast<uint32_t>(y) * 0x85EBCA77u;
    v ^= v >> 15;
    v *= 0x2C1B3C6Du;
    v ^= v >> 12;
    return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16)};
}

// Something like a desktop, for the capture road's benchmarks: flat blocks,
// gradients, and a band of fine detail (text, photos) below the middle, at
// most detailWidth x detailHeight pixels.
inline PatternRgb desktopPatternAt(int x, int y, int width, int height, int detailWidth, int detailHeight)
{
    const PatternRgb c = capturePatternAt(x, y, width, height);
    if (y > height / 2 && y < height / 2 + detailHeight && x < detailWidth) {
        const PatternRgb n = noisePatternAt(x, y);
        return {uint8_t((c.r + n.r) / 2), uint8_t((c.g + n.g) / 2), uint8_t((c.b + n.b) / 2)};
    }
    if (x > width / 2)
        return {uint8_t(x * 255 / width), uint8_t(y * 255 / height), c.b};
    return c;
}

// The same with the detail across the whole width and a quarter of the height.
inline PatternRgb desktopPatternAt(int x, int y, int width, int height)
{
    return desktopPatternAt(x, y, width, height, width, height / 4);
}
