/*
 * Tests PxImportPackedDib on packed DIBs built byte by byte. infoDib writes a 40-byte
 * BITMAPINFOHEADER in little-endian order, then any masks or palette, then the pixels. Each test
 * imports the block and reads back colours or palette indices by stored row, where row 0 is the
 * bottom. The cases cover top-down flipping, 16- and 32-bit forms, core and info palettes, and
 * RLE8 and RLE4 data, including deltas that overflow the column counter, with both the uint32_t
 * and uint8_t decoder instances. They also check that short or invalid headers are refused and
 * leave the image without pixels.
 */
#include "image/codecs/dib_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "image/core/px_image.h"

using Bytes = std::vector<uint8_t>;

namespace
{

// Writes the low byte first, so 0x7FFF becomes FF 7F, as DIB fields are stored.
void put16(Bytes& out, uint32_t v)
{
    out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8)});
}
void put32(Bytes& out, uint32_t v)
{
    out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
}

// A packed DIB with a BITMAPINFOHEADER, then `extra` (masks, palette) and `pixels`.
Bytes infoDib(int32_t width, int32_t height, uint16_t bpp, uint32_t compression, const Bytes& extra,
              const Bytes& pixels, uint32_t colorsUsed = 0, int32_t pelsPerMeter = 3780)
{
    // The header fields go in their fixed order with no gaps, so the masks or palette start at
    // offset 40.
    Bytes dib;
    put32(dib, 40);
    put32(dib, static_cast<uint32_t>(width));
    put32(dib, static_cast<uint32_t>(height));
    put16(dib, 1);
    put16(dib, bpp);
    put32(dib, compression);
    // The image size field is set to the pixel byte count that follows.
    put32(dib, static_cast<uint32_t>(pixels.size()));
    // 3780 pixels per metre is 3780 x 0.0254 = 96.01 dots per inch, which reads back as 96.
    put32(dib, static_cast<uint32_t>(pelsPerMeter));
    put32(dib, static_cast<uint32_t>(pelsPerMeter));
    // The colours-used field; the tests set it to 3 for a partial palette and to 0x40000000 for an
    // oversized one.
    put32(dib, colorsUsed);
    put32(dib, 0);
    dib.insert(dib.end(), extra.begin(), extra.end());
    dib.insert(dib.end(), pixels.begin(), pixels.end());
    return dib;
}

// Truncates a copy to `size` bytes, so the data ends before what its header declares.
Bytes cut(Bytes bytes, size_t size)
{
    bytes.resize(size);
    return bytes;
}

// Channels are in DIB byte order, so expected colours read like the file's bytes.
struct Bgr {
    uint8_t b, g, r;
    bool operator==(const Bgr& o) const { return b == o.b && g == o.g && r == o.r; }
};

// `storedRow` counts from the bottom, as the image keeps its rows.
Bgr colorAt(const PxImage& image, int x, int storedRow)
{
    RGBQUAD q = image.GetPixelColor(x, storedRow, false);
    return {q.rgbBlue, q.rgbGreen, q.rgbRed};
}

} // namespace

TEST(PackedDib, TopDownRowsAreFlippedSoTheFirstSourceRowIsTheTop)
{
    // 2 x 2, 24 bits, rows of 8 bytes: first row red, second row blue.
    Bytes pixels = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 0};
    PxImage image;
    // A height of -2 marks top-down rows. The 16 pixel bytes are two 6-byte rows each padded to 8;
    // the first row is red and the second blue.
    ASSERT_TRUE(PxImportPackedDib(image, infoDib(2, -2, 24, BI_RGB, {}, pixels).data(), 40 + 16));
    EXPECT_EQ(image.GetHeight(), 2);
    EXPECT_EQ(colorAt(image, 0, 1), (Bgr{0, 0, 255})); // stored row 1 is the top
    EXPECT_EQ(colorAt(image, 1, 0), (Bgr{255, 0, 0}));
    EXPECT_EQ(image.GetHorizontalDpi(), 96);
}

