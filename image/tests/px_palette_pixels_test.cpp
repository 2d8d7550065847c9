// Palettes, single pixels, lines, the transparency mask and the row cursor.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "image/core/px_image.h"
#include "image/core/px_row_iterator.h"
#include "image/tests/px_test_support.h"

// At 1 bit the leftmost pixel is the most significant bit of its byte, so nine pixels take two
// bytes and pixel 8 is the top bit of byte 1. At 4 bits pixel 0 is the high nibble.
TEST(PxPixels, UnpacksOneAndFourBitIndices)
{
    PxImage oneBit(9, 1, 1, 0);
    oneBit.FillPixels(0);
    // 0x80 sets only the top bit, so pixel 0 reads 1 and its neighbour reads 0.
    oneBit.GetPixelRow(0)[0] = 0x80;
    EXPECT_EQ(oneBit.GetPixelIndex(0, 0), 1);
    EXPECT_EQ(oneBit.GetPixelIndex(1, 0), 0);
    // 3 is cut to its low bit, 1, which lands in the top bit of the second byte and gives 0x80.
    oneBit.SetPixelIndex(8, 0, 3); // low bit only
    EXPECT_EQ(oneBit.GetPixelRow(0)[1], 0x80);
    oneBit.SetPixelIndex(0, 0, 0);
    EXPECT_EQ(oneBit.GetPixelRow(0)[0], 0x00);

    PxImage fourBit(3, 1, 4, 0);
    // 0xA3 holds pixel 0 in its high nibble (0xA = 10) and pixel 1 in its low nibble (3).
    fourBit.GetPixelRow(0)[0] = 0xA3;
    EXPECT_EQ(fourBit.GetPixelIndex(0, 0), 10);
    EXPECT_EQ(fourBit.GetPixelIndex(1, 0), 3);
    // 0xFF is cut to 0xF and written into the low nibble only: 0xA3 becomes 0xAF.
    fourBit.SetPixelIndex(1, 0, 0xFF);
    EXPECT_EQ(fourBit.GetPixelRow(0)[0], 0xAF);
    // Only the low nibble of 0x12 is kept, and it goes into the high nibble: 0xAF becomes 0x2F.
    fourBit.SetPixelIndex(0, 0, 0x12);
    EXPECT_EQ(fourBit.GetPixelRow(0)[0], 0x2F);
}

TEST(PxPixels, IndexOutsideTheImage)
{
    PxImage image(2, 2, 8, 0);
    image.FillPixels(0);
    image.GetPixelRow(0)[0] = 9;
    EXPECT_EQ(image.GetPixelIndex(-1, 0), 9); // first pixel byte without transparency
    image.SetTransparentIndex(4);
    // With a transparent index set, a read outside the picture returns that index instead of the
    // first pixel byte.
    EXPECT_EQ(image.GetPixelIndex(5, 5), 4);
    image.SetPixelIndex(2, 0, 1); // outside: ignored
    // An unclipped write to x = 2 would land in byte 2 of row 0, so a zero there shows the write
    // was dropped.
    EXPECT_EQ(image.GetPixelRow(0)[2], 0);

    PxImage rgb(2, 2, 24, 0);
    EXPECT_EQ(rgb.GetPixelIndex(0, 0), 0); // no palette
    PxImage empty;
    // A default-constructed image has no pixels and reads 0.
    EXPECT_EQ(empty.GetPixelIndex(0, 0), 0);
}

