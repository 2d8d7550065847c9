#include "image/codecs/png_codec.h"

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <png.h>

#include "image/tests/codec_test_support.h"
#include "image/tests/px_test_support.h"

using namespace codec_test;

namespace
{

struct MemoryReader {
    const Bytes* bytes;
    size_t position;
};

void readFromMemory(png_structp png, png_bytep data, size_t length)
{
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (reader->position + length > reader->bytes->size())
        png_error(png, "end of data");
    memcpy(data, reader->bytes->data() + reader->position, length);
    reader->position += length;
}

void silentWarning(png_structp, png_const_charp) {}

[[noreturn]] void silentError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

// libpng's own reading of a file as 8-bit red, green, blue, alpha, top row
// first, without gamma or colour handling (the codec applies none): the
// reference the codec's pixels are held against. False when libpng refuses it.
// Like the codec it skips the ancillary chunks without reading them in, which
// changes no pixel: read in, each of libpng's "huge chunk" test files cost
// seconds of allocating.
bool libpngRgba(const Bytes& file, Bytes& rgba, uint32_t& width, uint32_t& height)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, silentError, silentWarning);
    png_infop info = png_create_info_struct(png);
    static const png_byte ancillary[] = "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0sCAL\0sBIT\0sPLT\0"
                                        "sRGB\0sTER\0tEXt\0tIME\0zTXt";
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, ancillary, static_cast<int>(sizeof(ancillary) / 5));
    MemoryReader reader{&file, 0};
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &reader, readFromMemory);
    png_read_info(png, info);
    width = png_get_image_width(png, info);
    height = png_get_image_height(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_tRNS_to_alpha(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    rgba.assign(size_t{width} * height * 4, 0);
    rows.resize(height);
    for (uint32_t y = 0; y < height; ++y)
        rows[y] = rgba.data() + size_t{y} * width * 4;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

Bytes encodePng(const PxImage& image)
{
    std::string error;
    Bytes bytes = EncodeWith<PxImagePNG>(image, nullptr, &error);
    EXPECT_FALSE(bytes.empty()) << error;
    return bytes;
}

// The chunk of the given type in a PNG file, without length, type and CRC.
Bytes chunk(const Bytes& file, const char* type)
{
    for (size_t at = 8; at + 12 <= file.size();) {
        const uint32_t length = uint32_t{file[at]} << 24 | file[at + 1] << 16 | file[at + 2] << 8 | file[at + 3];
        if (memcmp(&file[at + 4], type, 4) == 0)
            return Bytes(file.begin() + static_cast<long>(at + 8), file.begin() + static_cast<long>(at + 8 + length));
        at += 12 + length;
    }
    return {};
}

} // namespace

// Every kind of picture the image keeps comes back with the same pixels,
// palette and opacity, interlaced or not, and libpng reads what was written
// as the same colours.
TEST(PngCodec, RoundTripsEveryDepth)
{
    struct Case {
        const char* name;
        uint32_t bpp;
        bool gray;
        bool alpha;
        uint8_t colorType; // in the file
    };
    const Case cases[] = {
        {"1-bit palette", 1, false, false, PNG_COLOR_TYPE_PALETTE},
        {"4-bit palette", 4, false, false, PNG_COLOR_TYPE_PALETTE},
        {"8-bit palette", 8, false, false, PNG_COLOR_TYPE_PALETTE},
        {"8-bit gray", 8, true, false, PNG_COLOR_TYPE_GRAY},
        {"8-bit gray with alpha", 8, true, true, PNG_COLOR_TYPE_GRAY_ALPHA},
        {"24-bit", 24, false, false, PNG_COLOR_TYPE_RGB},
        {"24-bit with alpha", 24, false, true, PNG_COLOR_TYPE_RGB_ALPHA},
    };
    for (const Case& c : cases) {
        for (bool interlaced : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (interlaced ? ", interlaced" : ""));
            PxImage image = PatternImage(13, 7, c.bpp, c.gray);
            if (c.alpha) {
                ASSERT_TRUE(image.CreateAlpha());
                for (int32_t x = 0; x < 13; ++x)
                    image.SetAlphaAt(x, x % 7, static_cast<uint8_t>(x * 19));
            }
            image.SetCodecOptions(interlaced ? uint32_t{PXPNG_INTERLACED} : 0u, PXIMAGE_FORMAT_PNG);
            const Bytes file = encodePng(image);
            ASSERT_GT(file.size(), 33u);
            EXPECT_EQ(file[25], c.colorType);
            EXPECT_EQ(file[28], interlaced ? 1 : 0);

            PxImagePNG decoded;
            ASSERT_TRUE(DecodeWith(file, decoded)) << decoded.GetErrorText();
            EXPECT_EQ(decoded.GetBitsPerPixel(), c.bpp);
            EXPECT_EQ(decoded.HasAlpha(), c.alpha);
            EXPECT_EQ(decoded.GetCodecOptions(PXIMAGE_FORMAT_PNG), interlaced ? 1u : 0u);
            EXPECT_EQ(ShownRgbaPixels(decoded), ShownRgbaPixels(image));

            Bytes reference;
            uint32_t width = 0, height = 0;
            ASSERT_TRUE(libpngRgba(file, reference, width, height));
            EXPECT_EQ(reference, ShownRgbaPixels(image));
        }
    }
}

