// Crops and borders.
#include <gtest/gtest.h>

#include <climits>

#include "image/core/px_image.h"
#include "image/tests/px_geometry_test_support.h"

TEST(PxCrop, PictureCoordinatesClampAndOrder)
{
    // Resolution 300 and quality 50 are set so the crops can show they take the default settings
    // instead of copying these.
    PxImage image(10, 10, 24, 0);
    FillPattern(image, true, true);
    image.SetHorizontalDpi(300);
    image.SetCompressionQuality(50);

    // The rectangle is in picture coordinates, counted from the top. x0 and storedY0 give where
    // the crop starts in stored rows, which count from the bottom.
    struct Case {
        int32_t left, top, right, bottom;
        int32_t x0, storedY0, width, height;
    };
    // Worked first case: picture rows 1 to 3 of a 10-row image are stored rows 10 - 1 - 3 = 6 to
    // 10 - 1 - 1 = 8. The top-left case clamps to picture rows 0 to 2, which are stored rows 7 to
    // 9. The INT_MIN/INT_MAX case clamps to the whole image.
    const Case cases[] = {
        {2, 1, 5, 4, 2, 6, 3, 3},     // picture rows 1 .. 3 = stored rows 6 .. 8
        {5, 4, 2, 1, 2, 6, 3, 3},     // corners the other way round
        {-5, -5, 3, 3, 0, 7, 3, 3},   // the top-left corner
        {0, 0, 10, 10, 0, 0, 10, 10}, // everything
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 0, 10, 10},
        {9, 9, 10, 10, 9, 0, 1, 1},
    };
    for (const Case& c : cases) {
        PxImage cropped;
        ASSERT_TRUE(image.CropRectangle(c.left, c.top, c.right, c.bottom, &cropped)) << c.left << "," << c.top;
        ASSERT_EQ(cropped.GetWidth(), c.width);
        ASSERT_EQ(cropped.GetHeight(), c.height);
        EXPECT_EQ(cropped.GetHorizontalDpi(), 96); // default settings
        EXPECT_EQ(cropped.GetCompressionQuality(), 90);
        EXPECT_FALSE(cropped.HasSelection());
        for (int32_t y = 0; y < c.height; ++y) {
            for (int32_t x = 0; x < c.width; ++x) {
                // Both colour and alpha of each cropped pixel must match the source at the offset
                // position.
                ASSERT_EQ(PixelValue(cropped, x, y), PixelValue(image, x + c.x0, y + c.storedY0));
                ASSERT_EQ(cropped.GetAlphaAt(x, y), image.GetAlphaAt(x + c.x0, y + c.storedY0));
            }
        }
    }
    // Left equal to right gives zero width, which is refused with the error text shown.
    EXPECT_FALSE(image.CropRectangle(4, 2, 4, 8));
    EXPECT_STREQ(image.GetErrorText(), "PxImage::CropRectangle : empty rectangle");
    EXPECT_FALSE(image.CropRectangle(-5, 0, -1, 5)); // nothing left after clamping
    // The refused crops leave the image at its full width.
    EXPECT_EQ(image.GetWidth(), 10);
}

TEST(PxCrop, PackedDepthsPixelByPixel)
{
    // Width 19 makes the 1- and 4-bit rows end mid-byte, and x 3 starts the crop mid-byte.
    for (uint32_t bpp : {1u, 4u, 8u}) {
        PxImage image(19, 5, bpp, 0);
        FillPattern(image);
        image.SetTransparentIndex(1);
        PxImage cropped;
        // RECT{3, 1, 14, 4} gives 11 columns and 3 rows. The palette and transparent index must
        // carry over.
        ASSERT_TRUE(image.CropRectangle(RECT{3, 1, 14, 4}, &cropped));
        ASSERT_EQ(cropped.GetWidth(), 11);
        EXPECT_EQ(cropped.GetTransparentIndex(), 1);
        EXPECT_TRUE(cropped.PalettesEqual(image, true));
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 11; ++x)
                ASSERT_EQ(cropped.GetPixelIndex(x, y), image.GetPixelIndex(x + 3, y + 1)) << bpp;
    }
}

