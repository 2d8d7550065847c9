// Drawing on device contexts and text into pixels, read back from a DIB
// section under Wine.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>

#include "image/core/px_image.h"
#include "image/tests/px_test_support.h"
#include "image/windows/px_text_box_info.h"
#include "image/windows/win_gdi.h"

namespace
{

// A black 24-bit device of width x height, read back pixel by pixel.
class Device
{
public:
    Device(int32_t width, int32_t height)
        : memory(nullptr), section(memory.get(), width, height), selected(memory.get(), section.bitmap.get()),
          height(height)
    {
    }
    HDC dc() const { return memory.get(); }
    // (x, y from the top) as blue, green, red.
    RGBQUAD At(int32_t x, int32_t y) const
    {
        GdiFlush();
        const uint8_t* p = section.Pixel(x, height - 1 - y);
        return RGBQUAD{p[0], p[1], p[2], 0};
    }
    void Fill(uint8_t value)
    {
        GdiFlush();
        memset(section.bits, value, static_cast<size_t>(section.stride) * height);
    }

private:
    px_gdi::MemoryDc memory;
    px_gdi::DibSection section;
    px_gdi::SelectedObject selected;
    int32_t height;
};

// The picture's colour at (x, y from the top).
RGBQUAD shown(const PxImage& image, int32_t x, int32_t y)
{
    RGBQUAD c = image.GetPixelColor(x, image.GetHeight() - 1 - y, false);
    c.rgbReserved = 0;
    return c;
}

PxImage checkerboard(int32_t width, int32_t height)
{
    PxImage image(width, height, 24, PXIMAGE_FORMAT_NONE);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            image.SetPixelColor(x, y, RGBQUAD{uint8_t(x * 20), uint8_t(y * 30), uint8_t((x + y) % 2 ? 255 : 0), 0});
    return image;
}

} // namespace

TEST(DeviceDrawing, PaintAtOwnSizeAndDoubled)
{
    PxImage image = checkerboard(5, 4);
    Device device(20, 12);
    ASSERT_EQ(image.Paint(device.dc(), 1, 2), 1);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 5; ++x)
            EXPECT_TRUE(SameQuad(device.At(1 + x, 2 + y), shown(image, x, y))) << x << "," << y;
    EXPECT_TRUE(SameQuad(device.At(0, 0), Bgr(0, 0, 0)));

    device.Fill(0);
    ASSERT_EQ(image.Paint(device.dc(), 0, 0, 10, 8), 1);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 10; ++x)
            EXPECT_TRUE(SameQuad(device.At(x, y), shown(image, x / 2, y / 2))) << x << "," << y;

    // The same through StretchToDevice; with smoothing, the doubled edge
    // between a black and a white pixel gets grey levels in between.
    device.Fill(0);
    ASSERT_EQ(image.StretchToDevice(device.dc(), 0, 0, 10, 8), 1);
    EXPECT_TRUE(SameQuad(device.At(3, 5), shown(image, 1, 2)));
    PxImage edge(2, 1, 24, PXIMAGE_FORMAT_NONE);
    edge.SetPixelColor(0, 0, Bgr(0, 0, 0));
    edge.SetPixelColor(1, 0, Bgr(255, 255, 255));
    device.Fill(0);
    ASSERT_EQ(edge.Paint(device.dc(), 0, 0, 8, 1, nullptr, true), 1);
    int32_t between = 0;
    for (int32_t x = 0; x < 8; ++x)
        between += device.At(x, 0).rgbRed > 20 && device.At(x, 0).rgbRed < 235;
    EXPECT_GE(between, 2);
    EXPECT_LT(device.At(0, 0).rgbRed, 20);
    EXPECT_GT(device.At(7, 0).rgbRed, 235);

    PxImage empty;
    EXPECT_EQ(empty.Paint(device.dc(), 0, 0), 0);
    EXPECT_EQ(image.Paint(nullptr, 0, 0), 0);
    EXPECT_EQ(image.Paint(device.dc(), 0, 0, 0, 4), 0);
}

// Overall opacity 127 without an alpha plane: white over black at half weight.
TEST(DeviceDrawing, HalfWeightAlpha)
{
    PxImage white(3, 3, 24, PXIMAGE_FORMAT_NONE);
    white.FillPixels(255);
    white.SetAlphaMax(127);
    Device device(6, 6);
    ASSERT_EQ(white.Paint(device.dc(), 1, 1), 1);
    EXPECT_TRUE(SameQuad(device.At(2, 2), Bgr(127, 127, 127)));
    EXPECT_TRUE(SameQuad(device.At(0, 0), Bgr(0, 0, 0)));

    // An alpha plane weighs each pixel.
    white.SetAlphaMax(255);
    ASSERT_TRUE(white.CreateAlpha());
    white.SetAlphaAt(0, 2, 0); // top-left
    device.Fill(10);
    ASSERT_EQ(white.Paint(device.dc(), 1, 1), 1);
    EXPECT_TRUE(SameQuad(device.At(1, 1), Bgr(10, 10, 10)));
    EXPECT_TRUE(SameQuad(device.At(2, 1), Bgr(255, 255, 255)));
}

