#include "image/codecs/bmp_codec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "image/tests/codec_test_support.h"

using namespace codec_test;

namespace
{

const std::string kCases = TAV_BMP_CASES;

Bytes encodeBmp(const PxImage& image)
{
    std::string error;
    Bytes bytes = EncodeWith<PxImageBMP>(image, nullptr, &error);
    EXPECT_FALSE(bytes.empty()) << error;
    return bytes;
}

uint32_t le32(const Bytes& b, size_t at)
{
    return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 | uint32_t{b[at + 3]} << 24;
}

} // namespace

// Hand-made files of every header form, depth and compression (and broken
// ones), against the pixels PIL decodes from them (bmp_cases/make_cases.py).
TEST(BmpDecoder, DecodesTheReferenceCasesAsPilDoes)
{
    int compared = 0, refused = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kCases)) {
        if (entry.path().extension() != ".bmp")
            continue;
        const std::string stem = (entry.path().parent_path() / entry.path().stem()).string();
        SCOPED_TRACE(stem);
        PxImageBMP decoded;
        const bool ok = DecodeWith(ReadFile(entry.path().string()), decoded);
        if (std::filesystem::exists(stem + ".fail")) {
            ++refused;
            EXPECT_FALSE(ok);
            EXPECT_STRNE(decoded.GetErrorText(), "");
            continue;
        }
        ++compared;
        ASSERT_TRUE(ok) << decoded.GetErrorText();
        EXPECT_TRUE(ShownRgbaPixels(decoded) == ReadFile(stem + ".rgba"));
        const bool truncated = stem.find("truncated") != std::string::npos;
        EXPECT_EQ(std::string(decoded.GetErrorText()), truncated ? "BMP pixel data ends early; the rest is black" : "");
    }
    EXPECT_GE(compared, 20);
    EXPECT_GE(refused, 3);
}

TEST(BmpCodec, RoundTripsEveryDepth)
{
    for (uint32_t bpp : {1u, 4u, 8u, 24u}) {
        SCOPED_TRACE(bpp);
        PxImage image = PatternImage(9, 4, bpp);
        image.SetHorizontalDpi(300);
        const Bytes file = encodeBmp(image);
        PxImageBMP decoded;
        ASSERT_TRUE(DecodeWith(file, decoded)) << decoded.GetErrorText();
        EXPECT_EQ(decoded.GetBitsPerPixel(), bpp);
        EXPECT_EQ(decoded.GetHorizontalDpi(), 300);
        EXPECT_EQ(ShownRgbaPixels(decoded), ShownRgbaPixels(image));
    }
}

TEST(BmpEncoder, FileLayout)
{
    PxImage rgb = PatternImage(3, 2, 24);
    Bytes file = encodeBmp(rgb);
    ASSERT_EQ(file.size(), 78u);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(le32(file, 2), 78u);
    EXPECT_EQ(le32(file, 10), 54u);

    file = encodeBmp(PatternImage(3, 2, 8));
    EXPECT_EQ(le32(file, 10), 1078u);
}

// A 24-bit image with alpha is written as a 32-bit BMP whose fourth bytes
// are the alpha values, and reads back with the same plane; a 32-bit file
// whose fourth bytes are all 0 reads as opaque.
TEST(BmpCodec, AlphaTravelsAsThirtyTwoBits)
{
    PxImage image = PatternImage(5, 3, 24);
    ASSERT_TRUE(image.CreateAlpha());
    for (int32_t x = 0; x < 5; ++x)
        image.SetAlphaAt(x, 1, static_cast<uint8_t>(50 * x));
    Bytes file = encodeBmp(image);
    ASSERT_EQ(file.size(), 14u + 40 + 5 * 4 * 3);
    EXPECT_EQ(file[28], 32);
    EXPECT_EQ(file[54 + 20 + 4 * 2 + 3], 100); // stored row 1, pixel 2
    PxImageBMP decoded;
    ASSERT_TRUE(DecodeWith(file, decoded));
    EXPECT_EQ(decoded.GetBitsPerPixel(), 24u);
    EXPECT_EQ(ShownRgbaPixels(decoded), ShownRgbaPixels(image));

    for (size_t i = 54 + 3; i < file.size(); i += 4)
        file[i] = 0;
    PxImageBMP opaque;
    ASSERT_TRUE(DecodeWith(file, opaque));
    EXPECT_EQ(opaque.GetAlphaAt(0, 0), 255);
    EXPECT_EQ(opaque.GetAlphaAt(4, 2), 255);
}