TEST(PxPixels, ColourInsideAndOutside)
{
    PxImage rgb(2, 2, 24, 0);
    rgb.FillPixels(0);
    rgb.SetPixelColor(0, 0, Bgr(1, 2, 3));
    rgb.SetPixelColor(1, 1, Bgr(4, 5, 6));
    EXPECT_TRUE(SameQuad(rgb.GetPixelColor(1, 1), Bgr(4, 5, 6)));
    // Outside without transparency: the colour of (0, 0).
    EXPECT_TRUE(SameQuad(rgb.GetPixelColor(-1, 0, true), Bgr(1, 2, 3)));
    // In a 24-bit picture the index only switches transparency on. The colour set next is what a
    // read outside the picture then returns, instead of pixel (0, 0).
    rgb.SetTransparentIndex(0);
    rgb.SetTransparentColor(Bgr(9, 9, 9));
    EXPECT_TRUE(SameQuad(rgb.GetPixelColor(2, 0), Bgr(9, 9, 9)));

    // With an alpha plane, the last argument of the setter and the getter says whether the plane
    // is carried in the reserved byte. Read with false, the reserved byte is 0.
    rgb.CreateAlpha();
    rgb.SetPixelColor(1, 0, Bgr(7, 7, 7, 33), true);
    EXPECT_TRUE(SameQuad(rgb.GetPixelColor(1, 0, true), Bgr(7, 7, 7, 33)));
    EXPECT_TRUE(SameQuad(rgb.GetPixelColor(1, 0, false), Bgr(7, 7, 7, 0)));
    EXPECT_TRUE(SameQuad(rgb.GetPixelColorUnchecked(1, 0, true), Bgr(7, 7, 7, 33)));

    PxImage paletted(2, 1, 8, 0);
    // The reserved byte of a palette entry is kept and comes back through the pixel colour.
    paletted.SetPaletteEntry(5, Bgr(10, 20, 30, 40));
    paletted.SetPixelIndex(0, 0, 5);
    EXPECT_TRUE(SameQuad(paletted.GetPixelColor(0, 0), Bgr(10, 20, 30, 40)));
    paletted.SetTransparentIndex(5);
    // In a paletted picture a read outside returns the colour of the transparent entry.
    EXPECT_TRUE(SameQuad(paletted.GetPixelColor(9, 9), Bgr(10, 20, 30, 40)));
    // The weights 306, 601 and 117 add up to 1024, so the shift divides by it: red 30, green 20,
    // blue 10 give 22370 >> 10 = 21.
    EXPECT_EQ(paletted.GetPixelLuminance(0, 0), (306 * 30 + 601 * 20 + 117 * 10) >> 10);
}

TEST(PxPixels, SetColourOnPalettedImagesTakesTheNearestEntry)
{
    // With the standard 16-entry palette, setting a colour stores the index of the closest entry.
    PxImage image(2, 1, 4, 0);
    image.SetStandardPalette();
    image.SetPixelColor(0, 0, Bgr(0, 0, 250)); // nearest: 0xFF0000 red, entry 9
    image.SetPixelColorRef(1, 0, 0x00FFFF00);  // COLORREF: red 0, green FF, blue FF = cyan, 14
    EXPECT_EQ(image.GetPixelIndex(0, 0), 9);
    EXPECT_EQ(image.GetPixelIndex(1, 0), 14);
}

TEST(PxPixels, FindNearestIndexRemembersItsLastAnswer)
{
    PxImage image(1, 1, 4, 0);
    image.SetStandardPalette();
    const RGBQUAD gray70 = Bgr(0x70, 0x70, 0x70);
    EXPECT_EQ(image.FindNearestIndex(gray70), 8); // 0x808080
    // Entry 3 becomes an exact match, but the cache is not asked: a palette
    // write forgets it.
    image.SetPaletteEntry(3, Bgr(0x70, 0x70, 0x70));
    EXPECT_EQ(image.FindNearestIndex(gray70), 3);

    // Every other palette change forgets it too.
    image.SetGrayPalette(); // entry 7 = 0x777777 is now nearest
    EXPECT_EQ(image.FindNearestIndex(gray70), 7);
    // The swap moves the 0x777777 grey to entry 0, so the nearest index follows it.
    image.SwapPaletteIndices(7, 0);
    EXPECT_EQ(image.FindNearestIndex(gray70), 0);

    // Only the important colours are searched, and changing how many are
    // important forgets the last answer as well.
    EXPECT_EQ(image.FindNearestIndex(Bgr(0xFF, 0xFF, 0xFF)), 15);
    // Only entries 0 and 1 are now searched. After the swap they hold 0x777777 and 0x111111, so
    // white maps to entry 0.
    image.SetImportantColorCount(2);
    EXPECT_EQ(image.FindNearestIndex(Bgr(0xFF, 0xFF, 0xFF)), 0);

    PxImage rgb(1, 1, 24, 0);
    // A 24-bit image has no palette and answers 0.
    EXPECT_EQ(rgb.FindNearestIndex(gray70), 0);
}

