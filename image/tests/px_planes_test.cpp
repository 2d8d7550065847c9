// Operations over channel planes and resized working images: merging,
// the two-dimensional Fourier transform, the adaptive threshold and the
// curvature repair.
#include <gtest/gtest.h>

#include "image/core/px_image.h"
#include "image/tests/px_processing_support.h"

TEST(PxPlanes, MergeResizesToTheFirstPlane)
{
    PxImage image = MakeNoiseRgb(6, 4, 3);
    PxImage y, u, v;
    ASSERT_TRUE(image.ExtractYuvChannels(&y, &u, &v));
    PxImage merged;
    ASSERT_TRUE(merged.MergeChannels(&y, &u, &v, nullptr, ColorSpaceYuv));
    ASSERT_EQ(merged.GetBitsPerPixel(), 24u);
    const auto a = Pixels(image), b = Pixels(merged);
    for (size_t i = 0; i < a.size(); ++i)
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(int(a[i] >> shift & 255), int(b[i] >> shift & 255), 3);

    PxImage small = MakeGray(3, 2, {1, 2, 3, 4, 5, 6}), alpha = MakeGray(2, 2, {9, 9, 9, 9});
    ASSERT_TRUE(merged.MergeChannels(&y, &small, &v, &alpha, ColorSpaceRgb));
    EXPECT_EQ(small.GetWidth(), 6);
    EXPECT_EQ(small.GetHeight(), 4);
    EXPECT_EQ(merged.GetAlphaAt(5, 3), 9);
    EXPECT_EQ(merged.GetPixelColor(0, 0).rgbGreen, 1);
    EXPECT_FALSE(merged.MergeChannels(&y, nullptr, &v, nullptr, ColorSpaceRgb));
    PxImage empty;
    EXPECT_FALSE(merged.MergeChannels(&empty, &u, &v, nullptr, ColorSpaceRgb));
}

TEST(PxPlanes, FourierOfImages)
{
    PxImage flat = MakeGray(8, 4, std::vector<uint8_t>(32, 128));
    PxImage zero = flat, imaginary;
    ASSERT_TRUE(flat.Fourier2D(&flat, &zero, nullptr, &imaginary, 1, false, false));
    EXPECT_EQ(Indices(flat), std::vector<uint8_t>(32, 128));
    EXPECT_EQ(Indices(imaginary), std::vector<uint8_t>(32, 128));

    // 100 x 60 forced to 128 x 64; the real source itself takes the result.
    PxImage odd = MakeNoiseGray(100, 60, 4);
    ASSERT_TRUE(odd.Fourier2D(&odd, nullptr, nullptr, nullptr, 1, true, false));
    EXPECT_EQ(odd.GetWidth(), 128);
    EXPECT_EQ(odd.GetHeight(), 64);
    PxImage direct = MakeNoiseGray(10, 6, 5), realOut;
    ASSERT_TRUE(direct.Fourier2D(&direct, nullptr, &realOut, nullptr, 1, false, false));
    EXPECT_EQ(realOut.GetWidth(), 10);
    EXPECT_EQ(Indices(direct), Indices(MakeNoiseGray(10, 6, 5))); // the source stays

    // A constant c gives only the DC term: (c - 128) x nn + 128 at (0, 0).
    PxImage constant = MakeGray(16, 16, std::vector<uint8_t>(256, 138));
    ASSERT_TRUE(constant.Fourier2D(&constant, nullptr, nullptr, nullptr, 1, false, false));
    EXPECT_EQ(constant.GetPixelIndex(0, 0), 138); // nn = 16 / 16
    EXPECT_EQ(constant.GetPixelIndex(3, 5), 128);
    EXPECT_FALSE(constant.Fourier2D(nullptr, nullptr, &constant, nullptr, 1, false, false));
    PxImage noPixels;
    EXPECT_FALSE(constant.Fourier2D(&constant, nullptr, nullptr, &noPixels, 1, false, false));
}

