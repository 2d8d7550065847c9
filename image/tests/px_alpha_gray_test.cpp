// The alpha plane, vertical flips, gray conversion and the negative.
#include <gtest/gtest.h>

#include "image/core/px_image.h"
#include "image/tests/px_test_support.h"

// An image starts with no alpha plane: reads give 0 and writes are dropped until CreateAlpha makes
// a plane that starts fully opaque at 255. A second CreateAlpha succeeds and keeps the stored
// values rather than refilling them.
TEST(PxAlpha, CreateSetAndRead)
{
    PxImage image(3, 2, 24, 0);
    EXPECT_FALSE(image.HasAlpha());
    EXPECT_EQ(image.GetAlphaAt(0, 0), 0);
    image.SetAlphaAt(0, 0, 9); // no plane: nothing
    ASSERT_TRUE(image.CreateAlpha());
    EXPECT_EQ(image.GetAlphaAt(2, 1), 255);
    image.SetAlphaAt(2, 1, 17);
    EXPECT_TRUE(image.CreateAlpha()); // keeps the existing plane
    EXPECT_EQ(image.GetAlphaAt(2, 1), 17);
    EXPECT_EQ(image.GetAlphaAtUnchecked(2, 1), 17);

    // Each pair misses the 3 by 2 image on one side: x = -1 is left of column 0, x = 3 is past the
    // last column 2, and y = 2 is past the last row 1. Writes there are ignored and reads return
    // 0.
    for (auto [x, y] : {std::pair{-1, 0}, std::pair{3, 0}, std::pair{0, 2}}) {
        image.SetAlphaAt(x, y, 1);
        EXPECT_EQ(image.GetAlphaAt(x, y), 0);
    }
    image.DeleteAlpha();
    EXPECT_FALSE(image.HasAlpha());

    // A default-constructed image has no pixels, so no plane can be made for it.
    PxImage empty;
    EXPECT_FALSE(empty.CreateAlpha());
}

// CopyAlphaFrom checks width and height only, not depth, and it carries over the alpha maximum as
// well as the values.
TEST(PxAlpha, CopyNeedsTheSameSize)
{
    PxImage source(2, 2, 24, 0);
    source.CreateAlpha();
    source.SetAlphaAt(1, 1, 5);
    source.SetAlphaMax(100);

    PxImage other(3, 2, 24, 0);
    other.CreateAlpha();
    other.SetAlphaAt(0, 0, 42);
    // The widths differ (3 against 2), so the copy is refused and the target's own plane keeps its
    // 42.
    EXPECT_FALSE(other.CopyAlphaFrom(source));
    EXPECT_EQ(other.GetAlphaAt(0, 0), 42);

    PxImage same(2, 2, 8, 0);
    ASSERT_TRUE(same.CopyAlphaFrom(source));
    EXPECT_EQ(same.GetAlphaAt(1, 1), 5);
    EXPECT_EQ(same.GetAlphaMax(), 100);

    PxImage noPlane(2, 2, 24, 0);
    // A source without a plane is refused as well.
    EXPECT_FALSE(same.CopyAlphaFrom(noPlane));
}

// Each gray index is 10x + 100y, so pixel (2, 1) holds 20 + 100 = 120 and (0, 0) holds 0. Those
// indices become the alpha values unchanged.
TEST(PxAlpha, FromAGrayImage)
{
    PxImage gray(3, 2, 8, 0);
    gray.SetGrayPalette();
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x)
            gray.SetPixelIndex(x, y, static_cast<uint8_t>(10 * x + 100 * y));

    PxImage image(3, 2, 24, 0);
    ASSERT_TRUE(image.SetAlphaFromGray(gray));
    EXPECT_EQ(image.GetAlphaAt(2, 1), 120);
    EXPECT_EQ(image.GetAlphaAt(0, 0), 0);

    PxImage wrongSize(2, 2, 24, 0);
    // Sizes must match, and the source must pass the gray test.
    EXPECT_FALSE(wrongSize.SetAlphaFromGray(gray));
    PxImage notGray(3, 2, 8, 0); // zeroed palette: not the identity ramp
    EXPECT_FALSE(image.SetAlphaFromGray(notGray));
    // A 4-bit identity palette passes the gray test but has half-length rows.
    PxImage fourBit(3, 2, 4, 0);
    for (uint8_t i = 0; i < 16; ++i)
        fourBit.SetPaletteEntry(i, Bgr(i, i, i));
    ASSERT_TRUE(fourBit.IsGrayScale());
    EXPECT_FALSE(image.SetAlphaFromGray(fourBit));
}

