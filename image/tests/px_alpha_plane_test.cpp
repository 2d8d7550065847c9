// The alpha plane beyond its basics: filling, mirroring, extraction,
// palette alpha and flattening.
#include <gtest/gtest.h>

#include "image/core/px_image.h"
#include "image/tests/px_geometry_test_support.h"

// With no plane these calls do nothing, MirrorAlpha reports failure, and there is no pointer to
// return.
TEST(PxAlphaPlane, FillInvertMirrorAndPointers)
{
    PxImage image(3, 2, 24, 0);
    image.ClearAlpha(); // no plane: nothing
    image.InvertAlpha();
    EXPECT_FALSE(image.MirrorAlpha());
    EXPECT_EQ(image.GetAlphaPointer(0, 0), nullptr);

    ASSERT_TRUE(image.CreateAlpha());
    image.FillAlpha(40);
    image.SetAlphaAt(0, 1, 7);
    // Inversion is 255 minus the value: 7 becomes 248 and 40 becomes 215. A second inversion
    // restores them.
    image.InvertAlpha();
    EXPECT_EQ(image.GetAlphaAt(0, 1), 248);
    EXPECT_EQ(image.GetAlphaAt(2, 0), 215);
    image.InvertAlpha();
    EXPECT_EQ(image.GetAlphaAt(0, 1), 7);

    // MirrorAlpha swaps columns x and width - 1 - x, so in a 3-wide image the 7 at column 0 moves
    // to column 2.
    ASSERT_TRUE(image.MirrorAlpha());
    EXPECT_EQ(image.GetAlphaAt(2, 1), 7);
    EXPECT_EQ(image.GetAlphaAt(0, 1), 40);
    ASSERT_NE(image.GetAlphaPointer(2, 1), nullptr);
    EXPECT_EQ(*image.GetAlphaPointer(2, 1), 7);
    // Pointers are returned only for coordinates inside the image.
    EXPECT_EQ(image.GetAlphaPointer(3, 1), nullptr);
    EXPECT_EQ(image.GetAlphaPointer(-1, 0), nullptr);
    image.ClearAlpha();
    EXPECT_EQ(image.GetAlphaAt(2, 1), 0);
}

TEST(PxAlphaPlane, ExtractAlphaAndPaletteAlpha)
{
    PxImage image(5, 3, 24, 0);
    FillPattern(image, true);
    PxImage gray;
    // Extraction needs a target image. The result is an 8-bit gray image whose index at each pixel
    // equals that pixel's alpha.
    EXPECT_FALSE(image.ExtractAlpha(nullptr));
    ASSERT_TRUE(image.ExtractAlpha(&gray));
    EXPECT_EQ(gray.GetBitsPerPixel(), 8u);
    EXPECT_TRUE(gray.IsGrayScale());
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 5; ++x)
            EXPECT_EQ(gray.GetPixelIndex(x, y), image.GetAlphaAt(x, y));

    PxImage paletted(2, 1, 8, 0);
    // A fresh palette reports no palette alpha, so there is nothing to extract. Setting one
    // entry's fifth value, 99, to a non-zero alpha changes that. Pixel 0 still uses entry 0, whose
    // alpha is 0.
    EXPECT_FALSE(paletted.PaletteHasAlpha());
    EXPECT_FALSE(paletted.ExtractPaletteAlpha(&gray));
    paletted.SetPaletteEntry(1, 10, 20, 30, 99);
    paletted.SetPixelIndex(1, 0, 1);
    ASSERT_TRUE(paletted.PaletteHasAlpha());
    ASSERT_TRUE(paletted.ExtractPaletteAlpha(&gray));
    EXPECT_EQ(gray.GetPixelIndex(0, 0), 0);
    EXPECT_EQ(gray.GetPixelIndex(1, 0), 99);
    // Clearing the palette alpha leaves the entries' colours in place.
    paletted.ClearPaletteAlpha();
    EXPECT_FALSE(paletted.PaletteHasAlpha());
    EXPECT_EQ(paletted.GetPaletteColor(1).rgbRed, 10);
}

TEST(PxAlphaPlane, AlphaFromTransparency)
{
    PxImage image(4, 2, 8, 0);
    FillPattern(image); // index (x + 3y) mod 256
    // Without a transparent index there is nothing to convert. Once index 3 is set, pixels (3, 0)
    // and (0, 1) hold 3 and become alpha 0, and every other pixel becomes 255.
    EXPECT_FALSE(image.AlphaFromTransparency());
    image.SetTransparentIndex(3);
    ASSERT_TRUE(image.AlphaFromTransparency());
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(image.GetAlphaAt(x, y), image.GetPixelIndex(x, y) == 3 ? 0 : 255) << x << "," << y;
}

// Alpha and alphaMax act together: 128 out of 255 and 255 out of 128 both halve 100 to 50. Full
// opacity gives 99 (100 × 255 >> 8), not 100, and opacity 0 gives 0. The plane is removed
// afterwards.
TEST(PxAlphaPlane, FlattenOverTheTransparentColour)
{
    struct Case {
        uint8_t alpha, alphaMax, expected;
    };
    for (const Case& c : {Case{0, 255, 0}, Case{255, 255, 99}, Case{128, 255, 50}, Case{255, 128, 50}}) {
        PxImage image(1, 1, 24, 0);
        image.SetPixelColor(0, 0, Bgr(100, 100, 100));
        image.CreateAlpha();
        image.SetAlphaAt(0, 0, c.alpha);
        image.SetAlphaMax(c.alphaMax);
        image.FlattenAlpha();
        EXPECT_FALSE(image.HasAlpha());
        EXPECT_EQ(image.GetPixelColor(0, 0).rgbGreen, c.expected) << int(c.alpha) << " " << int(c.alphaMax);
    }

    // An image without alpha keeps its pixels.
    PxImage plain(1, 1, 24, 0);
    plain.SetPixelColor(0, 0, Bgr(100, 100, 100));
    plain.FlattenAlpha(); // nothing to flatten
    EXPECT_EQ(plain.GetPixelColor(0, 0).rgbRed, 100);

    // Palette alpha: the entry's reserved byte scales the opacity and the
    // image becomes 24-bit over the white background.
    PxImage paletted(2, 1, 8, 0);
    paletted.SetPaletteEntry(0, 0, 0, 0, 255);
    paletted.SetPaletteEntry(1, 0, 0, 0, 0);
    paletted.SetPixelIndex(1, 0, 1);
    paletted.SetTransparentColor(Bgr(200, 200, 200));
    paletted.FlattenAlpha();
    EXPECT_EQ(paletted.GetBitsPerPixel(), 24u);
    EXPECT_EQ(paletted.GetPixelColor(0, 0).rgbBlue, 0);   // 200 x 1 >> 8
    EXPECT_EQ(paletted.GetPixelColor(1, 0).rgbBlue, 200); // 200 x 256 >> 8
}
