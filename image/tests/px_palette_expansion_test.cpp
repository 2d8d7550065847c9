// Paletted pictures against their 24-bit expansion (or against themselves
// before the call): the point operations on the palette, reading outside
// the picture, and anti-aliasing under a selection.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

#include "image/core/px_image.h"
#include "image/tests/px_processing_support.h"

namespace
{

enum class PaletteAlpha { None, FirstFourClear, Random };

// Distinct random entries and random pixels; with FirstFourClear entries
// 0-3 have alpha 0 and the others 255.
PxImage MakePaletted(uint32_t bpp, PaletteAlpha alpha, uint32_t seed)
{
    PxImage image(9, 7, bpp, 0);
    std::mt19937 random(seed);
    for (uint32_t i = 0; i < image.GetPaletteEntryCount(); ++i) {
        const auto blue = static_cast<uint8_t>(random());
        const auto green = static_cast<uint8_t>(random());
        const auto red = static_cast<uint8_t>(random());
        const uint8_t a = alpha == PaletteAlpha::None             ? 0
                          : alpha == PaletteAlpha::FirstFourClear ? (i < 4 ? 0 : 255)
                                                                  : static_cast<uint8_t>(random());
        image.SetPaletteEntry(static_cast<uint8_t>(i), Bgr(blue, green, red, a));
    }
    for (int32_t y = 0; y < image.GetHeight(); ++y)
        for (int32_t x = 0; x < image.GetWidth(); ++x)
            image.SetPixelIndex(x, y, static_cast<uint8_t>(random()));
    return image;
}

uint32_t Hex(RGBQUAD c)
{
    return static_cast<uint32_t>(c.rgbRed) << 16 | static_cast<uint32_t>(c.rgbGreen) << 8 | c.rgbBlue;
}

// A 1- or 4-bit palette whose entry i is (i, i, i): the gray test of
// IsGrayScale holds, yet the colours are far from a gray ramp.
PxImage IdentityPalette(uint32_t bpp)
{
    PxImage image = MakePaletted(bpp, PaletteAlpha::None, 6);
    for (uint32_t i = 0; i < image.GetPaletteEntryCount(); ++i)
        image.SetPaletteEntry(static_cast<uint8_t>(i), Bgr(i, i, i));
    return image;
}

// The 8-bit gray ramp, each entry with its own alpha byte (which the
// expansion takes for alpha whether or not the palette-alpha flag is set).
PxImage GrayRampWithPaletteAlpha()
{
    PxImage image = MakeNoiseGray(9, 7, 9);
    for (uint32_t i = 0; i < 256; ++i)
        image.SetPaletteEntry(static_cast<uint8_t>(i), Bgr(i, i, i, static_cast<uint8_t>(i * 7 + 3)));
    return image;
}

PxImage WithAlphaPlane(PxImage image)
{
    image.CreateAlpha();
    for (int32_t y = 0; y < image.GetHeight(); ++y)
        for (int32_t x = 0; x < image.GetWidth(); ++x)
            image.SetAlphaAt(x, y, static_cast<uint8_t>(37 * x + 11 * y));
    return image;
}

PxImage Expanded(const PxImage& image)
{
    PxImage expanded(image);
    EXPECT_TRUE(expanded.IncreaseBpp(24));
    return expanded;
}

// A 4-bit picture whose first byte packs the pixels 5 and 10 (90), or a
// 1-bit one whose first byte is 0x80 (128).
PxImage FirstBytePacksPixels(uint32_t bpp)
{
    PxImage image = MakePaletted(bpp, PaletteAlpha::None, 4);
    image.FillPixels(0);
    image.SetPixelIndex(0, 0, bpp == 4 ? 5 : 1);
    if (bpp == 4)
        image.SetPixelIndex(1, 0, 10);
    return image;
}

// A white staircase on black under a selection of the left five columns;
// the palette has no grays but one near black, so lowering the ramps back
// with error diffusion spilled into the unselected black beside them
// (000000 became 282828).
PxImage StaircaseHalfSelected()
{
    static const uint32_t kPalette[16] = {0x000000, 0x282828, 0xff0000, 0x00ff00, 0x0000ff, 0xffff00,
                                          0xff00ff, 0x00ffff, 0x800000, 0x008000, 0x000080, 0x808000,
                                          0x800080, 0x008080, 0xff8000, 0xffffff};
    PxImage image(10, 8, 4, 0);
    for (uint8_t i = 0; i < 16; ++i)
        image.SetPaletteEntry(i, Bgr(kPalette[i] & 0xFF, kPalette[i] >> 8 & 0xFF, kPalette[i] >> 16));
    image.FillPixels(0);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 10 && x <= 2 * y; ++x)
            image.SetPixelIndex(x, y, 15);
    image.CreateSelection();
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 5; ++x)
            image.SetSelectionAt(x, y, 255);
    image.UpdateSelectionBox();
    return image;
}

