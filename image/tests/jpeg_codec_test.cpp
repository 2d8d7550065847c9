/*
 * Tests the JPEG codec against the bytes libjpeg writes and the pixels it decodes. Helpers build
 * 24-bit pictures whose rows are stored bottom first in blue, green, red order, encode them to
 * memory, decode them through a PxMemFile, and find markers by scanning bytes. Encoder tests read
 * the JFIF header and frame fields at fixed offsets. Decoder tests cover gray and quantised
 * output, header-only and scaled reads, resolution, EXIF carry-over, CMYK and libjpeg's error and
 * warning texts. Outside Windows, further tests compare the results with the cjpeg and djpeg
 * command-line tools in a scratch folder shared by the whole run.
 */
#include "image/codecs/jpeg_codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "image/core/px_image.h"
#include "image/streams/px_mem_file.h"
#include "image/tests/exif_test_support.h"
#include "testing/scratch_folder.h"

#ifndef _WIN32
#include <unistd.h>
#endif

using Bytes = std::vector<uint8_t>;

namespace
{

// A colour in red, green, blue order; the helpers swap it to and from the blue-first order of the
// pixel rows.
struct Rgb {
    uint8_t r, g, b;
};

// A 24-bit picture whose colour at (x, y from the top) is `colour(x, y)`.
template <class Colour> PxImage makePicture(int width, int height, Colour colour)
{
    PxImage image(width, height, 24, PXIMAGE_FORMAT_NONE);
    for (int y = 0; y < height; ++y) {
        // Row 0 of the image is the bottom line, so the top line (y = 0) is written to row height
        // - 1.
        uint8_t* row = image.GetPixelRow(static_cast<uint32_t>(height - 1 - y));
        for (int x = 0; x < width; ++x) {
            Rgb c = colour(x, y);
            row[3 * x] = c.b;
            row[3 * x + 1] = c.g;
            row[3 * x + 2] = c.r;
        }
    }
    return image;
}

// Gradients with fine detail, so every coefficient path of the encoder is used.
PxImage makeDetailedPicture(int width, int height)
{
    return makePicture(width, height, [&](int x, int y) {
        // The top four bits of this hash, (noise >> 28), add 0 to 15 to blue, so neighbouring
        // pixels differ irregularly.
        uint32_t noise = (static_cast<uint32_t>(x) * 2654435761u) ^ (static_cast<uint32_t>(y) * 40503u);
        // Red and green ramp up but never reach 255 because x < width: for width 40, x = 39 gives
        // 39 * 255 / 40 = 248. For wide pictures x ^ y exceeds 255, and the uint8_t conversion
        // wraps it modulo 256.
        return Rgb{uint8_t(x * 255 / width), uint8_t(y * 255 / height), uint8_t((x ^ y) + (noise >> 28))};
    });
}

Rgb pixelAt(const PxImage& image, int x, int yFromTop)
{
    // Reads the same bottom-first, blue-first layout back and returns the colour in red, green,
    // blue order.
    const uint8_t* row = image.GetPixelRow(static_cast<uint32_t>(image.GetHeight() - 1 - yFromTop));
    return {row[3 * x + 2], row[3 * x + 1], row[3 * x]};
}

// An empty result means the encoder refused the image; the refusal tests rely on this.
Bytes encode(PxImage& image)
{
    uint8_t* buffer = nullptr;
    int32_t size = 0;
    if (!image.EncodeToMemory(buffer, size, PXIMAGE_FORMAT_JPG))
        return {};
    Bytes bytes(buffer, buffer + size);
    // The buffer comes from the codec and goes back through its own free function once the bytes
    // are copied.
    PxImage::FreeEncodedBuffer(buffer);
    return bytes;
}

// Decodes through the JPEG codec itself, so its own error text is seen.
bool decode(const Bytes& jpeg, PxImageJPG& image)
{
    // The stream constructor takes a mutable pointer, hence the const_cast. The size is narrowed
    // to 32 bits.
    PxMemFile stream(const_cast<uint8_t*>(jpeg.data()), static_cast<uint32_t>(jpeg.size()));
    return image.Decode(&stream);
}

constexpr size_t kNotFound = static_cast<size_t>(-1);

// Starts at 2 to skip the SOI marker and returns the first 0xFF, marker pair. Segment lengths are
// not parsed, so a matching pair inside an earlier segment's payload would be found first.
size_t findMarker(const Bytes& jpeg, uint8_t marker)
{
    for (size_t i = 2; i + 1 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == marker)
            return i;
    }
    return kNotFound;
}