// A gray image with alpha is written as 8-bit gray and alpha whatever its own
// depth: each pixel's gray is read at that depth, so a 1-bit or 4-bit row
// yields its own grays and nothing past its end.
TEST(PngCodec, GrayWithAlphaAtEveryDepth)
{
    for (uint32_t bpp : {1u, 4u, 8u}) {
        for (bool interlaced : {false, true}) {
            SCOPED_TRACE(std::to_string(bpp) + "-bit" + (interlaced ? ", interlaced" : ""));
            // 37 pixels: a 1-bit row ends inside its fifth byte.
            PxImage image = PatternImage(37, 5, bpp, true);
            ASSERT_TRUE(image.IsGrayScale());
            ASSERT_TRUE(image.CreateAlpha());
            for (int32_t y = 0; y < 5; ++y)
                for (int32_t x = 0; x < 37; ++x)
                    image.SetAlphaAt(x, y, static_cast<uint8_t>(x * 29 + y * 53));
            image.SetCodecOptions(interlaced ? uint32_t{PXPNG_INTERLACED} : 0u, PXIMAGE_FORMAT_PNG);
            const Bytes file = encodePng(image);
            ASSERT_GT(file.size(), 33u);
            EXPECT_EQ(file[24], 8); // bit depth
            EXPECT_EQ(file[25], PNG_COLOR_TYPE_GRAY_ALPHA);

            PxImagePNG decoded;
            ASSERT_TRUE(DecodeWith(file, decoded)) << decoded.GetErrorText();
            EXPECT_EQ(decoded.GetBitsPerPixel(), 8u);
            EXPECT_EQ(ShownRgbaPixels(decoded), ShownRgbaPixels(image));
        }
    }
}

// The transparent entry goes to index 0 in the file only: the image being
// written keeps its palette and pixels.
TEST(PngCodec, TransparentPaletteIndexIsWrittenAsEntryZero)
{
    PxImage image = PatternImage(9, 5, 4);
    image.SetTransparentIndex(5);
    const Bytes before = ShownRgbaPixels(image);
    const RGBQUAD entry5 = image.GetPaletteColor(5);
    const Bytes file = encodePng(image);

    EXPECT_EQ(chunk(file, "tRNS"), Bytes{0});
    const Bytes palette = chunk(file, "PLTE");
    ASSERT_EQ(palette.size(), 48u);
    EXPECT_EQ(palette[0], entry5.rgbRed);
    EXPECT_EQ(palette[1], entry5.rgbGreen);
    EXPECT_EQ(palette[2], entry5.rgbBlue);
    EXPECT_EQ(ShownRgbaPixels(image), before);
    EXPECT_TRUE(SameQuad(image.GetPaletteColor(5), entry5));

    PxImagePNG decoded;
    ASSERT_TRUE(DecodeWith(file, decoded)) << decoded.GetErrorText();
    EXPECT_EQ(decoded.GetTransparentIndex(), 0);
    EXPECT_EQ(ShownRgbaPixels(decoded), before);
}

// A 24-bit transparent colour: without alpha it is the tRNS colour and the
// background; with alpha its pixels are written with alpha 0 while the
// image's own alpha plane stays as it was.
TEST(PngCodec, TransparentColourOfA24BitImage)
{
    PxImage image = PatternImage(6, 4, 24);
    const RGBQUAD green{0, 255, 0, 0};
    image.SetPixelColor(2, 1, green);
    image.SetTransparentColor(green);
    image.SetTransparentIndex(0);
    Bytes file = encodePng(image);
    EXPECT_EQ(chunk(file, "tRNS"), (Bytes{0, 0, 0, 255, 0, 0}));
    EXPECT_EQ(chunk(file, "bKGD"), (Bytes{0, 0, 0, 255, 0, 0}));
    PxImagePNG keyed;
    ASSERT_TRUE(DecodeWith(file, keyed));
    EXPECT_EQ(keyed.GetTransparentIndex(), 0);
    EXPECT_TRUE(SameQuad(keyed.GetTransparentColor(), green));

    ASSERT_TRUE(image.CreateAlpha());
    file = encodePng(image);
    EXPECT_EQ(image.GetAlphaAt(2, 1), 255);
    PxImagePNG withAlpha;
    ASSERT_TRUE(DecodeWith(file, withAlpha));
    EXPECT_EQ(withAlpha.GetAlphaAt(2, 1), 0);
    EXPECT_EQ(withAlpha.GetAlphaAt(3, 1), 255);
}

