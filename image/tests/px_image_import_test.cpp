// Building images from a caller's pixels and from bit-field pixels.
#include <gtest/gtest.h>

#include <vector>

#include "image/core/px_image.h"
#include "image/tests/px_test_support.h"

// A 32-bit import comes back as a 24-bit image with its own alpha plane. The fourth byte of each
// source pixel becomes that pixel's alpha, as Bgr(1, 2, 3, 4) shows for the first pixel.
TEST(PxImageImport, ThirtyTwoBitsBecomeRgbWithAlpha)
{
    // Two rows of two BGRA pixels, 12 bytes per line (4 bytes of padding).
    const uint8_t bytes[] = {1, 2,  3,  4,  5,  6,  7,  8,  0xEE, 0xEE, 0xEE, 0xEE,
                             9, 10, 11, 12, 13, 14, 15, 16, 0xEE, 0xEE, 0xEE, 0xEE};
    // With flip set, the first source line lands in row 1 and the second in row 0, so `first`
    // names the row expected to hold bytes 1 to 8.
    for (bool flip : {false, true}) {
        PxImage image;
        ASSERT_TRUE(image.ImportPixelBuffer(bytes, 2, 2, 32, 12, flip));
        EXPECT_EQ(image.GetBitsPerPixel(), 24u);
        ASSERT_TRUE(image.HasAlpha());
        const int32_t first = flip ? 1 : 0;
        EXPECT_TRUE(SameQuad(image.GetPixelColor(0, first, true), Bgr(1, 2, 3, 4)));
        EXPECT_TRUE(SameQuad(image.GetPixelColor(1, first, true), Bgr(5, 6, 7, 8)));
        // Bytes 13 to 16 start at offset 12, not 8. This shows each source line is stepped by the
        // 12-byte length given, so the 0xEE padding is skipped.
        EXPECT_TRUE(SameQuad(image.GetPixelColor(1, 1 - first, true), Bgr(13, 14, 15, 16)));
    }
}

// Paletted depths get a gray palette with one entry per index, 256 for 8 bits.
TEST(PxImageImport, PalettedDepthsGetGrayPaletteAndCopyWholeRows)
{
    // 8 bits, 3 pixels, source lines of 5 bytes (the image's stride is 4).
    const uint8_t bytes[] = {10, 20, 30, 99, 99, 40, 50, 60, 99, 99};
    PxImage image;
    ASSERT_TRUE(image.ImportPixelBuffer(bytes, 3, 2, 8, 5, false));
    EXPECT_EQ(image.GetPaletteEntryCount(), 256u);
    EXPECT_TRUE(image.IsGrayScale());
    EXPECT_EQ(image.GetPixelIndex(2, 0), 30);
    // Row 1 starts at source offset 5, so its first index is 40.
    EXPECT_EQ(image.GetPixelIndex(0, 1), 40);
    // A width of 3 at 8 bits gives image rows of 4 bytes. Only 4 of the 5 source bytes are copied,
    // so the padding byte 99 lands in byte 3 of the row.
    EXPECT_EQ(image.GetPixelRow(0)[3], 99); // min(stride, bytes per line) bytes

    PxImage oneBit;
    const uint8_t bits[] = {0x80, 0, 0, 0};
    // 0x80 sets only the top bit, so pixel 0 takes index 1 and pixel 1 takes index 0. The
    // two-entry gray palette maps these to white and black.
    ASSERT_TRUE(oneBit.ImportPixelBuffer(bits, 2, 1, 1, 4, false));
    EXPECT_TRUE(SameQuad(oneBit.GetPixelColor(0, 0), Bgr(255, 255, 255)));
    EXPECT_TRUE(SameQuad(oneBit.GetPixelColor(1, 0), Bgr(0, 0, 0)));
}

TEST(PxImageImport, RefusesOddDepthsAndNullInput)
{
    const uint8_t bytes[16] = {};
    PxImage image;
    // 16 bits is refused along with 0, 2 and 48; 16-bit data is instead expanded through
    // ConvertBitfieldsToRgb below.
    for (uint32_t bpp : {0u, 2u, 16u, 48u})
        EXPECT_FALSE(image.ImportPixelBuffer(bytes, 1, 1, bpp, 4, false)) << bpp;
    EXPECT_FALSE(image.ImportPixelBuffer(nullptr, 1, 1, 24, 4, false));
    EXPECT_FALSE(image.ImportPixelRows(nullptr, 1, 1, 24, 4, false));
    EXPECT_FALSE(image.ImportPixelBuffer(bytes, 0, 1, 24, 4, false));
    // None of the refused calls leaves pixels behind on the image.
    EXPECT_FALSE(image.HasPixels());
}

