// The resolution the JPEG decoder takes from EXIF photos, and the one the
// encoder writes back into them, on the photos in fixtures/exif/
// (make_exif_fixtures.py; fixtures/exif/README.md has what exiftool, Pillow
// and ImageMagick read from each) and on blocks made here.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "image/codecs/jpeg_codec.h"
#include "image/core/px_image.h"
#include "image/streams/px_mem_file.h"
#include "image/tests/codec_test_support.h"
#include "image/tests/exif_test_support.h"

using exif_test::Bytes;

namespace
{

const std::string kExifFixtures = TAV_EXIF_FIXTURES;

bool decodePhoto(const Bytes& jpeg, PxImageJPG& image)
{
    PxMemFile stream(const_cast<uint8_t*>(jpeg.data()), static_cast<uint32_t>(jpeg.size()));
    return image.Decode(&stream);
}

// Encoded again by the object that decoded it (which carries its EXIF block
// over), at a new resolution.
Bytes reencodeAt(PxImageJPG& photo, int32_t xDpi, int32_t yDpi)
{
    photo.SetHorizontalDpi(xDpi);
    photo.SetVerticalDpi(yDpi);
    PxMemFile out;
    out.Open();
    if (!photo.Encode(&out))
        return {};
    return Bytes(out.GetData(false), out.GetData(false) + out.Size());
}

// The content of the first APP1 section (after its length bytes), or nothing.
Bytes app1Content(const Bytes& jpeg)
{
    for (size_t at = 2; at + 4 <= jpeg.size() && jpeg[at] == 0xFF;) {
        const size_t length = size_t{jpeg[at + 2]} << 8 | jpeg[at + 3];
        if (length < 2 || at + 2 + length > jpeg.size() || jpeg[at + 1] == 0xDA)
            break;
        if (jpeg[at + 1] == 0xE1)
            return Bytes(jpeg.begin() + static_cast<long>(at + 4), jpeg.begin() + static_cast<long>(at + 2 + length));
        at += 2 + length;
    }
    return {};
}

// Each photo's resolution as this decoder reads it (what exiftool's IFD0
// tags, Pillow 9.4 and ImageMagick 6.9 read is in fixtures/exif/README.md),
// and as it reads again once the object that decoded it encodes it at
// 600 x 400.
struct Photo {
    const char* file;
    int32_t xDpi, yDpi;
    int32_t xAfter, yAfter; // re-encoded at 600 x 400
    bool thumbnail;
};
const Photo kPhotos[] = {
    {"ifd0_72_ifd1_11x12.jpg", 72, 72, 600, 400, true},          // was 11 x 12, IFD1's
    {"camera_300_thumbnail_72.jpg", 300, 300, 600, 400, true},   // was 72, IFD1's
    {"ifd1_only_jfif_150.jpg", 150, 150, 600, 400, true},        // was 11 x 12, IFD1's over the JFIF header's
    {"centimetres_50x100.jpg", 127, 254, 600, 400, false},       // was 126 x 253
    {"unsigned_300.jpg", 300, 300, 600, 400, false},             // was 96 x 96: 3000000000 read as negative
    {"unsigned_300_jfif_111x77.jpg", 300, 300, 600, 400, false}, // was 96 x 96, over the header's 111 x 77
    {"ifd0_past_its_make.jpg", 300, 300, 600, 400, true},        // was 96 x 96, the block refused
    {"negative_x_jfif_111x77.jpg", 111, 300, 600, 400, false},   // was 96 x 300
    // x is a byte, which cannot hold 600: the block keeps its resolution
    // whole, 118 per centimetre (the JFIF header says 600 x 400).
    {"byte_x_118_per_cm.jpg", 300, 300, 300, 300, false},
    {"exif_directory_at_8.jpg", 250, 251, 600, 400, true}, // was 96 x 96, the directory at 8 skipped
    {"exif_link_to_ifd0_at_8.jpg", 200, 200, 600, 400, false},
    {"exif_link_to_ifd0_at_20.jpg", 300, 300, 600, 400, false}, // was 96 x 96, the block refused
};

} // namespace

