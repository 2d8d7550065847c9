// Edge modes, weighting functions, point and area sampling.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <random>
#include <string>
#include <vector>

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

// The area rule as it was, for areas inside the picture (where truncation and
// floor agree): every pixel the area touches, weighed by its part of the
// area in float, through the edge mode (box) or sampled at the part's centre
// (one side thin).
RGBQUAD OldAreaRule(const PxImage& image, float cx, float cy, float w, float h, PxSampleMethod method)
{
    if (w <= 1.0f && h <= 1.0f)
        return image.SampleColor(cx, cy, method, EDGE_COLOR);
    const PxFloatRect area(cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2);
    const auto x1 = static_cast<int32_t>(area.bottomLeft.x + 0.5f), x2 = static_cast<int32_t>(area.topRight.x + 0.5f);
    const auto y1 = static_cast<int32_t>(area.bottomLeft.y + 0.5f), y2 = static_cast<int32_t>(area.topRight.y + 0.5f);
    float red = 0, green = 0, blue = 0, alpha = 0;
    for (int32_t y = y1; y <= y2; ++y) {
        for (int32_t x = x1; x <= x2; ++x) {
            const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
            const PxFloatRect part = area.Intersect(PxFloatRect(fx - 0.5f, fy - 0.5f, fx + 0.5f, fy + 0.5f));
            if (part.Area() <= 0.0f)
                continue;
            const RGBQUAD c = w > 1.0f && h > 1.0f
                                  ? image.GetEdgePixelColor(x, y, EDGE_COLOR, nullptr)
                                  : image.SampleColor(part.Center().x, part.Center().y, method, EDGE_COLOR);
            PxImage::AccumulateWeighted(c, part.Area(), &red, &green, &blue, &alpha);
        }
    }
    auto level = [&](float sum) { return static_cast<uint8_t>(std::clamp(sum / (w * h), 0.0f, 255.0f)); };
    return Bgr(level(blue), level(green), level(red), image.HasAlpha() ? level(alpha) : uint8_t{0});
}

// The box average as it is meant, pixel by pixel: floor for the first and
// last pixel, each pixel's covered part as its weight, every pixel through
// the edge mode, sums in double.
RGBQUAD PixelByPixelBox(const PxImage& image, double cx, double cy, double w, double h, PxEdgeMode mode,
                        const RGBQUAD* replacement)
{
    const double left = cx - w / 2, right = cx + w / 2, bottom = cy - h / 2, top = cy + h / 2;
    double sums[4] = {};
    for (auto y = static_cast<int32_t>(std::floor(bottom + 0.5)); y <= std::floor(top + 0.5); ++y) {
        const double rowPart = std::min(top, y + 0.5) - std::max(bottom, y - 0.5);
        for (auto x = static_cast<int32_t>(std::floor(left + 0.5)); x <= std::floor(right + 0.5); ++x) {
            const double weight = rowPart * (std::min(right, x + 0.5) - std::max(left, x - 0.5));
            const RGBQUAD c = image.GetEdgePixelColor(x, y, mode, replacement);
            const uint8_t channels[4] = {c.rgbBlue, c.rgbGreen, c.rgbRed, c.rgbReserved};
            for (int k = 0; k < 4; ++k)
                sums[k] += weight * channels[k];
        }
    }
    auto level = [&](int k) { return static_cast<uint8_t>(std::clamp(sums[k] / (w * h), 0.0, 255.0)); };
    return Bgr(level(0), level(1), level(2), image.HasAlpha() ? level(3) : uint8_t{0});
}

bool WithinOneLevel(RGBQUAD a, RGBQUAD b)
{
    return std::abs(a.rgbBlue - b.rgbBlue) <= 1 && std::abs(a.rgbGreen - b.rgbGreen) <= 1 &&
           std::abs(a.rgbRed - b.rgbRed) <= 1 && std::abs(a.rgbReserved - b.rgbReserved) <= 1;
}

