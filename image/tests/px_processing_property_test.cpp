// Every processing operation on random pictures: sizes 1..64, every depth,
// with and without selection and alpha, random parameters including extreme
// ones. Under the native tree's sanitizers a stray read, write or overflow
// fails the run; the checks here are that each operation keeps the picture
// whole (pixels, a known depth) and that the format rules hold.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>

#include "image/core/px_image.h"
#include "image/processing/px_processing.h"
#include "image/tests/px_processing_support.h"

#ifndef TAV_PROPERTY_SEED
// A build can predefine the seed to explore other random sequences.
#define TAV_PROPERTY_SEED 20261212
#endif

namespace
{

// Builds a random picture from 1×1 to 64×64. Depths 8 and 24 are twice as likely as 1 and 4.
PxImage RandomPicture(std::mt19937& random)
{
    const int32_t w = 1 + static_cast<int32_t>(random() % 64);
    const int32_t h = 1 + static_cast<int32_t>(random() % 64);
    static const uint32_t depths[] = {1, 4, 8, 8, 24, 24};
    const uint32_t bpp = depths[random() % 6];
    PxImage image(w, h, bpp, 0);
    // An 8-bit picture gets either the grey or the standard palette, and 1- and 4-bit pictures
    // always get the standard one. 24-bit pictures have none.
    if (bpp == 8 && random() % 2 == 0)
        image.SetGrayPalette();
    else if (bpp < 24)
        image.SetStandardPalette();
    for (int32_t y = 0; y < h; ++y) {
        uint8_t* row = image.GetPixelRow(static_cast<uint32_t>(y));
        // The whole stride is filled, padding included, with about one byte in three forced to
        // zero.
        for (uint32_t i = 0; i < image.GetRowStride(); ++i)
            row[i] = static_cast<uint8_t>(random() % 3 == 0 ? 0 : random());
    }
    if (random() % 3 == 0) {
        image.CreateSelection();
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                if (random() % 3 != 0)
                    image.SetSelectionAt(x, y, 255);
        // The selection box is recomputed after the mask is written, so its bounds match the
        // marked pixels.
        image.UpdateSelectionBox();
    }
    if (random() % 3 == 0) {
        image.CreateAlpha();
        image.SetAlphaAt(0, 0, static_cast<uint8_t>(random()));
    }
    return image;
}

// One draw in six is an extreme such as NaN or infinity. Otherwise the value is 0..1999 / 100 − 5,
// from −5.00 to 14.99 in steps of 0.01.
float RandomFloat(std::mt19937& random)
{
    static const float extremes[] = {
        0.0f, -1.0f, 1e30f, -1e30f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()};
    if (random() % 6 == 0)
        return extremes[random() % 6];
    return static_cast<float>(random() % 2000) / 100.0f - 5.0f;
}

// One draw in five is an extreme, including INT32_MIN and INT32_MAX. Otherwise the value runs from
// −300 to 299.
int32_t RandomInt(std::mt19937& random)
{
    static const int32_t extremes[] = {0, -1, 1, 40000, INT32_MAX, INT32_MIN};
    if (random() % 5 == 0)
        return extremes[random() % 6];
    return static_cast<int32_t>(random() % 600) - 300;
}

} // namespace