TEST(JpegExifResolution, FixturesDecodeAtThePicturesResolution)
{
    for (const Photo& c : kPhotos) {
        SCOPED_TRACE(c.file);
        const Bytes jpeg = codec_test::ReadFile(kExifFixtures + "/" + c.file);
        ASSERT_FALSE(jpeg.empty());
        PxImageJPG photo;
        ASSERT_TRUE(decodePhoto(jpeg, photo)) << photo.GetErrorText();
        EXPECT_TRUE(photo.GetExifData().exifFound);
        EXPECT_EQ(photo.GetWidth(), 8);
        EXPECT_EQ(photo.GetHorizontalDpi(), c.xDpi);
        EXPECT_EQ(photo.GetVerticalDpi(), c.yDpi);
        EXPECT_EQ(photo.GetExifData().thumbnail != nullptr, c.thumbnail);
    }
    const struct {
        const char *file, *make, *date;
    } cameras[] = {
        {"ifd0_past_its_make.jpg", "Tavrolin Camera", "2026:01:02 03:04:05"},
        {"exif_directory_at_8.jpg", "Tavrolin", "2026:01:02 03:04:05"},
        {"exif_link_to_ifd0_at_20.jpg", "Tavrolin 20", ""},
    };
    for (const auto& c : cameras) {
        SCOPED_TRACE(c.file);
        PxImageJPG camera;
        ASSERT_TRUE(decodePhoto(codec_test::ReadFile(kExifFixtures + "/" + c.file), camera));
        EXPECT_STREQ(camera.GetExifData().cameraMake, c.make);
        EXPECT_STREQ(camera.GetExifData().dateTime, c.date);
    }
}

// Re-encoded at its own resolution, each photo decodes as it did; at
// 600 x 400, at that resolution, or where its block cannot take it, at its
// old one: never a third. The EXIF block comes through whole (camera, date,
// thumbnail), unchanged from IFD1 on: the thumbnail's resolution tags, the
// thumbnail itself and everything after IFD0's directories.
TEST(JpegExifResolution, ReEncodingRewritesThePicturesTagsOnly)
{
    for (const Photo& c : kPhotos) {
        SCOPED_TRACE(c.file);
        const Bytes jpeg = codec_test::ReadFile(kExifFixtures + "/" + c.file);
        const struct {
            int32_t x, y, xRead, yRead;
        } targets[] = {{c.xDpi, c.yDpi, c.xDpi, c.yDpi}, {600, 400, c.xAfter, c.yAfter}};
        for (const auto& t : targets) {
            SCOPED_TRACE(std::to_string(t.x) + " x " + std::to_string(t.y));
            PxImageJPG photo;
            ASSERT_TRUE(decodePhoto(jpeg, photo)) << photo.GetErrorText();
            const Bytes again = reencodeAt(photo, t.x, t.y);
            ASSERT_FALSE(again.empty()) << photo.GetErrorText();

            PxImageJPG decoded;
            ASSERT_TRUE(decodePhoto(again, decoded)) << decoded.GetErrorText();
            EXPECT_EQ(decoded.GetHorizontalDpi(), t.xRead);
            EXPECT_EQ(decoded.GetVerticalDpi(), t.yRead);
            const PxExifData& was = photo.GetExifData();
            const PxExifData& is = decoded.GetExifData();
            EXPECT_TRUE(is.exifFound);
            EXPECT_STREQ(is.cameraMake, was.cameraMake);
            EXPECT_STREQ(is.cameraModel, was.cameraModel);
            EXPECT_STREQ(is.dateTime, was.dateTime);
            EXPECT_EQ(is.thumbnailSize, was.thumbnailSize);

            const Bytes before = app1Content(jpeg);
            const Bytes after = app1Content(again);
            ASSERT_EQ(after.size(), before.size());
            const uint32_t ifd1 = exif_test::ifd1Offset(before);
            if (ifd1 != 0) {
                const auto from = static_cast<long>(6 + ifd1);
                EXPECT_EQ(Bytes(after.begin() + from, after.end()), Bytes(before.begin() + from, before.end()));
            }
        }
    }
}