// A 4-component JPEG made with libjpeg directly: every pixel (c, m, y, k).
Bytes makeCmykJpeg(int width, int height, const uint8_t cmyk[4])
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    // The standard error manager is used as is, so any libjpeg error here ends the program rather
    // than returning.
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&cinfo, &out, &outSize);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_CMYK;
    // Defaults must be set after in_color_space, since libjpeg derives the colour space it writes
    // from it.
    jpeg_set_defaults(&cinfo);
    // Quality 100 with baseline forced keeps decoded values within the tolerance of 2 used by the
    // CMYK test.
    jpeg_set_quality(&cinfo, 100, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // Every pixel is the same, so one row buffer serves for every scanline.
    std::vector<uint8_t> row(static_cast<size_t>(width) * 4);
    for (int x = 0; x < width; ++x)
        std::memcpy(&row[static_cast<size_t>(4 * x)], cmyk, 4);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes bytes(out, out + outSize);
    // jpeg_mem_dest allocated the output with malloc, so free releases it after the copy.
    std::free(out);
    return bytes;
}

} // namespace

TEST(JpegEncoder, TheHostsCaptureEncodesAsJfifWithFourTwoZeroSampling)
{
    // Top half red, bottom half blue: the top row must come out first.
    PxImage image = makePicture(64, 32, [](int, int y) { return y < 16 ? Rgb{255, 0, 0} : Rgb{0, 0, 255}; });
    image.SetCompressionQuality(60);
    Bytes jpeg = encode(image);
    ASSERT_GT(jpeg.size(), 20u);
    // Eleven bytes cover SOI, APP0, the length 16 and "JFIF" with its NUL. Byte 13 is the density
    // unit and bytes 14 to 17 the big-endian X and Y densities.
    EXPECT_EQ(0, std::memcmp(jpeg.data(), "\xFF\xD8\xFF\xE0\x00\x10JFIF\0", 11));
    EXPECT_EQ(jpeg[13], 1); // dots per inch
    EXPECT_EQ(jpeg[14] << 8 | jpeg[15], 96);
    EXPECT_EQ(jpeg[16] << 8 | jpeg[17], 96);
    size_t frame = findMarker(jpeg, 0xC0);
    ASSERT_NE(frame, kNotFound);
    // In SOF0, offset 9 is the component count, 11 the first component's sampling byte and 14 the
    // second's. 0x22 for luma with 0x11 for chroma is 4:2:0.
    EXPECT_EQ(jpeg[frame + 9], 3);     // components
    EXPECT_EQ(jpeg[frame + 11], 0x22); // luminance 2 x 2
    EXPECT_EQ(jpeg[frame + 14], 0x11);

    PxImageJPG decoded;
    ASSERT_TRUE(decode(jpeg, decoded)) << decoded.GetErrorText();
    EXPECT_EQ(decoded.GetWidth(), 64);
    EXPECT_EQ(decoded.GetHeight(), 32);
    EXPECT_EQ(decoded.GetBitsPerPixel(), 24u);
    EXPECT_EQ(decoded.GetHorizontalDpi(), 96);
    // The sampled rows lie away from the colour edge at y = 16, where subsampled chroma blends red
    // and blue.
    for (int y : {0, 5, 26, 31}) {
        Rgb c = pixelAt(decoded, 10, y);
        if (y < 16) {
            EXPECT_GE(c.r, 250);
            EXPECT_LE(c.b, 5);
        } else {
            EXPECT_LE(c.r, 5);
            EXPECT_GE(c.b, 250);
        }
    }
}