TEST(PackedDib, BitFieldAndSixteenBitForms)
{
    // 5-5-5 without masks: each 5-bit channel scales to 0..255, so 0x7FFF is white.
    Bytes words;
    // 0x7FFF sets all three 5-bit fields, while 0x001F sets only the low field, which is blue:
    // Bgr{255, 0, 0}.
    put16(words, 0x7FFF);
    put16(words, 0x001F);
    PxImage rgb555;
    Bytes dib = infoDib(2, 1, 16, BI_RGB, {}, words);
    ASSERT_TRUE(PxImportPackedDib(rgb555, dib.data(), dib.size()));
    EXPECT_EQ(rgb555.GetBitsPerPixel(), 24u);
    EXPECT_EQ(colorAt(rgb555, 0, 0), (Bgr{255, 255, 255}));
    EXPECT_EQ(colorAt(rgb555, 1, 0), (Bgr{255, 0, 0}));

    // What Wine puts on the clipboard as CF_DIB: 32 bits, BI_BITFIELDS, masks after the header.
    Bytes masks;
    // Each quad read little-endian as 0x001E140A yields blue 0x0A, green 0x14 and red 0x1E through
    // these masks, which gives 10, 20, 30.
    put32(masks, 0xFF0000);
    put32(masks, 0xFF00);
    put32(masks, 0xFF);
    Bytes quads = {10, 20, 30, 0, 40, 50, 60, 0};
    PxImage bitfields;
    dib = infoDib(2, 1, 32, BI_BITFIELDS, masks, quads);
    ASSERT_TRUE(PxImportPackedDib(bitfields, dib.data(), dib.size()));
    EXPECT_EQ(colorAt(bitfields, 0, 0), (Bgr{10, 20, 30}));
    EXPECT_EQ(colorAt(bitfields, 1, 0), (Bgr{40, 50, 60}));
}

TEST(PackedDib, PalettesOfCoreAndInfoHeaders)
{
    // A 12-byte core header with a 3-byte palette of two entries.
    Bytes core;
    // Core fields are 16-bit: width 8, height 1, one plane, 1 bit per pixel. Palette entries have
    // 3 bytes and no reserved byte.
    put32(core, 12);
    put16(core, 8);
    put16(core, 1);
    put16(core, 1);
    put16(core, 1);
    core.insert(core.end(), {0, 0, 0, 10, 20, 30});
    // 0x80 sets only the leftmost bit, so pixel 0 is index 1 (10, 20, 30) and the other pixels are
    // index 0.
    core.insert(core.end(), {0x80, 0, 0, 0});
    PxImage fromCore;
    ASSERT_TRUE(PxImportPackedDib(fromCore, core.data(), core.size()));
    EXPECT_EQ(fromCore.GetBitsPerPixel(), 1u);
    EXPECT_EQ(colorAt(fromCore, 0, 0), (Bgr{10, 20, 30}));
    EXPECT_EQ(colorAt(fromCore, 1, 0), (Bgr{0, 0, 0}));

    // biClrUsed 3 of 256: the rest of the palette stays black.
    Bytes palette = {1, 2, 3, 9, 4, 5, 6, 9, 7, 8, 9, 9};
    // The entries carry 9 in their reserved byte. Pixel 0 is index 2, the third entry (7, 8, 9).
    Bytes dib = infoDib(4, 1, 8, BI_RGB, palette, {2, 1, 0, 2}, 3);
    PxImage eightBit;
    ASSERT_TRUE(PxImportPackedDib(eightBit, dib.data(), dib.size()));
    EXPECT_EQ(eightBit.GetPaletteEntryCount(), 256u);
    EXPECT_EQ(colorAt(eightBit, 0, 0), (Bgr{7, 8, 9}));
    // The file's reserved byte 9 is not carried into the palette.
    EXPECT_EQ(eightBit.GetPaletteColor(2).rgbReserved, 0);
}