// Both flags are set, so the alpha and selection planes move with the rows. The selected byte at
// index 0, which is (0, 0), ends up at index 4, which is (0, 2) in a 2-wide image. The alpha at
// (1, 0) moves to (1, 2). The box's top and bottom are both mirrored through the height of 3.
TEST(PxFlip, VerticalFlipSwapsRowsPlanesAndBox)
{
    PxImageProbe image(2, 3, 24, 0);
    for (int32_t y = 0; y < 3; ++y)
        image.SetPixelColor(0, y, Bgr(static_cast<uint8_t>(y), 0, 0));
    image.CreateAlpha();
    image.SetAlphaAt(1, 0, 7);
    image.SetSelectionPlane({1, 0, 0, 0, 0, 0}, RECT{0, 1, 1, 0});

    ASSERT_TRUE(image.FlipVertical(true, true));
    EXPECT_EQ(image.GetPixelColor(0, 0).rgbBlue, 2);
    EXPECT_EQ(image.GetPixelColor(0, 1).rgbBlue, 1); // the middle row stays
    EXPECT_EQ(image.GetPixelColor(0, 2).rgbBlue, 0);
    EXPECT_EQ(image.GetAlphaAt(1, 2), 7);
    EXPECT_EQ(image.SelectionPlane()[4], 1);
    RECT box;
    image.GetSelectionBox(&box);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 3); // height - old bottom
    EXPECT_EQ(box.right, 1);
    EXPECT_EQ(box.bottom, 2); // height - old top

    // This flip restores the pixel rows, but the alpha value stays on row 2 because the planes
    // were not flipped again.
    ASSERT_TRUE(image.FlipVertical(false, false)); // planes stay where they are
    EXPECT_EQ(image.GetPixelColor(0, 0).rgbBlue, 0);
    EXPECT_EQ(image.GetAlphaAt(1, 2), 7);

    // A single row flips onto itself, and the call still reports success.
    PxImage single(4, 1, 8, 0);
    single.FillPixels(3);
    ASSERT_TRUE(single.FlipVertical());
    EXPECT_EQ(single.GetPixelIndex(3, 0), 3);

    PxImage empty;
    EXPECT_FALSE(empty.FlipVertical());
}

// Conversion gives an 8-bit gray image with a weighted luminance for each pixel. White stays 255
// and pure green gives 149. The alpha plane, resolution and format id all survive the change of
// depth.
TEST(PxGray, TwentyFourBitsBecomeLuminance)
{
    PxImage image(3, 1, 24, PXIMAGE_FORMAT_JPG);
    image.SetPixelColor(0, 0, Bgr(0, 0, 255));
    image.SetPixelColor(1, 0, Bgr(255, 255, 255));
    image.SetPixelColor(2, 0, Bgr(0, 255, 0));
    image.CreateAlpha();
    image.SetAlphaAt(2, 0, 9);
    image.SetHorizontalDpi(200);
    ASSERT_TRUE(image.ConvertToGray());
    EXPECT_EQ(image.GetBitsPerPixel(), 8u);
    EXPECT_TRUE(image.IsGrayScale());
    EXPECT_EQ(image.GetPixelIndex(0, 0), 76); // 306 x 255 >> 10
    EXPECT_EQ(image.GetPixelIndex(1, 0), 255);
    EXPECT_EQ(image.GetPixelIndex(2, 0), 149);
    EXPECT_EQ(image.GetAlphaAt(2, 0), 9);
    EXPECT_EQ(image.GetHorizontalDpi(), 200);
    EXPECT_EQ(image.GetFormatId(), PXIMAGE_FORMAT_JPG);
}

// In a paletted image each pixel becomes the luminance of its palette entry. The transparent index
// follows its entry, so index 5 (pure red) becomes 76.
TEST(PxGray, PalettedImages)
{
    PxImage eight(2, 1, 8, 0);
    eight.SetPaletteEntry(5, Bgr(0, 0, 255));
    eight.SetPaletteEntry(6, Bgr(255, 255, 255));
    eight.SetPixelIndex(0, 0, 5);
    eight.SetPixelIndex(1, 0, 6);
    eight.SetTransparentIndex(5);
    ASSERT_TRUE(eight.ConvertToGray());
    EXPECT_TRUE(eight.IsGrayScale());
    EXPECT_EQ(eight.GetPixelIndex(0, 0), 76);
    EXPECT_EQ(eight.GetPixelIndex(1, 0), 255);
    EXPECT_EQ(eight.GetTransparentIndex(), 76);

    // A width of 9 makes each 1-bit row cross a byte boundary. Standard entry 1 becomes 255 and
    // entry 0 becomes 0 at 8 bits.
    PxImage oneBit(9, 2, 1, 0);
    oneBit.SetStandardPalette();
    oneBit.FillPixels(0);
    oneBit.SetPixelIndex(8, 1, 1);
    ASSERT_TRUE(oneBit.ConvertToGray());
    EXPECT_EQ(oneBit.GetBitsPerPixel(), 8u);
    EXPECT_EQ(oneBit.GetPixelIndex(8, 1), 255);
    EXPECT_EQ(oneBit.GetPixelIndex(7, 1), 0);

    PxImage empty;
    EXPECT_FALSE(empty.ConvertToGray());
}