TEST(JpegEncoder, ARowSourceMayHandOverFewerRowsOrStop)
{
    // The image's rows through a source of the caller's: one row per call
    // writes the JPEG of Encode; a source that stops after 40 rows ends the
    // encoding with false, and the codec encodes again afterwards.
    class OneRowAtATime final : public PxJpegRowSource
    {
    public:
        OneRowAtATime(const PxImage& image, uint32_t stopAt) : image(image), stopAt(stopAt) {}
        Layout GetLayout() const override { return Layout::Bgr24; }
        // Supplies one row per call whatever count is asked for; returning 0 tells the encoder
        // that no more rows come.
        uint32_t FetchRows(uint32_t top, uint32_t, uint8_t** rows) override
        {
            if (top >= stopAt)
                return 0;
            // Hands over a pointer into the image itself, turning the top-down index into the
            // bottom-first row number.
            rows[0] = image.GetPixelRow(static_cast<uint32_t>(image.GetHeight()) - 1 - top);
            return 1;
        }

    private:
        const PxImage& image;
        uint32_t stopAt;
    };
    PxImage image = makeDetailedPicture(97, 61);
    image.SetCompressionQuality(60);
    const Bytes reference = encode(image);

    PxImageJPG codec;
    // The codec takes the picture's settings, quality 60 among them, so a complete encode can
    // match the reference bytes.
    codec.CopySettingsFrom(image);
    for (uint32_t stopAt : {40u, 61u}) {
        OneRowAtATime rows(image, stopAt);
        PxMemFile stream;
        stream.Open();
        const bool encoded = codec.EncodeRows(&stream, 97, 61, rows);
        // Stopping at 40 of 61 rows must fail; stopping at the height is a full run.
        EXPECT_EQ(encoded, stopAt == 61) << stopAt;
        if (encoded) {
            // Only the first Tell() bytes of the stream are the written JPEG.
            EXPECT_TRUE(Bytes(stream.GetData(false), stream.GetData(false) + stream.Tell()) == reference);
        }
    }
}

TEST(JpegEncoder, OnlyRgbAndIdentityGrayImagesAreAccepted)
{
    PxImage gray(17, 9, 8, PXIMAGE_FORMAT_NONE);
    gray.SetGrayPalette();
    gray.FillPixels(0x80);
    Bytes jpeg = encode(gray);
    size_t frame = findMarker(jpeg, 0xC0);
    ASSERT_NE(frame, kNotFound);
    // An 8-bit image with a gray palette encodes as a single-component frame.
    EXPECT_EQ(jpeg[frame + 9], 1);

    PxImage tinted(17, 9, 8, PXIMAGE_FORMAT_NONE);
    tinted.SetGrayPalette();
    // This entry no longer matches the identity grey ramp, so the image counts as paletted and is
    // refused.
    tinted.SetPaletteEntry(7, 7, 7, 8);
    PxImage fourBit(17, 9, 4, PXIMAGE_FORMAT_NONE);
    fourBit.SetGrayPalette();
    PxImage oneBit(17, 9, 1, PXIMAGE_FORMAT_NONE);
    // Neither a 4-bit image with a gray palette nor a 1-bit image is accepted.
    for (PxImage* refused : {&tinted, &fourBit, &oneBit}) {
        EXPECT_TRUE(encode(*refused).empty());
        EXPECT_STREQ(refused->GetErrorText(), "JPEG can save only RGB or GreyScale images");
    }
}

TEST(JpegEncoder, QualityIsRoundedToTheNearestWholeNumber)
{
    PxImage image = makeDetailedPicture(40, 24);
    // 74.6 must round to 75 rather than truncate to 74; the second comparison shows 74 gives
    // different bytes.
    image.SetCompressionQualityF(74.6f);
    Bytes rounded = encode(image);
    image.SetCompressionQuality(75);
    EXPECT_EQ(rounded, encode(image));
    image.SetCompressionQuality(74);
    EXPECT_NE(rounded, encode(image));
}

TEST(JpegEncoder, AFailingStreamGivesLibjpegsWriteError)
{
    class FullDisk : public PxMemFile
    {
    public:
        // Reporting zero bytes written for every call makes libjpeg's output stage fail with its
        // standard write-error text.
        size_t Write(const void*, size_t, size_t) override { return 0; }
    };
    PxImage image = makeDetailedPicture(300, 200);
    FullDisk stream;
    stream.Open();
    EXPECT_FALSE(image.Encode(&stream, PXIMAGE_FORMAT_JPG));
    EXPECT_STREQ(image.GetErrorText(), "Output file write error --- out of disk space?");
}

TEST(JpegEncoder, OptionBitsChooseTheFrameLibjpegWrites)
{
    const struct {
        uint32_t options;
        uint8_t frameMarker;
        uint8_t components;
        uint8_t lumaSampling;
    } cases[] = {
        {0, 0xC0, 3, 0x22},
        {PXJPEG_PROGRESSIVE, 0xC2, 3, 0x22},
        {PXJPEG_ARITHMETIC, 0xC9, 3, 0x22},
        {PXJPEG_WRITE_GRAY, 0xC0, 1, 0x22},
        {PXJPEG_LUMA_2X1, 0xC0, 3, 0x21},
        {PXJPEG_LUMA_1X1, 0xC0, 3, 0x11},
        {PXJPEG_OPTIMIZE, 0xC0, 3, 0x22},
    };
    PxImage image = makeDetailedPicture(40, 24);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        image.SetCodecOptions(c.options, PXIMAGE_FORMAT_JPG);
        Bytes jpeg = encode(image);
        const size_t frame = findMarker(jpeg, c.frameMarker);
        ASSERT_NE(frame, kNotFound);
        EXPECT_EQ(jpeg[frame + 9], c.components);
        EXPECT_EQ(jpeg[frame + 11], c.lumaSampling);
        PxImageJPG decoded;
        // Each variant must also decode, with 8 bits per pixel for a one-component frame and 24
        // otherwise.
        EXPECT_TRUE(decode(jpeg, decoded)) << decoded.GetErrorText();
        EXPECT_EQ(decoded.GetBitsPerPixel(), c.components == 1 ? 8u : 24u);
    }
}