// Pixels of the transparent index leave the device as it was, by Paint and
// by the masked road.
TEST(DeviceDrawing, TransparentIndexLeavesTheDevice)
{
    PxImage image(4, 2, 4, PXIMAGE_FORMAT_NONE);
    for (uint8_t i = 0; i < 16; ++i)
        image.SetPaletteEntry(i, uint8_t(i * 16), 0, uint8_t(255 - i * 16));
    for (int32_t x = 0; x < 4; ++x) {
        image.SetPixelIndex(x, 0, 3);
        image.SetPixelIndex(x, 1, static_cast<uint8_t>(x + 4));
    }
    image.SetTransparentIndex(3);
    for (int road = 0; road < 2; ++road) {
        SCOPED_TRACE(road == 0 ? "Paint" : "PaintMasked");
        Device device(6, 4);
        device.Fill(77);
        ASSERT_EQ(road == 0 ? image.Paint(device.dc(), 0, 0) : image.PaintMasked(device.dc(), 0, 0), 1);
        for (int32_t x = 0; x < 4; ++x) {
            EXPECT_TRUE(SameQuad(device.At(x, 1), Bgr(77, 77, 77))) << x; // bottom row: index 3
            EXPECT_TRUE(SameQuad(device.At(x, 0), shown(image, x, 0))) << x;
        }
    }
}

// A 10 x 10 image over a 25 x 15 rectangle: 3 x 2 copies, the last column
// 5 wide and the last row 5 high, nothing outside the rectangle.
TEST(DeviceDrawing, TilesWithCutEdges)
{
    PxImage tile(10, 10, 24, PXIMAGE_FORMAT_NONE);
    tile.FillPixels(200);
    tile.SetPixelColor(0, 9, Bgr(0, 0, 255)); // top-left marker
    tile.SetPixelColor(9, 0, Bgr(255, 0, 0)); // bottom-right marker
    Device device(40, 30);
    const RECT area{2, 3, 27, 18};
    ASSERT_EQ(tile.PaintTiled(device.dc(), &area), 1);
    for (int32_t row = 0; row < 2; ++row)
        for (int32_t column = 0; column < 3; ++column)
            EXPECT_TRUE(SameQuad(device.At(2 + 10 * column, 3 + 10 * row), Bgr(0, 0, 255))) << column << "," << row;
    EXPECT_TRUE(SameQuad(device.At(11, 12), Bgr(255, 0, 0)));     // a whole tile's corner
    EXPECT_TRUE(SameQuad(device.At(26, 17), Bgr(200, 200, 200))); // last column and row, cut
    EXPECT_TRUE(SameQuad(device.At(27, 10), Bgr(0, 0, 0)));
    EXPECT_TRUE(SameQuad(device.At(10, 18), Bgr(0, 0, 0)));
    EXPECT_EQ(tile.PaintTiled(device.dc(), nullptr), 0);
}

TEST(DeviceDrawing, PatternAndLayers)
{
    PxImage tile = checkerboard(4, 4);
    Device device(12, 12);
    ASSERT_EQ(tile.FillWithPattern(device.dc(), 2, 2), 1);
    EXPECT_TRUE(SameQuad(device.At(3, 4), shown(tile, 1, 2)));
    EXPECT_TRUE(SameQuad(device.At(7, 7), Bgr(0, 0, 0))); // only the image's own size

    PxImageProbe parent(2, 2, 24, PXIMAGE_FORMAT_NONE);
    parent.AttachLayers(1);
    PxImage* layer = parent.Layers()[0];
    layer->Create(2, 2, 24, PXIMAGE_FORMAT_NONE);
    layer->FillPixels(99);
    layer->SetLayerOffset(5, 6);
    device.Fill(0);
    EXPECT_TRUE(parent.PaintLayers(device.dc(), 1, 1));
    EXPECT_TRUE(SameQuad(device.At(6, 7), Bgr(99, 99, 99)));
    EXPECT_TRUE(SameQuad(device.At(5, 6), Bgr(0, 0, 0)));
}