// Each channel becomes 255 minus itself, for example (0, 100, 255) becomes (255, 155, 0). The
// transparent colour is inverted too, so inverting twice gives back both.
TEST(PxNegative, TwentyFourBitsAndTheTransparentColour)
{
    PxImage image(2, 1, 24, 0);
    image.SetPixelColor(0, 0, Bgr(0, 100, 255));
    image.SetPixelColor(1, 0, Bgr(1, 2, 3));
    image.SetTransparentColor(Bgr(10, 20, 30));
    ASSERT_TRUE(image.InvertColors());
    EXPECT_TRUE(SameQuad(image.GetPixelColor(0, 0, false), Bgr(255, 155, 0)));
    EXPECT_TRUE(SameQuad(image.GetTransparentColor(), Bgr(245, 235, 225)));
    ASSERT_TRUE(image.InvertColors());
    EXPECT_TRUE(SameQuad(image.GetPixelColor(1, 0, false), Bgr(1, 2, 3)));
    EXPECT_TRUE(SameQuad(image.GetTransparentColor(), Bgr(10, 20, 30)));
}

// With a selection present, only selected pixels change. Any nonzero byte counts as selected,
// whether 255 here or 1 below.
TEST(PxNegative, OnlySelectedPixels)
{
    PxImageProbe image(3, 1, 24, 0);
    image.FillPixels(0);
    image.SetSelectionPlane({0, 255, 0}, RECT{1, 1, 2, 0});
    ASSERT_TRUE(image.InvertColors());
    EXPECT_TRUE(SameQuad(image.GetPixelColor(0, 0), Bgr(0, 0, 0)));
    EXPECT_TRUE(SameQuad(image.GetPixelColor(1, 0), Bgr(255, 255, 255)));
    EXPECT_TRUE(SameQuad(image.GetPixelColor(2, 0), Bgr(0, 0, 0)));

    PxImageProbe gray(3, 1, 8, 0);
    gray.SetGrayPalette();
    gray.SetPixelIndex(1, 0, 3);
    gray.SetPixelIndex(2, 0, 3);
    gray.SetSelectionPlane({0, 1, 0}, RECT{0, 1, 3, 0});
    ASSERT_TRUE(gray.InvertColors());
    EXPECT_EQ(gray.GetPixelIndex(1, 0), 252); // 255 - 3
    EXPECT_EQ(gray.GetPixelIndex(2, 0), 3);

    // A 4-bit identity palette is no gray ramp: its entries are inverted
    // (255 - i, as its expansion would be), the selection not consulted.
    PxImageProbe identity(3, 1, 4, 0);
    for (uint8_t i = 0; i < 16; ++i)
        identity.SetPaletteEntry(i, Bgr(i, i, i));
    identity.SetPixelIndex(1, 0, 3);
    identity.SetSelectionPlane({0, 1, 0}, RECT{0, 1, 3, 0});
    ASSERT_TRUE(identity.InvertColors());
    EXPECT_EQ(identity.GetPixelIndex(1, 0), 3);
    EXPECT_TRUE(SameQuad(identity.GetPaletteColor(3), Bgr(252, 252, 252)));
}

// A colour palette is inverted entry by entry and the indices stay. Under the identity gray
// palette the indices are inverted instead (10 becomes 245), so the palette stays a gray ramp.
TEST(PxNegative, PalettedImages)
{
    PxImage colour(1, 1, 8, 0);
    colour.SetPaletteEntry(0, Bgr(10, 20, 30));
    colour.SetPixelIndex(0, 0, 0);
    ASSERT_TRUE(colour.InvertColors());
    EXPECT_EQ(colour.GetPixelIndex(0, 0), 0); // only the palette changes
    EXPECT_TRUE(SameQuad(colour.GetPaletteColor(0), Bgr(245, 235, 225)));

    PxImage gray(2, 1, 8, 0);
    gray.SetGrayPalette();
    gray.SetPixelIndex(0, 0, 10);
    ASSERT_TRUE(gray.InvertColors());
    EXPECT_EQ(gray.GetPixelIndex(0, 0), 245);
    EXPECT_TRUE(gray.IsGrayScale());

    PxImage empty;
    EXPECT_FALSE(empty.InvertColors());
}
