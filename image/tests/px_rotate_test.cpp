// Rotation by any angle, rotated crops, shear and radial distortion.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <utility>

#include "image/core/px_image.h"
#include "image/tests/px_geometry_test_support.h"

TEST(PxRotate, NearestPixelWorkedCases)
{
    PxImage image(4, 2, 24, 0);
    FillPattern(image, true);
    PxImage turned;
    ASSERT_TRUE(image.RotateByAngle(90, &turned));
    ASSERT_EQ(turned.GetWidth(), 2);
    ASSERT_EQ(turned.GetHeight(), 4);
    // The exact quarter turn: rows 0 to 3 come from source columns 3 to 0,
    // alpha with them; no pixel takes the outside colour.
    for (int32_t x = 0; x < 2; ++x) {
        for (int32_t y = 0; y < 4; ++y) {
            EXPECT_TRUE(SameQuad(turned.GetPixelColor(x, y, false), PatternColor(3 - y, x))) << x << "," << y;
            EXPECT_EQ(turned.GetAlphaAt(x, y), image.GetAlphaAt(3 - y, x)) << x << "," << y;
        }
    }
    ASSERT_TRUE(image.RotateByAngle(0, &turned));
    EXPECT_TRUE(Dump(turned) == Dump(image));

    PxImage paletted(5, 3, 4, 0);
    FillPattern(paletted);
    ASSERT_TRUE(paletted.RotateByAngle(0, &turned));
    EXPECT_TRUE(Dump(turned) == Dump(paletted));
    ASSERT_TRUE(paletted.RotateByAngle(33.3f, &turned));
    EXPECT_EQ(turned.GetBitsPerPixel(), 4u);

    EXPECT_FALSE(image.RotateByAngle(NAN));
    EXPECT_STREQ(image.GetErrorText(), "PxImage::RotateByAngle: angle is not a number");
    EXPECT_FALSE(image.RotateByAngle(INFINITY));
    PxImage empty;
    EXPECT_FALSE(empty.RotateByAngle(10));
}

TEST(PxRotate, SampledRightAnglesAreTheExactTurns)
{
    PxImage image(5, 3, 24, 0);
    FillPattern(image, true, true);
    struct Case {
        float degrees;
        bool (PxImage::*exact)(PxImage*);
    };
    for (const Case& c :
         {Case{90, &PxImage::RotateQuarterClockwise}, Case{-90, &PxImage::RotateQuarterCounterclockwise},
          Case{180, &PxImage::RotateHalfTurn}, Case{270, &PxImage::RotateQuarterCounterclockwise}}) {
        PxImage sampled, exact;
        ASSERT_TRUE(image.RotateSampled(c.degrees, &sampled, SAMPLE_LANCZOS, EDGE_WRAP, nullptr, true, false));
        ASSERT_TRUE((image.*c.exact)(&exact));
        EXPECT_TRUE(Dump(sampled) == Dump(exact)) << c.degrees;
    }
    for (float degrees : {0.0f, 360.0f}) {
        PxImage copy;
        ASSERT_TRUE(image.RotateSampled(degrees, &copy, SAMPLE_BILINEAR, EDGE_COLOR, nullptr, true, false));
        EXPECT_TRUE(Dump(copy) == Dump(image));
    }
    // Without the shortcut, 90 degrees by the nearest sample is the same turn.
    PxImage sampled, exact;
    ASSERT_TRUE(image.RotateSampled(90, &sampled, SAMPLE_NEAREST, EDGE_COLOR, nullptr, false, false));
    ASSERT_TRUE(image.RotateQuarterClockwise(&exact));
    PixelDump a = Dump(sampled), b = Dump(exact);
    b.selection.clear();
    EXPECT_TRUE(a == b);
}