TEST(JpegDecoder, GrayAndQuantisedOutputsArePalettedImages)
{
    PxImage source = makeDetailedPicture(40, 24);
    Bytes jpeg = encode(source);

    PxImageJPG gray;
    gray.SetCodecOptions(PXJPEG_READ_GRAY, PXIMAGE_FORMAT_JPG);
    ASSERT_TRUE(decode(jpeg, gray));
    EXPECT_EQ(gray.GetBitsPerPixel(), 8u);
    // PXJPEG_READ_GRAY yields an 8-bit image that IsGrayScale accepts.
    EXPECT_TRUE(gray.IsGrayScale());

    PxImageJPG quantised;
    quantised.SetCodecOptions(PXJPEG_QUANTIZE, PXIMAGE_FORMAT_JPG);
    quantised.SetCompressionQuality(16); // the number of colours asked for
    ASSERT_TRUE(decode(jpeg, quantised)) << quantised.GetErrorText();
    EXPECT_EQ(quantised.GetBitsPerPixel(), 8u);
    // The palette always has 256 entries, but with 16 colours asked for, no pixel index reaches
    // 16.
    EXPECT_EQ(quantised.GetPaletteEntryCount(), 256u);
    uint8_t highest = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 40; ++x)
            highest = std::max(highest, quantised.GetPixelIndex(x, y));
    EXPECT_LT(highest, 16);
}

TEST(JpegDecoder, HeaderOnlyAndScaledDecodes)
{
    PxImage source = makeDetailedPicture(67, 45);
    Bytes jpeg = encode(source);

    PxImageJPG probe;
    // A cancel request of -1 stops after the header: size and format are set but no pixels exist.
    probe.SetCancelRequest(-1);
    ASSERT_TRUE(decode(jpeg, probe));
    EXPECT_EQ(probe.GetWidth(), 67);
    EXPECT_EQ(probe.GetHeight(), 45);
    EXPECT_EQ(probe.GetFormatId(), PXIMAGE_FORMAT_JPG);
    EXPECT_FALSE(probe.HasPixels());

    PxImageJPG half;
    // Scaling by 2 rounds up: 67 gives 34 and 45 gives 23.
    half.SetDecodeScale(2);
    ASSERT_TRUE(decode(jpeg, half));
    EXPECT_EQ(half.GetWidth(), 34);
    EXPECT_EQ(half.GetHeight(), 23);

    PxImageJPG cancelled;
    // A positive cancel request makes the decode fail.
    cancelled.SetCancelRequest(1);
    EXPECT_FALSE(decode(jpeg, cancelled));
}

TEST(JpegDecoder, ResolutionComesFromJfifDensityOrExif)
{
    PxImage source = makeDetailedPicture(16, 16);
    Bytes jpeg = encode(source);

    Bytes centimetres = jpeg;
    // Unit 2 is dots per centimetre; 118 per cm times 2.54 is 299.72, reported as 300 dpi.
    centimetres[13] = 2;
    centimetres[14] = 0, centimetres[15] = 118;
    centimetres[16] = 0, centimetres[17] = 118;
    PxImageJPG perCentimetre;
    ASSERT_TRUE(decode(centimetres, perCentimetre));
    EXPECT_EQ(perCentimetre.GetHorizontalDpi(), 300);
    EXPECT_EQ(perCentimetre.GetVerticalDpi(), 300);

    Bytes aspect = jpeg;
    // Unit 0 gives only an aspect ratio, 1:2; the horizontal value stays 96 and the vertical is
    // doubled to 192.
    aspect[13] = 0;
    aspect[14] = 0, aspect[15] = 1;
    aspect[16] = 0, aspect[17] = 2;
    PxImageJPG aspectOnly;
    ASSERT_TRUE(decode(aspect, aspectOnly));
    EXPECT_EQ(aspectOnly.GetHorizontalDpi(), 96);
    EXPECT_EQ(aspectOnly.GetVerticalDpi(), 192);

    exif_test::Writer w(false);
    // EXIF XResolution 72, YResolution 150 and ResolutionUnit 2 (inches) take precedence over the
    // 96 dpi JFIF density the encoder wrote.
    Bytes exif = exif_test::section(0xE1, exif_test::exifBlock(false, {{0x11A, 5, 1, w.rational(72, 1)},
                                                                       {0x11B, 5, 1, w.rational(150, 1)},
                                                                       {0x128, 3, 1, w.u16(2)}}));
    PxImageJPG photo;
    ASSERT_TRUE(decode(exif_test::insertAfterSoi(jpeg, exif), photo));
    EXPECT_TRUE(photo.GetExifData().exifFound);
    EXPECT_EQ(photo.GetHorizontalDpi(), 72);
    EXPECT_EQ(photo.GetVerticalDpi(), 150);
}