std::string Text(RGBQUAD c)
{
    return "(" + std::to_string(c.rgbRed) + ", " + std::to_string(c.rgbGreen) + ", " + std::to_string(c.rgbBlue) +
           ", alpha " + std::to_string(c.rgbReserved) + ")";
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
    // Modes that do not fold leave a position beyond the int32 range there;
    // its base saturated and the weights ran away (bilinear gave 0, not the
    // outside colour). Answered as NaN is, too.
    for (int32_t m = 2; m <= 19; ++m) {
        const RGBQUAD nan = image.SampleColor(NAN, 2.0f, PxSampleMethod(m), EDGE_NONE, &green);
        EXPECT_TRUE(SameQuad(nan, green));
        for (float distant : {FLT_MAX, -3e9f, INFINITY}) {
            EXPECT_TRUE(SameQuad(image.SampleColor(distant, 2.0f, PxSampleMethod(m), EDGE_NONE, &green), nan)) << m;
            EXPECT_TRUE(SameQuad(image.SampleColor(2.0f, distant, PxSampleMethod(m), PxEdgeMode(7), &green), nan)) << m;
        }
    }
}

// A nearest sample reads the pixel whose square holds the position; past
// any side, the left and bottom ones too, it reads what the edge mode gives:
// the replacement from half a pixel out, or the folded pixel.
TEST(PxSampling, NearestReadsTheEdgeModeOnEverySide)
{
    const int32_t w = 5, h = 4;
    PxImage image(w, h, 24, 0);
    FillPattern(image);
    const RGBQUAD green = Bgr(0, 200, 0, 40);
    // Positions along each axis: inside the squares at both ends, and just
    // past them, up to a pixel and a half out.
    auto offsets = [](int32_t n) {
        const float last = static_cast<float>(n) - 1.0f;
        return std::vector<float>{-1.5f,       -1.49f,      -1.0f,        -0.51f,     -0.5f,
                                  0.0f,        0.49f,       last - 0.49f, last,       last + 0.49f,
                                  last + 0.5f, last + 1.0f, last + 1.49f, last + 1.5f};
    };
    for (PxEdgeMode mode : {EDGE_COLOR, EDGE_REPEAT, EDGE_WRAP}) {
        for (float x : offsets(w)) {
            for (float y : offsets(h)) {
                const auto cx = static_cast<int64_t>(std::floor(static_cast<double>(x) + 0.5));
                const auto cy = static_cast<int64_t>(std::floor(static_cast<double>(y) + 0.5));
                const bool inside = cx >= 0 && cx < w && cy >= 0 && cy < h;
                RGBQUAD expected = green;
                if (inside)
                    expected = PatternColor(static_cast<int32_t>(cx), static_cast<int32_t>(cy));
                else if (mode != EDGE_COLOR)
                    expected = PatternColor(static_cast<int32_t>(FoldWholePosition(static_cast<double>(cx), w, mode)),
                                            static_cast<int32_t>(FoldWholePosition(static_cast<double>(cy), h, mode)));
                EXPECT_TRUE(SameQuad(image.SampleColor(x, y, SAMPLE_NEAREST, mode, &green), expected))
                    << "mode " << mode << " at " << x << ", " << y;
            }
        }
    }
}