namespace
{

struct RightAngle {
    float degrees;
    bool (PxImage::*exact)(PxImage*);
};

const RightAngle kRightAngles[] = {
    {90, &PxImage::RotateQuarterClockwise},
    {180, &PxImage::RotateHalfTurn},
    {270, &PxImage::RotateQuarterCounterclockwise},
    {-90, &PxImage::RotateQuarterCounterclockwise},
    {-180, &PxImage::RotateHalfTurn},
    {450, &PxImage::RotateQuarterClockwise},
};

// Thin, odd, even, square and oblong pictures.
const std::pair<int32_t, int32_t> kTurnSizes[] = {{1, 1}, {1, 5}, {5, 1},  {4, 2},  {2, 4},   {6, 6},  {5, 5},
                                                  {7, 4}, {3, 8}, {1, 64}, {64, 1}, {17, 13}, {16, 9}, {2, 2}};

PixelDump ExactTurn(PxImage& image, bool (PxImage::*exact)(PxImage*))
{
    PxImage turned;
    EXPECT_TRUE((image.*exact)(&turned));
    return Dump(turned);
}

} // namespace

// At every right angle the nearest-pixel turn and the nearest sample are the
// exact turns, alpha included, at every depth; at 0 and 360 nothing moves.
TEST(PxRotate, RightAnglesAreTheExactTurns)
{
    for (auto [w, h] : kTurnSizes) {
        for (uint32_t bpp : {24u, 8u, 4u, 1u}) {
            PxImage image(w, h, bpp, 0);
            FillPattern(image, true);
            for (const RightAngle& turn : kRightAngles) {
                const PixelDump exact = ExactTurn(image, turn.exact);
                PxImage byAngle, sampled;
                ASSERT_TRUE(image.RotateByAngle(turn.degrees, &byAngle));
                EXPECT_TRUE(Dump(byAngle) == exact) << w << "x" << h << " " << bpp << " bits at " << turn.degrees;
                ASSERT_TRUE(image.RotateSampled(turn.degrees, &sampled, SAMPLE_NEAREST, EDGE_COLOR, nullptr, false));
                EXPECT_TRUE(Dump(sampled) == exact) << w << "x" << h << " " << bpp << " bits at " << turn.degrees;
            }
            for (float degrees : {0.0f, 360.0f, -0.0f}) {
                PxImage same;
                ASSERT_TRUE(image.RotateByAngle(degrees, &same));
                EXPECT_TRUE(Dump(same) == Dump(image)) << w << "x" << h << " " << bpp << " bits at " << degrees;
            }
        }
    }
}

// Keeping the size, the picture turns about its centre: a half turn of any
// picture and a quarter turn of a square are the exact turns.
TEST(PxRotate, KeepSizeTurnsAboutTheCentre)
{
    for (auto [w, h] : kTurnSizes) {
        for (uint32_t bpp : {24u, 8u}) {
            PxImage image(w, h, bpp, 0);
            FillPattern(image, true);
            for (const RightAngle& turn : kRightAngles) {
                if (w != h && turn.exact != &PxImage::RotateHalfTurn)
                    continue;
                PxImage kept;
                ASSERT_TRUE(image.RotateSampled(turn.degrees, &kept, SAMPLE_NEAREST, EDGE_COLOR, nullptr, true, true));
                EXPECT_TRUE(Dump(kept) == ExactTurn(image, turn.exact))
                    << w << "x" << h << " " << bpp << " bits at " << turn.degrees;
            }
            PxImage same;
            ASSERT_TRUE(image.RotateSampled(0, &same, SAMPLE_NEAREST, EDGE_COLOR, nullptr, true, true));
            EXPECT_TRUE(Dump(same) == Dump(image)) << w << "x" << h;
        }
    }
}

// Keeping the size, a one-colour picture turned with nearest samples leaves
// the same uncovered corners on every side: a pixel is uncovered exactly
// where its mirror through the centre is.
TEST(PxRotate, KeepSizeNearestUncoversEverySideAlike)
{
    const RGBQUAD red = Bgr(0, 0, 255), blue = Bgr(255, 0, 0);
    for (auto [w, h] : {std::pair{9, 9}, std::pair{12, 7}, std::pair{20, 16}}) {
        for (float degrees : {10.0f, 30.0f, 45.0f, 100.0f}) {
            PxImage image = OneColourPicture(w, h, red);
            PxImage turned;
            ASSERT_TRUE(image.RotateSampled(degrees, &turned, SAMPLE_NEAREST, EDGE_COLOR, &blue, false, true));
            for (int32_t y = 0; y < h; ++y) {
                for (int32_t x = 0; x < w; ++x) {
                    const bool uncovered = SameQuad(turned.GetPixelColor(x, y), blue);
                    const bool mirrorUncovered = SameQuad(turned.GetPixelColor(w - 1 - x, h - 1 - y), blue);
                    EXPECT_EQ(uncovered, mirrorUncovered)
                        << w << "x" << h << " at " << degrees << " degrees, pixel " << x << ", " << y;
                }
            }
        }
    }
}