TEST(PxPalette, EntriesAndBulkWrites)
{
    PxImage image(1, 1, 4, 0);
    image.SetPaletteEntry(2, 10, 20, 30, 40); // red, green, blue, alpha
    EXPECT_TRUE(SameQuad(image.GetPaletteColor(2), Bgr(30, 20, 10, 40)));
    // The value is in COLORREF order 0x00BBGGRR, so 0x00030201 is red 1, green 2, blue 3.
    image.SetPaletteEntryRef(3, 0x00030201);
    EXPECT_TRUE(SameQuad(image.GetPaletteColor(3), Bgr(3, 2, 1, 0)));
    image.SetPaletteEntry(16, Bgr(1, 1, 1)); // past the end: ignored
    // Reading past the end gives an all-zero colour.
    EXPECT_TRUE(SameQuad(image.GetPaletteColor(16), Bgr(0, 0, 0)));

    uint8_t red = 0, green = 0, blue = 0;
    EXPECT_TRUE(image.GetPaletteRgb(2, &red, &green, &blue));
    EXPECT_EQ(red, 10);
    EXPECT_EQ(blue, 30);
    // Indices outside 0..15 fail on either side, including negative ones.
    EXPECT_FALSE(image.GetPaletteRgb(16, &red, &green, &blue));
    EXPECT_FALSE(image.GetPaletteRgb(-1, &red, &green, &blue));

    const uint8_t reds[] = {1, 2, 3};
    const uint8_t greens[] = {4, 5, 6};
    image.SetPaletteFromChannels(3, reds, greens, nullptr); // blue takes the green array
    // Entry 1 takes red 2 and green 5, and its blue is taken from the green array, also 5.
    EXPECT_TRUE(SameQuad(image.GetPaletteColor(1), Bgr(5, 5, 2, 0)));
    // With only the red array given, green and blue both copy it, giving grey 1.
    image.SetPaletteFromChannels(1, reds, nullptr, nullptr);
    EXPECT_TRUE(SameQuad(image.GetPaletteColor(0), Bgr(1, 1, 1, 0)));

    const uint8_t triples[] = {7, 8, 9, 10, 11, 12};
    // The triples are read in red, green, blue order, so entry 1 is 10, 11, 12.
    image.SetPaletteFromRgbTriples(triples, 2);
    EXPECT_TRUE(SameQuad(image.GetPaletteColor(1), Bgr(12, 11, 10, 0)));

    std::vector<RGBQUAD> many(300, Bgr(1, 2, 3, 4));
    image.SetPaletteFromQuads(many.data(), 300); // only the 16 entries are written
    EXPECT_TRUE(SameQuad(image.GetPaletteColor(15), Bgr(1, 2, 3, 4)));

    PxImage rgb(1, 1, 24, 0);
    // A 24-bit image exposes no palette pointer.
    EXPECT_EQ(rgb.GetPalette(), nullptr);
    rgb.SetPaletteFromQuads(many.data(), 300); // no palette: nothing
}

TEST(PxPalette, GrayRampsAndIdentityTest)
{
    PxImage sixteen(1, 1, 4, 0);
    // A 16-entry ramp steps by 255 / 15 = 17, so entry 1 is 17 and entry 15 is 255.
    sixteen.SetGrayPalette();
    EXPECT_TRUE(SameQuad(sixteen.GetPaletteColor(15), Bgr(255, 255, 255)));
    EXPECT_TRUE(SameQuad(sixteen.GetPaletteColor(1), Bgr(17, 17, 17)));
    EXPECT_FALSE(sixteen.IsGrayScale()); // only the identity ramp counts

    PxImage two(1, 1, 1, 0);
    // A two-entry ramp is black and white.
    two.SetGrayPalette();
    EXPECT_TRUE(SameQuad(two.GetPaletteColor(1), Bgr(255, 255, 255)));

    PxImage full(1, 1, 8, 0);
    full.SetGrayPalette();
    EXPECT_TRUE(full.IsGrayScale());
    full.SetPaletteEntry(200, Bgr(200, 200, 200, 77)); // reserved byte ignored
    EXPECT_TRUE(full.IsGrayScale());
    // One channel off by one is enough to fail the grey test.
    full.SetPaletteEntry(200, Bgr(200, 201, 200));
    EXPECT_FALSE(full.IsGrayScale());

    PxImage rgb(1, 1, 24, 0);
    // An image without a palette is never grey scale.
    EXPECT_FALSE(rgb.IsGrayScale());
}