TEST(PackedDib, RunLengthData)
{
    // An all-black palette, so the rows are compared as raw indices.
    Bytes palette(256 * 4, 0);
    // RLE8, 4 x 2: (4, 7) (0, 0) (2, 9) (0, 1).
    Bytes dib = infoDib(4, 2, 8, BI_RLE8, palette, {4, 7, 0, 0, 2, 9, 0, 1});
    PxImage rle8;
    ASSERT_TRUE(PxImportPackedDib(rle8, dib.data(), dib.size()));
    const uint8_t* bottom = rle8.GetPixelRow(0);
    const uint8_t* top = rle8.GetPixelRow(1);
    EXPECT_EQ(Bytes(bottom, bottom + 4), (Bytes{7, 7, 7, 7}));
    EXPECT_EQ(Bytes(top, top + 4), (Bytes{9, 9, 0, 0}));

    // A run past the row's end stops decoding (BMP files cut it instead); nothing is written past the rows.
    dib = infoDib(4, 1, 8, BI_RLE8, palette, {2, 5, 200, 6, 2, 7});
    PxImage overlong;
    ASSERT_TRUE(PxImportPackedDib(overlong, dib.data(), dib.size()));
    EXPECT_EQ(Bytes(overlong.GetPixelRow(0), overlong.GetPixelRow(0) + 4), (Bytes{5, 5, 0, 0}));

    // RLE4, 6 x 1: run of 3 alternating 1 and 2, then a literal of 3 pixels 4, 5, 6.
    Bytes palette16(16 * 4, 0);
    // The run fills nibbles 1, 2, 1. The literal takes two bytes for three nibbles, and its length
    // is already even. The row packs as 0x12, 0x14, 0x56.
    dib = infoDib(6, 1, 4, BI_RLE4, palette16, {3, 0x12, 0, 3, 0x45, 0x60, 0, 1});
    PxImage rle4;
    ASSERT_TRUE(PxImportPackedDib(rle4, dib.data(), dib.size()));
    const uint8_t* row = rle4.GetPixelRow(0);
    EXPECT_EQ(Bytes(row, row + 3), (Bytes{0x12, 0x14, 0x56}));
}

// Deltas of (255, 0) followed by a run. Enough of them wrap a 32-bit column
// counter back to just below 0, where the run would fit; 8-bit counters wrap
// after two.
Bytes deltasThenRun(size_t deltas, uint8_t runLength)
{
    // Each delta is the escape 0, 2 with a right move of 255 and a down move of 0. The final (0,
    // 1) ends the bitmap.
    Bytes data;
    // The 32-bit cases hold about 16.9 million deltas, around 67 MB, so this avoids repeated
    // regrowth.
    data.reserve(deltas * 4 + 4);
    for (size_t i = 0; i < deltas; ++i)
        data.insert(data.end(), {0, 2, 0xFF, 0});
    data.insert(data.end(), {runLength, 0x11, 0, 1});
    return data;
}

TEST(PackedDib, ADeltaOutOfThePictureEndsDecoding)
{
    const Bytes palette8(256 * 4, 0), palette4(16 * 4, 0);
    // Each case names the decoder instance to run, so one DIB can be tried with either counter
    // width.
    const struct {
        const char* name;
        Bytes dib;
        PxDibRleDecoder decoder;
    } cases[] = {
        // 16,843,009 x 255 = 2^32 - 1: the column ends one below 0.
        {"RLE8, 32-bit counters", infoDib(16, 1, 8, BI_RLE8, palette8, deltasThenRun(16843009, 4)),
         &PxDecodeDibRle<uint32_t>},
        // RLE4 moves by 254 pixels: 16,909,320 x 254 = 2^32 - 16.
        {"RLE4, 32-bit counters", infoDib(16, 1, 4, BI_RLE4, palette4, deltasThenRun(16909320, 20)),
         &PxDecodeDibRle<uint32_t>},
        {"RLE8, 8-bit counters", infoDib(16, 1, 8, BI_RLE8, palette8, deltasThenRun(2, 4)), &PxDecodeDibRle<uint8_t>},
        {"RLE4, 8-bit counters", infoDib(16, 1, 4, BI_RLE4, palette4, deltasThenRun(2, 20)), &PxDecodeDibRle<uint8_t>},
        {"a delta past the top", infoDib(16, 2, 8, BI_RLE8, palette8, {0, 2, 1, 2, 4, 0x11, 0, 1}),
         &PxDecodeDibRle<uint32_t>},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PxImage image;
        // The import still succeeds: the out-of-picture move ends decoding, not the import.
        ASSERT_TRUE(PxImportPackedDib(image, c.dib.data(), c.dib.size(), c.decoder));
        // The palette is zero and only the run writes 0x11, so every byte of every row must stay
        // 0.
        for (int row = 0; row < image.GetHeight(); ++row) {
            const uint8_t* line = image.GetPixelRow(row);
            EXPECT_EQ(Bytes(line, line + image.GetRowStride()), Bytes(image.GetRowStride(), 0));
        }
    }
}