TEST(PxRotate, SampledSizesAndUncoveredCorners)
{
    PxImage square(10, 10, 24, 0);
    square.FillPixels(100);
    PxImage turned;
    ASSERT_TRUE(square.RotateSampled(45, &turned, SAMPLE_BILINEAR, EDGE_COLOR, nullptr, true, false));
    EXPECT_EQ(turned.GetWidth(), 14); // floor(10 sqrt 2 + 0.5)
    EXPECT_EQ(turned.GetHeight(), 14);
    EXPECT_TRUE(SameQuad(turned.GetPixelColor(0, 0), Bgr(255, 255, 255))); // corner: the replacement
    EXPECT_TRUE(SameQuad(turned.GetPixelColor(7, 7), Bgr(100, 100, 100)));

    square.CreateAlpha();
    ASSERT_TRUE(square.RotateSampled(30, &turned, SAMPLE_BILINEAR, EDGE_COLOR, nullptr, true, true));
    EXPECT_EQ(turned.GetWidth(), 10);
    EXPECT_EQ(turned.GetHeight(), 10);
    EXPECT_EQ(turned.GetAlphaAt(0, 0), 0); // uncovered: white with alpha 0
    EXPECT_TRUE(SameQuad(turned.GetPixelColor(0, 0, false), Bgr(255, 255, 255)));
    EXPECT_EQ(turned.GetAlphaAt(5, 5), 255);
    EXPECT_EQ(turned.GetPixelColor(5, 5).rgbRed, 100);

    PxImage paletted(6, 6, 8, 0);
    FillPattern(paletted);
    ASSERT_TRUE(paletted.RotateSampled(20, &turned, SAMPLE_CUBIC_KEYS, EDGE_MIRROR, nullptr, false, false));
    EXPECT_EQ(turned.GetBitsPerPixel(), 8u);
    EXPECT_FALSE(paletted.RotateSampled(NAN, nullptr, SAMPLE_BILINEAR, EDGE_COLOR));
}

// Turning in place of its own size, every pixel is the point sample at the
// position turned about the centre pixel position ((w - 1) / 2, (h - 1) / 2):
// the row loop's bilinear mixing gives SampleColor's bytes.
TEST(PxRotate, SampledPixelsAreThePointSamples)
{
    PxImage image(17, 13, 24, 0);
    FillPattern(image, true);
    for (PxSampleMethod method : {SAMPLE_BILINEAR, SAMPLE_MITCHELL}) {
        PxImage turned;
        ASSERT_TRUE(image.RotateSampled(30, &turned, method, EDGE_MIRROR, nullptr, false, true));
        const float a = static_cast<float>(std::acos(0.0)) * -30.0f / 90.0f;
        const float c = std::cos(a), s = std::sin(a);
        for (int32_t j = 0; j < 13; ++j) {
            for (int32_t i = 0; i < 17; ++i) {
                const float x = static_cast<float>(i) - 8.0f;
                const float y = static_cast<float>(j) - 6.0f;
                const RGBQUAD expected =
                    image.SampleColor(x * c + y * s + 8.0f, y * c - x * s + 6.0f, method, EDGE_MIRROR);
                ASSERT_TRUE(SameQuad(turned.GetPixelColor(i, j, true), expected)) << method << " at " << i << "," << j;
            }
        }
    }
}