// A palette with alpha per entry becomes a tRNS table and comes back with
// palette alpha on; entries past the table are opaque.
TEST(PngCodec, PaletteAlphaTable)
{
    PxImage image = PatternImage(8, 8, 8);
    RGBQUAD* palette = image.GetPalette();
    for (int i = 0; i < 256; ++i)
        palette[i].rgbReserved = static_cast<uint8_t>(i < 3 ? 40 * i : 255);
    image.SetImportantColorCount(3);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x)
            image.SetPixelIndex(x, y, static_cast<uint8_t>((x + y) % 3));
    image.SetPaletteAlpha(true);
    const Bytes file = encodePng(image);
    EXPECT_EQ(chunk(file, "tRNS"), (Bytes{0, 40, 80}));
    PxImagePNG decoded;
    ASSERT_TRUE(DecodeWith(file, decoded));
    EXPECT_TRUE(decoded.GetPaletteAlpha());
    EXPECT_EQ(decoded.GetPaletteColor(1).rgbReserved, 40);
    EXPECT_EQ(decoded.GetPaletteColor(2).rgbReserved, 80);
}

TEST(PngCodec, ResolutionAndDimensionsOnly)
{
    PxImage image = PatternImage(21, 3, 24);
    image.SetHorizontalDpi(300);
    image.SetVerticalDpi(72);
    const Bytes file = encodePng(image);
    PxImagePNG decoded;
    ASSERT_TRUE(DecodeWith(file, decoded));
    EXPECT_EQ(decoded.GetHorizontalDpi(), 300);
    EXPECT_EQ(decoded.GetVerticalDpi(), 72);

    PxImagePNG probe;
    probe.SetCancelRequest(-1);
    ASSERT_TRUE(DecodeWith(file, probe));
    EXPECT_EQ(probe.GetWidth(), 21);
    EXPECT_EQ(probe.GetHeight(), 3);
    EXPECT_EQ(probe.GetFormatId(), PXIMAGE_FORMAT_PNG);
    EXPECT_FALSE(probe.HasPixels());
}

TEST(PngCodec, FailuresLeaveATextBehind)
{
    const Bytes file = encodePng(PatternImage(40, 40, 24));
    PxImagePNG truncated;
    EXPECT_FALSE(DecodeWith(Bytes(file.begin(), file.end() - 40), truncated));
    EXPECT_STREQ(truncated.GetErrorText(), "Read Error");

    PxImagePNG notPng;
    EXPECT_FALSE(DecodeWith(Bytes{'B', 'M', 1, 2, 3, 4, 5, 6, 7, 8}, notPng));
    EXPECT_STRNE(notPng.GetErrorText(), "");

    // A colour palette with alpha has no PNG colour type.
    PxImage paletted = PatternImage(4, 4, 8);
    ASSERT_TRUE(paletted.CreateAlpha());
    bool ok = true;
    std::string error;
    EncodeWith<PxImagePNG>(paletted, &ok, &error);
    EXPECT_FALSE(ok);
    EXPECT_EQ(error, "Error saving PNG file");

    // The failure path itself: at most 255 characters of the text, then the jump.
    char text[256] = "";
    char longText[300];
    std::memset(longText, 'x', sizeof longText - 1);
    longText[sizeof longText - 1] = '\0';
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, text, nullptr, nullptr);
    ASSERT_NE(png, nullptr);
    if (setjmp(png_jmpbuf(png)) == 0)
        PxImagePNG::FailWithMessage(png, longText);
    EXPECT_EQ(std::string(text), std::string(255, 'x'));
    png_destroy_read_struct(&png, nullptr, nullptr);
}

TEST(PngCodec, TwoBitRowsWidenToFourBits)
{
    uint8_t row[4] = {0x1B, 0xE4, 0, 0}; // 0 1 2 3 3 2 1 0
    PxImagePNG::ExpandTwoBitRow(row, 8);
    EXPECT_EQ(row[0], 0x01);
    EXPECT_EQ(row[1], 0x23);
    EXPECT_EQ(row[2], 0x32);
    EXPECT_EQ(row[3], 0x10);
}

// libpng's own test images: every file libpng reads decodes to libpng's
// pixels; every file it refuses (the crashers among them) fails with a text.
TEST(PngCodec, DecodesLibpngTestImagesAsLibpngDoes)
{
    const char* folder = std::getenv("TAV_PNG_TESTIMAGES");
    if (folder == nullptr)
        GTEST_SKIP() << "TAV_PNG_TESTIMAGES is not set (scripts/png-testimages.sh)";
    int compared = 0, refused = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.path().extension() != ".png")
            continue;
        SCOPED_TRACE(entry.path().string());
        const Bytes file = ReadFile(entry.path().string());
        Bytes reference;
        uint32_t width = 0, height = 0;
        const bool readable = libpngRgba(file, reference, width, height);
        PxImagePNG decoded;
        const bool decodedOk = DecodeWith(file, decoded);
        if (!readable) {
            ++refused;
            EXPECT_FALSE(decodedOk);
            EXPECT_STRNE(decoded.GetErrorText(), "");
            continue;
        }
        ++compared;
        ASSERT_TRUE(decodedOk) << decoded.GetErrorText();
        ASSERT_EQ(decoded.GetWidth(), static_cast<int32_t>(width));
        EXPECT_TRUE(ShownRgbaPixels(decoded) == reference);
    }
    EXPECT_GT(compared, 100);
    EXPECT_GT(refused, 0);
}
