// The fixed palettes of SetStandardPalette.
#include "image/core/px_standard_palette.h"

#include <array>

namespace
{

constexpr RGBQUAD Quad(uint32_t rgb)
{
    return RGBQUAD{static_cast<BYTE>(rgb), static_cast<BYTE>(rgb >> 8), static_cast<BYTE>(rgb >> 16), 0};
}

constexpr RGBQUAD kPalette1[2] = {Quad(0x000000), Quad(0xFFFFFF)};

constexpr RGBQUAD kPalette4[16] = {
    Quad(0x000000), Quad(0x800000), Quad(0x008000), Quad(0x808000), Quad(0x000080), Quad(0x800080),
    Quad(0x008080), Quad(0xC0C0C0), Quad(0x808080), Quad(0xFF0000), Quad(0x00FF00), Quad(0xFFFF00),
    Quad(0x0000FF), Quad(0xFF00FF), Quad(0x00FFFF), Quad(0xFFFFFF),
};

constexpr uint32_t kFirstColors8[10] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080,
                                        0x800080, 0x008080, 0xC0C0C0, 0xC0DCC0, 0xA6CAF0};
constexpr uint32_t kLastColors8[10] = {0xFFFBF0, 0xA0A0A4, 0x808080, 0xFF0000, 0x00FF00,
                                       0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// The full-strength colour of each hue group, in palette order.
constexpr uint32_t kHues[18] = {0xFFAA00, 0xFF5500, 0xFE0000, 0xFF0055, 0xFF00AA, 0xFE00FE,
                                0xAA00FF, 0x5500FF, 0x0000FE, 0x0055FF, 0x00AAFF, 0x00FEFE,
                                0x00FFAA, 0x00FF55, 0x00FE00, 0x55FF00, 0xAAFF00, 0xFEFE00};

// Tint k (0 palest .. 5 nearest the hue) of one channel whose full-strength
// value is c. A channel at 0 rises to 37 .. 212, one at 170 to 170 .. 240,
// one at 255 stays; values between follow the nearest two of these rows.
int TintChannel(int c, int k)
{
    const int atZero = 37 + 35 * (5 - k);
    const int atTwoThirds = 170 + 14 * (5 - k);
    if (c <= 170)
        return atZero + (atTwoThirds - atZero) * c / 170;
    return atTwoThirds + (255 - atTwoThirds) * (c - 170) / 85;
}

// Shade j (0 = the hue .. 5 darkest): 35 steps of 255, in proportion.
int ShadeChannel(int c, int j)
{
    const int step = (c * 35 + 254) / 255;
    return c - step * j;
}

RGBQUAD GroupEntry(uint32_t hue, int position)
{
    const int red = (hue >> 16) & 0xFF;
    const int green = (hue >> 8) & 0xFF;
    const int blue = hue & 0xFF;
    auto channel = [position](int c) {
        return static_cast<BYTE>(position < 6 ? TintChannel(c, position) : ShadeChannel(c, position - 6));
    };
    return RGBQUAD{channel(blue), channel(green), channel(red), 0};
}

std::array<RGBQUAD, 256> MakePalette8()
{
    std::array<RGBQUAD, 256> palette{};
    for (int i = 0; i < 10; ++i) {
        palette[i] = Quad(kFirstColors8[i]);
        palette[246 + i] = Quad(kLastColors8[i]);
    }
    for (int group = 0; group < 18; ++group) {
        for (int position = 0; position < 12; ++position)
            palette[10 + 12 * group + position] = GroupEntry(kHues[group], position);
    }
    for (int i = 0; i < 20; ++i) {
        const auto gray = static_cast<uint32_t>(0xF2 - 12 * i);
        palette[226 + i] = Quad(gray * 0x010101);
    }
    return palette;
}

} // namespace

PxStandardPalette PxStandardPaletteFor(uint32_t bitsPerPixel)
{
    static const std::array<RGBQUAD, 256> palette8 = MakePalette8();
    switch (bitsPerPixel) {
    case 1: return {kPalette1, 2};
    case 4: return {kPalette4, 16};
    case 8: return {palette8.data(), 256};
    default: return {nullptr, 0};
    }
}