TEST(BmpDecoder, DimensionsOnlyAndCancel)
{
    const Bytes file = encodeBmp(PatternImage(6, 2, 24));
    PxImageBMP probe;
    probe.SetCancelRequest(-1);
    ASSERT_TRUE(DecodeWith(file, probe));
    EXPECT_EQ(probe.GetWidth(), 6);
    EXPECT_EQ(probe.GetHeight(), 2);
    EXPECT_FALSE(probe.HasPixels());
    EXPECT_STREQ(probe.GetErrorText(), "output dimensions returned");

    PxImageBMP cancelled;
    cancelled.SetCancelRequest(1);
    EXPECT_FALSE(DecodeWith(file, cancelled));
    EXPECT_STREQ(cancelled.GetErrorText(), "Cancelled");
}

// Runs and literals are cut at the end of their row; moves past the image
// write nothing.
TEST(BmpDecoder, RunLengthDataStaysInsideItsRows)
{
    Bytes file = encodeBmp(PatternImage(4, 2, 8));
    file.resize(1078);
    file[30] = 1; // RLE8
    const Bytes runs = {9, 7, 0, 0, 0, 6, 1, 2, 3, 4, 5, 6, 0, 2, 0, 9, 3, 8, 0, 1};
    file.insert(file.end(), runs.begin(), runs.end());
    PxImageBMP decoded;
    ASSERT_TRUE(DecodeWith(file, decoded)) << decoded.GetErrorText();
    const uint8_t* bottom = decoded.GetPixelRow(0);
    const uint8_t* top = decoded.GetPixelRow(1);
    EXPECT_EQ(Bytes(bottom, bottom + 4), (Bytes{7, 7, 7, 7}));
    EXPECT_EQ(Bytes(top, top + 4), (Bytes{1, 2, 3, 4}));

    // RLE4: an odd literal, a run cut at the row's end, a delta of two pixels
    // (one byte) and one row up.
    Bytes file4 = encodeBmp(PatternImage(4, 3, 4));
    file4.resize(14 + 40 + 64);
    file4[30] = 2; // RLE4
    const Bytes runs4 = {0, 3, 0x12, 0x30, 3, 0x45, 0, 0, 0, 2, 2, 1, 2, 0x67, 0, 1};
    file4.insert(file4.end(), runs4.begin(), runs4.end());
    PxImageBMP decoded4;
    ASSERT_TRUE(DecodeWith(file4, decoded4)) << decoded4.GetErrorText();
    EXPECT_EQ(Bytes(decoded4.GetPixelRow(0), decoded4.GetPixelRow(0) + 2), (Bytes{0x12, 0x34}));
    EXPECT_EQ(Bytes(decoded4.GetPixelRow(1), decoded4.GetPixelRow(1) + 2), (Bytes{0x00, 0x00}));
    EXPECT_EQ(Bytes(decoded4.GetPixelRow(2), decoded4.GetPixelRow(2) + 2), (Bytes{0x00, 0x67}));
}

// The data offset counts from where the file starts in the stream, which need
// not be 0; an offset that leads past the stream's end is refused, never
// wrapped back onto the headers.
TEST(BmpDecoder, DataOffsetsCountFromTheFilesStartAndStayInsideTheStream)
{
    const PxImage picture = PatternImage(4, 2, 24);
    const Bytes bmp = encodeBmp(picture);
    struct Case {
        size_t prefix;
        uint32_t offset; // 0: the file's own
        bool decodes;
    };
    const Case cases[] = {
        {10, 0, true},
        {10, 0x7FFFFFF8, false}, // start + offset passes 2^31
        {3, 0xFFFFFFF0, false},
        {0, uint32_t(bmp.size()) + 1, false},
    };
    for (const Case& c : cases) {
        Bytes file(c.prefix, 0xAA);
        file.insert(file.end(), bmp.begin(), bmp.end());
        for (int i = 0; c.offset != 0 && i < 4; ++i)
            file[c.prefix + 10 + i] = static_cast<uint8_t>(c.offset >> (8 * i));
        PxMemFile stream(file.data(), static_cast<uint32_t>(file.size()));
        stream.Seek(static_cast<int32_t>(c.prefix), 0);
        PxImageBMP decoded;
        ASSERT_EQ(decoded.Decode(&stream), c.decodes) << c.prefix << " " << c.offset;
        if (c.decodes)
            EXPECT_EQ(ShownRgbaPixels(decoded), ShownRgbaPixels(picture));
        else
            EXPECT_STREQ(decoded.GetErrorText(), "BMP data offset past the end of the file");
    }
}
