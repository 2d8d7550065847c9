// Lowering and raising the colour depth, and dithering to one bit.
#include <gtest/gtest.h>

#include "image/core/px_image.h"
#include "image/tests/px_geometry_test_support.h"

namespace
{

// This helper builds a 24-bit image with every pixel set to the same gray, which is the input the
// dithering and diffusion cases below need.
PxImage UniformGray(int32_t width, int32_t height, uint8_t value)
{
    PxImage image(width, height, 24, 0);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            image.SetPixelColor(x, y, Bgr(value, value, value));
    return image;
}

} // namespace

// DecreaseBpp refuses a target above the source depth and refuses an image with no pixels. A
// target equal to the current depth succeeds and leaves every pixel as it was.
TEST(PxDecreaseBpp, RefusalsAndNoChange)
{
    PxImage four(3, 3, 4, 0);
    EXPECT_FALSE(four.DecreaseBpp(8, false));
    EXPECT_STREQ(four.GetErrorText(), "DecreaseBpp: target BPP greater than source BPP");
    PxImage empty;
    EXPECT_FALSE(empty.DecreaseBpp(8, false));

    PxImage image(2, 2, 24, 0);
    FillPattern(image);
    const PixelDump before = Dump(image);
    EXPECT_TRUE(image.DecreaseBpp(24, false, nullptr, 0));
    EXPECT_TRUE(Dump(image) == before);
}

// Each colour maps to the nearest entry of the 16-colour standard palette. The alpha plane, the
// resolution and the format id survive the drop to 4 bits.
TEST(PxDecreaseBpp, NearestStandardEntriesKeepPlanesAndSettings)
{
    PxImage image(3, 1, 24, PXIMAGE_FORMAT_BMP);
    image.SetPixelColor(0, 0, Bgr(0, 0, 255));
    image.SetPixelColor(1, 0, Bgr(0x70, 0x70, 0x70));
    image.SetPixelColor(2, 0, Bgr(250, 250, 250));
    image.CreateAlpha();
    image.SetAlphaAt(1, 0, 33);
    image.SetVerticalDpi(300);
    ASSERT_TRUE(image.DecreaseBpp(4, false));
    EXPECT_EQ(image.GetBitsPerPixel(), 4u);
    EXPECT_EQ(image.GetPixelIndex(0, 0), 9);  // 0xFF0000
    EXPECT_EQ(image.GetPixelIndex(1, 0), 8);  // 0x808080
    EXPECT_EQ(image.GetPixelIndex(2, 0), 15); // 0xFFFFFF
    EXPECT_EQ(image.GetAlphaAt(1, 0), 33);
    EXPECT_EQ(image.GetVerticalDpi(), 300);
    EXPECT_EQ(image.GetFormatId(), PXIMAGE_FORMAT_BMP);

    // A caller's palette with an important-colour count limits the search.
    const RGBQUAD palette[3] = {Bgr(0, 0, 0), Bgr(255, 255, 255), Bgr(0, 0, 255)};
    PxImage red(1, 1, 24, 0);
    red.SetPixelColor(0, 0, Bgr(0, 0, 250));
    // With an important-colour count of 2, only black and white are searched. Red 250 is far
    // nearer to black than to white, so it maps to index 0.
    ASSERT_TRUE(red.DecreaseBpp(8, false, palette, 2));
    EXPECT_EQ(red.GetImportantColorCount(), 2u);
    EXPECT_EQ(red.GetPixelIndex(0, 0), 0); // entry 2 is not searched
}

// Worked by hand: 7/16 right, 2/16, 4/16 and 1/16 into the next row, nothing
// past the image's edges.
TEST(PxDecreaseBpp, ErrorDiffusionStaysInsideTheImage)
{
    // A gray of 100 is below the midpoint, so the first pixel turns black. Adding 7/16 of its
    // error raises the right neighbour to about 143, which turns white. The negative error from
    // that white pixel keeps the bottom row black.
    PxImage image = UniformGray(2, 2, 100);
    ASSERT_TRUE(image.DecreaseBpp(1, true));
    EXPECT_EQ(image.GetPixelIndex(0, 0), 0);
    EXPECT_EQ(image.GetPixelIndex(1, 0), 1);
    EXPECT_EQ(image.GetPixelIndex(0, 1), 0);
    EXPECT_EQ(image.GetPixelIndex(1, 1), 0);

    // A single pixel has no neighbours to pass error to, and 200 simply becomes white.
    PxImage single = UniformGray(1, 1, 200);
    ASSERT_TRUE(single.DecreaseBpp(1, true));
    EXPECT_EQ(single.GetPixelIndex(0, 0), 1);
}