TEST(PxRotate, RotatedCrops)
{
    PxImage image(20, 20, 24, 0);
    FillPattern(image);
    PxImage plain, rotated;
    ASSERT_TRUE(image.CropRectangle(3, 4, 3 + 7, 4 + 5, &plain));
    ASSERT_TRUE(image.CropRotated(3, 4, 7, 5, 0.0001f, &rotated));
    EXPECT_TRUE(Dump(plain) == Dump(rotated));

    ASSERT_TRUE(image.CropRotated(6, 2, 8, 6, 0.3f, &rotated));
    EXPECT_EQ(rotated.GetWidth(), 8);
    EXPECT_EQ(rotated.GetHeight(), 6);
    EXPECT_FALSE(image.CropRotated(15, 2, 8, 6, 0.3f)); // a corner outside: silent refusal
    EXPECT_FALSE(image.CropRotated(0, 0, INT_MAX, INT_MAX, 0.5f));
    EXPECT_EQ(image.GetWidth(), 20);

    // Whatever the angle's sign, a corner outside is refused and one on the
    // border is not: past the top at -0.3, past the left side at +0.3.
    EXPECT_FALSE(image.CropRotated(4, 1, 10, 8, -0.3f));
    EXPECT_FALSE(image.CropRotated(1, 4, 8, 10, 0.3f));
    EXPECT_TRUE(image.CropRotated(0, 8, 10, 8, -0.3f, &rotated));
    EXPECT_TRUE(image.CropRotated(8, 0, 8, 10, 0.3f, &rotated));
    EXPECT_FALSE(image.CropRotated(0, 8, 10, 8, 0.3f));
    EXPECT_EQ(image.GetWidth(), 20);
}

namespace
{

// A 24-bit picture whose pixel at column x, picture row y (top-down) has
// blue x and green y, so a cut pixel tells where it came from.
PxImage PositionPicture(int32_t width, int32_t height)
{
    PxImage image(width, height, 24, 0);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            image.SetPixelColor(x, height - 1 - y, Bgr(static_cast<uint8_t>(x), static_cast<uint8_t>(y), 90));
    return image;
}

// The picture mirrored about its top-left to bottom-right diagonal: column
// x, picture row y of the result is column y, picture row x of the source.
PxImage Transposed(const PxImage& image)
{
    const int32_t width = image.GetWidth(), height = image.GetHeight();
    PxImage mirrored(height, width, 24, 0);
    for (int32_t y = 0; y < width; ++y)
        for (int32_t x = 0; x < height; ++x)
            mirrored.SetPixelColor(x, width - 1 - y, image.GetPixelColor(y, height - 1 - x, false));
    return mirrored;
}

struct TurnedRectangle {
    int32_t left, top, width, height;
    float radians;
};

} // namespace

