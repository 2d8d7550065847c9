// Pictures whose PNG or JPEG files independent readers (libpng's expansion,
// Pillow, ImageMagick, djpeg) once read with other colours, opacity or
// resolution than the picture had. Each is encoded, decoded again by the
// library and compared with the picture; the files kept in fixtures/codecs/
// (what those readers were checked against) must decode the same way and
// have the form that is written now.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

#include "image/codecs/jpeg_codec.h"
#include "image/core/px_image.h"
#include "image/streams/px_mem_file.h"
#include "image/tests/codec_test_support.h"
#include "image/tests/exif_test_support.h"

using namespace codec_test;

namespace
{

const std::string kFixtures = TAV_CODEC_FIXTURES;

// Palette entry i is (level(i), level(i), level(i)).
template <class Level> void setGrayPalette(PxImage& image, Level level)
{
    for (uint32_t i = 0; i < image.GetPaletteEntryCount(); ++i) {
        const auto v = static_cast<uint8_t>(level(i));
        image.SetPaletteEntry(static_cast<uint8_t>(i), v, v, v);
    }
}

// Every index of the palette appears, in a pattern that differs per row.
PxImage indexPicture(int32_t width, int32_t height, uint32_t bpp)
{
    PxImage image(width, height, bpp, PXIMAGE_FORMAT_NONE);
    const uint32_t entries = image.GetPaletteEntryCount();
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            image.SetPixelIndex(x, y, static_cast<uint8_t>((static_cast<uint32_t>(x) + 3u * y) % entries));
    return image;
}

PxImage identityGray(uint32_t bpp)
{
    PxImage image = indexPicture(37, 3, bpp);
    setGrayPalette(image, [](uint32_t i) { return i; });
    return image;
}

PxImage fullRangeGray(uint32_t bpp)
{
    PxImage image = indexPicture(37, 3, bpp);
    const uint32_t step = 255 / (image.GetPaletteEntryCount() - 1);
    setGrayPalette(image, [step](uint32_t i) { return i * step; });
    return image;
}

// 8-bit colour palette with alpha per entry; the transparent index's own
// alpha byte says 7.
PxImage paletteAlphaWithTransparentIndex()
{
    PxImage image = indexPicture(63, 4, 8);
    RGBQUAD* palette = image.GetPalette();
    for (uint32_t i = 0; i < 256; ++i)
        palette[i] = RGBQUAD{uint8_t(i * 5), uint8_t(255 - i), uint8_t(i * 37), uint8_t(i < 8 ? 30 * i + 10 : 255)};
    palette[5].rgbReserved = 7;
    image.SetPaletteAlpha(true);
    image.SetTransparentIndex(5);
    return image;
}

// A gray palette with alpha per entry.
PxImage grayWithPaletteAlpha(PxImage image)
{
    RGBQUAD* palette = image.GetPalette();
    for (uint32_t i = 0; i < image.GetPaletteEntryCount(); ++i)
        palette[i].rgbReserved = static_cast<uint8_t>(i * 97 + 60);
    image.SetPaletteAlpha(true);
    return image;
}

// An identity gray picture with an alpha plane of 124 and a transparent index.
PxImage grayAlphaWithTransparentIndex(uint32_t bpp)
{
    PxImage image = identityGray(bpp);
    EXPECT_TRUE(image.CreateAlpha());
    for (int32_t y = 0; y < image.GetHeight(); ++y)
        for (int32_t x = 0; x < image.GetWidth(); ++x)
            image.SetAlphaAt(x, y, static_cast<uint8_t>(x % 2 == 0 ? 124 : 200 + y));
    image.SetTransparentIndex(bpp == 8 ? 9 : 2);
    return image;
}

Bytes encodeThroughDispatch(PxImage& image, uint32_t format)
{
    PxMemFile stream;
    stream.Open();
    EXPECT_TRUE(image.Encode(&stream, format)) << image.GetErrorText();
    return Bytes(stream.GetData(false), stream.GetData(false) + stream.Size());
}

Bytes asPng(PxImage image, PxImage& picture)
{
    picture = image;
    return encodeThroughDispatch(image, PXIMAGE_FORMAT_PNG);
}

// A photo with an EXIF block, decoded, given a new resolution and encoded
// again by the object that decoded it (which keeps the EXIF block).
Bytes reencodedPhoto(const Bytes& exifBlock, int32_t xDpi, int32_t yDpi, PxImage& picture)
{
    PxImage source(48, 32, 24, PXIMAGE_FORMAT_NONE);
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 48; ++x)
            source.SetPixelColor(x, y, RGBQUAD{uint8_t(40 + 3 * x), uint8_t(30 + 5 * y), uint8_t(200 - x - y), 0});
    source.SetCompressionQuality(95);
    const Bytes plain = encodeThroughDispatch(source, PXIMAGE_FORMAT_JPG);
    const Bytes photo = exif_test::insertAfterSoi(plain, exif_test::section(0xE1, exifBlock));