int Distance(RGBQUAD a, RGBQUAD b)
{
    return std::max(
        {std::abs(a.rgbBlue - b.rgbBlue), std::abs(a.rgbGreen - b.rgbGreen), std::abs(a.rgbRed - b.rgbRed)});
}

// Colours within `tolerance`, alpha planes (the palette's alpha, once
// expanded) equal; the first pixel that differs is reported.
void ExpectSameColours(const PxImage& actual, const PxImage& expected, int tolerance, const char* name)
{
    ASSERT_EQ(actual.GetWidth(), expected.GetWidth()) << name;
    ASSERT_EQ(actual.GetHeight(), expected.GetHeight()) << name;
    ASSERT_EQ(actual.HasAlpha(), expected.HasAlpha()) << name << ": alpha plane";
    for (int32_t y = 0; y < actual.GetHeight(); ++y)
        for (int32_t x = 0; x < actual.GetWidth(); ++x) {
            const RGBQUAD a = actual.GetPixelColor(x, y, true), e = expected.GetPixelColor(x, y, true);
            if (Distance(a, e) > tolerance || a.rgbReserved != e.rgbReserved) {
                ADD_FAILURE() << name << " at " << x << ", " << y << ": " << std::hex << Hex(a) << " alpha "
                              << int(a.rgbReserved) << ", expected " << Hex(e) << " alpha " << int(e.rgbReserved);
                return;
            }
        }
}

} // namespace