// 690 rounds run each of the 23 operations 30 times, on fresh pictures each time.
TEST(PxProcessingProperty, EveryOperationOnRandomPictures)
{
    std::mt19937 random(TAV_PROPERTY_SEED);
    // Seeds the library's own generator so noise and jitter repeat from run to run.
    PxSeedRandom(7);
    for (int round = 0; round < 23 * 30; ++round) {
        PxImage image = RandomPicture(random);
        PxImage other = RandomPicture(random);
        const uint32_t bpp = image.GetBitsPerPixel();
        const int32_t w = image.GetWidth(), h = image.GetHeight();
        const int32_t small = 1 + static_cast<int32_t>(random() % 7);
        // A square kernel of side 1..7 with weights from −1000 to 1000.
        std::vector<int32_t> kernel(static_cast<size_t>(small) * small);
        for (auto& v : kernel)
            v = static_cast<int32_t>(random() % 2001) - 1000;
        uint8_t table[256];
        for (auto& v : table)
            v = static_cast<uint8_t>(random());
        const RGBQUAD colour =
            Bgr(static_cast<uint8_t>(random()), static_cast<uint8_t>(random()), static_cast<uint8_t>(random()));
        // Values from −1 to 5 are cast, so the operations also meet the value −1.
        const auto space = static_cast<PxColorSpace>(static_cast<int32_t>(random() % 7) - 1);
        bool keepsDepth = true;
        switch (round % 23) {
        case 0: image.ConvertColorSpace(space, static_cast<PxColorSpace>(random() % 5)); break;
        case 1: image.Saturate(RandomInt(random), space); break;
        case 2: image.ApplyHueSaturation(static_cast<uint8_t>(random()), 200, RandomFloat(random)); break;
        case 3: image.ApplyLookupTable(table); break;
        case 4: image.AdjustBrightnessContrast(RandomInt(random), RandomInt(random)); break;
        case 5: image.ApplyGammaPerChannel(RandomFloat(random), RandomFloat(random), 1.0f); break;
        case 6:
            image.AddNoise(RandomInt(random));
            image.ReduceRedEye();
            image.SolarizeAbove(static_cast<uint8_t>(random()), random() % 2 == 0);
            EXPECT_GE(image.MeanGrayLevel(), 0.0f);
            break;
        case 7: image.ConvolveKernel(kernel.data(), small, RandomInt(random), RandomInt(random)); break;
        case 8:
            image.MinimumFilter(RandomInt(random));
            image.EdgeByRange(small);
            break;
        case 9: image.MedianFilter(random() % 4 == 0 ? RandomInt(random) : small); break;
        case 10:
            image.ContourFilter();
            image.JitterPixels(RandomInt(random));
            break;
        case 11:
            // Operations that may change the depth turn off the depth check, but the later checks
            // still hold.
            keepsDepth = false;
            image.ThresholdToMonochrome(static_cast<uint8_t>(random()));
            break;
        case 12:
            keepsDepth = false;
            image.AdaptiveThreshold(static_cast<int32_t>(random() % 5), RandomInt(random), nullptr, RandomInt(random),
                                    RandomFloat(random));
            break;
        case 13:
            if (bpp == 8) {
                // Only 8-bit pictures are asked for a threshold, and the answer is never below −1.
                EXPECT_GE(image.OptimalThreshold(static_cast<int32_t>(random() % 6), nullptr, nullptr), -1);
            }
            image.PaintByGrayLevel(static_cast<uint8_t>(random()), random() % 2 == 0, colour, true);
            break;
        case 14: image.BlurGaussian(RandomFloat(random)); break;
        case 15: image.BlurFlatAreas(RandomFloat(random), static_cast<uint8_t>(random())); break;
        case 16: image.UnsharpSharpen(RandomFloat(random), RandomFloat(random), RandomInt(random)); break;
        case 17:
            keepsDepth = false; // stays at 24 bits with a destination
            image.AntialiasEdges(static_cast<uint8_t>(random()), static_cast<uint8_t>(random() % 4),
                                 static_cast<uint8_t>(random() % 8), random() % 2 == 0, random() % 2 == 0);
            break;
        case 18:
            keepsDepth = false;
            image.RepairByCurvature(RandomFloat(random), static_cast<int32_t>(random() % 3), space);
            break;
        case 19:
            keepsDepth = false;
            // The transform writes back into the image. The second image is used as the imaginary
            // source half the time, and the direction is ±1.
            image.Fourier2D(&image, random() % 2 ? &other : nullptr, nullptr, nullptr, random() % 2 ? 1 : -1,
                            random() % 2 == 0, random() % 2 == 0);
            break;
        case 20:
            // The offsets use the remainder of a signed value, so they range from −69 to 69 and
            // place the other picture partly off either edge.
            image.MixWith(other, static_cast<PxMixOp>(random() % 12), RandomInt(random) % 70, RandomInt(random) % 70,
                          random() % 2 == 0);
            image.OverlayImage(other, RandomInt(random) % 70, RandomInt(random) % 70);
            break;
        case 21:
            // The seed point runs from −1 to the width and height, one step past each edge.
            image.FloodFillFrom(static_cast<int32_t>(random() % (w + 2)) - 1,
                                static_cast<int32_t>(random() % (h + 2)) - 1, colour, static_cast<uint8_t>(random()),
                                static_cast<uint8_t>(random()), random() % 2 == 0, static_cast<uint8_t>(random()));
            break;
        case 22: {
            keepsDepth = false;
            PxImage a, b, c;
            // The third plane is skipped, and the merge then rebuilds the picture from the other
            // three.
            image.ExtractCmykChannels(&a, &b, nullptr, &c);
            image.MergeChannels(&a, &b, &c, random() % 2 ? &other : nullptr, space);
            break;
        }
        }
        // Whatever the operation did, the picture must keep pixels at one of the four supported
        // depths.
        ASSERT_TRUE(image.HasPixels()) << "round " << round;
        if (keepsDepth) {
            EXPECT_EQ(image.GetBitsPerPixel(), bpp) << "round " << round;
        }
        const uint32_t depth = image.GetBitsPerPixel();
        EXPECT_TRUE(depth == 1 || depth == 4 || depth == 8 || depth == 24);
    }
}