// A JPEG decoded with its EXIF block and comment and encoded again by the
// same object carries both, byte for byte, in front of the new frame, behind
// a JFIF header with the picture's density (the EXIF block here has no
// resolution of its own).
TEST(JpegEncoder, ReEncodingADecodedPhotoKeepsItsExifBlock)
{
    PxImage source = makeDetailedPicture(24, 16);
    const Bytes jpeg = encode(source);
    exif_test::Writer w(true);
    const Bytes exif = exif_test::section(
        0xE1, exif_test::exifBlock(
                  true, {{0x112, 3, 1, w.u16(6)}, {0x9003, 2, 20, {'2', '0', '2', '6', ':', '1', '2', ':', '1', '2',
                                                                   ' ', '2', '0', ':', '3', '0', ':', '0', '0', 0}}}));
    const Bytes comment = exif_test::section(0xFE, {'k', 'e', 'p', 't'});
    Bytes both = exif;
    both.insert(both.end(), comment.begin(), comment.end());

    PxImageJPG photo;
    ASSERT_TRUE(decode(exif_test::insertAfterSoi(jpeg, both), photo));
    photo.SetCompressionQuality(80);
    PxMemFile out;
    out.Open();
    ASSERT_TRUE(photo.Encode(&out)) << photo.GetErrorText();
    const Bytes reencoded(out.GetData(false), out.GetData(false) + out.Size());

    // Guarantees both slices compared below lie inside the output.
    ASSERT_GT(reencoded.size(), 20 + both.size());
    EXPECT_EQ(Bytes(reencoded.begin() + 2, reencoded.begin() + 20),
              (Bytes{0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 1, 0, 96, 0, 96, 0, 0}));
    // The EXIF and comment segments follow at byte 20 exactly as decoded.
    EXPECT_EQ(Bytes(reencoded.begin() + 20, reencoded.begin() + 20 + static_cast<long>(both.size())), both);
    const Bytes app0 = {0xFF, 0xE0};
    // No second JFIF header appears after the carried segments.
    EXPECT_EQ(std::search(reencoded.begin() + 20, reencoded.end(), app0.begin(), app0.end()), reencoded.end());
    PxImageJPG again;
    ASSERT_TRUE(decode(reencoded, again)) << again.GetErrorText();
    EXPECT_EQ(again.GetExifData().orientation, 6);
    EXPECT_STREQ(again.GetExifData().dateTime, "2026:12:12 20:30:00");
    EXPECT_STREQ(again.GetExifData().comment, "kept");
    EXPECT_EQ(again.GetWidth(), 24);

    // A photo without EXIF re-encodes as libjpeg writes it.
    PxImageJPG plain;
    // Without EXIF, the re-encoded file still holds an APP0 segment.
    ASSERT_TRUE(decode(jpeg, plain));
    PxMemFile plainOut;
    plainOut.Open();
    ASSERT_TRUE(plain.Encode(&plainOut));
    EXPECT_NE(findMarker(Bytes(plainOut.GetData(false), plainOut.GetData(false) + plainOut.Size()), 0xE0), kNotFound);
}

