// Edge modes, weighting functions, point and area sampling.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "image/core/px_image.h"
#include "image/tests/px_geometry_test_support.h"

namespace
{

PxImage Uniform(int32_t width, int32_t height, uint8_t value)
{
    PxImage image(width, height, 24, 0);
    image.FillPixels(value);
    return image;
}

} // namespace

TEST(PxEdgeModes, FoldingCoordinates)
{
    PxImage image(10, 5, 24, 0);
    struct Case {
        int32_t x, y;
        PxEdgeMode mode;
        int32_t ex, ey;
    };
    const Case cases[] = {
        {-1, 2, EDGE_WRAP, 9, 2},
        {-1, 2, EDGE_REPEAT, 0, 2},
        {-1, 2, EDGE_MIRROR, 1, 2},
        {10, 5, EDGE_MIRROR, 9, 4},
        {25, -3, EDGE_WRAP, 5, 2},
        {3, 4, EDGE_WRAP, 3, 4},
        {-1, 2, EDGE_COLOR, -1, 2},
        {-20, 7, EDGE_REPEAT, 0, 4},
        {-10, -5, EDGE_WRAP, 0, 0},
        {INT_MIN, INT_MAX, EDGE_MIRROR, 8, 2},
        {INT_MIN, INT_MIN, EDGE_WRAP, 2, 2},
    };
    for (const Case& c : cases) {
        int32_t x = c.x, y = c.y;
        image.ApplyEdgeMode(x, y, c.mode);
        EXPECT_EQ(x, c.ex) << c.x << "," << c.y << " mode " << c.mode;
        EXPECT_EQ(y, c.ey) << c.x << "," << c.y << " mode " << c.mode;
    }
    float fx = -0.25f, fy = 5.5f;
    image.ApplyEdgeModeF(fx, fy, EDGE_WRAP);
    EXPECT_FLOAT_EQ(fx, 9.75f);
    EXPECT_FLOAT_EQ(fy, 0.5f);
    fx = 10.5f, fy = -1.5f;
    image.ApplyEdgeModeF(fx, fy, EDGE_MIRROR);
    EXPECT_FLOAT_EQ(fx, 8.5f);
    EXPECT_FLOAT_EQ(fy, 1.5f);
}

TEST(PxEdgeModes, OutsideColours)
{
    PxImage image(4, 4, 8, 0);
    FillPattern(image);
    const RGBQUAD red = Bgr(0, 0, 255, 9);
    EXPECT_TRUE(SameQuad(image.GetEdgePixelColor(-1, 0, EDGE_COLOR, nullptr), Bgr(255, 255, 255, 0)));
    EXPECT_TRUE(SameQuad(image.GetEdgePixelColor(-1, 0, EDGE_NONE, &red), red));
    EXPECT_TRUE(SameQuad(image.GetEdgePixelColor(-1, 0, EDGE_BACKGROUND, &red), red));
    image.SetTransparentIndex(3);
    EXPECT_TRUE(SameQuad(image.GetEdgePixelColor(-1, 0, EDGE_BACKGROUND, &red), image.GetPaletteColor(3)));
    EXPECT_TRUE(SameQuad(image.GetEdgePixelColor(9, 9, EDGE_TRANSPARENT, &red), image.GetPaletteColor(3)));
    image.CreateAlpha();
    EXPECT_TRUE(SameQuad(image.GetEdgePixelColor(9, 9, EDGE_TRANSPARENT, &red), Bgr(0, 0, 255, 0)));
    EXPECT_TRUE(SameQuad(image.GetEdgePixelColor(-1, 0, EDGE_MIRROR, &red), image.GetPixelColor(1, 0)));
    EXPECT_TRUE(SameQuad(image.GetEdgePixelColor(2, 1, EDGE_COLOR, &red), image.GetPixelColor(2, 1)));
    PxImage empty;
    EXPECT_TRUE(SameQuad(empty.GetEdgePixelColor(0, 0, EDGE_WRAP, &red), red));
    EXPECT_TRUE(SameQuad(empty.SampleColor(0.5f, 0.5f, SAMPLE_LANCZOS, EDGE_WRAP, nullptr), Bgr(255, 255, 255, 0)));
}

