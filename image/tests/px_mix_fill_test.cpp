// Mixing two images and the flood fill.
#include <gtest/gtest.h>

#include "image/core/px_image.h"
#include "image/tests/px_processing_support.h"

TEST(PxMix, WorkedOperations)
{
    // Every destination pixel is blue 50, green 100, red 200, and every source pixel is 100 in
    // each channel.
    const auto d = [](int32_t, int32_t) { return Bgr(50, 100, 200); };
    const auto s = [](int32_t, int32_t) { return Bgr(100, 100, 100); };
    struct Case {
        PxMixOp op;
        uint32_t expected; // 0xRRGGBB
    } cases[] = {
        {MixAdd, 0xFFC896},      {MixAnd, 0x406420},     {MixXor, 0xAC0056},          {MixOr, 0xEC6476},
        {MixSubtract, 0x640000}, {MixAverage, 0x96644B}, {MixOpaqueSource, 0x646464},
    };
    for (const auto& c : cases) {
        PxImage image = MakeRgb(2, 2, d);
        PxImage other = MakeRgb(2, 2, s);
        image.MixWith(other, c.op, 0, 0, false);
        EXPECT_EQ(Pixels(image), std::vector<uint32_t>(4, c.expected)) << c.op;
    }
    PxImage image = MakeRgb(2, 2, d);
    PxImage other = MakeRgb(2, 2, s);
    const auto before = Pixels(image);
    // An operation number outside the listed ones leaves the image as it was.
    image.MixWith(other, static_cast<PxMixOp>(11), 0, 0, false);
    EXPECT_EQ(Pixels(image), before);
    image.MixWith(other, MixAdd, 5, 0, false); // every other position outside it
    EXPECT_EQ(Pixels(image), before);
    // An offset moves the other image: pixel (0, 0) meets the other's (1, 1).
    PxImage ramp = MakeRgb(2, 2, [](int32_t x, int32_t y) { return Bgr(uint8_t(10 * x + 20 * y), 0, 0); });
    // The ramp's blue at (1, 1) is 10 + 20 = 30, giving (50 + 30) >> 1 = 40 at (0, 0). Pixel (1,
    // 1) would meet (2, 2), which lies outside the ramp, so it stays 50.
    image.MixWith(ramp, MixAverage, 1, 1, false);
    EXPECT_EQ(image.GetPixelColor(0, 0).rgbBlue, (50 + 30) >> 1);
    EXPECT_EQ(image.GetPixelColor(1, 1).rgbBlue, 50);
}

TEST(PxMix, AlphaAndBackground)
{
    PxImage image = MakeRgb(2, 1, [](int32_t, int32_t) { return Bgr(10, 10, 10); });
    PxImage other = MakeRgb(2, 1, [](int32_t, int32_t) { return Bgr(200, 100, 50); });
    image.MixWith(other, MixAlphaBlend, 0, 0, false); // no alpha: the other's colour
    EXPECT_EQ(Pixels(image), std::vector<uint32_t>(2, 0x3264C8));

    PxImage base = MakeRgb(2, 1, [](int32_t, int32_t) { return Bgr(0, 0, 0); });
    other.CreateAlpha();
    other.SetAlphaAt(0, 0, 0);
    other.SetAlphaAt(1, 0, 51);
    // With the final flag set, the base ends up with an alpha plane. Pixel 0 (alpha 0) keeps
    // black, and pixel 1 takes 51/255 of the source.
    base.MixWith(other, MixAlphaBlend, 0, 0, true);
    EXPECT_EQ(Pixels(base)[0], 0u);
    EXPECT_EQ(base.GetPixelColor(1, 0).rgbBlue, 200 * 51 / 255);
    EXPECT_EQ(base.GetAlphaAt(0, 0), 0);  // transparent there
    EXPECT_EQ(base.GetAlphaAt(1, 0), 51); // a x 255 / 255

    // Each channel blends with the source's own channel (not its blue).
    PxImage keyed = MakeRgb(1, 1, [](int32_t, int32_t) { return Bgr(0, 0, 0); });
    keyed.SetTransparentColor(Bgr(0, 0, 0));
    PxImage paint = MakeRgb(1, 1, [](int32_t, int32_t) { return Bgr(10, 20, 30); });
    // The source 0x1E140A is red 30, green 20, blue 10, which matches the paint's own channels.
    keyed.MixWith(paint, MixBackgroundBlend, 0, 0, false); // e = 0: the source
    EXPECT_EQ(Pixels(keyed)[0], 0x1E140Au);
}

