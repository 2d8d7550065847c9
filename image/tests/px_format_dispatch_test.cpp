// Format ids and the road from an image to a codec and back, over stand-in
// codecs (px_fake_codecs.h).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "image/core/px_image.h"
#include "image/streams/px_mem_file.h"
#include "image/tests/px_fake_codecs.h"
#include "image/tests/px_test_support.h"

namespace
{

class PxDispatch : public testing::Test
{
protected:
    void SetUp() override
    {
        // 0xE sets bits 1 to 3, so all three fake codecs are built. The call counters are cleared
        // so each test counts from zero.
        gFakeCodecMask = 0xE;
        memset(gFakeDecodeCalls, 0, sizeof(gFakeDecodeCalls));
    }
};

std::vector<uint8_t> FakeFile(const char* magic, uint8_t width, uint8_t height)
{
    // A fake file is four bytes: two magic bytes, then width and height as one byte each.
    return {static_cast<uint8_t>(magic[0]), static_cast<uint8_t>(magic[1]), width, height};
}

} // namespace

TEST(PxFormats, IdsIndicesAndExtensions)
{
    const uint32_t ids[] = {0, 1, 3, 4};
    for (uint32_t index = 0; index < 4; ++index) {
        // Index 0 is id 0 (none), and indices 1 to 3 map to ids 1, 3 and 4.
        EXPECT_EQ(PxImage::FormatIdFromIndex(index), ids[index]);
        EXPECT_EQ(PxImage::FormatIndexFromId(ids[index]), index);
    }
    // Id 2 and unknown ids map to index 0, and index 4, past the last format, gives id 0.
    EXPECT_EQ(PxImage::FormatIndexFromId(2), 0u);
    EXPECT_EQ(PxImage::FormatIndexFromId(99), 0u);
    EXPECT_EQ(PxImage::FormatIdFromIndex(4), 0u);
    EXPECT_EQ(PxImage::GetFormatCount(), 3u);

    struct Case {
        const wchar_t* extension;
        uint32_t id;
    };
    // Case is ignored and several JPEG spellings are accepted. "BMPX" still gives BMP, while "jp",
    // an empty string and null give 0.
    for (Case c :
         {Case{L"JPEG", 3}, Case{L"jpg", 3}, Case{L"Jpe", 3}, Case{L"jfif", 3}, Case{L"Png", 4}, Case{L"bmp", 1},
          Case{L"BMPX", 1}, Case{L"gif", 0}, Case{L"jp", 0}, Case{L"", 0}, Case{nullptr, 0}}) {
        EXPECT_EQ(PxImage::FormatIdFromExtension(c.extension), c.id)
            << (c.extension ? std::wstring(c.extension).size() : 0);
    }
}

TEST_F(PxDispatch, EncodeToMemoryHandsOutTheEncodedBytes)
{
    PxImage image(5, 6, 24, 0);
    uint8_t* buffer = nullptr;
    int32_t size = 0;
    ASSERT_TRUE(image.EncodeToMemory(buffer, size, PXIMAGE_FORMAT_JPG)) << image.GetErrorText();
    ASSERT_NE(buffer, nullptr);
    // The fake JPEG encoder writes its 4-byte layout: the magic bytes, then width 5 and height 6.
    ASSERT_EQ(size, 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 2), "FJ");
    EXPECT_EQ(buffer[2], 5);
    PxImage::FreeEncodedBuffer(buffer);
    // Freeing a null buffer is accepted.
    PxImage::FreeEncodedBuffer(nullptr);
    EXPECT_TRUE(image.HasPixels()); // encoding leaves the image as it was
    EXPECT_FALSE(image.IsBorrowedView());
}