TEST(PxWeights, WorkedValues)
{
    EXPECT_FLOAT_EQ(PxImage::WeightJinc(0.0f), 0.7853982f);
    const float pi = 3.1415927f;
    const float sinc = std::sin(pi * 0.5f) / (pi * 0.5f);
    const float sincTwelfth = std::sin(pi / 12.0f) / (pi / 12.0f);
    EXPECT_NEAR(PxImage::WeightLanczos(0.5f, 6.0f), sinc * sincTwelfth, 1e-6);
    EXPECT_EQ(PxImage::WeightLanczos(6.5f, 6.0f), 0.0f);
    EXPECT_EQ(PxImage::WeightBox(0.5f), 0.0f);
    EXPECT_EQ(PxImage::WeightBox(-0.5f), 1.0f);
    EXPECT_NEAR(PxImage::WeightGaussian(0.0f), 0.7978846f, 1e-6);
    EXPECT_NEAR(PxImage::WeightGaussian(1.0f), 0.1079819f, 1e-6);
    EXPECT_FLOAT_EQ(PxImage::WeightCubicSpline(0.0f), 0.6666667f);
    EXPECT_FLOAT_EQ(PxImage::WeightCubicSpline(1.0f), 0.16666667f);
    EXPECT_EQ(PxImage::WeightCubicSpline(2.5f), 0.0f);
    EXPECT_FLOAT_EQ(PxImage::WeightKeysCubic(1.5f, -0.5f), -0.0625f);
    EXPECT_FLOAT_EQ(PxImage::WeightMitchell(0.0f), 0.8888889f);
    EXPECT_FLOAT_EQ(PxImage::WeightCatmullRom(1.0f), 0.0f);
    EXPECT_NEAR(PxImage::WeightDampedHermite(-0.999999f), 0.08f, 1e-5); // jumps to 0 at 1
    EXPECT_EQ(PxImage::WeightDampedHermite(1.0f), 0.0f);
    EXPECT_FLOAT_EQ(PxImage::WeightPower(0.5f, 2.0f), 0.75f);
    EXPECT_FLOAT_EQ(PxImage::WeightTriangle(-1.0f), 0.0f);
    EXPECT_FLOAT_EQ(PxImage::WeightTriangle(0.25f), 0.75f);
    EXPECT_FLOAT_EQ(PxImage::WeightBlackman(1.0f), 0.0f + 0.42f - 0.5f + 0.08f);
    // J1 on both branches of its approximation, against tabulated values.
    EXPECT_NEAR(PxImage::BesselJ1(1.0), 0.4400505857, 1e-9);
    EXPECT_NEAR(PxImage::BesselJ1(-1.0), -0.4400505857, 1e-9);
    EXPECT_NEAR(PxImage::BesselJ1(10.0), 0.0434727462, 1e-8);
    EXPECT_EQ(PxImage::BesselJ1(0.0), 0.0);
}

