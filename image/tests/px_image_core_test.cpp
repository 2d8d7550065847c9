// The picture itself: defaults, the DIB block, settings, copies and moves.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "image/core/px_image.h"
#include "image/tests/px_test_support.h"

// Checks PxImage's core bookkeeping with no codec work: the defaults of a fresh object, how Create
// lays out the header, palette and rows in one block and when it refuses, how settings setters
// clamp or fall back, and how copies, borrowed views and TakeOver divide ownership of pixels,
// planes, layers and frames. PxImageProbe serves as a PxImage that also exposes its header,
// internal state, frame and layer arrays and planes, so tests can check or seed fields that the
// public API does not reach. The parameterised suites list an input shape next to the stride,
// palette size and block size it must produce.
TEST(PxImageCore, FreshImageDefaults)
{
    PxImageProbe image;
    EXPECT_FALSE(image.HasPixels());
    EXPECT_EQ(image.GetHorizontalDpi(), 96);
    EXPECT_EQ(image.GetVerticalDpi(), 96);
    EXPECT_EQ(image.Header().biXPelsPerMeter, 3780);
    EXPECT_EQ(image.Header().biYPelsPerMeter, 3780);
    EXPECT_EQ(image.Header().biWidth, 0);
    EXPECT_EQ(image.Header().biSize, 0u);
    EXPECT_EQ(image.GetCompressionQuality(), 90);
    EXPECT_EQ(image.GetTransparentIndex(), -1);
    EXPECT_EQ(image.GetAlphaMax(), 255);
    EXPECT_TRUE(image.IsDrawEnabled());
    EXPECT_STREQ(image.GetErrorText(), "");
    EXPECT_EQ(image.GetPixelRow(0), nullptr);
    EXPECT_EQ(std::wstring(PxImage::GetLibraryVersionText()), L"PxImage 6.0.0");
    EXPECT_EQ(PxImage::GetLibraryVersionNumber(), 6.0f);
}

// One Create call and what it must yield: bppAsked is the depth passed in, bpp the depth actually
// used, entries the palette size, stride the padded row length in bytes, and dibSize the header,
// palette and pixel rows together.
struct CreateCase {
    int32_t width, height;
    uint32_t bppAsked;
    uint32_t bpp, entries, stride, dibSize;
};

class PxImageCreate : public testing::TestWithParam<CreateCase>
{
};

// The header's biSizeImage must cover all rows at the padded stride, and the row after the last
// must come back null rather than point past the block.
TEST_P(PxImageCreate, ShapesTheBlock)
{
    const CreateCase& c = GetParam();
    PxImageProbe image;
    void* block = image.Create(c.width, c.height, c.bppAsked, PXIMAGE_FORMAT_BMP);
    ASSERT_NE(block, nullptr) << image.GetErrorText();
    EXPECT_EQ(block, image.GetDibBlock());
    EXPECT_EQ(image.GetBitsPerPixel(), c.bpp);
    EXPECT_EQ(image.GetPaletteEntryCount(), c.entries);
    EXPECT_EQ(image.GetRowStride(), c.stride);
    EXPECT_EQ(image.GetDibSize(), c.dibSize);
    EXPECT_EQ(image.GetFormatId(), PXIMAGE_FORMAT_BMP);

    // The block starts with the header, then the zeroed palette, then row 0.
    const auto* header = static_cast<const BITMAPINFOHEADER*>(block);
    EXPECT_EQ(header->biSize, 40u);
    EXPECT_EQ(header->biWidth, c.width);
    EXPECT_EQ(header->biHeight, c.height);
    EXPECT_EQ(header->biPlanes, 1);
    EXPECT_EQ(header->biCompression, 0u);
    EXPECT_EQ(header->biSizeImage, c.stride * static_cast<uint32_t>(c.height));
    EXPECT_EQ(header->biXPelsPerMeter, 3780);
    const auto* bytes = static_cast<const uint8_t*>(block);
    for (uint32_t i = 0; i < 4 * c.entries; ++i)
        ASSERT_EQ(bytes[40 + i], 0) << "palette byte " << i;
    EXPECT_EQ(image.GetPixelRow(0), bytes + 40 + 4 * c.entries);
    EXPECT_EQ(image.GetPixelRow(1), image.GetPixelRow(0) + c.stride);
    EXPECT_EQ(image.GetPixelRow(static_cast<uint32_t>(c.height)), nullptr);
}