TEST_F(PxDispatch, EncodeFailures)
{
    PxImage image(2, 2, 24, 0);
    uint8_t sentinel = 0;
    uint8_t* buffer = &sentinel;
    int32_t size = 77;
    // The buffer pointer must be null on entry. When it is not, the call fails and leaves both the
    // buffer and the size untouched.
    EXPECT_FALSE(image.EncodeToMemory(buffer, size, PXIMAGE_FORMAT_JPG));
    EXPECT_EQ(buffer, &sentinel);
    EXPECT_EQ(size, 77);
    EXPECT_STREQ(image.GetErrorText(), "the buffer must be empty");

    buffer = nullptr;
    // Id 2 belongs to no codec.
    EXPECT_FALSE(image.EncodeToMemory(buffer, size, 2));
    EXPECT_STREQ(image.GetErrorText(), "Encode: Unknown format");
    EXPECT_EQ(buffer, nullptr);

    // The codec's own text comes up to the image.
    PxImage empty;
    // An image without pixels fails with the codec's own text, not a dispatch text.
    EXPECT_FALSE(empty.EncodeToMemory(buffer, size, PXIMAGE_FORMAT_JPG));
    EXPECT_STREQ(empty.GetErrorText(), "null image!!!");
    EXPECT_EQ(buffer, nullptr);
    image.SetCompressionQuality(13);
    // The fake encoder refuses quality 13, which shows the image's settings reach the codec.
    EXPECT_FALSE(image.EncodeToMemory(buffer, size, PXIMAGE_FORMAT_JPG));
    EXPECT_STREQ(image.GetErrorText(), "fake encoder refused quality 13");
    EXPECT_FALSE(image.Encode(nullptr, PXIMAGE_FORMAT_JPG));
    EXPECT_STREQ(image.GetErrorText(), "null file handler");

    // A format whose codec is not built is an unknown format.
    gFakeCodecMask = 0x4; // JPEG only
    image.SetCompressionQuality(90);
    EXPECT_FALSE(image.EncodeToMemory(buffer, size, PXIMAGE_FORMAT_PNG));
    EXPECT_STREQ(image.GetErrorText(), "Encode: Unknown format");
    // Multipage encoding is refused for the fake JPEG format.
    EXPECT_FALSE(image.EncodeMultipage(nullptr, nullptr, 0, PXIMAGE_FORMAT_JPG));
    EXPECT_STREQ(image.GetErrorText(), "Multipage Encode, Unsupported operation for this format");
}

TEST_F(PxDispatch, DetectionTriesEachCodecFromTheSameStart)
{
    // Three bytes of something else first, so the start is not position 0.
    std::vector<uint8_t> bytes = {'x', 'y', 'z'};
    const std::vector<uint8_t> png = FakeFile("FP", 7, 3);
    bytes.insert(bytes.end(), png.begin(), png.end());
    PxMemFile stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    // Detection starts at position 3, so a codec that rewound to 0 would read the "xyz" bytes
    // instead.
    ASSERT_TRUE(stream.Seek(3, 0));

    PxImage image;
    image.SetErrorText("earlier failure");
    image.SetCompressionQuality(61);
    // Every fake decoder reads three bytes before rejecting, so each try must restart at 3.
    // Otherwise the PNG decoder would see the bytes shifted.
    ASSERT_TRUE(image.Decode(&stream, PXIMAGE_FORMAT_NONE)) << image.GetErrorText();
    // One call to each codec shows detection tries them in index order: BMP, JPEG, then PNG.
    EXPECT_EQ(gFakeDecodeCalls[1], 1);
    EXPECT_EQ(gFakeDecodeCalls[2], 1);
    EXPECT_EQ(gFakeDecodeCalls[3], 1);
    EXPECT_EQ(image.GetFormatId(), PXIMAGE_FORMAT_PNG);
    EXPECT_EQ(image.GetWidth(), 7);
    EXPECT_TRUE(image.HasPixels());
    EXPECT_EQ(image.GetCompressionQuality(), 61);          // the settings went through the decoder
    EXPECT_STREQ(image.GetErrorText(), "earlier failure"); // failed tries leave no text
}

TEST_F(PxDispatch, FailedDetectionRewindsAndKeepsTheImage)
{
    const char text[] = "just some text";
    PxMemFile stream(reinterpret_cast<uint8_t*>(const_cast<char*>(text)), sizeof(text));
    ASSERT_TRUE(stream.Seek(2, 0));
    PxImage image(3, 3, 8, 0);
    // No codec recognises the text, so detection fails.
    EXPECT_FALSE(image.Decode(&stream, PXIMAGE_FORMAT_NONE));
    EXPECT_STREQ(image.GetErrorText(), "Decode: Unknown or wrong format");
    // The stream is rewound to where detection began.
    EXPECT_EQ(stream.Tell(), 2);
    EXPECT_TRUE(image.HasPixels());
    // A failed decode keeps the image it had before.
    EXPECT_EQ(image.GetWidth(), 3);

    EXPECT_FALSE(image.Decode(nullptr, 0));
    // A null stream fails before any codec is tried.
    EXPECT_STREQ(image.GetErrorText(), "null file handler");
    EXPECT_FALSE(image.Decode(&stream, 2));
    EXPECT_STREQ(image.GetErrorText(), "Decode: Unknown or wrong format");
}

