/*
 * Builds GDI bitmaps, DIB sections, an icon and clipboard data with known pixels, imports them
 * into PxImage by bitmap handle, global memory or icon, and checks every pixel against the pattern
 * that made it. Patterns are written with y counted from the top and compared after flipping,
 * because the image stores rows bottom-up, with stored row 0 as the picture's bottom. The JPEG
 * tests encode a bitmap directly with PxEncodeBitmapJpeg and require exactly the bytes that an
 * import followed by Encode gives with the same settings. If either road changes its output, those
 * tests fail.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "image/codecs/jpeg_codec.h"
#include "image/core/px_image.h"
#include "image/streams/px_mem_file.h"
#include "image/windows/win_bitmap_jpeg.h"
#include "testing/capture_pattern.h"
#include "testing/open_clipboard_soon.h"
#include "testing/screen_bitmap.h"

namespace
{

using Pattern = PatternRgb (*)(int x, int y, int width, int height);

// Every pixel its own colour: a pixel or row out of place shows.
PatternRgb noiseAt(int x, int y, int, int)
{
    return noisePatternAt(x, y);
}

// A screen-compatible bitmap (32 bits here) holding the capture test pattern.
HBITMAP makeScreenBitmap(int width, int height, Pattern pattern = capturePatternAt)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            PatternRgb c = pattern(x, y, width, height);
            // Packs red into bits 16 to 23, green into 8 to 15 and blue into 0 to 7, so on
            // little-endian memory each pixel's bytes read blue, green, red, then a zero byte.
            pixels[static_cast<size_t>(y) * width + x] = uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b;
        }
    }
    return screenBitmapOf(pixels.data(), width, height);
}

// Counts pixels that differ from the pattern (y from the top of the picture).
size_t patternMismatches(const PxImage& image, Pattern pattern = capturePatternAt)
{
    const int width = image.GetWidth(), height = image.GetHeight();
    size_t mismatches = 0;
    for (int y = 0; y < height; ++y) {
        // Picture row y is stored row height - 1 - y, so for a height of 1080, y = 0 reads stored
        // row 1079. Each stored pixel is three bytes in blue, green, red order at offset 3 * x.
        const uint8_t* row = image.GetPixelRow(static_cast<uint32_t>(height - 1 - y));
        for (int x = 0; x < width; ++x) {
            PatternRgb c = pattern(x, y, width, height);
            // Any of the three channel differences makes the bool true, which adds 1, so a pixel
            // counts once however many channels are wrong.
            mismatches += row[3 * x] != c.b || row[3 * x + 1] != c.g || row[3 * x + 2] != c.r;
        }
    }
    return mismatches;
}

struct DibSection {
    HBITMAP bitmap = nullptr;
    uint8_t* bits = nullptr;
};

// Makes an 8-bit bottom-up section with 256 palette entries, where entry i is blue i, green 255 -
// i and red i / 2. Entry 200 is therefore (200, 55, 100), as the palette test checks.
DibSection makeEightBitSection(int width, int height)
{
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD palette[256];
    } info = {};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = width;
    info.header.biHeight = height;
    info.header.biPlanes = 1;
    info.header.biBitCount = 8;
    info.header.biClrUsed = 256;
    for (int i = 0; i < 256; ++i)
        info.palette[i] = RGBQUAD{uint8_t(i), uint8_t(255 - i), uint8_t(i / 2), 0};
    DibSection section;
    void* bits = nullptr;
    section.bitmap = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
    section.bits = static_cast<uint8_t*>(bits);
    // 8-bit rows are padded to a multiple of 4 bytes, so a width of 33 gives a stride of 36. The
    // index x * 7 + y * 13 is cut to 8 bits, so (5, 3) holds 74.
    const int stride = (width + 3) & ~3;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            section.bits[y * stride + x] = static_cast<uint8_t>(x * 7 + y * 13);
    return section;
}

// A 24- or 32-bit DIB section holding the noise pattern, rows stored
// top-down when asked.
HBITMAP makeNoiseSection(int width, int height, int bitsPerPixel, bool topDown)
{
    // A negative height asks GDI for top-down rows. With a positive height the first row in memory
    // is the picture's bottom.
    BITMAPINFO info = {};
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER),
                                      width,
                                      topDown ? -height : height,
                                      1,
                                      static_cast<WORD>(bitsPerPixel),
                                      BI_RGB,
                                      0,
                                      0,
                                      0,
                                      0,
                                      0};
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // For a width of 45, 24 bits give 135 bytes, padded to a stride of 136, while 32 bits give
    // exactly 180.
    const int bytesPerPixel = bitsPerPixel / 8, stride = (width * bytesPerPixel + 3) & ~3;
    for (int y = 0; y < height; ++y) {
        // Picture row y goes to memory row y when the section is top-down and to row height - 1 -
        // y otherwise, so both layouts hold the same picture.
        uint8_t* row = static_cast<uint8_t*>(bits) + static_cast<size_t>(topDown ? y : height - 1 - y) * stride;
        for (int x = 0; x < width; ++x) {
            PatternRgb c = noiseAt(x, y, width, height);
            // The fourth byte is zero and is copied only for 32-bit pixels, since memcpy takes
            // bytesPerPixel bytes.
            const uint8_t pixel[4] = {c.b, c.g, c.r, 0};
            std::memcpy(row + x * bytesPerPixel, pixel, static_cast<size_t>(bytesPerPixel));
        }
    }
    return section;
}

using Bytes = std::vector<uint8_t>;

Bytes streamBytes(PxMemFile& stream)
{
    const uint8_t* data = stream.GetData(false);
    // Copies only the bytes up to the current position, so the result holds what was written. A
    // null data pointer gives an empty vector.
    return data != nullptr ? Bytes(data, data + stream.Tell()) : Bytes();
}

// The JPEG the host's road wrote before it went straight from GDI to libjpeg.
Bytes importThenEncode(HBITMAP bitmap, const PxImage& settings)
{
    PxImage image;
    image.CopySettingsFrom(settings);
    PxMemFile stream;
    stream.Open();
    // Any failure returns an empty vector, which the JPEG test rejects before it compares bytes.
    if (!image.ImportBitmapHandle(bitmap, nullptr) || !image.Encode(&stream, PXIMAGE_FORMAT_JPG))
        return {};
    return streamBytes(stream);
}

} // namespace

TEST(WindowsBitmap, AFullHdScreenBitmapImportsPixelExact)
{
    HBITMAP bitmap = makeScreenBitmap(1920, 1080);
    ASSERT_NE(bitmap, nullptr);
    PxImage image;
    ASSERT_TRUE(image.ImportBitmapHandle(bitmap, nullptr)) << image.GetErrorText();
    DeleteObject(bitmap);
    EXPECT_EQ(image.GetWidth(), 1920);
    EXPECT_EQ(image.GetHeight(), 1080);
    EXPECT_EQ(image.GetBitsPerPixel(), 24u);
    // 1920 pixels times 3 bytes is 5760, already a multiple of 4, so a stride equal to that shows
    // rows are stored without padding.
    EXPECT_EQ(image.GetRowStride(), 5760u);
    EXPECT_EQ(image.GetHorizontalDpi(), 96);
    // The bitmap's top-left pixel starts the last stored row.
    const uint8_t* topLeft = image.GetPixelRow(1079);
    EXPECT_EQ((std::vector<uint8_t>(topLeft, topLeft + 3)), (std::vector<uint8_t>{100, 200, 10}));
    EXPECT_EQ(patternMismatches(image), 0u);
}

TEST(WindowsBitmap, ScreenBitmapsOfAnyShapeImportPixelExact)
{
    // 32-bit rows are read in bands of about 128 KiB and packed: rows
    // shorter than one packing step, a last band shorter than the others
    // (7 rows of 4097 pixels to a band), rows too long for a band.
    const struct {
        int width, height;
    } shapes[] = {{1, 1}, {2, 3}, {5, 1}, {7, 9}, {4097, 23}, {32769, 2}};
    for (const auto& shape : shapes) {
        HBITMAP bitmap = makeScreenBitmap(shape.width, shape.height, noiseAt);
        ASSERT_NE(bitmap, nullptr);
        PxImage image;
        ASSERT_TRUE(image.ImportBitmapHandle(bitmap, nullptr)) << image.GetErrorText();
        DeleteObject(bitmap);
        EXPECT_EQ(image.GetWidth(), shape.width);
        // The noise pattern gives each pixel its own colour, so a row or pixel out of place counts
        // as a mismatch.
        EXPECT_EQ(patternMismatches(image, noiseAt), 0u) << shape.width << " x " << shape.height;
    }
}

TEST(WindowsBitmap, HandlesThatGiveNoPictureLeaveNoPixels)
{
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    for (HGDIOBJ handle : {static_cast<HGDIOBJ>(brush), static_cast<HGDIOBJ>(nullptr)}) {
        // The image starts with 4 x 4 pixels, so the check below shows that a failed import clears
        // the old pixels rather than keeping them.
        PxImage image(4, 4, 24, PXIMAGE_FORMAT_NONE);
        EXPECT_FALSE(image.ImportBitmapHandle(static_cast<HBITMAP>(handle), nullptr));
        EXPECT_FALSE(image.HasPixels());
    }
    DeleteObject(brush);
}

TEST(WindowsBitmap, AnEightBitBitmapKeepsItsPalette)
{
    DibSection section = makeEightBitSection(33, 7);
    ASSERT_NE(section.bitmap, nullptr);
    PxImage image;
    ASSERT_TRUE(image.ImportBitmapHandle(section.bitmap, nullptr));
    DeleteObject(section.bitmap);
    EXPECT_EQ(image.GetBitsPerPixel(), 8u);
    EXPECT_EQ(image.GetPaletteEntryCount(), 256u);
    RGBQUAD entry = image.GetPaletteColor(200);
    // Entry 200 from the palette formula: blue 200, green 255 - 200 = 55, red 200 / 2 = 100.
    EXPECT_EQ((std::vector<int>{entry.rgbBlue, entry.rgbGreen, entry.rgbRed}), (std::vector<int>{200, 55, 100}));
    EXPECT_EQ(image.GetPixelIndex(5, 3), static_cast<uint8_t>(5 * 7 + 3 * 13));
}

TEST(WindowsBitmap, GlobalMemoryRoundTripsAndIsBoundedByItsSize)
{
    HBITMAP bitmap = makeScreenBitmap(37, 23);
    DibSection section = makeEightBitSection(13, 5);
    for (HBITMAP source : {bitmap, section.bitmap}) {
        PxImage image;
        ASSERT_TRUE(image.ImportBitmapHandle(source, nullptr));
        // 300 dpi is set after the import, so reading it back from the copy shows the global block
        // carries the resolution.
        image.SetHorizontalDpi(300);
        HGLOBAL memory = image.CopyToGlobalMemory();
        ASSERT_NE(memory, nullptr);
        EXPECT_EQ(GlobalSize(memory), image.GetDibSize());
        PxImage copy;
        ASSERT_TRUE(copy.ImportGlobalMemory(memory));
        GlobalFree(memory);
        EXPECT_EQ(copy.GetWidth(), image.GetWidth());
        EXPECT_EQ(copy.GetBitsPerPixel(), image.GetBitsPerPixel());
        EXPECT_EQ(copy.GetHorizontalDpi(), 300);
        // The loop covers a 24-bit bitmap and an 8-bit paletted section, so the palette must also
        // survive the round trip byte for byte.
        EXPECT_EQ(0, std::memcmp(copy.GetDibBlock(), image.GetDibBlock(), image.GetDibSize()));
    }
    DeleteObject(bitmap);
    DeleteObject(section.bitmap);

    // A block whose header promises more than the block holds.
    HGLOBAL shortBlock = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(BITMAPINFOHEADER) + 12);
    auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(shortBlock));
    *header = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 1000, 1000, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    GlobalUnlock(shortBlock);
    PxImage image(2, 2, 24, PXIMAGE_FORMAT_NONE);
    EXPECT_FALSE(image.ImportGlobalMemory(shortBlock));
    EXPECT_FALSE(image.HasPixels());
    GlobalFree(shortBlock);
}

TEST(WindowsBitmap, AFullHdCaptureOnTheClipboardImportsPixelExact)
{
    // As the capture library leaves it: CF_BITMAP from a window that is gone.
    HWND owner = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_TRUE(openClipboardSoon(owner));
    EmptyClipboard();
    ASSERT_NE(SetClipboardData(CF_BITMAP, makeScreenBitmap(1920, 1080)), nullptr);
    CloseClipboard();
    DestroyWindow(owner);

    // The host's road (the bitmap handle), and the DIB form the system makes of it.
    ASSERT_TRUE(openClipboardSoon());
    PxImage fromBitmap, fromDib;
    const bool bitmapImported = fromBitmap.ImportBitmapHandle(static_cast<HBITMAP>(GetClipboardData(CF_BITMAP)));
    // Nobody put CF_DIB on the clipboard, so this reads the system's conversion of the CF_BITMAP
    // handle.
    const bool dibImported = fromDib.ImportGlobalMemory(GetClipboardData(CF_DIB));
    EmptyClipboard();
    CloseClipboard();
    for (const PxImage* image : {&fromBitmap, &fromDib}) {
        EXPECT_EQ(image->GetWidth(), 1920);
        EXPECT_EQ(image->GetHeight(), 1080);
        EXPECT_EQ(patternMismatches(*image), 0u);
    }
    // The import results are checked after the clipboard is emptied and closed, so a failed
    // assertion never leaves the clipboard open.
    EXPECT_TRUE(bitmapImported);
    EXPECT_TRUE(dibImported);
}

TEST(WindowsBitmap, AThirtyTwoBitIconGivesAnAlphaPlane)
{
    BITMAPINFO info = {};
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 16, 16, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP colour = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* pixels = static_cast<uint32_t*>(bits);
    for (int i = 0; i < 256; ++i)
        pixels[i] = uint32_t(i) << 24 | 0x00102030; // alpha = index, colour (0x10, 0x20, 0x30)
    HBITMAP mask = CreateBitmap(16, 16, 1, 1, nullptr);
    ICONINFO iconInfo = {TRUE, 0, 0, mask, colour};
    HICON icon = CreateIconIndirect(&iconInfo);
    DeleteObject(colour);
    DeleteObject(mask);
    ASSERT_NE(icon, nullptr);

    PxImage image;
    ASSERT_TRUE(image.ImportIconHandle(icon));
    DestroyIcon(icon);
    EXPECT_EQ(image.GetBitsPerPixel(), 24u);
    ASSERT_TRUE(image.HasAlpha());
    EXPECT_EQ(image.GetAlphaAt(5, 0), 5); // stored row 0 is the bitmap's bottom row, the DIB's first
    EXPECT_EQ(image.GetAlphaAt(3, 2), 35);
    RGBQUAD c = image.GetPixelColor(3, 2, false);
    // 0x00102030 read as little-endian bytes is blue 0x30, green 0x20, red 0x10.
    EXPECT_EQ((std::vector<int>{c.rgbBlue, c.rgbGreen, c.rgbRed}), (std::vector<int>{0x30, 0x20, 0x10}));
}

TEST(WindowsBitmap, ADibSectionCarriesThePixels)
{
    HBITMAP bitmap = makeScreenBitmap(50, 40);
    PxImage image;
    ASSERT_TRUE(image.ImportBitmapHandle(bitmap, nullptr));
    DeleteObject(bitmap);
    // Turning the image back into a section and importing that section again checks the pixel
    // order in both directions.
    HBITMAP section = image.MakeDibSection(nullptr);
    ASSERT_NE(section, nullptr);
    PxImage back;
    ASSERT_TRUE(back.ImportBitmapHandle(section, nullptr));
    DeleteObject(section);
    EXPECT_EQ(patternMismatches(back), 0u);
}

TEST(WindowsBitmap, ImportingCaptureAfterCaptureTakesEachNewPicture)
{
    // The host imports every capture into one image; a capture of the same
    // shape takes the old block's place, any other shape gets a new block.
    HBITMAP first = makeScreenBitmap(64, 40);
    HBITMAP second = makeScreenBitmap(64, 40);
    HDC memory = CreateCompatibleDC(nullptr);
    // The second bitmap has the first one's shape but is painted white, so reusing the old block
    // must not keep the first picture's pixels.
    HGDIOBJ previous = SelectObject(memory, second);
    RECT all = {0, 0, 64, 40};
    FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SelectObject(memory, previous);
    DeleteDC(memory);
    HBITMAP wider = makeScreenBitmap(65, 40);

    PxImage image;
    ASSERT_TRUE(image.ImportBitmapHandle(first, nullptr));
    EXPECT_EQ(patternMismatches(image), 0u);
    ASSERT_TRUE(image.ImportBitmapHandle(second, nullptr));
    EXPECT_EQ(image.GetPixelColor(10, 10, false).rgbRed, 255);
    EXPECT_EQ(image.GetPixelColor(10, 10, false).rgbBlue, 255);
    ASSERT_TRUE(image.CreateAlpha());
    ASSERT_TRUE(image.ImportBitmapHandle(first, nullptr));
    EXPECT_FALSE(image.HasAlpha()); // an import starts a plain picture
    // One pixel wider does not fit the old shape, so this import takes the path that allocates a
    // new block.
    ASSERT_TRUE(image.ImportBitmapHandle(wider, nullptr));
    EXPECT_EQ(image.GetWidth(), 65);
    EXPECT_EQ(patternMismatches(image), 0u);
    for (HBITMAP bitmap : {first, second, wider})
        DeleteObject(bitmap);
}

TEST(BitmapToJpeg, WritesTheBytesOfImportThenEncode)
{
    // Screen bitmaps whose heights end inside a band of libjpeg's 16 rows, a
    // row wider than a 128 KiB band; 32-bit DIB sections stored either way
    // up; a 24-bit section, which goes through the import.
    struct Case {
        const char* name;
        HBITMAP bitmap;
        uint32_t options;
    };
    // Heights 9 and 37 are not multiples of 16. A 33000-pixel row at 32 bits is 132000 bytes,
    // which is more than the 131072 bytes of a 128 KiB band.
    const Case cases[] = {
        {"1 x 1", makeScreenBitmap(1, 1, noiseAt), 0},
        {"7 x 9", makeScreenBitmap(7, 9, noiseAt), 0},
        {"301 x 37", makeScreenBitmap(301, 37, noiseAt), 0},
        {"1920 x 1080", makeScreenBitmap(1920, 1080), 0},
        {"33000 x 18", makeScreenBitmap(33000, 18, noiseAt), 0},
        {"progressive, 1 x 1 sampling", makeScreenBitmap(130, 70, noiseAt), PXJPEG_PROGRESSIVE | PXJPEG_LUMA_1X1},
        {"32-bit bottom-up section", makeNoiseSection(45, 20, 32, false), 0},
        {"32-bit top-down section", makeNoiseSection(45, 20, 32, true), 0},
        {"24-bit section", makeNoiseSection(45, 20, 24, false), 0},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.bitmap, nullptr) << c.name;
        PxImage settings;
        settings.SetCompressionQuality(60);
        settings.SetHorizontalDpi(120);
        // Quality, dpi and codec options go into one settings image, which both the direct encode
        // and importThenEncode copy from.
        settings.SetCodecOptions(c.options, PXIMAGE_FORMAT_JPG);
        PxMemFile stream;
        stream.Open();
        EXPECT_EQ(PxEncodeBitmapJpeg(settings, c.bitmap, &stream), PxBitmapJpegResult::Encoded) << c.name;
        const Bytes reference = importThenEncode(c.bitmap, settings);
        ASSERT_FALSE(reference.empty()) << c.name;
        // Byte-for-byte equality: any difference in headers, sampling or pixel order between the
        // two roads fails here.
        EXPECT_TRUE(streamBytes(stream) == reference) << c.name;
        DeleteObject(c.bitmap);
    }
}

TEST(BitmapToJpeg, FailuresSayWhichStepFailedAndWhy)
{
    class FullDisk : public PxMemFile
    {
    public:
        // Every write reports 0 bytes written, which acts as a full disk.
        size_t Write(const void*, size_t, size_t) override { return 0; }
    };
    HBITMAP bitmap = makeScreenBitmap(64, 40);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    PxImage settings;
    PxMemFile stream;
    stream.Open();
    // A brush cast to a bitmap handle and a null handle both give NoPicture. No encoding starts,
    // so the error text is not checked.
    EXPECT_EQ(PxEncodeBitmapJpeg(settings, reinterpret_cast<HBITMAP>(brush), &stream), PxBitmapJpegResult::NoPicture);
    EXPECT_EQ(PxEncodeBitmapJpeg(settings, nullptr, &stream), PxBitmapJpegResult::NoPicture);
    DibSection eightBit = makeEightBitSection(33, 7);
    EXPECT_EQ(PxEncodeBitmapJpeg(settings, eightBit.bitmap, &stream), PxBitmapJpegResult::EncodeFailed);
    // The error text is read from the settings image, which is where the direct encode reports why
    // it failed.
    EXPECT_STREQ(settings.GetErrorText(), "JPEG can save only RGB or GreyScale images");
    DeleteObject(eightBit.bitmap);

    FullDisk full;
    full.Open();
    EXPECT_EQ(PxEncodeBitmapJpeg(settings, bitmap, &full), PxBitmapJpegResult::EncodeFailed);
    EXPECT_STREQ(settings.GetErrorText(), "Output file write error --- out of disk space?");
    EXPECT_EQ(PxEncodeBitmapJpeg(settings, bitmap, nullptr), PxBitmapJpegResult::EncodeFailed);
    EXPECT_STREQ(settings.GetErrorText(), "null file handler");
    // Frees any pixels the settings image holds before this encode. The check that follows then
    // shows the 32-bit bitmap is encoded without being copied into the image.
    settings.ReleaseBuffers();
    ASSERT_EQ(PxEncodeBitmapJpeg(settings, bitmap, &stream), PxBitmapJpegResult::Encoded);
    EXPECT_FALSE(settings.HasPixels()); // a 32-bit bitmap is never copied into the image
    DeleteObject(brush);
    DeleteObject(bitmap);
}
