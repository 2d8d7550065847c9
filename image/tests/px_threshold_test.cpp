// Thresholds: fixed level, mask, painting by gray level, optimal level.
#include <gtest/gtest.h>

#include "image/core/px_image.h"
#include "image/tests/px_processing_support.h"

TEST(PxThreshold, FixedLevelAndMask)
{
    // Only levels strictly above the threshold become index 1: with level 128, the value 128 stays
    // 0 and 129 becomes 1.
    PxImage image = MakeGray(2, 1, {128, 129});
    ASSERT_TRUE(image.ThresholdToMonochrome(128));
    ASSERT_EQ(image.GetBitsPerPixel(), 1u);
    EXPECT_EQ(Indices(image), (std::vector<uint8_t>{0, 1}));
    EXPECT_TRUE(SameQuad(image.GetPaletteColor(1), Bgr(255, 255, 255)));
    EXPECT_TRUE(image.ThresholdToMonochrome(0)); // already 1 bit: unchanged
    EXPECT_EQ(Indices(image), (std::vector<uint8_t>{0, 1}));
    // A 1-bit image needs no mask, while a colour image needs one of its own size: no mask and the
    // 2-pixel mask both fail.
    EXPECT_TRUE(image.ThresholdByMask(nullptr));

    PxImage colour = MakeRgb(3, 1, [](int32_t x, int32_t) { return Bgr(0, uint8_t(100 * x), 0); });
    PxImage narrow = MakeGray(2, 1, {50, 50});
    EXPECT_FALSE(colour.ThresholdByMask(nullptr));
    EXPECT_FALSE(colour.ThresholdByMask(&narrow));
    EXPECT_STREQ(colour.GetErrorText(), "invalid ThresholdMask");
    PxImage mask = MakeGray(3, 1, {0, 200, 50});
    ASSERT_TRUE(colour.ThresholdByMask(&mask)); // gray levels 0, 58, 117
    // Each pixel's gray level is compared with the mask pixel at the same place: 0 against 0 and
    // 58 against 200 stay 0, and only 117 against 50 is above.
    EXPECT_EQ(Indices(colour), (std::vector<uint8_t>{0, 0, 1}));
}

// Rows wide enough for the 16-pixel blocks and their tails; levels on both
// sides of 128, where the blocks' signed comparison turns.
TEST(PxThreshold, EveryPixelAgainstTheLevel)
{
    std::vector<uint8_t> values(41 * 7);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<uint8_t>(i * 37 + i / 41);
    const PxImage gray = MakeGray(41, 7, values);
    // Levels 0 and 255 are the extremes: at 255 no pixel can be above, and at 0 every pixel except
    // the zeros is.
    for (int32_t level : {0, 1, 127, 128, 129, 200, 254, 255}) {
        PxImage image = gray;
        ASSERT_TRUE(image.ThresholdToMonochrome(static_cast<uint8_t>(level)));
        std::vector<uint8_t> expected;
        for (uint8_t v : values)
            expected.push_back(v > level ? 1 : 0);
        EXPECT_EQ(Indices(image), expected) << level;
    }
}

TEST(PxThreshold, PaintByGrayLevel)
{
    PxImage image = MakeGray(4, 1, {0, 99, 100, 255});
    ASSERT_TRUE(image.PaintByGrayLevel(100, false, Bgr(0, 0, 255), false));
    // An 8-bit image keeps its depth; the colour checks are made on the RGB copy.
    EXPECT_EQ(image.GetBitsPerPixel(), 8u);
    PxImage rgb = MakeRgb(4, 1, [](int32_t x, int32_t) {
        uint8_t v[] = {0, 99, 100, 255};
        return Bgr(v[x], v[x], v[x]);
    });
    ASSERT_TRUE(rgb.PaintByGrayLevel(100, false, Bgr(0, 0, 255), false));
    // With the flag false, pixels below 100 (levels 0 and 99) are painted, red 255 printing as
    // 0xFF0000, while the pixel at exactly 100 is kept.
    EXPECT_EQ(Pixels(rgb), (std::vector<uint32_t>{0xFF0000, 0xFF0000, 0x646464, 0xFFFFFF}));
    ASSERT_TRUE(rgb.PaintByGrayLevel(100, true, Bgr(255, 0, 0), false));
    // With the flag true, the white pixel, above the level, takes the blue colour.
    EXPECT_EQ(Pixels(rgb)[3], 0x0000FFu);
}

TEST(PxThreshold, OptimalLevelWorkedCases)
{
    // Four pixels at 40 give 39, one below the only level present, while four zeros give 0.
    EXPECT_EQ(MakeGray(2, 2, std::vector<uint8_t>(4, 40)).OptimalThreshold(0, nullptr, nullptr), 39);
    EXPECT_EQ(MakeGray(2, 2, std::vector<uint8_t>(4, 0)).OptimalThreshold(0, nullptr, nullptr), 0);
    PxImage halves = MakeGray(2, 2, {0, 255, 0, 255});
    for (int method = 1; method <= 4; ++method)
        EXPECT_EQ(halves.OptimalThreshold(method, nullptr, nullptr), 127) << method;
    // With half the pixels at 0 and half at 255, methods 1 to 4 agree on 127 and method 0 gives
    // 42.
    EXPECT_EQ(halves.OptimalThreshold(0, nullptr, nullptr), 42);

    PxImage rgb = MakeNoiseRgb(3, 3, 1);
    EXPECT_EQ(rgb.OptimalThreshold(0, nullptr, nullptr), -1);
    EXPECT_STREQ(rgb.GetErrorText(), "OptimalThreshold works only on 8 bit images");
    PxImage zeros = MakeGray(2, 2, std::vector<uint8_t>(4, 0));
    // A mask of zeros leaves the histogram empty, so the answer is -1.
    EXPECT_EQ(halves.OptimalThreshold(0, nullptr, &zeros), -1); // empty histogram
    PxImage small = MakeGray(1, 2, {1, 1});
    EXPECT_EQ(halves.OptimalThreshold(0, nullptr, &small), -1);
    EXPECT_STREQ(halves.GetErrorText(), "OptimalThreshold invalid ContrastMask");
    const RECT outside{5, 9, 9, 5};
    // A box lying wholly outside the 2 x 2 picture also gives -1.
    EXPECT_EQ(halves.OptimalThreshold(0, &outside, nullptr), -1);
    // Box: only the left column (levels 0) counts.
    const RECT column{0, 2, 1, 0};
    EXPECT_EQ(halves.OptimalThreshold(0, &column, nullptr), 0);
    // An image without pixels answers 0, not -1.
    EXPECT_EQ(PxImage().OptimalThreshold(0, nullptr, nullptr), 0);
}