TEST(JpegDecoder, CmykBecomesRgbScaledByBlack)
{
    const struct {
        uint8_t cmyk[4];
        Rgb expected;
    } cases[] = {
        {{255, 255, 255, 255}, {255, 255, 255}},
        {{255, 255, 255, 0}, {0, 0, 0}},
        {{255, 0, 128, 255}, {255, 0, 128}},
    };
    for (const auto& c : cases) {
        PxImageJPG image;
        ASSERT_TRUE(decode(makeCmykJpeg(16, 8, c.cmyk), image)) << image.GetErrorText();
        EXPECT_EQ(image.GetBitsPerPixel(), 24u);
        Rgb got = pixelAt(image, 3, 3);
        // A tolerance of 2 absorbs the loss of the quality-100 encoding.
        EXPECT_NEAR(got.r, c.expected.r, 2);
        EXPECT_NEAR(got.g, c.expected.g, 2);
        EXPECT_NEAR(got.b, c.expected.b, 2);
    }
}

TEST(JpegDecoder, UnsupportedAndBrokenDataFailWithLibjpegsMessage)
{
    PxImage source = makeDetailedPicture(48, 40);
    Bytes jpeg = encode(source);
    const size_t frame = findMarker(jpeg, 0xC0);
    const size_t scan = findMarker(jpeg, 0xDA);
    ASSERT_NE(scan, kNotFound);

    Bytes twelveBit = jpeg;
    // Offset 4 of the frame segment is the sample precision; 12 bits is refused before any pixels
    // are made.
    twelveBit[frame + 4] = 12;
    PxImageJPG precision;
    EXPECT_FALSE(decode(twelveBit, precision));
    EXPECT_STREQ(precision.GetErrorText(), "Unsupported JPEG data precision 12");
    EXPECT_FALSE(precision.HasPixels());

    PxImageJPG empty;
    EXPECT_FALSE(decode({}, empty));
    EXPECT_STREQ(empty.GetErrorText(), "Empty input file");

    // Cut anywhere before the scan: no picture, and libjpeg says why.
    for (size_t cut = 1; cut < scan; ++cut) {
        PxImageJPG truncated;
        EXPECT_FALSE(decode(Bytes(jpeg.begin(), jpeg.begin() + static_cast<long>(cut)), truncated)) << cut;
        EXPECT_NE(truncated.GetErrorText()[0], '\0') << cut;
    }
}

TEST(JpegDecoder, AHugeProgressiveFrameIsRefusedBeforeItsBuffersAreMade)
{
    // A progressive file keeps every coefficient of the whole frame; scaled to
    // an eighth, 60000 x 60000 would still ask libjpeg for some 20 GB.
    PxImage source = makeDetailedPicture(16, 16);
    source.SetCodecOptions(PXJPEG_PROGRESSIVE, PXIMAGE_FORMAT_JPG);
    Bytes jpeg = encode(source);
    const size_t frame = findMarker(jpeg, 0xC2);
    ASSERT_NE(frame, kNotFound);
    // Offsets 5 and 7 hold the big-endian height and width; 0xEA60 sets both to 60000.
    for (size_t at : {frame + 5, frame + 7}) { // height, then width, big-endian
        jpeg[at] = 0xEA;
        jpeg[at + 1] = 0x60;
    }
    PxImageJPG huge;
    // Scaling to an eighth does not shrink the progressive frame's coefficient storage, so the
    // decode must still fail.
    huge.SetDecodeScale(8);
    EXPECT_FALSE(decode(jpeg, huge));
    // A 32-bit build's size arithmetic refuses it first.
    const std::string text = huge.GetErrorText();
    // Either message is accepted, the second only where pointers are 4 bytes.
    EXPECT_TRUE(text == "Backing store not supported" ||
                (sizeof(void*) == 4 && text == "Insufficient memory (case 11)"))
        << text;
    EXPECT_FALSE(huge.HasPixels());
}

TEST(JpegDecoder, DataEndingInsideTheScanDecodesWithAWarning)
{
    PxImage source = makeDetailedPicture(200, 160);
    Bytes jpeg = encode(source);
    // Cuts halfway between the scan marker and the end of the file, inside the entropy-coded data.
    const size_t cut = findMarker(jpeg, 0xDA) + (jpeg.size() - findMarker(jpeg, 0xDA)) / 2;
    PxImageJPG truncated;
    ASSERT_TRUE(decode(Bytes(jpeg.begin(), jpeg.begin() + static_cast<long>(cut)), truncated))
        << truncated.GetErrorText();
    EXPECT_EQ(truncated.GetWidth(), 200);
    EXPECT_EQ(truncated.GetHeight(), 160);
    // The decode succeeds at full size, and libjpeg's warning is kept as the error text.
    EXPECT_STREQ(truncated.GetErrorText(), "Premature end of JPEG file");
}

#ifndef _WIN32

