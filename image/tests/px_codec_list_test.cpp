// The codecs this build really has, reached through the format dispatch.
#include <gtest/gtest.h>

#include "image/core/px_image.h"
#include "image/tests/codec_test_support.h"

namespace
{

// A small JPEG made by the library itself.
struct EncodedJpeg {
    uint8_t* bytes = nullptr;
    int32_t size = 0;
    ~EncodedJpeg() { PxImage::FreeEncodedBuffer(bytes); }
};

} // namespace

TEST(PxCodecList, JpegRoundTripsThroughDetection)
{
    PxImage image(17, 9, 24, PXIMAGE_FORMAT_NONE);
    image.FillPixels(0x80);
    image.SetCompressionQuality(60);
    EncodedJpeg jpeg;
    ASSERT_TRUE(image.EncodeToMemory(jpeg.bytes, jpeg.size, PXIMAGE_FORMAT_JPG)) << image.GetErrorText();
    ASSERT_GT(jpeg.size, 2);
    EXPECT_EQ(jpeg.bytes[0], 0xFF);
    EXPECT_EQ(jpeg.bytes[1], 0xD8);

    PxImage decoded;
    ASSERT_TRUE(decoded.DecodeFromMemory(jpeg.bytes, static_cast<uint32_t>(jpeg.size), PXIMAGE_FORMAT_NONE))
        << decoded.GetErrorText();
    EXPECT_EQ(decoded.GetFormatId(), PXIMAGE_FORMAT_JPG);
    EXPECT_EQ(decoded.GetWidth(), 17);
    EXPECT_EQ(decoded.GetHeight(), 9);

    PxImage probed;
    EXPECT_TRUE(probed.ProbeFormatInMemory(jpeg.bytes, static_cast<uint32_t>(jpeg.size), PXIMAGE_FORMAT_JPG));
    EXPECT_EQ(probed.GetWidth(), 17);
    EXPECT_FALSE(probed.HasPixels());
}

// BMP and PNG come back through detection with their format ids and exact
// pixels; so does a headerless DIB (BMP is tried first).
TEST(PxCodecList, BmpAndPngRoundTripThroughDetection)
{
    PxImage image(5, 3, 24, PXIMAGE_FORMAT_NONE);
    image.FillPixels(0);
    for (int32_t x = 0; x < 5; ++x)
        image.SetPixelColor(x, x % 3, RGBQUAD{uint8_t(40 * x), 7, 200, 0});
    for (uint32_t format : {PXIMAGE_FORMAT_BMP, PXIMAGE_FORMAT_PNG}) {
        uint8_t* buffer = nullptr;
        int32_t size = 0;
        ASSERT_TRUE(image.EncodeToMemory(buffer, size, format)) << image.GetErrorText();
        PxImage decoded;
        ASSERT_TRUE(decoded.DecodeFromMemory(buffer, static_cast<uint32_t>(size), PXIMAGE_FORMAT_NONE));
        EXPECT_EQ(decoded.GetFormatId(), format);
        EXPECT_EQ(codec_test::ShownRgbaPixels(decoded), codec_test::ShownRgbaPixels(image));
        if (format == PXIMAGE_FORMAT_BMP) {
            PxImage packed;
            ASSERT_TRUE(packed.DecodeFromMemory(buffer + 14, static_cast<uint32_t>(size - 14), PXIMAGE_FORMAT_NONE));
            EXPECT_EQ(packed.GetFormatId(), PXIMAGE_FORMAT_BMP);
            EXPECT_EQ(codec_test::ShownRgbaPixels(packed), codec_test::ShownRgbaPixels(image));
        }
        PxImage::FreeEncodedBuffer(buffer);
    }
}

// Data no codec takes fails as an unknown format and leaves no pixels.
TEST(PxCodecList, UndecodableDataFailsCleanly)
{
    const uint8_t bmpStart[] = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    PxImage decoded;
    EXPECT_FALSE(decoded.DecodeFromMemory(bmpStart, sizeof(bmpStart), PXIMAGE_FORMAT_BMP));
    EXPECT_STREQ(decoded.GetErrorText(), "Error reading BMP info");
    EXPECT_FALSE(decoded.DecodeFromMemory(bmpStart, sizeof(bmpStart), PXIMAGE_FORMAT_NONE));
    EXPECT_STREQ(decoded.GetErrorText(), "Decode: Unknown or wrong format");
    EXPECT_FALSE(decoded.HasPixels());
}