// The same rule on a block made here, in both byte orders: the rewritten
// block is the one made with the new figures in IFD0 and the old in IFD1.
TEST(JpegExifResolution, ReEncodedBlockHasTheNewResolutionInIfd0Only)
{
    PxImage picture(16, 8, 24, PXIMAGE_FORMAT_NONE);
    const Bytes plain = codec_test::EncodeWith<PxImageJPG>(picture);
    ASSERT_FALSE(plain.empty());
    for (bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "MM" : "II");
        exif_test::Writer w(bigEndian);
        const std::vector<exif_test::Entry> exif = {{0x9003, 2, 4, {'n', 'o', 'w', 0}}};
        const auto ifd1 = exif_test::resolutionEntries(w, 11, 12, 2);
        const Bytes block = exif_test::photoBlock(bigEndian, {exif_test::resolutionEntries(w, 72, 72, 2), exif, ifd1});
        PxImageJPG photo;
        ASSERT_TRUE(decodePhoto(exif_test::insertAfterSoi(plain, exif_test::section(0xE1, block)), photo));
        EXPECT_EQ(photo.GetHorizontalDpi(), 72);
        const Bytes again = reencodeAt(photo, 300, 150);
        EXPECT_EQ(app1Content(again),
                  exif_test::photoBlock(bigEndian, {exif_test::resolutionEntries(w, 300, 150, 2), exif, ifd1}));
    }
}

// A photo's EXIF resolution in centimetres reads as the same density in a
// JFIF header does, floor(v x 2.54 + 0.5); in inches it is truncated.
TEST(JpegExifResolution, CentimetresReadAsInTheJfifHeader)
{
    PxImage picture(16, 8, 24, PXIMAGE_FORMAT_NONE);
    const Bytes plain = codec_test::EncodeWith<PxImageJPG>(picture);
    ASSERT_GE(plain.size(), 20u);
    ASSERT_EQ(plain[3], 0xE0); // the JFIF header first, its unit at 13

    const struct {
        uint32_t numerator, denominator, unit;
        int32_t dpi;
    } cases[] = {
        {50, 1, 3, 127},      {100, 1, 3, 254}, {200, 1, 3, 508}, {118, 1, 3, 300}, {25, 1, 3, 64},
        {11811, 100, 3, 300}, {10, 1, 4, 254},  {729, 10, 2, 72}, {300, 1, 2, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.numerator) + "/" + std::to_string(c.denominator) + " unit " +
                     std::to_string(c.unit));
        exif_test::Writer w(false);
        const Bytes block = exif_test::exifBlock(false, {{0x11A, 5, 1, w.rational(c.numerator, c.denominator)},
                                                         {0x11B, 5, 1, w.rational(c.numerator, c.denominator)},
                                                         {0x128, 3, 1, w.u16(c.unit)}});
        // Without a JFIF header, the EXIF block alone gives the resolution.
        Bytes photo = plain;
        photo.erase(photo.begin() + 2, photo.begin() + 20);
        photo = exif_test::insertAfterSoi(photo, exif_test::section(0xE1, block));
        PxImageJPG fromExif;
        ASSERT_TRUE(decodePhoto(photo, fromExif)) << fromExif.GetErrorText();
        EXPECT_EQ(fromExif.GetHorizontalDpi(), c.dpi);
        EXPECT_EQ(fromExif.GetVerticalDpi(), c.dpi);

        if (c.unit == 3 && c.denominator == 1) {
            Bytes jfif = plain;
            jfif[13] = 2;
            jfif[14] = jfif[16] = static_cast<uint8_t>(c.numerator >> 8);
            jfif[15] = jfif[17] = static_cast<uint8_t>(c.numerator);
            PxImageJPG fromJfif;
            ASSERT_TRUE(decodePhoto(jfif, fromJfif));
            EXPECT_EQ(fromJfif.GetHorizontalDpi(), c.dpi);
        }
    }
}