TEST(PxPalette, MixCompareAndSwap)
{
    PxImage image(2, 1, 8, 0);
    image.SetGrayPalette();
    image.MixPaletteWithColor(0x000000FF, 150); // red at 100 %
    EXPECT_TRUE(SameQuad(image.GetPaletteColor(7), Bgr(0, 0, 255, 0)));
    image.SetGrayPalette();
    // At 50 %, grey entry 100 mixed with red 255 gives red (100 + 255) / 2 = 177, truncated. Green
    // and blue are halved to 50.
    image.MixPaletteWithColor(0x000000FF, 50);
    EXPECT_TRUE(SameQuad(image.GetPaletteColor(100), Bgr(50, 50, 177)));

    PxImage same(1, 1, 8, 0);
    PxImage other(1, 1, 8, 0);
    same.SetGrayPalette();
    other.SetGrayPalette();
    // The second argument also compares the reserved bytes, which is why a change in only the
    // reserved byte of entry 9 fails here but passes with false.
    EXPECT_TRUE(same.PalettesEqual(other, true));
    other.SetPaletteEntry(9, Bgr(9, 9, 9, 1));
    EXPECT_TRUE(same.PalettesEqual(other, false));
    EXPECT_FALSE(same.PalettesEqual(other, true));
    PxImage smaller(1, 1, 4, 0);
    // Palettes of different lengths never compare equal.
    EXPECT_FALSE(same.PalettesEqual(smaller, false));
    PxImage rgb(1, 1, 24, 0);
    // With no entries, even an image compared with itself is unequal.
    EXPECT_FALSE(rgb.PalettesEqual(rgb, false)); // no entries

    image.SetGrayPalette();
    image.SetPixelIndex(0, 0, 3);
    image.SetPixelIndex(1, 0, 4);
    // The swap exchanges both the palette entries and every pixel using them, so the indices trade
    // places while the colours stay.
    image.SwapPaletteIndices(3, 4);
    EXPECT_EQ(image.GetPixelIndex(0, 0), 4);
    EXPECT_EQ(image.GetPixelIndex(1, 0), 3);
    // The picture looks the same.
    EXPECT_TRUE(SameQuad(image.GetPixelColor(0, 0), Bgr(3, 3, 3)));
}

TEST(PxPalette, StandardPalettes)
{
    // The 1-bit standard palette is black then white.
    PxImage oneBit(1, 1, 1, 0);
    oneBit.SetStandardPalette();
    EXPECT_TRUE(SameQuad(oneBit.GetPaletteColor(1), Bgr(255, 255, 255)));

    PxImage fourBit(1, 1, 4, 0);
    fourBit.SetStandardPalette();
    // In the 16-entry layout, entry 1 is dark red (0x80), entry 7 is 0xC0 grey and entry 12 is
    // full blue.
    EXPECT_TRUE(SameQuad(fourBit.GetPaletteColor(1), Bgr(0, 0, 0x80)));
    EXPECT_TRUE(SameQuad(fourBit.GetPaletteColor(7), Bgr(0xC0, 0xC0, 0xC0)));
    EXPECT_TRUE(SameQuad(fourBit.GetPaletteColor(12), Bgr(0xFF, 0, 0)));

    PxImage image(1, 1, 8, 0);
    image.SetStandardPalette();
    // Palette entries come back as 0x00BBGGRR, so the expected 0x00RRGGBB values are reordered
    // before they are compared.
    auto rgbAt = [&image](uint8_t i) { return PxImage::QuadToRgb(image.GetPaletteColor(i)); };
    // QuadToRgb gives 0x00BBGGRR; the palette is written as 0x00RRGGBB.
    auto asRgb = [](uint32_t rrggbb) { return ((rrggbb & 0xFF) << 16) | (rrggbb & 0xFF00) | ((rrggbb >> 16) & 0xFF); };
    EXPECT_EQ(rgbAt(8), asRgb(0xC0DCC0));
    EXPECT_EQ(rgbAt(9), asRgb(0xA6CAF0));
    EXPECT_EQ(rgbAt(246), asRgb(0xFFFBF0));
    EXPECT_EQ(rgbAt(255), asRgb(0xFFFFFF));
    EXPECT_EQ(rgbAt(226), asRgb(0xF2F2F2));
    EXPECT_EQ(rgbAt(245), asRgb(0x0E0E0E));
    // Entries 10 to 21 form the first group of twelve.
    const uint32_t firstGroup[12] = {0xFFF0D4, 0xFFE2B1, 0xFFD48E, 0xFFC66B, 0xFFB848, 0xFFAA25,
                                     0xFFAA00, 0xDC9200, 0xB97A00, 0x966200, 0x734A00, 0x503200};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(rgbAt(static_cast<uint8_t>(10 + i)), asRgb(firstGroup[i])) << "entry " << 10 + i;
    // Entry 16 + 12 × group is checked for each of the 18 groups. For group 0 that is entry 16,
    // the seventh member of the first group (0xFFAA00), which matches the first hue.
    const uint32_t hues[18] = {0xFFAA00, 0xFF5500, 0xFE0000, 0xFF0055, 0xFF00AA, 0xFE00FE,
                               0xAA00FF, 0x5500FF, 0x0000FE, 0x0055FF, 0x00AAFF, 0x00FEFE,
                               0x00FFAA, 0x00FF55, 0x00FE00, 0x55FF00, 0xAAFF00, 0xFEFE00};
    for (int group = 0; group < 18; ++group) {
        EXPECT_EQ(rgbAt(static_cast<uint8_t>(16 + 12 * group)), asRgb(hues[group])) << "group " << group;
    }
    // The 18 × 12 = 216 entries from 10 to 225 must all differ.
    std::set<uint32_t> distinct;
    for (int i = 10; i < 226; ++i)
        distinct.insert(rgbAt(static_cast<uint8_t>(i)));
    EXPECT_EQ(distinct.size(), 216u);
}

