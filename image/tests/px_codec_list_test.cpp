// The codecs this build really has, reached through the format dispatch.
#include <gtest/gtest.h>


#include "image/px_image.h"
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

// PNG comes back through detection with its format id and exact pixels.
TEST(PxCodecList, PngRoundTripsThroughDetection)
{
    PxImage image(5, 3, 24, PXIMAGE_FORMAT_NONE);
    for (int32_t x = 0; x < 5; ++x)
        image.SetPixelColor(x, x % 3, RGBQUAD{uint8_t(40 * x), 7, 200, 0});
    uint8_t* buffer = nullptr;
    int32_t size = 0;
    ASSERT_TRUE(image.EncodeToMemory(buffer, size, PXIMAGE_FORMAT_PNG)) << image.GetErrorText();
    PxImage decoded;
    ASSERT_TRUE(decoded.DecodeFromMemory(buffer, static_cast<uint32_t>(size), PXIMAGE_FORMAT_NONE));
    PxImage::FreeEncodedBuffer(buffer);
    EXPECT_EQ(decoded.GetFormatId(), PXIMAGE_FORMAT_PNG);
    EXPECT_EQ(codec_test::ShownRgbaPixels(decoded), codec_test::ShownRgbaPixels(image));
}

// BMP has no codec in this build yet: it fails as an unknown format.
TEST(PxCodecList, FormatsWithoutACodecFailCleanly)
{
    PxImage image(4, 4, 24, PXIMAGE_FORMAT_NONE);
    image.FillPixels(0);
    uint8_t* buffer = nullptr;
    int32_t size = 0;
    EXPECT_FALSE(image.EncodeToMemory(buffer, size, PXIMAGE_FORMAT_BMP));
    EXPECT_EQ(buffer, nullptr);
    EXPECT_STREQ(image.GetErrorText(), "Encode: Unknown format");

    const uint8_t bmpStart[] = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    PxImage decoded;
    EXPECT_FALSE(decoded.DecodeFromMemory(bmpStart, sizeof(bmpStart), PXIMAGE_FORMAT_BMP));
    EXPECT_STREQ(decoded.GetErrorText(), "Decode: Unknown or wrong format");
    EXPECT_FALSE(decoded.DecodeFromMemory(bmpStart, sizeof(bmpStart), PXIMAGE_FORMAT_NONE));
    EXPECT_STREQ(decoded.GetErrorText(), "Decode: Unknown or wrong format");
    EXPECT_FALSE(decoded.HasPixels());
}