TEST_F(PxDispatch, TypedDecodeReportsTheCodecsReason)
{
    const std::vector<uint8_t> bmp = FakeFile("BM", 2, 2);
    PxImage image;
    // A typed decode does not fall back to detection, and the codec's own reason becomes the error
    // text.
    EXPECT_FALSE(image.DecodeFromMemory(bmp.data(), static_cast<uint32_t>(bmp.size()), PXIMAGE_FORMAT_JPG));
    EXPECT_STREQ(image.GetErrorText(), "fake decoder: not its format");
    ASSERT_TRUE(image.DecodeFromMemory(bmp.data(), static_cast<uint32_t>(bmp.size()), PXIMAGE_FORMAT_BMP));
    EXPECT_EQ(image.GetFormatId(), PXIMAGE_FORMAT_BMP);

    // Not built: an unknown format, also for detection (BMP is skipped).
    gFakeCodecMask = 0x4;
    // With BMP not built, a typed BMP decode is an unknown format.
    EXPECT_FALSE(image.DecodeFromMemory(bmp.data(), static_cast<uint32_t>(bmp.size()), PXIMAGE_FORMAT_BMP));
    EXPECT_STREQ(image.GetErrorText(), "Decode: Unknown or wrong format");
    // Detection skips the unbuilt BMP decoder, so its count stays at the 1 from the earlier typed
    // decode.
    EXPECT_FALSE(image.DecodeFromMemory(bmp.data(), static_cast<uint32_t>(bmp.size()), 0));
    EXPECT_EQ(gFakeDecodeCalls[1], 1);
}

TEST_F(PxDispatch, DecodingConstructors)
{
    const std::vector<uint8_t> jpeg = FakeFile("FJ", 4, 9);
    // The memory constructor with no format id detects JPEG.
    PxImage fromMemory(jpeg.data(), static_cast<uint32_t>(jpeg.size()), PXIMAGE_FORMAT_NONE);
    EXPECT_EQ(fromMemory.GetHeight(), 9);
    EXPECT_EQ(fromMemory.GetFormatId(), PXIMAGE_FORMAT_JPG);

    PxMemFile stream(const_cast<uint8_t*>(jpeg.data()), static_cast<uint32_t>(jpeg.size()));
    PxImage fromStream(&stream, PXIMAGE_FORMAT_JPG);
    EXPECT_TRUE(fromStream.HasPixels());

    // Only two bytes are given, fewer than the fake decoder reads, so the constructor leaves an
    // empty image with the decoder's reason.
    PxImage broken(jpeg.data(), 2, PXIMAGE_FORMAT_JPG);
    EXPECT_FALSE(broken.HasPixels());
    EXPECT_STREQ(broken.GetErrorText(), "fake decoder: not its format");
}

TEST_F(PxDispatch, ProbeReadsDimensionsOnly)
{
    const std::vector<uint8_t> jpeg = FakeFile("FJ", 40, 30);
    PxImage image;
    // Probing fills in width and height but allocates no pixels.
    EXPECT_TRUE(image.ProbeFormatInMemory(jpeg.data(), static_cast<uint32_t>(jpeg.size()), PXIMAGE_FORMAT_JPG));
    EXPECT_EQ(image.GetWidth(), 40);
    EXPECT_EQ(image.GetHeight(), 30);
    EXPECT_FALSE(image.HasPixels());
    EXPECT_EQ(image.GetCancelRequest(), -1);

    PxImage other;
    // Probing the JPEG bytes as PNG fails.
    EXPECT_FALSE(other.ProbeFormatInMemory(jpeg.data(), static_cast<uint32_t>(jpeg.size()), PXIMAGE_FORMAT_PNG));
    // A zero size and a null buffer are both refused before any codec runs.
    EXPECT_FALSE(other.ProbeFormatInMemory(jpeg.data(), 0, PXIMAGE_FORMAT_JPG));
    EXPECT_STREQ(other.GetErrorText(), "invalid or empty buffer");
    EXPECT_FALSE(other.ProbeFormatInMemory(nullptr, 4, PXIMAGE_FORMAT_JPG));
}