// IncreaseBpp refuses a lower target, including 16 from 24, and accepts the same depth as a no-op.
TEST(PxIncreaseBpp, Depths)
{
    PxImage image(3, 2, 24, 0);
    EXPECT_FALSE(image.IncreaseBpp(8));
    EXPECT_STREQ(image.GetErrorText(), "IncreaseBpp: target BPP smaller than source BPP");
    EXPECT_TRUE(image.IncreaseBpp(24));
    EXPECT_FALSE(image.IncreaseBpp(16));

    PxImage four(5, 2, 4, 0);
    FillPattern(four, true);
    four.SetTransparentIndex(2);
    PxImage eight(four);
    // Going from 4 to 8 bits keeps every index and the first 16 entries, and the new entries start
    // out zero.
    ASSERT_TRUE(eight.IncreaseBpp(8));
    EXPECT_EQ(eight.GetBitsPerPixel(), 8u);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 5; ++x)
            EXPECT_EQ(eight.GetPixelIndex(x, y), four.GetPixelIndex(x, y));
    EXPECT_TRUE(SameQuad(eight.GetPaletteColor(15), four.GetPaletteColor(15)));
    EXPECT_TRUE(SameQuad(eight.GetPaletteColor(16), Bgr(0, 0, 0))); // past the old palette: zero

    // At 24 bits the transparent index becomes the colour of its entry, here entry 2.
    PxImage rgb(four);
    ASSERT_TRUE(rgb.IncreaseBpp(24));
    EXPECT_TRUE(SameQuad(rgb.GetTransparentColor(), four.GetPaletteColor(2)));
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 5; ++x)
            EXPECT_TRUE(SameQuad(rgb.GetPixelColor(x, y), four.GetPixelColor(x, y)));

    // Palette alpha becomes an alpha plane: pixel 1 takes entry 1's 120, and pixel 0 takes the 0
    // of the untouched entry 0.
    PxImage paletteAlpha(2, 1, 1, 0);
    paletteAlpha.SetPaletteEntry(1, 9, 9, 9, 120);
    paletteAlpha.SetPixelIndex(1, 0, 1);
    ASSERT_TRUE(paletteAlpha.IncreaseBpp(24));
    ASSERT_TRUE(paletteAlpha.HasAlpha());
    EXPECT_EQ(paletteAlpha.GetAlphaAt(1, 0), 120);
    EXPECT_EQ(paletteAlpha.GetAlphaAt(0, 0), 0);
}

// Mode 0 diffuses the error. The first 128 turns black, and 7/16 of its error, 56, pushes the next
// pixel to 184, which turns white.
TEST(PxDither, WorkedCases)
{
    PxImage diffused = UniformGray(4, 1, 128);
    ASSERT_TRUE(diffused.DitherToMonochrome(0));
    EXPECT_EQ(diffused.GetBitsPerPixel(), 1u);
    EXPECT_EQ(diffused.GetPixelIndex(0, 0), 0);
    EXPECT_EQ(diffused.GetPixelIndex(1, 0), 1); // 128 + 56 = 184
    EXPECT_TRUE(SameQuad(diffused.GetPaletteColor(1), Bgr(255, 255, 255)));

    // Mode 1 compares 128, level 8 of 16, with a 4×4 ordered matrix, and mode 7 compares 128 with
    // a threshold matrix. A pixel turns white where its cell is below the level.
    const uint8_t bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    const uint8_t thresholds[4][4] = {{0, 192, 48, 240}, {128, 64, 176, 112}, {32, 224, 16, 208}, {160, 96, 144, 80}};
    PxImage ordered = UniformGray(8, 8, 128);
    PxImage thresholded(ordered);
    ASSERT_TRUE(ordered.DitherToMonochrome(1));
    ASSERT_TRUE(thresholded.DitherToMonochrome(7));
    for (int32_t y = 0; y < 8; ++y) {
        for (int32_t x = 0; x < 8; ++x) {
            EXPECT_EQ(ordered.GetPixelIndex(x, y), bayer[y % 4][x % 4] < 8 ? 1 : 0);
            EXPECT_EQ(thresholded.GetPixelIndex(x, y), thresholds[y % 4][x % 4] < 128 ? 1 : 0);
        }
    }

    // A value of 255 reaches level 16, so every cell turns white.
    PxImage white = UniformGray(4, 4, 255);
    ASSERT_TRUE(white.DitherToMonochrome(1)); // level 16: every bit
    EXPECT_EQ(white.GetPixelIndex(0, 0), 1);

    // An image already at 1 bit is left as it is, and the call still reports success.
    PxImage oneBit(9, 3, 1, 0);
    FillPattern(oneBit);
    const PixelDump before = Dump(oneBit);
    EXPECT_TRUE(oneBit.DitherToMonochrome(3));
    EXPECT_TRUE(Dump(oneBit) == before);
    PxImage empty;
    EXPECT_FALSE(empty.DitherToMonochrome(0));
}