TEST(PxPixels, BlendPixelColour)
{
    PxImage image(1, 1, 24, 0);
    image.SetPixelColor(0, 0, Bgr(0, 0, 0));
    // At weight 0.5 over black, each channel is halved and truncated: blue 200 gives 100, green
    // 100 gives 50 and red 255 gives 127.
    image.BlendPixelColor(0, 0, Bgr(200, 100, 255), 0.5f);
    EXPECT_TRUE(SameQuad(image.GetPixelColor(0, 0), Bgr(100, 50, 127)));
    image.BlendPixelColor(0, 0, Bgr(10, 10, 10), 7.0f); // weights past 1 count as 1
    EXPECT_TRUE(SameQuad(image.GetPixelColor(0, 0), Bgr(10, 10, 10)));
    // A negative weight counts as 0 and leaves the pixel as it was.
    image.BlendPixelColor(0, 0, Bgr(99, 99, 99), -2.0f);
    EXPECT_TRUE(SameQuad(image.GetPixelColor(0, 0), Bgr(10, 10, 10)));
    image.CreateAlpha();
    // With the alpha flag, the colour's reserved byte is written into the alpha plane.
    image.BlendPixelColor(0, 0, Bgr(10, 10, 10, 50), 1.0f, true);
    EXPECT_EQ(image.GetAlphaAt(0, 0), 50);
}

TEST(PxPixels, RedBlueSwaps)
{
    PxImage rgb(2, 1, 24, 0);
    rgb.SetPixelColor(0, 0, Bgr(1, 2, 3));
    rgb.SetPixelColor(1, 0, Bgr(4, 5, 6));
    // Red and blue trade places in every pixel.
    rgb.SwapRedBlueEverywhere();
    EXPECT_TRUE(SameQuad(rgb.GetPixelColor(0, 0), Bgr(3, 2, 1)));
    EXPECT_TRUE(SameQuad(rgb.GetPixelColor(1, 0), Bgr(6, 5, 4)));
    uint8_t bytes[7] = {1, 2, 3, 4, 5, 6, 7};
    // For width 2 the two triples are reversed (1, 2, 3 to 3, 2, 1 and 4, 5, 6 to 6, 5, 4), and
    // byte 6 is left alone.
    rgb.SwapRedBlue(bytes, 7); // limited to 3 x width = 6 bytes
    EXPECT_EQ(bytes[0], 3);
    EXPECT_EQ(bytes[5], 4);
    EXPECT_EQ(bytes[6], 7);

    PxImage paletted(1, 1, 8, 0);
    uint8_t untouched[3] = {1, 2, 3};
    // A paletted image leaves a caller's buffer untouched.
    paletted.SwapRedBlue(untouched, 3);
    EXPECT_EQ(untouched[0], 1);
    paletted.SetPaletteEntry(0, Bgr(1, 2, 3));
    // For a paletted image the swap acts on the palette entries.
    paletted.SwapRedBlueEverywhere();
    EXPECT_TRUE(SameQuad(paletted.GetPaletteColor(0), Bgr(3, 2, 1)));

    // 0x00332211 holds red 0x11, green 0x22 and blue 0x33. The reverse conversion drops the
    // reserved byte 0x99.
    EXPECT_TRUE(SameQuad(PxImage::RgbToQuad(0x00332211), Bgr(0x33, 0x22, 0x11, 0)));
    EXPECT_EQ(PxImage::QuadToRgb(Bgr(0x33, 0x22, 0x11, 0x99)), 0x00332211u);
    // Pixel 1 starts three bytes into its row.
    EXPECT_EQ(rgb.GetRgbPointer(1, 0), rgb.GetPixelRow(0) + 3);
    // Paletted images have no RGB pointer.
    EXPECT_EQ(paletted.GetRgbPointer(0, 0), nullptr);
}