    PxImageJPG codec;
    PxMemFile in(const_cast<uint8_t*>(photo.data()), static_cast<uint32_t>(photo.size()));
    EXPECT_TRUE(codec.Decode(&in)) << codec.GetErrorText();
    EXPECT_TRUE(codec.GetExifData().exifFound);
    codec.SetHorizontalDpi(xDpi);
    codec.SetVerticalDpi(yDpi);
    codec.SetCompressionQuality(95);
    PxMemFile out;
    out.Open();
    EXPECT_TRUE(codec.Encode(&out)) << codec.GetErrorText();
    picture.CopyFrom(codec, true, true, true);
    return Bytes(out.GetData(false), out.GetData(false) + out.Size());
}

Bytes photoWithResolutionTags(PxImage& picture)
{
    exif_test::Writer w(false);
    return reencodedPhoto(exif_test::exifBlock(false, {{0x112, 3, 1, w.u16(1)},
                                                       {0x11A, 5, 1, w.rational(200, 1)},
                                                       {0x11B, 5, 1, w.rational(200, 1)},
                                                       {0x128, 3, 1, w.u16(2)}}),
                          300, 150, picture);
}

Bytes photoWithoutResolutionTags(PxImage& picture)
{
    exif_test::Writer w(true);
    return reencodedPhoto(exif_test::exifBlock(true, {{0x112, 3, 1, w.u16(1)}}), 300, 300, picture);
}

uint32_t bigEndian32(const Bytes& b, size_t at)
{
    return uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 | uint32_t{b[at + 2]} << 8 | b[at + 3];
}

// What readers learn from a file apart from its compressed data: a PNG's
// IHDR, PLTE, tRNS, bKGD and pHYs chunks; a JPEG's sections before its
// first quantisation table (the JFIF header, the EXIF block, the comment).
Bytes fileForm(const Bytes& file)
{
    Bytes form;
    if (file.size() > 8 && file[0] == 0x89) {
        for (size_t at = 8; at + 12 <= file.size();) {
            const uint32_t length = bigEndian32(file, at);
            const std::string type(file.begin() + static_cast<long>(at + 4), file.begin() + static_cast<long>(at + 8));
            if (length > file.size() - at - 12)
                break;
            if (type == "IHDR" || type == "PLTE" || type == "tRNS" || type == "bKGD" || type == "pHYs")
                form.insert(form.end(), file.begin() + static_cast<long>(at),
                            file.begin() + static_cast<long>(at + 12 + length));
            at += 12 + length;
        }
        return form;
    }
    for (size_t at = 2; at + 4 <= file.size() && file[at] == 0xFF && file[at + 1] != 0xDB;) {
        const size_t end = at + 2 + (size_t{file[at + 2]} << 8 | file[at + 3]);
        form.insert(form.end(), file.begin() + static_cast<long>(at),
                    file.begin() + static_cast<long>(std::min(end, file.size())));
        at = end;
    }
    return form;
}