// A rotated crop is the rectangle's pixels: pixel (i, j) of the cut, in the
// rectangle's own axes, comes from a source pixel overlapping the unit cell
// [i, i + 1] x [j, j + 1] of the rectangle, so pixels one in from its edge
// come from inside it. The diagonal mirror of a case, with the picture's
// rows and columns swapped, (top, left), height x width and the opposite
// angle, cuts the mirrored pixels: both signs of the angle cut alike.
TEST(PxRotate, RotatedCropsCutTheRectangleAtEitherSign)
{
    PxImage picture = PositionPicture(64, 60);
    PxImage mirror = Transposed(picture);
    const TurnedRectangle cases[] = {{20, 22, 20, 16, 0.3f}, {20, 22, 20, 16, 0.6f}, {10, 30, 25, 9, 0.45f},
                                     {30, 8, 7, 21, 1.0f},   {40, 40, 12, 10, 2.0f}, {45, 35, 10, 8, 3.0f},
                                     {12, 13, 9, 9, 0.2f},   {20, 20, 1, 1, 0.7f},   {5, 30, 25, 3, 1.3f}};
    for (const TurnedRectangle& rectangle : cases) {
        for (float sign : {1.0f, -1.0f}) {
            const TurnedRectangle r{rectangle.left, rectangle.top, rectangle.width, rectangle.height,
                                    sign * rectangle.radians};
            PxImage cut;
            ASSERT_TRUE(picture.CropRotated(r.left, r.top, r.width, r.height, r.radians, &cut)) << r.radians;
            ASSERT_EQ(cut.GetWidth(), r.width) << r.radians;
            ASSERT_EQ(cut.GetHeight(), r.height) << r.radians;
            const double c = std::cos(static_cast<double>(r.radians)), s = std::sin(static_cast<double>(r.radians));
            // A source cell reaches this far from its centre along either axis.
            const double reach = 0.5 * (std::fabs(c) + std::fabs(s)) + 1e-6;
            for (int32_t j = 0; j < r.height; ++j) {
                for (int32_t i = 0; i < r.width; ++i) {
                    const RGBQUAD q = cut.GetPixelColor(i, r.height - 1 - j, false);
                    ASSERT_EQ(q.rgbRed, 90) << "not a picture pixel at " << i << "," << j;
                    const double dx = q.rgbBlue + 0.5 - r.left, dy = q.rgbGreen + 0.5 - r.top;
                    const double along = dx * c + dy * s, across = dy * c - dx * s;
                    EXPECT_LE(std::fabs(along - (i + 0.5)), 0.5 + reach)
                        << r.left << "," << r.top << " " << r.width << "x" << r.height << " at " << r.radians
                        << ": pixel " << i << "," << j;
                    EXPECT_LE(std::fabs(across - (j + 0.5)), 0.5 + reach)
                        << r.left << "," << r.top << " " << r.width << "x" << r.height << " at " << r.radians
                        << ": pixel " << i << "," << j;
                    if (i > 0 && j > 0 && i < r.width - 1 && j < r.height - 1) {
                        EXPECT_TRUE(along > 0 && along < r.width && across > 0 && across < r.height)
                            << r.radians << ": interior pixel " << i << "," << j << " from outside";
                    }
                }
            }
            PxImage mirrored;
            ASSERT_TRUE(mirror.CropRotated(r.top, r.left, r.height, r.width, -r.radians, &mirrored)) << r.radians;
            EXPECT_TRUE(Dump(Transposed(mirrored)) == Dump(cut))
                << r.left << "," << r.top << " " << r.width << "x" << r.height << " at " << r.radians;
        }
    }
}

// Without interpolation a sheared pixel takes the source pixel at (floor(nx),
// floor(ny)), colour and alpha; a position outside the picture takes what the
// checked accessors give there (here pixel (0, 0)'s colour, no transparent
// colour being set, and alpha 0), as much just left of and below the picture
// as just past its right and top sides. Truncation read column 0 or row 0
// for positions in (-1, 0).
TEST(PxShear, SourcePixelIsTheFloorOnEverySide)
{
    const int32_t n = 9, pivot = 4;
    int wrong = 0;
    for (const bool alongX : {true, false}) {
        for (int k = 0; k <= 40; ++k) {
            const float gain = -1.0f + 0.05f * static_cast<float>(k);
            const float xGain = alongX ? gain : 0.0f, yGain = alongX ? 0.0f : gain;
            PxImage image(n, n, 24, 0);
            FillPattern(image, true);
            ASSERT_TRUE(image.Shear(xGain, yGain, pivot, pivot, false));
            for (int32_t y = 0; y < n; ++y) {
                for (int32_t x = 0; x < n; ++x) {
                    const float nx = static_cast<float>(x) + xGain * static_cast<float>(y - pivot);
                    const float ny = static_cast<float>(y) + yGain * static_cast<float>(x - pivot);
                    const auto sx = static_cast<int32_t>(std::floor(nx));
                    const auto sy = static_cast<int32_t>(std::floor(ny));
                    const bool inside = sx >= 0 && sx < n && sy >= 0 && sy < n;
                    const RGBQUAD colour = inside ? PatternColor(sx, sy) : PatternColor(0, 0);
                    const uint8_t alpha = inside ? static_cast<uint8_t>(sx * 5 + sy) : 0;
                    if ((!SameQuad(image.GetPixelColor(x, y, false), colour) || image.GetAlphaAt(x, y) != alpha) &&
                        ++wrong <= 5) {
                        ADD_FAILURE() << "gain " << gain << (alongX ? " along x" : " along y") << ": pixel (" << x
                                      << ", " << y << ") from (" << nx << ", " << ny << ")";
                    }
                }
            }
        }
    }
    EXPECT_EQ(wrong, 0) << "of " << 2 * 41 * n * n << " pixels";
}