TEST(PackedDib, DeltasInsideThePictureMove)
{
    // RLE8, 8 x 2: (2, 5), delta (3, 1), (1, 9), then a delta to the row's end and a run that no longer fits.
    const Bytes palette(256 * 4, 0);
    const Bytes data = {2, 5, 0, 2, 3, 1, 1, 9, 0, 2, 2, 0, 1, 7, 0, 1};
    // Every move stays inside the 8 x 2 picture, so both counter widths must give the same rows.
    for (PxDibRleDecoder decoder : {&PxDecodeDibRle<uint32_t>, &PxDecodeDibRle<uint8_t>}) {
        PxImage image;
        const Bytes dib = infoDib(8, 2, 8, BI_RLE8, palette, data);
        ASSERT_TRUE(PxImportPackedDib(image, dib.data(), dib.size(), decoder));
        EXPECT_EQ(Bytes(image.GetPixelRow(0), image.GetPixelRow(0) + 8), (Bytes{5, 5, 0, 0, 0, 0, 0, 0}));
        EXPECT_EQ(Bytes(image.GetPixelRow(1), image.GetPixelRow(1) + 8), (Bytes{0, 0, 0, 0, 0, 9, 0, 0}));
    }
}

TEST(PackedDib, DataShorterThanItsHeaderDeclaresIsRefused)
{
    // Sizes fall one byte short of what the header declares. For example, 10 pixels x 3 bytes
    // round up to 32-byte rows, 320 bytes for 10 rows, yet 319 are given. At 4 x 4, 32 bits need
    // 64 bytes and 16 bits need 32.
    Bytes palette(256 * 4, 0);
    // Three masks of 12 bytes for the BI_BITFIELDS case.
    Bytes masks(12, 0xFF);
    const struct {
        const char* name;
        Bytes dib;
    } cases[] = {
        {"pixels cut", infoDib(10, 10, 24, BI_RGB, {}, Bytes(10 * 32 - 1))},
        {"palette cut", cut(infoDib(2, 2, 8, BI_RGB, palette, Bytes(8)), 500)},
        {"huge palette count", infoDib(2, 2, 8, BI_RGB, {}, Bytes(8), 0x40000000)},
        {"32-bit pixels cut", infoDib(4, 4, 32, BI_BITFIELDS, masks, Bytes(63))},
        {"16-bit pixels cut", infoDib(4, 4, 16, BI_RGB, {}, Bytes(31))},
        {"header cut", cut(infoDib(1, 1, 24, BI_RGB, {}, Bytes(4)), 30)},
        {"depth 2", infoDib(4, 4, 2, BI_RGB, {}, Bytes(64))},
        {"24-bit RLE", infoDib(4, 4, 24, BI_RLE8, {}, Bytes(64))},
        {"zero width", infoDib(0, 4, 24, BI_RGB, {}, Bytes(64))},
        {"negative width", infoDib(-4, 4, 24, BI_RGB, {}, Bytes(64))},
        {"header size 20",
         [] {
             Bytes d = infoDib(1, 1, 24, BI_RGB, {}, Bytes(4));
             // Only the header-size field changes, from 40 to 20; the rest is a complete 1 x 1
             // DIB.
             d[0] = 20;
             return d;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The image starts with 3 x 3 pixels, so HasPixels being false shows that a refusal clears
        // any earlier picture.
        PxImage image(3, 3, 24, PXIMAGE_FORMAT_NONE);
        EXPECT_FALSE(PxImportPackedDib(image, c.dib.data(), c.dib.size()));
        EXPECT_FALSE(image.HasPixels());
    }
}