TEST(PxPixels, Transparency)
{
    PxImage rgb(2, 1, 24, 0);
    rgb.SetPixelColor(0, 0, Bgr(255, 255, 255));
    rgb.SetPixelColor(1, 0, Bgr(1, 1, 1));
    // Without a transparent index nothing is transparent.
    EXPECT_FALSE(rgb.IsTransparentAt(0, 0));
    rgb.SetTransparentIndex(0);
    rgb.SetTransparentColor(Bgr(255, 255, 255));
    EXPECT_TRUE(rgb.IsTransparentAt(0, 0));
    EXPECT_FALSE(rgb.IsTransparentAt(1, 0));
    rgb.CreateAlpha();
    // A zero alpha makes the pixel transparent even though its colour differs from the transparent
    // colour.
    rgb.SetAlphaAt(1, 0, 0);
    EXPECT_TRUE(rgb.IsTransparentAt(1, 0));

    PxImage paletted(2, 1, 8, 0);
    paletted.FillPixels(0);
    paletted.SetPixelIndex(1, 0, 3);
    paletted.SetTransparentIndex(3);
    EXPECT_FALSE(paletted.IsTransparentAt(0, 0));
    // In a paletted picture only pixels whose index equals the transparent index count.
    EXPECT_TRUE(paletted.IsTransparentAt(1, 0));

    PxImage empty;
    EXPECT_FALSE(empty.IsTransparentAt(0, 0));
}

TEST(PxPixels, MakeTransparencyMaskMarksTransparentPixels)
{
    PxImage rgb(3, 2, 24, PXIMAGE_FORMAT_PNG);
    rgb.FillPixels(0);
    rgb.SetPixelColor(0, 0, Bgr(255, 255, 255));
    rgb.SetPixelColor(2, 1, Bgr(255, 255, 255));
    rgb.SetTransparentIndex(0);
    rgb.SetTransparentColor(Bgr(255, 255, 255));

    PxImage mask;
    // The mask is 1 bit deep, keeps the source's format id and uses white for entry 1, with
    // transparent pixels at index 1. The source keeps its pixels.
    ASSERT_TRUE(rgb.MakeTransparencyMask(&mask));
    EXPECT_TRUE(rgb.HasPixels());
    EXPECT_EQ(mask.GetBitsPerPixel(), 1u);
    EXPECT_EQ(mask.GetFormatId(), PXIMAGE_FORMAT_PNG);
    EXPECT_TRUE(SameQuad(mask.GetPaletteColor(1), Bgr(255, 255, 255)));
    for (int32_t y = 0; y < 2; ++y) {
        for (int32_t x = 0; x < 3; ++x) {
            const bool white = (x == 0 && y == 0) || (x == 2 && y == 1);
            EXPECT_EQ(mask.GetPixelIndex(x, y), white ? 1 : 0) << x << "," << y;
        }
    }
    // Without a target the image itself is replaced by its mask.
    EXPECT_TRUE(rgb.MakeTransparencyMask()); // into the image itself
    EXPECT_EQ(rgb.GetBitsPerPixel(), 1u);
    PxImage empty;
    // An image with no pixels yields no mask.
    EXPECT_FALSE(empty.MakeTransparencyMask());
}