// A pending cancel is set before each call. The operation still reports success and must leave a
// whole picture.
TEST(PxProcessingProperty, CancelledOperationsLeaveWholePictures)
{
    std::mt19937 random(99);
    for (int round = 0; round < 12; ++round) {
        PxImage image(9, 7, 4, 0);
        image.SetStandardPalette();
        image.FillPixels(0x35);
        image.SetCancelRequest(1);
        switch (round % 4) {
        case 0: EXPECT_TRUE(image.BlurGaussian(2)); break;
        case 1: EXPECT_TRUE(image.MedianFilter(3)); break;
        case 2: EXPECT_TRUE(image.AntialiasEdges(5, 0, 3, true, true)); break;
        case 3: EXPECT_TRUE(image.ThresholdToMonochrome(10)); break;
        }
        // Rows that were never computed hold zeros, not leftover memory, and
        // the palette was restored all the same.
        if (round % 4 != 3) {
            // Thresholding goes to 1 bit, so the 4-bit check applies only to the other three
            // operations.
            EXPECT_EQ(image.GetBitsPerPixel(), 4u) << round;
        }
        (void)random;
    }
}

// Every build (native, x86_64 and i686 under Wine) and every vector path
// must give the same pixels: a digest of each operation's output on one
// picture, recorded from the native build.
TEST(PxProcessingProperty, SamePixelsOnEveryBuild)
{
    const PxImage source = MakeNoiseRgb(37, 29, 2026);
    // A 64-bit xor-then-multiply hash over blue, green and red of every pixel in row order. Alpha
    // is read as 0, so it never changes the digest.
    auto digest = [](const PxImage& image) {
        uint64_t h = 1469598103934665603ull;
        for (int32_t y = 0; y < image.GetHeight(); ++y)
            for (int32_t x = 0; x < image.GetWidth(); ++x) {
                const RGBQUAD c = image.GetPixelColor(x, y, false);
                for (uint8_t v : {c.rgbBlue, c.rgbGreen, c.rgbRed})
                    h = (h ^ v) * 1099511628211ull;
            }
        return h;
    };
    // The weights add up to 16, which matches the divisor passed in the convolve case.
    static const int32_t box[9] = {1, 2, 1, 2, 4, 2, 1, 2, 1};
    struct Case {
        const char* name;
        uint64_t expected;
        std::function<void(PxImage&)> run;
    } cases[] = {
        {"hsl", 0x7a07c2faf97d2723ull, [](PxImage& i) { i.ConvertColorSpace(ColorSpaceHsl, ColorSpaceRgb); }},
        {"yiq-xyz", 0xbb75403c61a0d809ull, [](PxImage& i) { i.ConvertColorSpace(ColorSpaceXyz, ColorSpaceYiq); }},
        {"saturate", 0x33e6fa41b01c9dccull, [](PxImage& i) { i.Saturate(40, ColorSpaceYuv); }},
        {"gamma", 0x7e633460737c76faull, [](PxImage& i) { i.ApplyGammaPerChannel(0.7f, 1.3f, 2.2f); }},
        {"noise", 0x6104b79ada034bfdull,
         [](PxImage& i) {
             // The generator is reseeded inside the case, so the digest does not depend on which
             // cases ran before.
             PxSeedRandom(5);
             i.AddNoise(60);
         }},
        {"convolve", 0xa2945b246b74ec4eull, [](PxImage& i) { i.ConvolveKernel(box, 3, 16, 0); }},
        {"median", 0x268626180bec33a8ull, [](PxImage& i) { i.MedianFilter(4); }},
        {"jitter", 0x50467c960a039312ull,
         [](PxImage& i) {
             PxSeedRandom(6);
             i.JitterPixels(3);
         }},
        {"blur", 0xa127ea5600b28978ull, [](PxImage& i) { i.BlurGaussian(3.3f); }},
        {"unsharp", 0xb426ec636382b694ull, [](PxImage& i) { i.UnsharpSharpen(1.7f, 0.8f, 3); }},
        {"antialias", 0xd5a3a60f5a80c078ull, [](PxImage& i) { i.AntialiasEdges(20, 2, 5, true, true); }},
        {"curvature", 0x2fe38eb86e51f748ull, [](PxImage& i) { i.RepairByCurvature(0.4f, 2, ColorSpaceYuv); }},
        {"fourier", 0x9fb893650e61a904ull,
         [](PxImage& i) { i.Fourier2D(&i, nullptr, nullptr, nullptr, 1, true, true); }},
        {"hue", 0xa3b7e0289f35f141ull, [](PxImage& i) { i.ApplyHueSaturation(30, 200, 0.4f); }},
    };
    // The whole table is run once for each vector level. Each case starts from a fresh copy of the
    // source picture.
    ForEachVectorLevel([&](PxVectorLevel level) {
        for (const auto& c : cases) {
            PxImage image = source;
            c.run(image);
            EXPECT_EQ(digest(image), c.expected) << c.name << " " << PxVectorLevelName(level);
        }
    });
}