// The JPEG's sections in order, as marker bytes (0xE0 for a JFIF header...).
Bytes jpegMarkers(const Bytes& form)
{
    Bytes markers;
    for (size_t at = 0; at + 4 <= form.size(); at += 2 + (size_t{form[at + 2]} << 8 | form[at + 3]))
        markers.push_back(form[at + 1]);
    return markers;
}

void expectShowsPicture(const Bytes& file, uint32_t format, const PxImage& picture, int tolerance)
{
    PxImage decoded;
    ASSERT_TRUE(decoded.DecodeFromMemory(file.data(), static_cast<uint32_t>(file.size()), format))
        << decoded.GetErrorText();
    ASSERT_EQ(decoded.GetWidth(), picture.GetWidth());
    ASSERT_EQ(decoded.GetHeight(), picture.GetHeight());
    EXPECT_EQ(decoded.GetHorizontalDpi(), picture.GetHorizontalDpi());
    EXPECT_EQ(decoded.GetVerticalDpi(), picture.GetVerticalDpi());
    const Bytes shown = ShownRgbaPixels(decoded);
    const Bytes expected = ShownRgbaPixels(picture);
    ASSERT_EQ(shown.size(), expected.size());
    size_t worst = 0;
    int worstDifference = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
        const int difference = std::abs(int{shown[i]} - int{expected[i]});
        if (difference > worstDifference) {
            worstDifference = difference;
            worst = i;
        }
    }
    EXPECT_LE(worstDifference, tolerance) << "pixel " << worst / 4 << " channel " << worst % 4 << ": "
                                          << int{shown[worst]} << " instead of " << int{expected[worst]};
}

} // namespace