TEST(PxPixels, PlotLineSteps)
{
    struct Case {
        int32_t x0, x1, y0, y1;
        std::vector<std::pair<int, int>> points;
    };
    // The argument order is x0, x1, y0, y1. The cases are a shallow line drawn both ways, a
    // vertical line, a single point and a steep line, each listing exactly the pixels to be set.
    const Case cases[] = {
        {0, 3, 0, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}}, {3, 0, 1, 0, {{3, 1}, {2, 1}, {1, 0}, {0, 0}}},
        {1, 1, 0, 3, {{1, 0}, {1, 1}, {1, 2}, {1, 3}}}, {2, 2, 2, 2, {{2, 2}}},
        {0, 1, 0, 3, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
    };
    for (const Case& c : cases) {
        PxImage image(4, 4, 8, 0);
        image.FillPixels(0);
        image.SetGrayPalette();
        // White maps to a nonzero grey entry, while untouched pixels stay at index 0.
        image.PlotLine(c.x0, c.x1, c.y0, c.y1, Bgr(255, 255, 255));
        std::set<std::pair<int, int>> expected(c.points.begin(), c.points.end());
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                EXPECT_EQ(image.GetPixelIndex(x, y) != 0, expected.count({x, y}) == 1)
                    << "line " << c.x0 << "," << c.y0 << "-" << c.x1 << "," << c.y1 << " at " << x << "," << y;
            }
        }
    }
}

TEST(PxPixels, PlotLineClipsFarEnds)
{
    PxImage image(2, 2, 24, 0);
    image.FillPixels(0);
    // The line runs from (0, -100000) to (1, 0). Only the end at (1, 0) lies inside, and (1, 1)
    // must stay black.
    image.PlotLineRef(0, 1, -100000, 0, 0x00FFFFFF); // mostly outside
    EXPECT_TRUE(SameQuad(image.GetPixelColor(1, 0), Bgr(255, 255, 255)));
    EXPECT_TRUE(SameQuad(image.GetPixelColor(1, 1), Bgr(0, 0, 0)));
}

TEST(PxRowIterator, MovesOverStoredRows)
{
    PxImage image(2, 3, 24, 0);
    // A new cursor starts at stored row 0.
    PxRowIterator rows(&image);
    EXPECT_EQ(rows.CurrentRowPointer(), image.GetPixelRow(0));
    rows.MoveToRow(3); // outside: stays
    EXPECT_EQ(rows.CurrentRowPointer(), image.GetPixelRow(0));
    // The row lookup returns a pointer without moving the cursor.
    EXPECT_EQ(rows.RowAt(2), image.GetPixelRow(2));
    // The top row is the last stored row, index 2 for height 3.
    rows.MoveToTopRow();
    EXPECT_EQ(rows.CurrentRowPointer(), image.GetPixelRow(2));
    EXPECT_TRUE(rows.StepDown());
    EXPECT_TRUE(rows.StepDown());
    EXPECT_EQ(rows.CurrentRowPointer(), image.GetPixelRow(0));
    // Stepping below stored row 0 fails and leaves the cursor where it was.
    EXPECT_FALSE(rows.StepDown());
    EXPECT_EQ(rows.CurrentRowPointer(), image.GetPixelRow(0));

    const uint8_t data[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    rows.WriteRow(data, -1); // the stride: 8 bytes
    EXPECT_EQ(image.GetPixelRow(0)[7], 8);
    uint8_t back[10] = {};
    // The read is clamped to the 8-byte stride, so back[7] is 8 and back[8] keeps its zero.
    rows.ReadRow(back, 10);
    EXPECT_EQ(back[7], 8);
    EXPECT_EQ(back[8], 0);
    // A length of 1 writes only byte 0, so byte 1 keeps the 2 from the previous write.
    rows.WriteRow(data + 2, 1);
    EXPECT_EQ(image.GetPixelRow(0)[0], 3);
    EXPECT_EQ(image.GetPixelRow(0)[1], 2);

    PxImage empty;
    // An image without pixels gives a null row, and moves and writes do nothing.
    PxRowIterator none(&empty);
    none.MoveToTopRow();
    none.WriteRow(data, 4);
    EXPECT_EQ(none.CurrentRowPointer(), nullptr);
}