namespace
{

// A file in a folder of this run's own, removed at exit: runs of several trees
// or clones at once never read each other's files.
std::string tempPath(const std::string& name)
{
    // A function-local static: the folder is made on the first call and removed with all its files
    // when the program exits. The error_code overload keeps that removal from throwing during
    // exit.
    static const struct Folder {
        std::filesystem::path path = makeScratchFolder("jpeg");
        ~Folder()
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } folder;
    return (folder.path / name).string();
}

Bytes readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file; a missing file gives an empty vector.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const Bytes& bytes)
{
    // The temporary stream is flushed and closed at the end of this statement.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool run(const std::string& command)
{
    // True only when the shell command exits with status 0.
    return std::system(command.c_str()) == 0;
}

void writePpm(const std::string& path, const PxImage& image)
{
    // Binary PPM: header, then red, green, blue samples, top row first, as pixelAt reads them.
    std::string head = "P6\n" + std::to_string(image.GetWidth()) + " " + std::to_string(image.GetHeight()) + "\n255\n";
    Bytes bytes(head.begin(), head.end());
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            Rgb c = pixelAt(image, x, y);
            bytes.insert(bytes.end(), {c.r, c.g, c.b});
        }
    }
    writeFile(path, bytes);
}

// djpeg's PPM or PGM output: width, height, channels and the samples, top row first.
struct Pnm {
    int width = 0, height = 0, channels = 0;
    Bytes samples;
};

Pnm readPnm(const std::string& path)
{
    Bytes bytes = readFile(path);
    Pnm pnm;
    int fields[3] = {};
    // Skips the two-byte "P5" or "P6" magic, then reads width, height and the maximum value as
    // decimal numbers. Header comments are not handled.
    size_t i = 2;
    for (int& field : fields) {
        while (i < bytes.size() && std::isspace(bytes[i]))
            ++i;
        while (i < bytes.size() && std::isdigit(bytes[i]))
            field = field * 10 + (bytes[i++] - '0');
    }
    pnm.width = fields[0];
    pnm.height = fields[1];
    // P5 (PGM) has one channel; any other magic is read as three.
    pnm.channels = bytes.size() > 1 && bytes[1] == '5' ? 1 : 3;
    // Samples begin after the single whitespace byte that follows the maximum value.
    pnm.samples.assign(bytes.begin() + static_cast<long>(i + 1), bytes.end());
    return pnm;
}

void expectSameAsDjpeg(const std::string& jpegPath)
{
    SCOPED_TRACE(jpegPath);
    const std::string pnmPath = tempPath("reference.pnm");
    // djpeg's default output is PPM, or PGM for a gray JPEG, which readPnm tells apart by its
    // magic.
    ASSERT_TRUE(run("djpeg -outfile " + pnmPath + " " + jpegPath));
    Pnm reference = readPnm(pnmPath);

    PxImageJPG image;
    ASSERT_TRUE(decode(readFile(jpegPath), image)) << image.GetErrorText();
    ASSERT_EQ(image.GetWidth(), reference.width);
    ASSERT_EQ(image.GetHeight(), reference.height);
    // The decoder must pick the same depth djpeg did: 8 bits for one channel, 24 for three.
    ASSERT_EQ(image.GetBitsPerPixel(), reference.channels == 1 ? 8u : 24u);
    size_t mismatches = 0;
    for (int y = 0; y < reference.height; ++y) {
        // The PNM is top row first and the image bottom first, so reference row y is image row
        // height - 1 - y.
        const uint8_t* row = image.GetPixelRow(static_cast<uint32_t>(reference.height - 1 - y));
        const uint8_t* expected = &reference.samples[static_cast<size_t>(y) * reference.width * reference.channels];
        for (int x = 0; x < reference.width; ++x) {
            if (reference.channels == 1) {
                mismatches += row[x] != expected[x];
            } else {
                const uint8_t* e = expected + 3 * x;
                // Image pixels are blue, green, red, while PNM samples are red, green, blue.
                mismatches += row[3 * x] != e[2] || row[3 * x + 1] != e[1] || row[3 * x + 2] != e[0];
            }
        }
    }
    // Every sample must match exactly: the decoder has to agree bit for bit with djpeg's defaults.
    EXPECT_EQ(mismatches, 0u);
}

} // namespace