TEST(PxPaletteExpansion, PalettedPicturesEndAsTheirExpansionWould)
{
    enum class Against { Expansion, UnselectedBefore };
    struct Case {
        const char* name;
        std::function<PxImage()> make;
        std::function<void(PxImage&)> onPaletted;
        std::function<void(PxImage&)> onExpansion; // null: the same as on the paletted picture
        Against against;
        int tolerance;
    };
    auto hueSaturation = [](float blend) {
        return [blend](PxImage& i) { ASSERT_TRUE(i.ApplyHueSaturation(40, 200, blend)); };
    };
    auto convert = [](std::vector<std::pair<PxColorSpace, PxColorSpace>> steps) {
        return [steps](PxImage& i) {
            for (auto [to, from] : steps)
                ASSERT_TRUE(i.ConvertColorSpace(to, from));
        };
    };
    auto channelTables = [](PxImage& i) {
        uint8_t inverse[256], shifted[256];
        for (int32_t k = 0; k < 256; ++k) {
            inverse[k] = static_cast<uint8_t>(255 - k);
            shifted[k] = static_cast<uint8_t>(k / 2 + 60);
        }
        ASSERT_TRUE(i.ApplyChannelTables(inverse, shifted, inverse, shifted));
    };
    // The outside pixel copied in by index, as the geometry operations do,
    // and in the expansion by colour.
    auto copyOutsideByIndex = [](PxImage& i) { i.SetPixelIndex(2, 0, i.GetPixelIndex(-1, 0)); };
    auto copyOutsideByColour = [](PxImage& i) { i.SetPixelColor(2, 0, i.GetPixelColor(-1, 0, false)); };
    const Case cases[] = {
        {"hue and saturation, full, palette alpha kept",
         [] { return MakePaletted(4, PaletteAlpha::FirstFourClear, 1); }, hueSaturation(1.0f), nullptr,
         Against::Expansion, 0},
        // The pixels blend in integers, the palette in floats: one unit apart.
        {"hue and saturation, blend, palette alpha kept",
         [] { return MakePaletted(4, PaletteAlpha::FirstFourClear, 1); }, hueSaturation(0.3f), nullptr,
         Against::Expansion, 1},
        {"YUV and back", [] { return MakePaletted(8, PaletteAlpha::None, 2); },
         convert({{ColorSpaceYuv, ColorSpaceRgb}, {ColorSpaceRgb, ColorSpaceYuv}}), nullptr, Against::Expansion, 0},
        {"HSL and back, palette alpha kept", [] { return MakePaletted(8, PaletteAlpha::Random, 3); },
         convert({{ColorSpaceHsl, ColorSpaceRgb}, {ColorSpaceRgb, ColorSpaceHsl}}), nullptr, Against::Expansion, 0},
        {"gray picture to YUV", [] { return MakeNoiseGray(9, 7, 5); }, convert({{ColorSpaceYuv, ColorSpaceRgb}}),
         nullptr, Against::Expansion, 0},
        {"4-bit outside pixel", [] { return FirstBytePacksPixels(4); }, copyOutsideByIndex, copyOutsideByColour,
         Against::Expansion, 0},
        {"1-bit outside pixel", [] { return FirstBytePacksPixels(1); }, copyOutsideByIndex, copyOutsideByColour,
         Against::Expansion, 0},
        {"4-bit outside pixel, transparent index",
         [] {
             PxImage image = FirstBytePacksPixels(4);
             image.SetTransparentIndex(3);
             return image;
         },
         copyOutsideByIndex, copyOutsideByColour, Against::Expansion, 0},
        {"4-bit identity palette inverted", [] { return IdentityPalette(4); },
         [](PxImage& i) { ASSERT_TRUE(i.InvertColors()); }, nullptr, Against::Expansion, 0},
        {"1-bit identity palette inverted", [] { return IdentityPalette(1); },
         [](PxImage& i) { ASSERT_TRUE(i.InvertColors()); }, nullptr, Against::Expansion, 0},
        // By index each pixel took the mirrored entry's alpha as well.
        {"8-bit gray ramp with palette alpha inverted", GrayRampWithPaletteAlpha,
         [](PxImage& i) { ASSERT_TRUE(i.InvertColors()); }, nullptr, Against::Expansion, 0},
        {"8-bit gray ramp with palette alpha solarized", GrayRampWithPaletteAlpha,
         [](PxImage& i) { ASSERT_TRUE(i.SolarizeAbove(100, true)); }, nullptr, Against::Expansion, 0},
        {"alpha table on the alpha plane", [] { return WithAlphaPlane(MakePaletted(8, PaletteAlpha::None, 7)); },
         channelTables, nullptr, Against::Expansion, 0},
        {"alpha table on the palette's alpha", [] { return MakePaletted(4, PaletteAlpha::Random, 8); }, channelTables,
         nullptr, Against::Expansion, 0},
        {"anti-aliasing keeps unselected pixels", StaircaseHalfSelected,
         [](PxImage& i) { ASSERT_TRUE(i.AntialiasEdges(20, 0, 6, true, true)); }, nullptr, Against::UnselectedBefore,
         0},
    };
    for (const Case& c : cases) {
        const PxImage before = c.make();
        PxImage paletted = before;
        c.onPaletted(paletted);
        ASSERT_EQ(paletted.GetBitsPerPixel(), before.GetBitsPerPixel()) << c.name;
        if (c.against == Against::Expansion) {
            PxImage expansion = Expanded(before);
            (c.onExpansion ? c.onExpansion : c.onPaletted)(expansion);
            ExpectSameColours(Expanded(paletted), expansion, c.tolerance, c.name);
            continue;
        }
        // Unselected pixels as before (the first that differs reported);
        // some selected one changed, so the case shows something.
        bool differs = false, changed = false;
        for (int32_t y = 0; y < before.GetHeight(); ++y)
            for (int32_t x = 0; x < before.GetWidth(); ++x) {
                const RGBQUAD now = paletted.GetPixelColor(x, y, false), was = before.GetPixelColor(x, y, false);
                if (before.IsSelected(x, y)) {
                    changed = changed || !SameQuad(now, was);
                } else if (!differs && !SameQuad(now, was)) {
                    differs = true;
                    ADD_FAILURE() << c.name << " at " << x << ", " << y << ": " << std::hex << Hex(now) << ", was "
                                  << Hex(was);
                }
            }
        EXPECT_TRUE(changed) << c.name << ": the operation changed nothing";
    }
}