// An EXIF resolution that gives no whole dot per inch (negative, NaN, 0 over
// 0, or below 1 once converted) leaves its axis as the JFIF header, or
// without one the default, gave it; the other axis still takes the block's.
// One beyond 1,000,000 dpi reads as 1,000,000.
TEST(JpegExifResolution, ResolutionsOfNoDotLeaveTheAxisAsTheHeaderGaveIt)
{
    PxImage picture(16, 8, 24, PXIMAGE_FORMAT_NONE);
    Bytes withHeader = codec_test::EncodeWith<PxImageJPG>(picture);
    ASSERT_GE(withHeader.size(), 20u);
    ASSERT_EQ(withHeader[3], 0xE0); // the JFIF header first: unit at 13, densities at 14 and 16
    withHeader[13] = 1;
    withHeader[14] = withHeader[16] = 0;
    withHeader[15] = 111;
    withHeader[17] = 77;
    Bytes withoutHeader = withHeader;
    withoutHeader.erase(withoutHeader.begin() + 2, withoutHeader.begin() + 20);

    exif_test::Writer w(false);
    const struct {
        const char* name;
        exif_test::Entry x;
        uint32_t unit;
        int32_t xDpi, yDpi; // y is 300 in the unit
    } cases[] = {
        {"-300 / 1", {0x11A, 10, 1, w.rational(0xFFFFFED4u, 1)}, 2, 111, 300},
        {"1 / 2", {0x11A, 5, 1, w.rational(1, 2)}, 2, 111, 300},
        {"0 / 0", {0x11A, 5, 1, w.rational(0, 0)}, 2, 111, 300},
        {"NaN", {0x11A, 11, 1, w.u32(0x7FC00000u)}, 2, 111, 300},
        {"-5", {0x11A, 9, 1, w.u32(0xFFFFFFFBu)}, 2, 111, 300},
        {"0.1 per centimetre", {0x11A, 5, 1, w.rational(1, 10)}, 3, 111, 762},
        {"1 / 1", {0x11A, 5, 1, w.rational(1, 1)}, 2, 1, 300},
        {"3000000000 / 10000000", {0x11A, 5, 1, w.rational(3000000000u, 10000000u)}, 2, 300, 300},
        {"3000000000 / 1", {0x11A, 5, 1, w.rational(3000000000u, 1)}, 2, 1000000, 300},
        {"1e30 (float)", {0x11A, 11, 1, w.u32(0x7149F2CAu)}, 2, 1000000, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes block =
            exif_test::exifBlock(false, {c.x, {0x11B, 5, 1, w.rational(300, 1)}, {0x128, 3, 1, w.u16(c.unit)}});
        PxImageJPG photo;
        ASSERT_TRUE(decodePhoto(exif_test::insertAfterSoi(withHeader, exif_test::section(0xE1, block)), photo));
        ASSERT_TRUE(photo.GetExifData().exifFound);
        EXPECT_EQ(photo.GetHorizontalDpi(), c.xDpi);
        EXPECT_EQ(photo.GetVerticalDpi(), c.yDpi);
        if (c.xDpi == 111) { // without the header, the default
            PxImageJPG bare;
            ASSERT_TRUE(decodePhoto(exif_test::insertAfterSoi(withoutHeader, exif_test::section(0xE1, block)), bare));
            EXPECT_EQ(bare.GetHorizontalDpi(), 96);
            EXPECT_EQ(bare.GetVerticalDpi(), c.yDpi);
        }
    }
}