// Beyond the 32-bit range every float is a whole number, and a nearest
// sample folds it as it stands: wrap and mirror read the pixel that the tile
// or the reflection holds there, as the bilinear sample does, repeat the
// side's last pixel, and the modes that do not fold the outside colour. An
// infinity that wraps or mirrors is answered as NaN is. (Rounding to a
// 32-bit pixel first saturated: at x = 3e9 wrap read column 2 of 5.)
TEST(PxSampling, NearestFoldsPositionsBeyondTheIntegerRange)
{
    const int32_t w = 5, h = 4;
    PxImage image(w, h, 24, 0);
    FillPattern(image);
    const RGBQUAD green = Bgr(0, 200, 0, 40);
    const float farOut[] = {3e9f,   -3e9f, 2147483648.0f, -2147483904.0f, -2147483648.0f, 1e10f,
                            -7e12f, 1e20f, -1e30f,        3.4e38f,        -3.4e38f};
    // Where the whole position v lies once folded onto an axis of n pixels;
    // -1 for the outside.
    auto fold = [](double v, int32_t n, PxEdgeMode mode) {
        const bool folds = mode == EDGE_WRAP || mode == EDGE_REPEAT || mode == EDGE_MIRROR;
        return folds ? static_cast<int32_t>(FoldWholePosition(v, n, mode)) : -1;
    };
    for (PxEdgeMode mode : {EDGE_WRAP, EDGE_MIRROR, EDGE_REPEAT, EDGE_COLOR, EDGE_NONE}) {
        for (const float v : farOut) {
            const int32_t fx = fold(v, w, mode), fy = fold(v, h, mode);
            const struct {
                float x, y;
                int32_t px, py;
            } at[] = {{v, 2.0f, fx, 2}, {3.0f, v, 3, fy}, {v, v, fx, fy}};
            for (const auto& a : at) {
                const RGBQUAD expected = a.px < 0 || a.py < 0 ? green : PatternColor(a.px, a.py);
                EXPECT_TRUE(SameQuad(image.SampleColor(a.x, a.y, SAMPLE_NEAREST, mode, &green), expected))
                    << "mode " << mode << " at " << a.x << ", " << a.y;
                EXPECT_TRUE(SameQuad(image.SampleColor(a.x, a.y, SAMPLE_BILINEAR, mode, &green), expected))
                    << "bilinear, mode " << mode << " at " << a.x << ", " << a.y;
            }
        }
        for (const float v : {INFINITY, -INFINITY}) {
            const RGBQUAD asNaN = image.SampleColor(NAN, NAN, SAMPLE_NEAREST, mode, &green);
            const RGBQUAD expected = mode == EDGE_REPEAT                        ? PatternColor(v < 0 ? 0 : w - 1, 2)
                                     : mode == EDGE_WRAP || mode == EDGE_MIRROR ? asNaN
                                                                                : green;
            EXPECT_TRUE(SameQuad(image.SampleColor(v, 2.0f, SAMPLE_NEAREST, mode, &green), expected))
                << "mode " << mode << " at " << v;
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

// A picture of one colour, (200, 100, 50) on 7 x 5: in the modes that fold
// positions back onto the picture every area averages to that colour, small
// or huge, on whichever side it crosses; in the fixed-colour modes the part
// of the area outside the picture is the outside colour, so the average is
// the mix of the two in proportion to the parts. The old rule truncated the
// area's first and last pixel toward zero, summed in float and visited every
// position of the area (the values it gave are noted).
TEST(PxSampling, AreaAveragesOfOneColour)
{
    const RGBQUAD colour = Bgr(50, 100, 200);
    const RGBQUAD outside = Bgr(30, 250, 10, 0);
    const PxImage image = OneColourPicture(7, 5, colour);
    const struct {
        float cx, cy, w, h;
    } cases[] = {
        {0, 0, 2, 2},               // left and bottom: was (112, 56, 28)
        {-0.3f, 2, 3.5f, 2.5f},     // left
        {3, -0.7f, 2.5f, 3},        // bottom
        {6, 4, 2, 2},               // right and top
        {7.2f, 2, 3, 2},            // right
        {3, 4.6f, 2, 3},            // top
        {-20.25f, -9.5f, 4.5f, 3},  // wholly outside, below and left
        {3, 2, 7, 5},               // the picture exactly
        {3, 2, 3000, 3000},         // was (216, 108, 54)
        {3, 2, 6000, 6000},         // was (119, 59, 29)
        {0, 0, 1e6f, 1e6f},         // did not return
        {1, 2, 3e9f, 4},            // did not return
        {-1e9f, 5e8f, 3.25f, 7.5f}, // far away
        {3, 2, 3e9f, 0.5f},         // thin: did not return
        {-2, 2, 40, 1},             // thin, across both sides
        {0.2f, 2, 3, 0.5f},         // thin, across the left side
        {3, 2, 0.75f, 5000},        // thin the other way
    };
    for (const auto& c : cases) {
        // The part of the area inside the picture's extent, -0.5 .. 6.5 by -0.5 .. 4.5.
        const double w = c.w, h = c.h;
        auto overlap = [](double centre, double size, double end) {
            return std::max(0.0, std::min(centre + size / 2, end) - std::max(centre - size / 2, -0.5));
        };
        const double inside = overlap(c.cx, w, 6.5) * overlap(c.cy, h, 4.5) / (w * h);
        auto mix = [&](uint8_t a, uint8_t b) { return static_cast<uint8_t>(a * inside + b * (1.0 - inside)); };
        const RGBQUAD mixed = Bgr(mix(colour.rgbBlue, outside.rgbBlue), mix(colour.rgbGreen, outside.rgbGreen),
                                  mix(colour.rgbRed, outside.rgbRed));
        for (int32_t mode = EDGE_NONE; mode <= EDGE_MIRROR; ++mode) {
            const bool folds = mode == EDGE_WRAP || mode == EDGE_REPEAT || mode == EDGE_MIRROR;
            for (PxSampleMethod method : {SAMPLE_NEAREST, SAMPLE_BILINEAR}) {
                const RGBQUAD got = image.SampleAreaColor(c.cx, c.cy, c.w, c.h, method, PxEdgeMode(mode), &outside);
                EXPECT_TRUE(WithinOneLevel(got, folds ? colour : mixed))
                    << Text(got) << " for " << c.w << " x " << c.h << " at (" << c.cx << ", " << c.cy << "), mode "
                    << mode << ", method " << method;
            }
        }
    }
}

// Areas inside the picture average as the old rule did, within one level:
// pixels of many colours, boxes and thin areas, a 24-bit picture with an
// alpha plane and a paletted one.
TEST(PxSampling, AreasInsideThePictureAverageAsBefore)
{
    PxImage rgb(23, 17, 24, 0);
    FillPattern(rgb, true);
    PxImage paletted(23, 17, 8, 0);
    FillPattern(paletted);
    std::mt19937 random(43);
    auto between = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    for (const PxImage* image : {&rgb, &paletted}) {
        for (int i = 0; i < 400; ++i) {
            const float cx = between(0, 22), cy = between(0, 16);
            // Sizes that keep the area within -0.5 .. 22.5 by -0.5 .. 16.5.
            const float w = between(0.1f, 2 * std::min(cx + 0.5f, 22.5f - cx));
            const float h = between(0.1f, 2 * std::min(cy + 0.5f, 16.5f - cy));
            const auto method = PxSampleMethod(1 + i % 18);
            const RGBQUAD got = image->SampleAreaColor(cx, cy, w, h, method, EDGE_COLOR);
            const RGBQUAD old = OldAreaRule(*image, cx, cy, w, h, method);
            EXPECT_TRUE(WithinOneLevel(got, old)) << Text(got) << " against " << Text(old) << " for " << w << " x " << h
                                                  << " at (" << cx << ", " << cy << "), method " << method;
        }
    }
}

// Areas up to about 12 times the picture on every side of it, in every mode,
// against the pixel-by-pixel sum: the folded columns and rows land where the
// edge mode reads them (a wrap repeats the picture, a mirror reverses it).
TEST(PxSampling, FoldedAreasEqualTheirPixelByPixelSum)
{
    PxImage image(5, 4, 24, 0);
    FillPattern(image, true);
    const RGBQUAD outside = Bgr(30, 250, 10, 90);
    std::mt19937 random(7);
    auto between = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    for (int i = 0; i < 300; ++i) {
        const float cx = between(-40, 45), cy = between(-30, 34), w = between(1.1f, 60), h = between(1.1f, 50);
        for (int32_t mode = EDGE_NONE; mode <= EDGE_MIRROR; ++mode) {
            const RGBQUAD got = image.SampleAreaColor(cx, cy, w, h, SAMPLE_BILINEAR, PxEdgeMode(mode), &outside);
            const RGBQUAD want = PixelByPixelBox(image, cx, cy, w, h, PxEdgeMode(mode), &outside);
            EXPECT_TRUE(WithinOneLevel(got, want)) << Text(got) << " against " << Text(want) << " for " << w << " x "
                                                   << h << " at (" << cx << ", " << cy << "), mode " << mode;
        }
    }
}