TEST(PxImageImport, RowPointersWithGapsAndFlip)
{
    const uint8_t bottom[] = {1, 2, 3, 0};
    const uint8_t top[] = {7, 8, 9, 0};
    const uint8_t* rows[] = {top, nullptr, bottom};
    PxImage image;
    // With flip, rows[0] ends up as row 2 and rows[2] as row 0. The null entry leaves row 1
    // zeroed.
    ASSERT_TRUE(image.ImportPixelRows(rows, 1, 3, 24, 4, true));
    EXPECT_TRUE(SameQuad(image.GetPixelColor(0, 2), Bgr(7, 8, 9)));
    EXPECT_TRUE(SameQuad(image.GetPixelColor(0, 1), Bgr(0, 0, 0))); // no row given: zero
    EXPECT_TRUE(SameQuad(image.GetPixelColor(0, 0), Bgr(1, 2, 3)));
}

TEST(PxImageImport, SixteenBitFieldsExpandInPlace)
{
    // 3 x 2 pixels of 16 bits: source rows of ((3 + 1) / 2) * 4 = 8 bytes,
    // written into the image's own pixel area the way the DIB readers do.
    PxImage image(3, 2, 24, 0);
    const uint16_t words[2][4] = {{0x7FFF, 0x7C00, 0x03E0, 0}, {0x001F, 0x0000, 0x4210, 0}};
    // The 16 source bytes fit inside the image's two 12-byte rows, and the conversion then reads
    // from that same area.
    memcpy(image.GetPixelRow(0), words, sizeof(words));
    image.ConvertBitfieldsToRgb(image.GetPixelRow(0), 0x7C00, 0x03E0, 0x001F, 16);
    // Each channel scales from its own width to 0..255.
    EXPECT_TRUE(SameQuad(image.GetPixelColor(0, 0), Bgr(255, 255, 255)));
    EXPECT_TRUE(SameQuad(image.GetPixelColor(1, 0), Bgr(0, 0, 255)));
    EXPECT_TRUE(SameQuad(image.GetPixelColor(2, 0), Bgr(0, 255, 0)));
    EXPECT_TRUE(SameQuad(image.GetPixelColor(0, 1), Bgr(255, 0, 0)));
    EXPECT_TRUE(SameQuad(image.GetPixelColor(1, 1), Bgr(0, 0, 0)));
    // 0x4210 holds 16 of 31 in each 5-bit field, and 16 x 255 / 31 = 131.6 is truncated to 131. In
    // the 4-4-4 case, green 8 of 15 gives 136 the same way.
    EXPECT_TRUE(SameQuad(image.GetPixelColor(2, 1), Bgr(131, 131, 131)));

    // 5-6-5, 4-4-4 and 1-12-3: channel widths other than 5 and 6 bits.
    struct Case {
        uint16_t word;
        uint32_t red, green, blue;
        RGBQUAD expected;
    };
    const Case cases[] = {
        {0xFFFF, 0xF800, 0x07E0, 0x001F, Bgr(255, 255, 255)},
        {0x0F80, 0x0F00, 0x00F0, 0x000F, Bgr(0, 136, 255)},
        {0x8007, 0x8000, 0x7FF8, 0x0007, Bgr(255, 0, 255)},
        {0x0008, 0x8000, 0x7FF8, 0x0007, Bgr(0, 0, 0)},
    };
    for (const Case& c : cases) {
        PxImage wide(1, 1, 24, 0);
        const uint16_t words16[2] = {c.word, 0};
        // The second word pads the one-pixel row to 4 bytes.
        wide.ConvertBitfieldsToRgb(reinterpret_cast<const uint8_t*>(words16), c.red, c.green, c.blue, 16);
        EXPECT_TRUE(SameQuad(wide.GetPixelColor(0, 0), c.expected)) << std::hex << c.word;
    }
}

TEST(PxImageImport, ThirtyTwoBitFieldsPickBytesByMask)
{
    PxImage image(2, 1, 24, 0);
    const uint8_t source[] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    // Bytes 11 22 33 44 are read as the little-endian word 0x44332211. The masks then pick red
    // 0x33, green 0x22 and blue 0x11.
    image.ConvertBitfieldsToRgb(source, 0x00FF0000, 0x0000FF00, 0x000000FF, 32);
    EXPECT_TRUE(SameQuad(image.GetPixelColor(0, 0), Bgr(0x11, 0x22, 0x33)));
    // Masks in the high bytes (an alpha-first layout).
    image.ConvertBitfieldsToRgb(source, 0xFF000000, 0x00FF0000, 0x0000FF00, 32);
    // Pixel 1's word is 0x88776655. The masks one byte higher pick red 0x88, green 0x77 and blue
    // 0x66.
    EXPECT_TRUE(SameQuad(image.GetPixelColor(1, 0), Bgr(0x66, 0x77, 0x88)));
    // Other depths and non-24-bit images are left alone.
    image.ConvertBitfieldsToRgb(source, 0, 0, 0, 24);
    // A depth of 24 is not converted, so pixel 1 keeps its colour.
    EXPECT_TRUE(SameQuad(image.GetPixelColor(1, 0), Bgr(0x66, 0x77, 0x88)));
}