TEST_F(PxDispatch, RgbaPixels)
{
    PxImage image(2, 2, 24, 0);
    image.SetPixelColor(0, 0, Bgr(3, 2, 1));
    image.SetPixelColor(1, 0, Bgr(6, 5, 4));
    image.SetPixelColor(0, 1, Bgr(9, 8, 7));
    image.SetPixelColor(1, 1, Bgr(12, 11, 10));

    uint8_t* buffer = nullptr;
    int32_t size = 0;
    // Without alpha, each pixel gets 0 as its fourth byte. With false, row y = 0 comes first.
    ASSERT_TRUE(image.EncodeRgbaToMemory(buffer, size, false));
    ASSERT_EQ(size, 16);
    const uint8_t bottomUp[16] = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 0};
    EXPECT_EQ(memcmp(buffer, bottomUp, 16), 0);
    PxImage::FreeEncodedBuffer(buffer);

    image.CreateAlpha();
    image.SetAlphaAt(0, 1, 200);
    buffer = nullptr;
    // With true, row y = 1 comes first. Pixels the test did not set keep alpha 255.
    ASSERT_TRUE(image.EncodeRgbaToMemory(buffer, size, true));
    const uint8_t topDown[8] = {7, 8, 9, 200, 10, 11, 12, 255};
    EXPECT_EQ(memcmp(buffer, topDown, 8), 0);
    PxImage::FreeEncodedBuffer(buffer);

    PxImage paletted(1, 1, 8, 0);
    paletted.SetPaletteEntry(0, Bgr(3, 2, 1, 44));
    paletted.FillPixels(0);
    PxMemFile stream;
    stream.Open();
    // A paletted pixel is expanded through its entry, and the entry's fourth value (44) is written
    // as alpha.
    ASSERT_TRUE(paletted.WriteRgbaPixels(&stream, false));
    const uint8_t entry[4] = {1, 2, 3, 44};
    EXPECT_EQ(memcmp(stream.GetData(false), entry, 4), 0);

    PxImage empty;
    // An image without pixels fails with the codec-style text.
    EXPECT_FALSE(empty.WriteRgbaPixels(&stream, false));
    EXPECT_STREQ(empty.GetErrorText(), "null image!!!");
}

TEST_F(PxDispatch, FilesAndPaths)
{
    FILE* file = tmpfile();
    ASSERT_NE(file, nullptr);
    PxImage image(8, 2, 24, 0);
    ASSERT_TRUE(image.EncodeToFile(file, PXIMAGE_FORMAT_PNG));
    // Writing left the file position at the end, so it must go back to the start before reading.
    rewind(file);
    PxImage decoded;
    ASSERT_TRUE(decoded.DecodeFromFile(file, PXIMAGE_FORMAT_NONE));
    EXPECT_EQ(decoded.GetFormatId(), PXIMAGE_FORMAT_PNG);
    EXPECT_EQ(decoded.GetWidth(), 8);
    fclose(file);

    const std::wstring path = L"px_dispatch_test_\u00e9.bin";
    ASSERT_TRUE(image.SaveToPath(path.c_str(), PXIMAGE_FORMAT_BMP));
    PxImage loaded;
    // Typed as JPEG: that decode fails, detection finds the BMP.
    ASSERT_TRUE(loaded.LoadFromPath(path.c_str(), PXIMAGE_FORMAT_JPG));
    EXPECT_EQ(loaded.GetFormatId(), PXIMAGE_FORMAT_BMP);
    PxImage constructed(path.c_str(), PXIMAGE_FORMAT_NONE);
    EXPECT_EQ(constructed.GetWidth(), 8);

    // A file no codec reads: the typed decoder's reason stays.
    ASSERT_TRUE(image.SaveToPath(path.c_str(), PXIMAGE_FORMAT_BMP));
    FILE* damaged = fopen("px_dispatch_test_damaged.bin", "wb");
    ASSERT_NE(damaged, nullptr);
    // "garbage" matches no fake magic.
    fputs("garbage", damaged);
    fclose(damaged);
    PxImage failing;
    EXPECT_FALSE(failing.LoadFromPath(L"px_dispatch_test_damaged.bin", PXIMAGE_FORMAT_JPG));
    // When a typed load fails, the typed decoder's reason is kept rather than the detection text.
    EXPECT_STREQ(failing.GetErrorText(), "fake decoder: not its format");
    EXPECT_FALSE(failing.LoadFromPath(L"px_dispatch_test_damaged.bin", PXIMAGE_FORMAT_NONE));
    EXPECT_STREQ(failing.GetErrorText(), "Decode: Unknown or wrong format");
    // A missing file and a null path both fail.
    EXPECT_FALSE(failing.LoadFromPath(L"no such file here.bin", PXIMAGE_FORMAT_JPG));
    EXPECT_FALSE(failing.LoadFromPath(nullptr, PXIMAGE_FORMAT_JPG));
    // Saving into a folder that does not exist fails.
    EXPECT_FALSE(image.SaveToPath(L"no such folder/x.bin", PXIMAGE_FORMAT_BMP));

    remove("px_dispatch_test_damaged.bin");
#ifdef _WIN32
    _wremove(path.c_str());
#else
    // The narrow name holds the UTF-8 bytes of the same wide path used above.
    remove("px_dispatch_test_\xc3\xa9.bin");
#endif
}