// Rows pad to a multiple of 4 bytes: 3 pixels at 24 bits is 9 bytes padded to 12, so 40 + 12·2 =
// 64. Depths 32 and 16 are created as 24. Depth 2 becomes 4, with 16 entries (64 bytes) and 20
// bits padded to 4 bytes. Depth 0 becomes 1, so 33 one-bit pixels take 5 bytes padded to 8. Depth
// 7 becomes 8, with 256 entries (1024 bytes).
INSTANTIATE_TEST_SUITE_P(
    Depths, PxImageCreate,
    testing::Values(CreateCase{3, 2, 24, 24, 0, 12, 40 + 24}, CreateCase{3, 2, 1, 1, 2, 4, 40 + 8 + 8},
                    CreateCase{3, 2, 32, 24, 0, 12, 40 + 24}, CreateCase{3, 2, 16, 24, 0, 12, 40 + 24},
                    CreateCase{5, 2, 2, 4, 16, 4, 40 + 64 + 8}, CreateCase{33, 2, 0, 1, 2, 8, 40 + 8 + 16},
                    CreateCase{3, 2, 7, 8, 256, 4, 40 + 1024 + 8}));

// A refused Create: its arguments and the exact error text it must leave behind.
struct CreateRefusal {
    int32_t width, height;
    uint32_t bpp;
    const char* error;
};

class PxImageCreateRefused : public testing::TestWithParam<CreateRefusal>
{
};

// A refused Create also drops the pixels the image already had, so the caller never keeps a stale
// block behind a failure.
TEST_P(PxImageCreateRefused, LeavesNoBlockAndSaysWhy)
{
    const CreateRefusal& c = GetParam();
    PxImage image(4, 4, 24, 0);
    ASSERT_TRUE(image.HasPixels());
    EXPECT_EQ(image.Create(c.width, c.height, c.bpp, 0), nullptr);
    EXPECT_FALSE(image.HasPixels());
    EXPECT_STREQ(image.GetErrorText(), c.error);
}

// Exact strings, since the test compares them with STREQ.
const char* const kNeedsSize = "PxImage::Create : width and height must be greater than zero";
const char* const kTooLarge = "PXIMAGE_MAX_MEMORY exceeded";

// Zero and negative sizes fail the size check before the memory limit is looked at, whatever the
// depth.
INSTANTIATE_TEST_SUITE_P(Limits, PxImageCreateRefused,
                         testing::Values(CreateRefusal{0, 5, 24, kNeedsSize}, CreateRefusal{5, 0, 24, kNeedsSize},
                                         CreateRefusal{-1, 5, 24, kNeedsSize}, CreateRefusal{5, -7, 8, kNeedsSize},
                                         // 3 GiB of pixels.
                                         CreateRefusal{32768, 32768, 24, kTooLarge},
                                         // The limit counts the whole block: exactly 2^28 pixel bytes
                                         // plus header and palette is over it.
                                         CreateRefusal{16384, 16384, 8, kTooLarge},
                                         // Products that wrap 32 bits (and the stride of a huge width).
                                         CreateRefusal{65536, 65536, 24, kTooLarge},
                                         CreateRefusal{0x7FFFFFFF, 1, 24, kTooLarge},
                                         CreateRefusal{0x7FFFFFFF, 0x7FFFFFFF, 1, kTooLarge}));

// Width 32 at one bit makes a 4-byte stride, so the row count can step the block size exactly to
// the limit and then one stride past it; the first Create must succeed and the second must fail.
TEST(PxImageCore, CreateAtTheMemoryLimit)
{
    // Header (40) + palette (8) + stride (4) x rows fills the limit exactly.
    const int32_t rows = static_cast<int32_t>((PXIMAGE_MAX_MEMORY - 48) / 4);
    PxImage image;
    ASSERT_NE(image.Create(32, rows, 1, 0), nullptr) << image.GetErrorText();
    EXPECT_EQ(image.GetDibSize(), PXIMAGE_MAX_MEMORY);
    EXPECT_EQ(image.Create(32, rows + 1, 1, 0), nullptr);
    EXPECT_STREQ(image.GetErrorText(), kTooLarge);
}