// Our encoder and cjpeg run the same libjpeg: apart from the JFIF density the
// bytes must agree (cjpeg writes an aspect ratio of 1:1, we write 96 dpi).
TEST(JpegAgainstLibjpegTools, QualitySixtyEncodesLikeCjpeg)
{
    // A size that is not a multiple of the 16-pixel MCU and a full-HD frame.
    for (auto size : {std::pair<int, int>{67, 45}, std::pair<int, int>{1920, 1080}}) {
        SCOPED_TRACE(std::to_string(size.first) + "x" + std::to_string(size.second));
        PxImage image = makeDetailedPicture(size.first, size.second);
        image.SetCompressionQuality(60);
        Bytes ours = encode(image);
        ASSERT_FALSE(ours.empty());

        writePpm(tempPath("in.ppm"), image);
        ASSERT_TRUE(run("cjpeg -quality 60 -outfile " + tempPath("cjpeg.jpg") + " " + tempPath("in.ppm")));
        Bytes theirs = readFile(tempPath("cjpeg.jpg"));
        ASSERT_GT(theirs.size(), 18u);
        // Bytes 13 to 17 are the unit and the two densities; after checking ours, cjpeg's are
        // copied over them so the rest can be compared whole.
        EXPECT_EQ(Bytes(ours.begin() + 13, ours.begin() + 18), (Bytes{1, 0, 96, 0, 96}));
        std::copy(theirs.begin() + 13, theirs.begin() + 18, ours.begin() + 13);
        EXPECT_TRUE(ours == theirs) << "sizes " << ours.size() << " and " << theirs.size();
    }
}

TEST(JpegAgainstLibjpegTools, DecodesLikeDjpeg)
{
    PxImage image = makeDetailedPicture(83, 61);
    writePpm(tempPath("source.ppm"), image);
    // Each option set is encoded by cjpeg from the same PPM and decoded by both decoders; the
    // empty string is cjpeg's default.
    const char* variants[] = {"",
                              "-progressive",
                              "-arithmetic",
                              "-grayscale",
                              "-restart 1 -sample 1x1",
                              "-optimize -quality 95",
                              "-sample 2x1 -quality 25"};
    int index = 0;
    for (const char* options : variants) {
        const std::string path = tempPath("variant" + std::to_string(index++) + ".jpg");
        ASSERT_TRUE(run(std::string("cjpeg ") + options + " -outfile " + path + " " + tempPath("source.ppm")));
        expectSameAsDjpeg(path);
    }
    // libjpeg-turbo's own test images, when their folder is given.
    if (const char* folder = std::getenv("TAV_JPEG_TESTIMAGES")) {
        for (const char* name : {"testorig.jpg", "testimgint.jpg", "testimgari.jpg"}) {
            expectSameAsDjpeg(std::string(folder) + "/" + name);
        }
        PxImageJPG twelveBit;
        EXPECT_FALSE(decode(readFile(std::string(folder) + "/testorig12.jpg"), twelveBit));
        EXPECT_STREQ(twelveBit.GetErrorText(), "Unsupported JPEG data precision 12");
    }
}

// Warnings of libjpeg go into the error text; standard output is the host's
// browser channel and must stay clean.
TEST(JpegAgainstLibjpegTools, LibjpegMessagesNeverReachStandardOutput)
{
    PxImage source = makeDetailedPicture(64, 64);
    Bytes jpeg = encode(source);
    Bytes corrupt = jpeg;
    size_t scan = findMarker(corrupt, 0xDA);
    // Three stray bytes before the scan marker make libjpeg warn about corrupt data while still
    // decoding.
    corrupt.insert(corrupt.begin() + static_cast<long>(scan), {0x00, 0x01, 0x02}); // stray bytes before a marker

    // Flushing first keeps earlier buffered output out of the capture file.
    std::fflush(stdout);
    const std::string capture = tempPath("stdout.txt");
    FILE* sink = std::fopen(capture.c_str(), "wb");
    ASSERT_NE(sink, nullptr);
    // Standard output's descriptor is saved, pointed at the capture file for both decodes, then
    // restored after a second flush.
    const int saved = dup(1);
    dup2(fileno(sink), 1);
    PxImageJPG warned;
    const bool decoded = decode(corrupt, warned);
    PxImageJPG truncated;
    // Only the captured output matters for this truncated decode, so its result is not checked.
    decode(Bytes(jpeg.begin(), jpeg.begin() + 300), truncated);
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    std::fclose(sink);

    EXPECT_TRUE(decoded);
    EXPECT_NE(std::string(warned.GetErrorText()).find("Corrupt JPEG data"), std::string::npos) << warned.GetErrorText();
    // The capture file must stay empty: neither the warning nor the truncation message may be
    // printed.
    EXPECT_TRUE(readFile(capture).empty());
}

#endif