TEST(PxPlanes, AdaptiveThreshold)
{
    // Left half dark, right half bright; balance 1: every block gets the
    // global level plus the bias.
    std::vector<uint8_t> values;
    for (int32_t i = 0; i < 20 * 12; ++i)
        values.push_back(i % 20 < 10 ? 40 : 200);
    PxImage image = MakeGray(20, 12, values);
    ASSERT_TRUE(image.AdaptiveThreshold(1, 3, nullptr, 0, 1.0f));
    ASSERT_EQ(image.GetBitsPerPixel(), 1u);
    EXPECT_EQ(image.GetPixelIndex(2, 2), 0);
    EXPECT_EQ(image.GetPixelIndex(15, 2), 1);
    PxImage biased = MakeGray(20, 12, values);
    ASSERT_TRUE(biased.AdaptiveThreshold(1, 3, nullptr, 255, 1.0f)); // every level 255
    EXPECT_EQ(Indices(biased), std::vector<uint8_t>(240, 0));
    PxImage wrong = MakeGray(3, 3, std::vector<uint8_t>(9, 1));
    EXPECT_FALSE(biased.AdaptiveThreshold(1, 8, &wrong, 0, 0.5f));
    EXPECT_STREQ(biased.GetErrorText(), "AdaptiveThreshold invalid ContrastMask");

    // A height that is no multiple of the box: the level mask lies on the
    // picture from its first stored row. Rows 0..7 hold 10 and 30 (block level
    // 20), rows 8..11 hold 200 and 220 (level 210); the bilinear mask rises
    // from 20 at row 0 towards 210 at row 8 and stays there.
    std::vector<uint8_t> steps;
    for (int32_t y = 0; y < 12; ++y)
        for (int32_t x = 0; x < 8; ++x)
            steps.push_back(static_cast<uint8_t>((y < 8 ? 10 : 200) + (x % 2 ? 20 : 0)));
    PxImage stepped = MakeGray(8, 12, steps);
    ASSERT_TRUE(stepped.AdaptiveThreshold(1, 8, nullptr, 0, 0.0f));
    for (int32_t y = 0; y < 12; ++y) {
        const int level = y < 8 ? static_cast<int>(20 + y / 8.0 * 190) : 210;
        for (int32_t x = 0; x < 8; ++x)
            EXPECT_EQ(stepped.GetPixelIndex(x, y), steps[y * 8 + x] > level ? 1 : 0) << x << "," << y;
    }
}

TEST(PxPlanes, CurvatureRepair)
{
    PxImage owner;
    PxImage flat = MakeGray(5, 4, std::vector<uint8_t>(20, 77));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(owner.SmoothChannelByCurvature(&flat, 0.8f));
    EXPECT_EQ(Indices(flat), std::vector<uint8_t>(20, 77));
    PxImage noise = MakeNoiseGray(6, 5, 8);
    ASSERT_TRUE(owner.SmoothChannelByCurvature(&noise, 0));
    EXPECT_EQ(Indices(noise), Indices(MakeNoiseGray(6, 5, 8)));
    ASSERT_TRUE(owner.SmoothChannelByCurvature(&noise, 0.5f));
    EXPECT_NE(Indices(noise), Indices(MakeNoiseGray(6, 5, 8)));
    for (auto [w, h] : {std::pair{1, 5}, std::pair{5, 1}, std::pair{1, 1}}) {
        PxImage line = MakeNoiseGray(w, h, 9);
        EXPECT_TRUE(owner.SmoothChannelByCurvature(&line, 0.5f));
    }
    EXPECT_FALSE(owner.SmoothChannelByCurvature(nullptr, 0.5f));

    PxImage paletted(6, 4, 4, 0);
    paletted.SetStandardPalette();
    paletted.FillPixels(0x12);
    ASSERT_TRUE(paletted.RepairByCurvature(0.3f, 0, ColorSpaceRgb));
    EXPECT_EQ(paletted.GetBitsPerPixel(), 24u);
    PxImage colour = MakeNoiseRgb(7, 6, 10);
    colour.CreateAlpha();
    colour.SetAlphaAt(3, 3, 17);
    ASSERT_TRUE(colour.RepairByCurvature(0.3f, 2, ColorSpaceHsl));
    EXPECT_EQ(colour.GetAlphaAt(3, 3), 17);
}