TEST(PxShear, IdentitySelectionAndBounds)
{
    PxImage image(12, 9, 24, 0);
    FillPattern(image, true);
    const PixelDump before = Dump(image);
    ASSERT_TRUE(image.Shear(0, 0, 0, 0, false));
    EXPECT_TRUE(Dump(image) == before);

    // A shear of one column per row to the right, only inside the selection.
    image.SelectRectangle(2, 2, 5, 5, 255);
    ASSERT_TRUE(image.Shear(1.0f, 0.0f, 0, 3, false));
    EXPECT_TRUE(SameQuad(image.GetPixelColor(3, 5, false), PatternColor(5, 5))); // 3 + (5 - 3)
    EXPECT_TRUE(SameQuad(image.GetPixelColor(3, 2, false), PatternColor(2, 2)));
    EXPECT_TRUE(SameQuad(image.GetPixelColor(6, 5, false), PatternColor(6, 5))); // outside the box

    PxImage interpolated(8, 8, 24, 0);
    interpolated.FillPixels(50);
    ASSERT_TRUE(interpolated.Shear(0.5f, 0.25f, 4, 4, true));
    EXPECT_EQ(interpolated.GetPixelColor(4, 4).rgbGreen, 50);

    // Gains and pivots of any size saturate; NaN is refused.
    ASSERT_TRUE(interpolated.Shear(1e30f, -1e30f, INT_MAX, INT_MIN, false));
    EXPECT_FALSE(interpolated.Shear(NAN, 0, 0, 0, false));
    EXPECT_STREQ(interpolated.GetErrorText(), "PxImage::Shear: gain is not a number");
}

TEST(PxRadialDistort, InsideTheCircleOnly)
{
    PxImage image(100, 100, 24, 0);
    FillPattern(image);
    PxImage distorted(image);
    ASSERT_TRUE(distorted.RadialDistort(0, 10, 1));
    const RGBQUAD outside = image.GetPixelColor(0, 0);
    for (int32_t y = 0; y < 100; y += 3) {
        for (int32_t x = 0; x < 100; x += 3) {
            const float r = std::hypot(50.0f - x, 50.0f - y);
            if (r >= 10.0f) {
                ASSERT_TRUE(SameQuad(distorted.GetPixelColor(x, y), outside)) << x << "," << y;
            }
        }
    }
    EXPECT_TRUE(SameQuad(distorted.GetPixelColor(50, 50), image.GetPixelColor(50, 50)));

    // Radius 0: the distance from the centre to the work area's corner, 70.
    PxImage whole(image);
    ASSERT_TRUE(whole.RadialDistort(0, 0, 0));
    EXPECT_TRUE(SameQuad(whole.GetPixelColor(1, 1), PatternColor(98, 2)));
    EXPECT_TRUE(SameQuad(whole.GetPixelColor(0, 0), outside));

    // Type 4 shifts the source column by (x mod 32) - 16 inside the circle.
    PxImage shifted(image);
    ASSERT_TRUE(shifted.RadialDistort(4, 30, 1));
    EXPECT_TRUE(SameQuad(shifted.GetPixelColor(45, 50), PatternColor(45 + 13 - 16, 50)));

    for (int32_t type : {1, 2, 3, -1}) {
        PxImage other(image);
        ASSERT_TRUE(other.RadialDistort(type, INT_MAX, 1e-30f)) << type;
    }
    EXPECT_FALSE(image.RadialDistort(0, 10, NAN));
}