TEST(PxSampling, PointSamplesWorkedCases)
{
    PxImage image(6, 6, 24, 0);
    FillPattern(image);
    for (PxSampleMethod m : {SAMPLE_NEAREST, SAMPLE_BILINEAR, SAMPLE_BOX})
        EXPECT_TRUE(SameQuad(image.SampleColor(2.0f, 3.0f, m, EDGE_COLOR), PatternColor(2, 3))) << m;
    EXPECT_TRUE(SameQuad(image.SampleColor(0.0f, 0.0f, SAMPLE_BILINEAR, EDGE_COLOR), PatternColor(0, 0)));

    // Between 0 and 255 at tx = ty = 0.5: four weights of 64.
    PxImage checker(2, 2, 24, 0);
    checker.SetPixelColor(1, 0, Bgr(255, 255, 255));
    checker.SetPixelColor(1, 1, Bgr(255, 255, 255));
    EXPECT_EQ(checker.SampleColor(0.5f, 0.5f, SAMPLE_BILINEAR, EDGE_REPEAT).rgbRed, 127);

    // Unnormalised kernels change a uniform level.
    EXPECT_EQ(Uniform(8, 8, 200).SampleColor(3.0f, 3.0f, SAMPLE_GAUSSIAN, EDGE_COLOR).rgbGreen, 205);
    EXPECT_EQ(Uniform(8, 8, 100).SampleColor(3.0f, 3.0f, SAMPLE_BLACKMAN, EDGE_COLOR).rgbGreen, 255);

    // Far outside with a fixed-colour mode: the replacement for every method.
    const RGBQUAD green = Bgr(0, 200, 0, 40);
    for (int32_t m = 1; m <= 19; ++m)
        EXPECT_TRUE(SameQuad(image.SampleColor(-100.0f, -100.0f, PxSampleMethod(m), EDGE_COLOR, &green), green)) << m;
    // Folding modes read the folded pixel.
    EXPECT_TRUE(SameQuad(image.SampleColor(-100.0f + 6 * 20, 2.0f, SAMPLE_BILINEAR, EDGE_WRAP), PatternColor(2, 2)));
    EXPECT_TRUE(SameQuad(image.SampleColor(1e30f, 2.0f, SAMPLE_CUBIC_KEYS, EDGE_REPEAT, &green),
                         image.SampleColor(5.0f, 2.0f, SAMPLE_CUBIC_KEYS, EDGE_REPEAT, &green)));
    EXPECT_TRUE(SameQuad(image.SampleColor(NAN, 2.0f, SAMPLE_LANCZOS, EDGE_COLOR, &green), green));
    // An infinite position wraps or mirrors to NaN and is answered as NaN is
    // (the bilinear step converted NaN to an integer).
    for (PxEdgeMode mode : {EDGE_WRAP, EDGE_MIRROR}) {
        for (int32_t m = 2; m <= 18; ++m) {
            const RGBQUAD nan = image.SampleColor(NAN, 2.0f, PxSampleMethod(m), mode, &green);
            EXPECT_TRUE(SameQuad(image.SampleColor(2.0f, INFINITY, PxSampleMethod(m), mode, &green), nan)) << m;
            EXPECT_TRUE(SameQuad(image.SampleColor(-INFINITY, 2.0f, PxSampleMethod(m), mode, &green), nan)) << m;
        }
    }
}

// The fast paths (rows read directly) and the general path (every pixel
// through the edge mode) agree where both apply: a paletted copy takes the
// general path everywhere.
TEST(PxSampling, FastAndGeneralPathsAgree)
{
    PxImage rgb(20, 20, 24, 0);
    FillPattern(rgb, true);
    PxImage gray(20, 20, 8, 0);
    gray.SetGrayPalette();
    gray.CreateAlpha();
    for (int32_t y = 0; y < 20; ++y) {
        for (int32_t x = 0; x < 20; ++x) {
            const uint8_t v = static_cast<uint8_t>((x * 13 + y * 7) % 256);
            gray.SetPixelIndex(x, y, v);
            rgb.SetPixelColor(x, y, Bgr(v, v, v));
            gray.SetAlphaAt(x, y, rgb.GetAlphaAt(x, y));
        }
    }
    for (int32_t m = 2; m <= 18; ++m) {
        for (float y : {7.0f, 8.3f, 9.75f}) {
            for (float x : {6.5f, 8.125f, 10.9f}) {
                const RGBQUAD fast = rgb.SampleColor(x, y, PxSampleMethod(m), EDGE_COLOR);
                const RGBQUAD general = gray.SampleColor(x, y, PxSampleMethod(m), EDGE_COLOR);
                EXPECT_NEAR(fast.rgbGreen, general.rgbGreen, 1) << m << " at " << x << "," << y;
                EXPECT_NEAR(fast.rgbReserved, general.rgbReserved, 1) << m << " at " << x << "," << y;
            }
        }
    }
}

