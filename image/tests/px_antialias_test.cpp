// Stair-step anti-aliasing.
#include <gtest/gtest.h>

#include "image/core/px_image.h"
#include "image/tests/px_processing_support.h"

namespace
{

// Three rows, stored bottom first: a dark pixel at column 0 of the middle
// row beside a bright run, a bright row below and a dark one above (an
// upper step when scanning right).
PxImage Stair(int32_t width, uint8_t bright)
{
    std::vector<uint8_t> values;
    for (int32_t x = 0; x < width; ++x)
        values.push_back(bright); // row 0 (prev)
    for (int32_t x = 0; x < width; ++x)
        values.push_back(x == 0 ? 0 : bright); // row 1 (cur)
    for (int32_t x = 0; x < width; ++x)
        values.push_back(0); // row 2 (next)
    return MakeGray(width, 3, values);
}

} // namespace

TEST(PxAntialias, RampsFollowTheStep)
{
    // Run of 6 (q stops at the width), decay 2: length 4, written at p + 1 .. p + 3.
    PxImage image = Stair(7, 200);
    ASSERT_TRUE(image.AntialiasEdges(50, 2, 10, true, false));
    const int32_t step = 200 / 5;
    EXPECT_EQ(image.GetPixelIndex(0, 1), 0);
    EXPECT_EQ(image.GetPixelIndex(1, 1), 2 * step);
    EXPECT_EQ(image.GetPixelIndex(2, 1), 3 * step);
    EXPECT_EQ(image.GetPixelIndex(3, 1), 4 * step);
    EXPECT_EQ(image.GetPixelIndex(4, 1), 200);

    PxImage shallow = Stair(7, 200);
    ASSERT_TRUE(shallow.AntialiasEdges(50, 0, 1, true, false)); // depth 1: no ramp
    EXPECT_EQ(Indices(shallow), Indices(Stair(7, 200)));

    PxImage uniform = MakeGray(5, 5, std::vector<uint8_t>(25, 90));
    ASSERT_TRUE(uniform.AntialiasEdges(0, 0, 5, true, true));
    EXPECT_EQ(Indices(uniform), std::vector<uint8_t>(25, 90));
}

TEST(PxAntialias, RampsSaturateNearWhite)
{
    // The ramp starts from the destination's value at p, which an earlier
    // pass may have raised: 250 + k x 51 passes 255 and must not wrap.
    const PxImage source = Stair(7, 255);
    PxImage destination = source;
    destination.SetPixelIndex(0, 1, 250);
    PxImage owner;
    owner.AntialiasEdgesPass(50, 0, 4, source, destination, 1);
    for (int32_t x = 1; x <= 3; ++x)
        EXPECT_EQ(destination.GetPixelIndex(x, 1), 255) << x;
}

TEST(PxAntialias, PalettedDestinationKeepsTheDepth)
{
    PxImage image(6, 5, 4, 0);
    image.SetStandardPalette();
    image.FillPixels(0x77);
    PxImage destination;
    ASSERT_TRUE(image.AntialiasEdges(10, 0, 4, false, false, &destination));
    EXPECT_EQ(destination.GetBitsPerPixel(), 4u);
    EXPECT_EQ(image.GetBitsPerPixel(), 24u);
    EXPECT_FALSE(PxImage().AntialiasEdges(10, 0, 4, true, true));
}