// Each picture is written in the form readers take as the picture: PNG
// colour type and depth, tRNS, the JPEG's JFIF header ahead of its EXIF
// block. The form column is what the file has now; the comments say what
// the older rule wrote.
TEST(CodecFidelity, FilesShowThePictureTheyWereWrittenFrom)
{
    struct Case {
        const char* fixture;
        uint32_t format;
        Bytes (*make)(PxImage& picture);
        int tolerance;   // JPEG is lossy
        uint8_t ihdr[2]; // PNG bit depth and colour type
        Bytes trns;      // PNG tRNS chunk, empty for none
        Bytes markers;   // JPEG sections ahead of the data
    };
    Bytes alphaTable(256, 255);
    for (uint8_t i = 0; i < 8; ++i)
        alphaTable[i] = static_cast<uint8_t>(30 * i + 10);
    alphaTable[5] = 7;
    std::swap(alphaTable[0], alphaTable[5]); // the transparent entry goes first
    alphaTable[0] = 0;
    Bytes identityAlpha(256);
    for (uint32_t i = 0; i < 256; ++i)
        identityAlpha[i] = static_cast<uint8_t>(i * 97 + 60);
    const Case cases[] = {
        // Was a 4-bit gray PNG: readers showed index 8, (8, 8, 8), as 136.
        {"identity_palette_4bit.png",
         PXIMAGE_FORMAT_PNG,
         [](PxImage& p) { return asPng(identityGray(4), p); },
         0,
         {4, 3},
         {},
         {}},
        // Was a 1-bit gray PNG: index 1, (1, 1, 1), showed white.
        {"identity_palette_1bit.png",
         PXIMAGE_FORMAT_PNG,
         [](PxImage& p) { return asPng(identityGray(1), p); },
         0,
         {1, 3},
         {},
         {}},
        // Full-range ramps stay gray, at their own depth.
        {"gray_ramp_4bit.png",
         PXIMAGE_FORMAT_PNG,
         [](PxImage& p) { return asPng(fullRangeGray(4), p); },
         0,
         {4, 0},
         {},
         {}},
        {"gray_ramp_1bit.png",
         PXIMAGE_FORMAT_PNG,
         [](PxImage& p) { return asPng(fullRangeGray(1), p); },
         0,
         {1, 0},
         {},
         {}},
        // Was a tRNS table with 7 for the transparent entry (the palette
        // alpha table replaced the one-entry table).
        {"palette_alpha_transparent_index.png",
         PXIMAGE_FORMAT_PNG,
         [](PxImage& p) { return asPng(paletteAlphaWithTransparentIndex(), p); },
         0,
         {8, 3},
         alphaTable,
         {}},
        // A gray file has no alpha per level: with palette alpha a ramp
        // stays a palette file; the 8-bit identity palette was a gray file
        // whose tRNS made level 0 transparent and every other level opaque.
        {"gray_ramp_palette_alpha_1bit.png",
         PXIMAGE_FORMAT_PNG,
         [](PxImage& p) { return asPng(grayWithPaletteAlpha(fullRangeGray(1)), p); },
         0,
         {1, 3},
         {60, 157},
         {}},
        {"identity_palette_alpha_8bit.png",
         PXIMAGE_FORMAT_PNG,
         [](PxImage& p) { return asPng(grayWithPaletteAlpha(identityGray(8)), p); },
         0,
         {8, 3},
         identityAlpha,
         {}},
        // Were gray and alpha rows with the keyed pixels at 124.
        {"gray_alpha_transparent_index_8bit.png",
         PXIMAGE_FORMAT_PNG,
         [](PxImage& p) { return asPng(grayAlphaWithTransparentIndex(8), p); },
         0,
         {8, 4},
         {},
         {}},
        {"gray_alpha_transparent_index_4bit.png",
         PXIMAGE_FORMAT_PNG,
         [](PxImage& p) { return asPng(grayAlphaWithTransparentIndex(4), p); },
         0,
         {8, 4},
         {},
         {}},
        // Was the EXIF block alone, still saying 200 dpi, and no JFIF header.
        {"exif_resolution_reencoded.jpg", PXIMAGE_FORMAT_JPG, photoWithResolutionTags, 8, {}, {}, {0xE0, 0xE1}},
        // Was the EXIF block alone: readers fell back to 72 dpi, this library to 96.
        {"exif_without_resolution_reencoded.jpg",
         PXIMAGE_FORMAT_JPG,
         photoWithoutResolutionTags,
         8,
         {},
         {},
         {0xE0, 0xE1}},
    };
    const bool rewrite = std::getenv("TAV_WRITE_CODEC_FIXTURES") != nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        PxImage picture;
        const Bytes file = c.make(picture);
        ASSERT_GT(file.size(), 33u);
        expectShowsPicture(file, c.format, picture, c.tolerance);
        const Bytes form = fileForm(file);
        if (c.format == PXIMAGE_FORMAT_PNG) {
            EXPECT_EQ(file[24], c.ihdr[0]);
            EXPECT_EQ(file[25], c.ihdr[1]);
            Bytes trns;
            for (size_t at = 8; at + 12 <= file.size(); at += 12 + bigEndian32(file, at)) {
                if (std::string(file.begin() + static_cast<long>(at + 4), file.begin() + static_cast<long>(at + 8)) ==
                    "tRNS")
                    trns.assign(file.begin() + static_cast<long>(at + 8),
                                file.begin() + static_cast<long>(at + 8 + bigEndian32(file, at)));
            }
            EXPECT_EQ(trns, c.trns);
        } else {
            EXPECT_EQ(jpegMarkers(form), c.markers);
            // The JFIF header: dots per inch and the picture's densities.
            ASSERT_GT(form.size(), 18u);
            EXPECT_EQ(Bytes(form.begin() + 4, form.begin() + 14),
                      (Bytes{'J', 'F', 'I', 'F', 0, 1, 1, 1, uint8_t(picture.GetHorizontalDpi() >> 8),
                             uint8_t(picture.GetHorizontalDpi())}));
            EXPECT_EQ(form[14] << 8 | form[15], picture.GetVerticalDpi());
        }

        const std::string path = kFixtures + "/" + c.fixture;
        if (rewrite)
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        const Bytes kept = ReadFile(path);
        ASSERT_FALSE(kept.empty()) << path;
        expectShowsPicture(kept, c.format, picture, c.tolerance);
        EXPECT_EQ(fileForm(kept), form);
    }
}