// Corner and offset add without wrapping: a layer whose place lies past the
// 32-bit range is not drawn (INT32_MIN + INT32_MIN + 5 wrapped round to 5),
// and its own layers are drawn where they land back inside.
TEST(DeviceDrawing, LayersPlacedOutsideTheRangeAreNotDrawn)
{
    auto addLayer = [](PxImage& to, int32_t dx, int32_t dy, uint8_t level) {
        EXPECT_TRUE(to.AddLayer(-1));
        PxImage* layer = to.GetLayer(-1);
        layer->Create(1, 1, 24, PXIMAGE_FORMAT_NONE);
        layer->FillPixels(level);
        layer->SetLayerOffset(dx, dy);
        return layer;
    };
    Device device(12, 12);
    device.Fill(0);
    PxImage wrapsBelow(1, 1, 24, PXIMAGE_FORMAT_NONE);
    addLayer(wrapsBelow, INT32_MIN + 5, 5, 99);
    EXPECT_TRUE(wrapsBelow.PaintLayers(device.dc(), INT32_MIN, 1));
    EXPECT_TRUE(SameQuad(device.At(5, 6), Bgr(0, 0, 0)));

    PxImage pastTheTop(1, 1, 24, PXIMAGE_FORMAT_NONE);
    PxImage* outside = addLayer(pastTheTop, 10, 5, 99);
    addLayer(*outside, INT32_MIN, 0, 33); // back at INT32_MAX - 1 + 10 + INT32_MIN = 8
    EXPECT_TRUE(pastTheTop.PaintLayers(device.dc(), INT32_MAX - 1, 1));
    EXPECT_TRUE(SameQuad(device.At(8, 6), Bgr(33, 33, 33)));
}

// The default box: colour 0xA05000 with rounded corners, centred on x, text
// in 0xA0FFFF inside it.
TEST(TextDrawing, TextBoxDefaults)
{
    PxTextBoxInfo info;
    PxImage::InitTextBoxInfo(&info);
    EXPECT_EQ(info.font.lfHeight, -36);
    EXPECT_EQ(info.alignment, 1);
    PxImage image(400, 100, 24, PXIMAGE_FORMAT_NONE);
    image.FillPixels(255);
    ASSERT_EQ(image.RenderTextBox(nullptr, 200, 80, &info), 1);

    const RGBQUAD box = Bgr(0xA0, 0x50, 0x00);
    const int32_t row = 80 - 4; // a few rows above the box's bottom edge (y from the top)
    int32_t left = -1, right = -1;
    for (int32_t x = 0; x < 400; ++x) {
        if (SameQuad(shown(image, x, row), box)) {
            if (left < 0)
                left = x;
            right = x;
        }
    }
    ASSERT_GE(left, 0);
    EXPECT_NEAR((left + right) / 2.0, 200.0, 1.5);
    EXPECT_GT(right - left, 100);
    EXPECT_FALSE(SameQuad(shown(image, left, 80), box)); // the rounded corner leaves its pixel
    int textPixels = 0;
    for (int32_t y = 0; y < 100; ++y)
        for (int32_t x = left; x <= right; ++x)
            textPixels += SameQuad(shown(image, x, y), Bgr(0xA0, 0xFF, 0xFF));
    EXPECT_GT(textPixels, 50);

    PxImage empty;
    EXPECT_EQ(empty.RenderTextBox(nullptr, 0, 0, &info), -1);
    EXPECT_EQ(empty.RenderText(nullptr, 0, 0, L"x", Bgr(0, 0, 0), L"Arial", 12, 400, false, false), 1);
}

// A Chinese string in a face the prefix substitutes draws the same glyphs
// as WenQuanYi Micro Hei itself, with their bottom-left corner at (x, y).
TEST(TextDrawing, ChineseTextWithTheSubstituteFont)
{
    auto render = [](const wchar_t* face) {
        PxImage image(200, 60, 24, PXIMAGE_FORMAT_NONE);
        image.FillPixels(0);
        EXPECT_EQ(image.RenderText(nullptr, 10, 50, L"\u622a\u56fe\u5de5\u5177", Bgr(0, 0, 255), face, -24, 400, false,
                                   false),
                  1);
        return image;
    };
    const PxImage substituted = render(L"\u5fae\u8f6f\u96c5\u9ed1"); // the YaHei face
    const PxImage direct = render(L"WenQuanYi Micro Hei");
    int32_t inked = 0, minX = 200, maxY = -1;
    for (int32_t y = 0; y < 60; ++y) {
        for (int32_t x = 0; x < 200; ++x) {
            const bool ink = SameQuad(shown(substituted, x, y), Bgr(0, 0, 255));
            EXPECT_EQ(ink, SameQuad(shown(direct, x, y), Bgr(0, 0, 255))) << x << "," << y;
            if (ink) {
                ++inked;
                minX = std::min(minX, x);
                maxY = std::max(maxY, y);
            }
        }
    }
    EXPECT_GT(inked, 300); // four many-stroked glyphs
    EXPECT_GE(minX, 10);
    EXPECT_LE(maxY, 50);
    EXPECT_GT(maxY, 30);
}
