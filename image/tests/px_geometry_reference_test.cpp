// Cross-checks against independent references, read from files that
// fixtures/make_geometry_fixtures.py wrote once: flips, turns and crops
// against numpy, nearest-neighbour resizing against OpenCV's
// INTER_NEAREST_EXACT, bilinear resizing against the library's own 8-bit
// weight arithmetic written again in Python (its distance to OpenCV's
// INTER_LINEAR is printed, not asserted), one-bit dithering against the
// dithering tables written again in Python.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "image/core/px_image.h"
#include "image/tests/px_test_support.h"

namespace
{

// A fixture picture: top row first, channels blue, green, red (or one gray).
struct Picture {
    int32_t width = 0, height = 0, channels = 0;
    std::vector<uint8_t> bytes;
    const uint8_t* At(int32_t x, int32_t topRow) const
    {
        return bytes.data() + (static_cast<size_t>(topRow) * width + x) * channels;
    }
};

Picture Load(const std::string& name)
{
    Picture p;
    const std::string path = std::string(TAV_GEOMETRY_FIXTURES) + "/" + name + ".bin";
    FILE* f = fopen(path.c_str(), "rb");
    if (f == nullptr) {
        ADD_FAILURE() << "missing fixture " << path;
        return p;
    }
    int32_t shape[3] = {};
    if (fread(shape, sizeof(int32_t), 3, f) == 3) {
        p.width = shape[0], p.height = shape[1], p.channels = shape[2];
        p.bytes.resize(static_cast<size_t>(p.width) * p.height * p.channels);
        if (fread(p.bytes.data(), 1, p.bytes.size(), f) != p.bytes.size())
            ADD_FAILURE() << "short fixture " << path;
    }
    fclose(f);
    return p;
}

// The picture as an image: top row r becomes stored row height - 1 - r.
PxImage ImageOf(const Picture& p)
{
    PxImage image(p.width, p.height, p.channels == 1 ? 8 : 24, 0);
    if (p.channels == 1)
        image.SetGrayPalette();
    for (int32_t r = 0; r < p.height; ++r) {
        for (int32_t x = 0; x < p.width; ++x) {
            const uint8_t* v = p.At(x, r);
            if (p.channels == 1)
                image.SetPixelIndex(x, p.height - 1 - r, v[0]);
            else
                image.SetPixelColor(x, p.height - 1 - r, Bgr(v[0], v[1], v[2]));
        }
    }
    return image;
}

// The largest channel difference between the image and the picture; -1 when
// their sizes differ.
int32_t Distance(const PxImage& image, const Picture& p)
{
    if (image.GetWidth() != p.width || image.GetHeight() != p.height)
        return -1;
    int32_t worst = 0;
    for (int32_t r = 0; r < p.height; ++r) {
        for (int32_t x = 0; x < p.width; ++x) {
            const uint8_t* v = p.At(x, r);
            const int32_t y = p.height - 1 - r;
            if (p.channels == 1) {
                worst = std::max(worst, std::abs(image.GetPixelIndex(x, y) - v[0]));
                continue;
            }
            const RGBQUAD c = image.GetPixelColor(x, y, false);
            worst =
                std::max({worst, std::abs(c.rgbBlue - v[0]), std::abs(c.rgbGreen - v[1]), std::abs(c.rgbRed - v[2])});
        }
    }
    return worst;
}

const std::pair<int32_t, int32_t> kSizes[] = {{29, 16}, {6, 4}, {9, 5}, {13, 20}, {20, 7}};

} // namespace

TEST(PxGeometryReference, FlipsTurnsAndCropsMatchNumpy)
{
    PxImage source = ImageOf(Load("input_13x7"));
    ASSERT_TRUE(source.HasPixels());
    PxImage out;
    ASSERT_TRUE(source.RotateQuarterClockwise(&out));
    EXPECT_EQ(Distance(out, Load("turn_clockwise")), 0);
    PxImage work(source);
    ASSERT_TRUE(work.RotateQuarterCounterclockwise(&out));
    EXPECT_EQ(Distance(out, Load("turn_counterclockwise")), 0);
    ASSERT_TRUE(work.RotateHalfTurn(&out));
    EXPECT_EQ(Distance(out, Load("turn_half")), 0);
    ASSERT_TRUE(work.FlipVertical());
    EXPECT_EQ(Distance(work, Load("flip_vertical")), 0);
    work = source;
    ASSERT_TRUE(work.MirrorHorizontal());
    EXPECT_EQ(Distance(work, Load("mirror_horizontal")), 0);

    for (const RECT& r : {RECT{0, 0, 13, 7}, RECT{2, 1, 9, 6}, RECT{12, 6, 13, 7}, RECT{0, 3, 5, 4}}) {
        ASSERT_TRUE(source.CropRectangle(r, &out));
        const std::string name = "crop_" + std::to_string(r.left) + "_" + std::to_string(r.top) + "_" +
                                 std::to_string(r.right) + "_" + std::to_string(r.bottom);
        EXPECT_EQ(Distance(out, Load(name)), 0) << name;
    }
}

TEST(PxGeometryReference, NearestResizeMatchesOpenCvNearestExact)
{
    PxImage source = ImageOf(Load("input_13x7"));
    for (auto [w, h] : kSizes) {
        PxImage out;
        ASSERT_TRUE(source.ResizeSampled(w, h, SAMPLE_NEAREST, EDGE_REPEAT, &out, true));
        EXPECT_EQ(Distance(out, Load("nearest_" + std::to_string(w) + "x" + std::to_string(h))), 0) << w << "x" << h;
    }
}

TEST(PxGeometryReference, BilinearResizeMatchesItsArithmetic)
{
    PxImage source = ImageOf(Load("input_13x7"));
    for (auto [w, h] : kSizes) {
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        PxImage out;
        ASSERT_TRUE(source.ResizeSampled(w, h, SAMPLE_BILINEAR, EDGE_REPEAT, &out, true));
        EXPECT_EQ(Distance(out, Load("bilinear_" + size)), 0) << size;
        // Reported only: 8-bit weights against OpenCV's 11-bit ones.
        printf("bilinear %s: largest distance to OpenCV INTER_LINEAR %d\n", size.c_str(),
               Distance(out, Load("opencv_linear_" + size)));
    }
}

TEST(PxGeometryReference, DitheringMatchesTheTables)
{
    const Picture gray = Load("gray_37x23");
    for (int32_t method = 0; method <= 8; ++method) {
        PxImage image = ImageOf(gray);
        ASSERT_TRUE(image.DitherToMonochrome(method));
        ASSERT_EQ(image.GetBitsPerPixel(), 1u);
        EXPECT_EQ(Distance(image, Load("dither_" + std::to_string(method))), 0) << "method " << method;
    }
}