// Every operation takes 1 x 1 and 1 x N pictures, at every depth.
TEST(PxGeometry, TinyImagesPassEveryOperation)
{
    for (auto [w, h] : {std::pair{1, 1}, std::pair{1, 9}, std::pair{9, 1}}) {
        for (uint32_t bpp : {1u, 4u, 8u, 24u}) {
            PxImage image(w, h, bpp, 0);
            FillPattern(image, true, true);
            PxImage out;
            EXPECT_TRUE(image.MirrorHorizontal());
            EXPECT_TRUE(image.FlipVertical());
            EXPECT_TRUE(image.RotateQuarterClockwise(&out));
            EXPECT_TRUE(image.RotateQuarterCounterclockwise(&out));
            EXPECT_TRUE(image.RotateHalfTurn(&out));
            EXPECT_TRUE(image.RotateByAngle(37, &out));
            EXPECT_TRUE(image.RotateSampled(37, &out, SAMPLE_LANCZOS, EDGE_MIRROR, nullptr, true, false));
            EXPECT_TRUE(image.RotateSampled(37, &out, SAMPLE_BILINEAR, EDGE_WRAP, nullptr, true, true));
            EXPECT_TRUE(image.CropRectangle(0, 0, 1, 1, &out));
            EXPECT_TRUE(image.AddBorders(1, 1, 1, 1, Bgr(1, 2, 3), &out));
            EXPECT_TRUE(image.CenterOnCanvas(w + 2, h + 3, Bgr(1, 2, 3), &out));
            for (int32_t mode = 0; mode <= 2; ++mode) {
                EXPECT_TRUE(image.ResizeSimple(3, 2, mode, &out));
                EXPECT_TRUE(image.ResizeSimple(1, 1, mode, &out));
            }
            EXPECT_TRUE(image.ResizeSampled(5, 4, SAMPLE_CUBIC_SPLINE, EDGE_REPEAT, &out));
            EXPECT_TRUE(image.ResizeSampled(1, 1, SAMPLE_MITCHELL, EDGE_REPEAT, &out));
            EXPECT_TRUE(image.QIShrink(1, 1, &out));
            EXPECT_TRUE(image.MakeThumbnail(4, 4, Bgr(0, 0, 0), &out));
            EXPECT_TRUE(out.Shear(0.5f, 0.5f, 0, 0, true));
            EXPECT_TRUE(out.RadialDistort(2, 0, 3));
            PxImage depth(image);
            EXPECT_TRUE(depth.IncreaseBpp(24));
            EXPECT_TRUE(depth.DecreaseBpp(4, true));
            EXPECT_TRUE(depth.DitherToMonochrome(6));
            EXPECT_TRUE(image.SelectPolygon(std::vector<POINT>{{0, 0}, {5, 0}, {0, 5}}.data(), 3, 255));
            EXPECT_TRUE(image.SelectEllipse(-2, -2, 2, 2, 255));
            EXPECT_TRUE(image.InvertSelection());
        }
    }
}

// Large pictures: sizes and positions stay in range, and a turned picture
// beyond the memory limit is refused with the limit's text.
TEST(PxGeometry, LargePictures)
{
    PxImage strip(20000, 2, 8, 0);
    ASSERT_TRUE(strip.HasPixels());
    FillPattern(strip);
    PxImage out;
    ASSERT_TRUE(strip.RotateByAngle(0.01f, &out));
    EXPECT_EQ(out.GetWidth(), 20000);
    ASSERT_TRUE(strip.RotateQuarterClockwise(&out));
    ASSERT_TRUE(out.ResizeSimple(1, 20000, 0));
    ASSERT_TRUE(strip.ResizeSampled(2, 1, SAMPLE_BILINEAR, EDGE_REPEAT, &out));

    PxImage wide(30000, 1000, 8, 0);
    ASSERT_TRUE(wide.HasPixels());
    EXPECT_FALSE(wide.RotateByAngle(45, &out));
    EXPECT_STREQ(out.GetErrorText(), "PXIMAGE_MAX_MEMORY exceeded");
    EXPECT_FALSE(wide.RotateSampled(45, &out, SAMPLE_BILINEAR, EDGE_COLOR));
    EXPECT_FALSE(wide.ResizeSimple(20000, 20000, 0, &out));
    EXPECT_TRUE(wide.HasPixels());
}