TEST(PxSampling, AreaSamples)
{
    PxImage image(10, 10, 24, 0);
    FillPattern(image);
    EXPECT_TRUE(SameQuad(image.SampleAreaColor(3.3f, 4.6f, 1.0f, 1.0f, SAMPLE_CATMULL_ROM, EDGE_COLOR),
                         image.SampleColor(3.3f, 4.6f, SAMPLE_CATMULL_ROM, EDGE_COLOR)));
    const PxImage uniform = Uniform(10, 10, 77);
    EXPECT_TRUE(
        SameQuad(uniform.SampleAreaColor(5.0f, 5.0f, 3.0f, 3.0f, SAMPLE_BILINEAR, EDGE_COLOR), Bgr(77, 77, 77, 0)));
    EXPECT_TRUE(
        SameQuad(uniform.SampleAreaColor(5.2f, 4.9f, 2.5f, 3.5f, SAMPLE_BILINEAR, EDGE_COLOR), Bgr(77, 77, 77, 0)));
    // One side thin: the other is sampled along the strip.
    EXPECT_TRUE(
        SameQuad(uniform.SampleAreaColor(5.0f, 5.0f, 4.0f, 0.5f, SAMPLE_BILINEAR, EDGE_COLOR), Bgr(77, 77, 77, 0)));
    // A 2 x 2 box over four pixels averages them.
    PxImage quad(2, 2, 24, 0);
    quad.SetPixelColor(0, 0, Bgr(0, 0, 40));
    quad.SetPixelColor(1, 0, Bgr(0, 0, 80));
    quad.SetPixelColor(0, 1, Bgr(0, 0, 120));
    quad.SetPixelColor(1, 1, Bgr(0, 0, 160));
    EXPECT_EQ(quad.SampleAreaColor(0.5f, 0.5f, 2.0f, 2.0f, SAMPLE_BILINEAR, EDGE_COLOR).rgbRed, 100);
}

// A centre or size that is not finite, or an edge that does not fit a
// coordinate, is answered as NaN is, at once (such areas looped over the
// whole int32 range).
TEST(PxSampling, AreasBeyondCoordinatesAreAnsweredAsNaN)
{
    const PxImage image = Uniform(4, 1, 90);
    const RGBQUAD green = Bgr(0, 255, 0);
    const float inf = INFINITY;
    const struct {
        float cx, cy, w, h;
    } cases[] = {{0, 0, inf, 4}, {0, 0, 4, inf},  {0, 0, 1e30f, 4},  {0, 0, -inf, 4},
                 {inf, 0, 4, 4}, {0, -inf, 4, 4}, {3e9f, 0, 4, 4},   {0, 0, 4, 5e9f},
                 {0, 0, NAN, 4}, {inf, 0, 1, 1},  {0, 0, -inf, 0.5f}};
    for (const auto& c : cases) {
        for (PxEdgeMode mode : {EDGE_NONE, EDGE_COLOR, EDGE_REPEAT}) {
            EXPECT_TRUE(SameQuad(image.SampleAreaColor(c.cx, c.cy, c.w, c.h, SAMPLE_BILINEAR, mode, &green),
                                 image.SampleAreaColor(NAN, 0, 4, 4, SAMPLE_BILINEAR, mode, &green)))
                << c.cx << " " << c.cy << " " << c.w << " " << c.h << " mode " << mode;
        }
    }
    // Large areas that still fit are averaged as before.
    EXPECT_NEAR(image.SampleAreaColor(2.0f, 0.0f, 4.0f, 2000.0f, SAMPLE_BILINEAR, EDGE_REPEAT).rgbRed, 90, 1);
}