// The float setter rounds half up to the nearest integer and saturates to 0..255 for the integer
// getter; infinity saturates high and NaN reads as 0.
TEST(PxImageCore, CompressionQuality)
{
    struct Case {
        float set;
        uint8_t get;
    };
    const Case cases[] = {
        {59.5f, 60},
        {59.49f, 59},
        {-3.0f, 0},
        {0.0f, 0},
        {255.0f, 255},
        {254.6f, 255},
        {300.0f, 255}, // saturates instead of wrapping
        {std::numeric_limits<float>::infinity(), 255},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    PxImage image;
    for (const Case& c : cases) {
        image.SetCompressionQualityF(c.set);
        EXPECT_EQ(image.GetCompressionQuality(), c.get) << "set " << c.set;
    }
    // The float getter keeps values above 255 as set, while negatives are clamped to 0 on the way
    // in.
    image.SetCompressionQualityF(300.0f);
    EXPECT_EQ(image.GetCompressionQualityF(), 300.0f); // stored without an upper bound
    image.SetCompressionQualityF(-1.0f);
    EXPECT_EQ(image.GetCompressionQualityF(), 0.0f);
    image.SetCompressionQuality(60);
    EXPECT_EQ(image.GetCompressionQuality(), 60);
}

TEST(PxImageCore, ResolutionKeepsHeaderAndBlockInStep)
{
    PxImageProbe image(2, 2, 24, 0);
    // A DPI of zero or below is not stored; the getter still reads 96, and pels per metre stay at
    // 3780.
    image.SetHorizontalDpi(300);
    image.SetVerticalDpi(0);
    EXPECT_EQ(image.GetHorizontalDpi(), 300);
    EXPECT_EQ(image.GetVerticalDpi(), 96);
    // 300 DPI / 0.0254 m per inch ≈ 11811.02, stored as 11811; 96 DPI gives ≈ 3779.5, the 3780
    // seen in the defaults.
    EXPECT_EQ(image.Header().biXPelsPerMeter, 11811);
    EXPECT_EQ(image.Header().biYPelsPerMeter, 3780);
    // The copy of the header inside the DIB block must change along with the member header.
    const auto* block = static_cast<const BITMAPINFOHEADER*>(image.GetDibBlock());
    EXPECT_EQ(block->biXPelsPerMeter, 11811);
    image.SetVerticalDpi(-5);
    EXPECT_EQ(image.GetVerticalDpi(), 96);
}

TEST(PxImageCore, TransparentIndexAndColour)
{
    PxImage fourBit(2, 2, 4, 0);
    struct Case {
        int32_t set, stored;
    };
    // A 4-bit image has 16 entries, so 16 is out of range and stored as 0, while -1 (no
    // transparency) is kept.
    for (Case c : {Case{5, 5}, Case{16, 0}, Case{-1, -1}, Case{15, 15}}) {
        fourBit.SetTransparentIndex(c.set);
        EXPECT_EQ(fourBit.GetTransparentIndex(), c.stored) << c.set;
    }
    // The arguments run red, green, blue, alpha, so Bgr(3, 2, 1, 4) is the same colour; the
    // transparent colour of a paletted image is the palette entry at the transparent index.
    fourBit.SetPaletteEntry(15, 1, 2, 3, 4);
    EXPECT_TRUE(SameQuad(fourBit.GetTransparentColor(), Bgr(3, 2, 1, 4)));

    // An image without a palette stores 0 for any index other than -1.
    PxImage rgb(2, 2, 24, 0);
    rgb.SetTransparentIndex(5);
    EXPECT_EQ(rgb.GetTransparentIndex(), 0);
    // The colour given is kept with its alpha byte forced to 0.
    rgb.SetTransparentColor(Bgr(10, 20, 30, 99));
    EXPECT_TRUE(SameQuad(rgb.GetTransparentColor(), Bgr(10, 20, 30, 0)));
}

TEST(PxImageCore, SmallSettings)
{
    PxImage image(2, 2, 8, 0);
    // Format id 2 is refused and the format stays 0; 4 is accepted.
    EXPECT_FALSE(image.SetFormatId(2));
    EXPECT_EQ(image.GetFormatId(), 0u);
    EXPECT_TRUE(image.SetFormatId(4));
    EXPECT_EQ(image.GetFormatId(), 4u);

    // 300 is more than the 256 entries an 8-bit palette has, so the count resets to 0.
    image.SetImportantColorCount(300);
    EXPECT_EQ(image.GetImportantColorCount(), 0u);
    image.SetImportantColorCount(200);
    EXPECT_EQ(image.GetImportantColorCount(), 200u);
    // On a 1-bit image the count is capped at the palette's 2 entries rather than reset.
    PxImage oneBit(2, 2, 1, 0);
    oneBit.SetImportantColorCount(200);
    EXPECT_EQ(oneBit.GetImportantColorCount(), 2u);

    // Codec options by format; index 0 falls back to the image's own format.
    image.SetCodecOptions(0x10, PXIMAGE_FORMAT_JPG);
    EXPECT_EQ(image.GetCodecOptions(PXIMAGE_FORMAT_JPG), 0x10u);
    EXPECT_EQ(image.GetCodecOptions(PXIMAGE_FORMAT_PNG), 0u);
    image.SetCodecOptions(0x7, 0); // the image is PNG now
    EXPECT_EQ(image.GetCodecOptions(PXIMAGE_FORMAT_PNG), 0x7u);
    EXPECT_EQ(image.GetCodecOptions(2), 0x7u);

    // With true only the low 16 bits are kept (0xABCD1234 becomes 0x1234); with false the whole
    // value is stored.
    image.SetStateFlags(0xABCD1234, true);
    EXPECT_EQ(image.GetStateFlags(), 0x1234u);
    image.SetStateFlags(0xABCD1234, false);
    EXPECT_EQ(image.GetStateFlags(), 0xABCD1234u);

    // Colour kind is a bit set: 1 for paletted, 2 for true colour, plus 4 once an alpha plane
    // exists.
    EXPECT_EQ(image.GetColorKind(), 1);
    PxImage rgb(2, 2, 24, 0);
    EXPECT_EQ(rgb.GetColorKind(), 2);
    rgb.CreateAlpha();
    EXPECT_EQ(rgb.GetColorKind(), 2 | 4);

    // On a little-endian host the conversion returns its input unchanged.
    EXPECT_EQ(image.ToLittleEndian32(0x11223344), 0x11223344u);
}

TEST(PxImageCore, ByteOrderConversionOnBigEndianHosts)
{
    PxImageProbe image;
    // Clearing the host flag makes every conversion swap bytes, so the big-endian path runs on any
    // test machine.
    image.State().littleEndianHost = false;
    EXPECT_EQ(image.ToLittleEndian16(0x1122), 0x2211);
    EXPECT_EQ(image.ToLittleEndian32(0x11223344), 0x44332211u);
    BITMAPINFOHEADER header{};
    header.biSize = 40;
    header.biBitCount = 24;
    header.biWidth = -2;
    // Each header field is swapped at its own width: biSize 40 (0x28) becomes 0x28000000, 16-bit
    // biBitCount 24 (0x18) becomes 0x1800, and biWidth -2 (0xFFFFFFFE) becomes 0xFEFFFFFF.
    image.FixHeaderByteOrder(&header);
    EXPECT_EQ(header.biSize, 0x28000000u);
    EXPECT_EQ(header.biBitCount, 0x1800);
    EXPECT_EQ(header.biWidth, static_cast<LONG>(0xFEFFFFFF));
}

TEST(PxImageCore, FillPixelsPerDepth)
{
    struct Case {
        uint32_t bpp;
        uint8_t value, byte;
    };
    // The fill value is repeated to fill each byte: at 1 bit, value 1 makes 0xFF; at 4 bits, only
    // the low nibble of 0x3C is used, giving 0xCC.
    for (Case c :
         {Case{1, 1, 0xFF}, Case{1, 0, 0x00}, Case{4, 0x3C, 0xCC}, Case{8, 0x3C, 0x3C}, Case{24, 0x3C, 0x3C}}) {
        PxImage image(5, 3, c.bpp, 0);
        image.FillPixels(c.value);
        const uint8_t* pixels = image.GetPixelRow(0);
        // The check runs over the whole stride, padding bytes included, so the fill covers the
        // padding too.
        for (uint32_t i = 0; i < image.GetRowStride() * 3; ++i)
            ASSERT_EQ(pixels[i], c.byte) << "bpp " << c.bpp << " byte " << i;
    }
    PxImage empty;
    empty.FillPixels(1); // nothing to fill, nothing happens
}

TEST(PxImageCore, FramesByIndex)
{
    PxImageProbe image;
    EXPECT_EQ(image.GetFrameImage(0), nullptr);
    image.AttachFrames(3);
    // Index -1 selects the last frame, and an index equal to the count is out of range.
    EXPECT_EQ(image.GetFrameImage(-1), image.Frames()[2]);
    EXPECT_EQ(image.GetFrameImage(0), image.Frames()[0]);
    EXPECT_EQ(image.GetFrameImage(3), nullptr);
    EXPECT_TRUE(image.ReleaseFrames());
    EXPECT_EQ(image.GetFrameCount(), 0);
    EXPECT_EQ(image.GetFrameImage(-1), nullptr);
}

TEST(PxImageCore, BorrowedViewSharesAndFreesNothing)
{
    PxImage source(4, 2, 24, PXIMAGE_FORMAT_JPG);
    source.CreateAlpha();
    source.SetCompressionQuality(60);
    {
        PxImage view;
        // The view points at the source's block and copies its settings and alpha without owning
        // any of them.
        view.BorrowFrom(&source);
        EXPECT_TRUE(view.IsBorrowedView());
        EXPECT_EQ(view.GetDibBlock(), source.GetDibBlock());
        EXPECT_EQ(view.GetWidth(), 4);
        EXPECT_EQ(view.GetCompressionQuality(), 60);
        EXPECT_TRUE(view.HasAlpha());
        // A view has no buffers or frames of its own to release, and it refuses to replace its
        // pixels through Create.
        EXPECT_FALSE(view.ReleaseBuffers());
        EXPECT_FALSE(view.ReleaseFrames());
        EXPECT_EQ(view.Create(2, 2, 24, 0), nullptr);
        EXPECT_TRUE(view.HasPixels());

        // TakeOver is refused in both directions, and the refused target keeps its own pixels.
        PxImage other(2, 2, 8, 0);
        EXPECT_FALSE(view.TakeOver(other, true));
        EXPECT_FALSE(other.TakeOver(view, true)); // a view has nothing to give
        EXPECT_TRUE(other.HasPixels());

        // Copying a view makes another view of it.
        PxImage copy(view);
        EXPECT_TRUE(copy.IsBorrowedView());
        EXPECT_EQ(copy.GetDibBlock(), source.GetDibBlock());

        // Borrowing from null keeps the current view rather than emptying it.
        view.BorrowFrom(nullptr); // changes nothing
        EXPECT_EQ(view.GetDibBlock(), source.GetDibBlock());
    }
    // When the view goes out of scope, the source's block and alpha must still be alive and
    // writable.
    EXPECT_TRUE(source.HasPixels());
    EXPECT_TRUE(source.HasAlpha());
    source.FillPixels(7); // still the source's own memory
}

TEST(PxImageCore, TakeOverMovesEverythingAndEmptiesTheSource)
{
    PxImageProbe source(3, 2, 8, PXIMAGE_FORMAT_PNG);
    source.SetErrorText("from the decoder");
    source.CreateAlpha();
    source.AttachLayers(2);
    source.AttachFrames(1);
    void* block = source.GetDibBlock();

    PxImageProbe target(5, 5, 24, 0);
    target.AttachFrames(2);
    // The target's own frames give way to the source's single frame, and the error text moves
    // along with the pixels.
    ASSERT_TRUE(target.TakeOver(source, true));
    EXPECT_EQ(target.GetDibBlock(), block);
    EXPECT_EQ(target.GetWidth(), 3);
    EXPECT_EQ(target.GetFormatId(), PXIMAGE_FORMAT_PNG);
    EXPECT_TRUE(target.HasAlpha());
    EXPECT_STREQ(target.GetErrorText(), "from the decoder");
    ASSERT_EQ(target.GetLayerCount(), 2);
    EXPECT_EQ(target.Layers()[0]->GetParentImage(), &target); // layers know their new owner
    EXPECT_EQ(target.GetFrameCount(), 1);

    // The source is left as a fresh empty image, with its error text cleared and no layers or
    // frames.
    EXPECT_FALSE(source.HasPixels());
    EXPECT_EQ(source.GetWidth(), 0);
    EXPECT_STREQ(source.GetErrorText(), "");
    EXPECT_FALSE(source.HasAlpha());
    EXPECT_EQ(source.GetLayerCount(), 0);
    EXPECT_EQ(source.GetFrameCount(), 0);
    EXPECT_EQ(source.ToLittleEndian32(0x11223344), 0x11223344u); // still a usable image
}

TEST(PxImageCore, TakeOverWithoutFramesLeavesEachFrameArrayWithItsOwner)
{
    PxImageProbe source(3, 2, 8, 0);
    source.AttachFrames(3);
    PxImageProbe target;
    target.AttachFrames(2);
    PxImage** targetFrames = target.Frames();

    // With false the frame arrays stay where they were, so each image keeps its own count and
    // pointer.
    ASSERT_TRUE(target.TakeOver(source, false));
    EXPECT_EQ(target.Frames(), targetFrames);
    EXPECT_EQ(target.GetFrameCount(), 2);
    EXPECT_EQ(source.GetFrameCount(), 3);
    ASSERT_NE(source.GetFrameImage(2), nullptr);
    // Both destructors free exactly their own frames (ASan checks).
}

TEST(PxImageCore, CopyFromCopiesPixelsPlanesAndSettings)
{
    PxImageProbe source(3, 2, 4, PXIMAGE_FORMAT_BMP);
    source.SetPaletteEntry(3, 10, 20, 30);
    source.FillPixels(3);
    source.CreateAlpha();
    source.SetAlphaAt(1, 1, 7);
    // A 3×2 selection mask, one byte per pixel, together with the rectangle it covers.
    source.SetSelectionPlane({1, 0, 1, 0, 1, 0}, RECT{0, 2, 3, 0});
    source.SetHorizontalDpi(300);
    source.SetCompressionQuality(42);

    PxImageProbe copy(source);
    ASSERT_TRUE(copy.HasPixels());
    EXPECT_NE(copy.GetDibBlock(), source.GetDibBlock());
    EXPECT_EQ(memcmp(copy.GetDibBlock(), source.GetDibBlock(), source.GetDibSize()), 0);
    EXPECT_EQ(copy.GetAlphaAt(1, 1), 7);
    EXPECT_NE(copy.AlphaPlane(), source.AlphaPlane());
    ASSERT_NE(copy.SelectionPlane(), nullptr);
    EXPECT_EQ(copy.SelectionPlane()[2], 1);
    EXPECT_EQ(copy.GetHorizontalDpi(), 300);
    EXPECT_EQ(copy.GetCompressionQuality(), 42);

    // Without pixels: same shape and palette, no planes when not asked.
    PxImageProbe shape(source, false, false, false);
    // The image gets the same width, height, depth and palette as the source, but its alpha and
    // selection planes are not copied.
    ASSERT_TRUE(shape.HasPixels());
    EXPECT_TRUE(shape.PalettesEqual(source, true));
    EXPECT_FALSE(shape.HasAlpha());
    EXPECT_EQ(shape.SelectionPlane(), nullptr);

    PxImage assigned(9, 9, 24, 0);
    assigned = source;
    EXPECT_EQ(assigned.GetWidth(), 3);
    // Assigning through a reference to the same object must not free the pixels before they are
    // copied.
    PxImage& same = assigned;
    assigned = same; // self-assignment keeps the image
    EXPECT_TRUE(assigned.HasPixels());
}

// Settings are copied, never the buffers' bookkeeping: a copy of an image
// with layers and frames owns none, and its counts say so.
TEST(PxImageCore, CopiesNeverTakeCountsOrLinksOfTheSource)
{
    PxImageProbe parent;
    PxImageProbe source(2, 2, 24, 0);
    source.AttachLayers(2);
    source.AttachFrames(3);
    // The parent link is seeded straight into the state and cleared again before destruction, so
    // no destructor follows it.
    source.State().parent = &parent;

    PxImageProbe copy(source);
    EXPECT_EQ(copy.GetLayerCount(), 0);
    EXPECT_EQ(copy.GetFrameCount(), 0);
    EXPECT_EQ(copy.GetParentImage(), nullptr);
    EXPECT_FALSE(copy.IsBorrowedView());
    EXPECT_EQ(copy.GetFrameImage(-1), nullptr);

    // CopySettingsFrom must not bring over the pixel pointer or stride either; the image stays
    // without pixels.
    PxImageProbe settingsOnly;
    settingsOnly.SetErrorText("kept?");
    settingsOnly.CopySettingsFrom(source);
    EXPECT_EQ(settingsOnly.GetLayerCount(), 0);
    EXPECT_EQ(settingsOnly.GetFrameCount(), 0);
    EXPECT_EQ(settingsOnly.GetParentImage(), nullptr);
    EXPECT_EQ(settingsOnly.State().pixels, nullptr);
    EXPECT_EQ(settingsOnly.GetRowStride(), 0u);
    source.State().parent = nullptr;
    // Destroying all three frees each layer and frame once (ASan checks).
}

TEST(PxImageCore, CopySettingsFromOnlyIntoImagesWithoutPixels)
{
    PxImage source;
    source.SetCompressionQuality(60);
    source.SetCodecOptions(0x8, PXIMAGE_FORMAT_JPG);
    source.SetDecodeScale(4);
    source.SetCancelRequest(-1);
    source.SetHorizontalDpi(300);

    PxImageProbe empty;
    // Pels per metre follow the copied DPI, just as the setter itself updates them.
    empty.CopySettingsFrom(source);
    EXPECT_EQ(empty.GetCompressionQuality(), 60);
    EXPECT_EQ(empty.GetCodecOptions(PXIMAGE_FORMAT_JPG), 0x8u);
    EXPECT_EQ(empty.GetDecodeScale(), 4);
    EXPECT_EQ(empty.GetCancelRequest(), -1);
    EXPECT_EQ(empty.GetHorizontalDpi(), 300);
    EXPECT_EQ(empty.Header().biXPelsPerMeter, 11811);

    // An image that already has pixels ignores CopySettingsFrom and keeps the default quality of
    // 90.
    PxImage withPixels(2, 2, 24, 0);
    withPixels.CopySettingsFrom(source);
    EXPECT_EQ(withPixels.GetCompressionQuality(), 90);
}

TEST(PxImageCore, CopyOfAnImageWithoutPixelsHasNone)
{
    PxImageProbe probed;
    // Fields are seeded directly, because no public call leaves a header with a size but no block.
    probed.State().formatId = PXIMAGE_FORMAT_JPG;
    // What a dimensions-only decode leaves: a header without a block.
    probed.Header().biWidth = 640;
    probed.Header().biHeight = 480;
    // The copy takes the header's size but allocates no block, and it sets no error text.
    PxImage copy(probed);
    EXPECT_FALSE(copy.HasPixels());
    EXPECT_EQ(copy.GetWidth(), 640);
    EXPECT_STREQ(copy.GetErrorText(), "");
}

TEST(PxImageCore, ErrorTextIsCutTo255Characters)
{
    PxImage image;
    const std::string longText(400, 'x');
    image.SetErrorText(longText.c_str());
    EXPECT_EQ(std::string(image.GetErrorText()), longText.substr(0, 255));
    // Passing the image's own buffer as the source must still leave all 255 characters.
    image.SetErrorText(image.GetErrorText()); // its own text
    EXPECT_EQ(strlen(image.GetErrorText()), 255u);
    // Null clears the text to an empty string.
    image.SetErrorText(nullptr);
    EXPECT_STREQ(image.GetErrorText(), "");
}

TEST(PxImageCore, ContainsPoint)
{
    PxImage image(3, 2, 8, 0);
    EXPECT_TRUE(image.ContainsPoint(0, 0));
    EXPECT_TRUE(image.ContainsPoint(2, 1));
    // Both axes are half-open: x runs over 0..width-1 and y over 0..height-1.
    EXPECT_FALSE(image.ContainsPoint(3, 0));
    EXPECT_FALSE(image.ContainsPoint(0, 2));
    EXPECT_FALSE(image.ContainsPoint(-1, 0));
}

TEST(PxImageCore, CompareByLuminanceOrdersDarkBeforeLight)
{
    RGBQUAD quads[] = {Bgr(255, 255, 255), Bgr(0, 0, 255), Bgr(0, 0, 0), Bgr(0, 255, 0)};
    // The key is 117·blue + 601·green + 306·red, the weights the gray conversion uses, so blue
    // alone (117) would sort between black and red; white is 1024·255.
    qsort(quads, 4, sizeof(RGBQUAD), PxImage::CompareByLuminance);
    EXPECT_TRUE(SameQuad(quads[0], Bgr(0, 0, 0)));
    EXPECT_TRUE(SameQuad(quads[1], Bgr(0, 0, 255))); // red: 306
    EXPECT_TRUE(SameQuad(quads[2], Bgr(0, 255, 0))); // green: 601
    EXPECT_TRUE(SameQuad(quads[3], Bgr(255, 255, 255)));
}