TEST(PxCanvas, BordersAtEveryDepth)
{
    // Blue at full strength with alpha 77.
    const RGBQUAD blue = Bgr(255, 0, 0, 77);
    for (uint32_t bpp : {1u, 4u, 8u, 24u}) {
        PxImage image(10, 10, bpp, 0);
        if (bpp != 24)
            image.SetStandardPalette();
        FillPattern(image, true, true);
        if (bpp != 24)
            image.SetStandardPalette(); // the canvas colour must be in the palette
        PxImage framed;
        // Width 10 + 1 + 3 = 14 and height 10 + 2 + 4 = 16. The picture lands at column offset 1
        // and stored-row offset 4, and its selection box moves by the same offsets.
        ASSERT_TRUE(image.AddBorders(1, 2, 3, 4, blue, &framed));
        ASSERT_EQ(framed.GetWidth(), 14);
        ASSERT_EQ(framed.GetHeight(), 16);
        RECT oldBox, box;
        image.GetSelectionBox(&oldBox);
        framed.GetSelectionBox(&box);
        EXPECT_EQ(box.left, oldBox.left + 1);
        EXPECT_EQ(box.top, oldBox.top + 4);
        for (int32_t y = 0; y < 16; ++y) {
            for (int32_t x = 0; x < 14; ++x) {
                const bool inside = x >= 1 && x <= 10 && y >= 4 && y <= 13;
                if (inside) {
                    ASSERT_EQ(PixelValue(framed, x, y), PixelValue(image, x - 1, y - 4));
                    ASSERT_EQ(framed.GetAlphaAt(x, y), image.GetAlphaAt(x - 1, y - 4));
                    ASSERT_EQ(framed.GetSelectionAt(x, y), image.GetSelectionAt(x - 1, y - 4));
                } else {
                    const RGBQUAD c = framed.GetPixelColor(x, y, false);
                    // Blue is checked only from 4 bits up. At 1 bit only red, alpha and selection
                    // are checked.
                    if (bpp >= 4) {
                        ASSERT_EQ(c.rgbBlue, 255) << bpp;
                    }
                    ASSERT_EQ(c.rgbRed, 0);
                    ASSERT_EQ(framed.GetAlphaAt(x, y), 77);
                    // Border pixels are outside the selection.
                    ASSERT_EQ(framed.GetSelectionAt(x, y), 0);
                }
            }
        }
    }
}

TEST(PxCanvas, CentreAndRefusals)
{
    PxImage image(10, 10, 24, 0);
    FillPattern(image);
    PxImage centred;
    // The 3 spare columns split as 3 / 2 = 1 on the left and 2 on the right, so source column 0
    // lands at 1 and column 9 at 10.
    ASSERT_TRUE(image.CenterOnCanvas(13, 10, Bgr(0, 0, 0), &centred));
    EXPECT_EQ(centred.GetWidth(), 13);
    EXPECT_TRUE(SameQuad(centred.GetPixelColor(1, 0), image.GetPixelColor(0, 0)));
    EXPECT_TRUE(SameQuad(centred.GetPixelColor(10, 0), image.GetPixelColor(9, 0)));
    // 11 columns leave 1 spare, all on the right. The 3 spare rows put source row 0 at stored row
    // 2.
    ASSERT_TRUE(image.CenterOnCanvas(11, 13, Bgr(0, 0, 0), &centred));
    EXPECT_TRUE(SameQuad(centred.GetPixelColor(0, 2), image.GetPixelColor(0, 0))); // odd row to the bottom

    // A canvas narrower than the image is refused, as is a negative border.
    EXPECT_FALSE(image.CenterOnCanvas(9, 10, Bgr(0, 0, 0)));
    EXPECT_FALSE(image.AddBorders(-1, 0, 0, 0, Bgr(0, 0, 0)));
    // A border of INT_MAX exceeds the memory limit. The error text names it, and the image keeps
    // width 10.
    EXPECT_FALSE(image.AddBorders(0, 0, INT_MAX, 0, Bgr(0, 0, 0)));
    EXPECT_STREQ(image.GetErrorText(), "PXIMAGE_MAX_MEMORY exceeded");
    EXPECT_EQ(image.GetWidth(), 10);
    PxImage empty;
    // An image without pixels can neither take borders nor be cropped.
    EXPECT_FALSE(empty.AddBorders(1, 1, 1, 1, Bgr(0, 0, 0)));
    EXPECT_FALSE(empty.CropRectangle(0, 0, 1, 1));
}