TEST(PxMix, OverlaySkipsTransparentPixels)
{
    PxImage image = MakeRgb(3, 3, [](int32_t, int32_t) { return Bgr(1, 1, 1); });
    PxImage source = MakeRgb(2, 2, [](int32_t x, int32_t) { return x == 0 ? Bgr(9, 9, 9) : Bgr(0, 0, 250); });
    source.SetTransparentIndex(0);
    source.SetTransparentColor(Bgr(9, 9, 9));
    // At offset (2, 1) only the source's column 0 overlaps column 2, and that column matches the
    // transparent colour. At offset (1, 1) its column 1 (red 250) lands there instead.
    image.OverlayImage(source, 2, 1);
    EXPECT_EQ(Pixels(image)[1 * 3 + 2], 0x010101u); // transparent in the source
    image.OverlayImage(source, 1, 1);
    EXPECT_EQ(Pixels(image)[1 * 3 + 2], 0xFA0000u);
    EXPECT_EQ(Pixels(image)[0], 0x010101u);
}

TEST(PxFloodFill, PalettedAreaKeepsItsDepth)
{
    // 4 x 3, index 1 forms an L; index 2 elsewhere.
    PxImage image(4, 3, 4, 0);
    for (uint8_t i = 0; i < 16; ++i)
        image.SetPaletteEntry(i, Bgr(uint8_t(16 * i), uint8_t(16 * i), uint8_t(16 * i)));
    const std::vector<uint8_t> start = {1, 1, 1, 2, 1, 2, 2, 1, 1, 2, 2, 2};
    for (int32_t i = 0; i < 12; ++i)
        image.SetPixelIndex(i % 4, i / 4, start[i]);
    // The fill colour matches entry 10 exactly (16 x 10 = 160). Index 1 at (3, 1) is touched only
    // by index 2 pixels, so it is not reached and stays 1.
    ASSERT_TRUE(image.FloodFillFrom(0, 0, Bgr(160, 160, 160), 0, 255, false, 0));
    EXPECT_EQ(image.GetBitsPerPixel(), 4u);
    EXPECT_EQ(Indices(image), (std::vector<uint8_t>{10, 10, 10, 2, 10, 2, 2, 1, 10, 2, 2, 2}));
}

TEST(PxFloodFill, SelectsWithoutPaintingAndPaintsALoneStart)
{
    PxImage image =
        MakeRgb(3, 3, [](int32_t x, int32_t y) { return x == 1 && y == 1 ? Bgr(0, 0, 0) : Bgr(200, 200, 200); });
    const auto before = Pixels(image);
    // With the selecting flag set, the pixels stay as they were. The fill still reaches (2, 2) by
    // going around the black centre, which is left out.
    ASSERT_TRUE(image.FloodFillFrom(0, 0, Bgr(0, 0, 255), 10, 0, true, 200));
    EXPECT_EQ(Pixels(image), before);
    ASSERT_TRUE(image.HasSelection());
    EXPECT_FALSE(image.IsSelected(1, 1));
    EXPECT_TRUE(image.IsSelected(2, 2));
    image.DeleteSelection();

    // All of the black centre's neighbours are 200 gray, so only that pixel is painted.
    ASSERT_TRUE(image.FloodFillFrom(1, 1, Bgr(0, 0, 255), 0, 255, false, 0));
    EXPECT_EQ(Pixels(image)[4], 0xFF0000u);
    EXPECT_EQ(Pixels(image)[0], 0xC8C8C8u);
    // Half opacity blends per channel: (255 x 128 + 200 x 127) >> 8.
    ASSERT_TRUE(image.FloodFillFrom(0, 0, Bgr(0, 0, 255), 0, 128, false, 0));
    // (255 x 128 + 200 x 127) >> 8 = 58040 >> 8 = 226.
    EXPECT_EQ(image.GetPixelColor(0, 0).rgbRed, (255 * 128 + 200 * 127) >> 8);
    EXPECT_TRUE(image.FloodFillFrom(5, 5, Bgr(0, 0, 0), 0, 255, false, 0));
    // A start point outside the image still succeeds, while an image without pixels fails.
    EXPECT_FALSE(PxImage().FloodFillFrom(0, 0, Bgr(0, 0, 0), 0, 255, false, 0));
}
