// Colour-space conversions, channel planes, hue and saturation, and the tone
// operations (lookup tables, brightness, gamma, shifts, solarisation, mean
// gray level, noise, red eye).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "image/core/px_image.h"
#include "image/processing/px_processing.h"
#include "image/tests/px_processing_support.h"

namespace
{

// Builds a quad from red, green and blue in that order by handing them reversed to Bgr, so the
// tables below read in the natural order.
RGBQUAD Rgb(uint8_t r, uint8_t g, uint8_t b)
{
    return Bgr(b, g, r);
}

// One row of the worked-conversion table: the per-colour conversion to call, its input, and the
// quad SameQuad must find.
struct ConversionCase {
    RGBQUAD (*convert)(RGBQUAD);
    RGBQUAD input;
    RGBQUAD expected; // first component in red, second in green, third in blue
};

} // namespace

TEST(PxColorSpace, WorkedConversions)
{
    // Gray 90 has saturation 0 and comes out with hue 170. Pure red gives hue 0, saturation 255
    // and lightness 128. With blue 20 added the hue falls just below zero and wraps: -3 + 256 =
    // 253. YUV keeps U and V at 128 for black and white alike.
    const ConversionCase cases[] = {
        {&PxImage::RgbToHsl, Rgb(90, 90, 90), Rgb(170, 0, 90)},
        {&PxImage::RgbToHsl, Rgb(255, 0, 0), Rgb(0, 255, 128)},
        {&PxImage::RgbToHsl, Rgb(255, 0, 20), Rgb(253, 255, 128)}, // hue -3 wraps
        {&PxImage::RgbToXyz, Rgb(255, 255, 255), Rgb(242, 255, 255)},
        {&PxImage::RgbToYuv, Rgb(0, 0, 0), Rgb(0, 128, 128)},
        {&PxImage::RgbToYuv, Rgb(255, 255, 255), Rgb(255, 128, 128)},
        {&PxImage::YuvToRgb, Rgb(100, 128, 128), Rgb(100, 100, 100)},
        {&PxImage::RgbToYiq, Rgb(255, 255, 255), Rgb(254, 127, 128)}, // I = -0.0001 x 255 + 128
    };
    for (const auto& c : cases) {
        const RGBQUAD got = c.convert(c.input);
        // On failure the message prints the result in red, green, blue order, matching the
        // expected column.
        EXPECT_TRUE(SameQuad(got, c.expected))
            << int(got.rgbRed) << "," << int(got.rgbGreen) << "," << int(got.rgbBlue);
    }

    // Converting hue 0, saturation 255, lightness 128 back must give full red, with green and blue
    // within 2 levels of zero.
    const RGBQUAD red = PxImage::HslToRgb(Rgb(0, 255, 128));
    EXPECT_EQ(red.rgbRed, 255);
    EXPECT_LE(red.rgbGreen, 2);
    EXPECT_LE(red.rgbBlue, 2);
    // With saturation 0 the three channels must be equal whatever the hue.
    for (int hue : {0, 77, 200}) {
        const RGBQUAD gray = PxImage::HslToRgb(Rgb(static_cast<uint8_t>(hue), 0, 77));
        EXPECT_EQ(gray.rgbRed, gray.rgbGreen);
        EXPECT_EQ(gray.rgbGreen, gray.rgbBlue);
    }
    // An input with only the second component at 255 must leave red and blue at 0 instead of going
    // negative or wrapping.
    const RGBQUAD clamped = PxImage::XyzToRgb(Rgb(0, 255, 0));
    EXPECT_EQ(clamped.rgbRed, 0);
    EXPECT_EQ(clamped.rgbBlue, 0);
    // A hue of 420 must give the same channel as 420 - 360 = 60.
    EXPECT_EQ(PxImage::HueToChannel(0.2f, 0.8f, 420), PxImage::HueToChannel(0.2f, 0.8f, 60));
}

// Whole images go through the row conversions (vector lanes where the
// processor has them); every one of the 16.7 million colours must come out
// as the per-colour conversion gives it.
TEST(PxColorSpace, WholeImagesConvertEveryColourAsTheColourConversion)
{
    // Each of the 256 passes fixes red and puts blue in the row and green in the column. The 256 x
    // 256 x 256 passes together cover every 24-bit colour once.
    PxImage source(256, 256, 24, 0);
    for (int32_t red = 0; red < 256; ++red) {
        for (int32_t y = 0; y < 256; ++y) {
            uint8_t* row = source.GetPixelRow(static_cast<uint32_t>(y));
            for (int32_t x = 0; x < 256; ++x) {
                // Stored pixels are three bytes in blue, green, red order.
                row[3 * x] = static_cast<uint8_t>(y);
                row[3 * x + 1] = static_cast<uint8_t>(x);
                row[3 * x + 2] = static_cast<uint8_t>(red);
            }
        }
        // Pairs each whole-image target space with the per-colour function it must agree with.
        for (auto [space, convert] :
             {std::pair{ColorSpaceHsl, &PxImage::RgbToHsl}, {ColorSpaceYuv, &PxImage::RgbToYuv}}) {
            // A fresh copy for each space, so the HSL run cannot feed into the YUV check.
            PxImage image = source;
            // The destination space comes first and the source second, matching the argument order
            // in the refusal checks below.
            ASSERT_TRUE(image.ConvertColorSpace(space, ColorSpaceRgb));
            for (int32_t y = 0; y < 256; ++y) {
                const uint8_t* in = source.GetPixelRow(static_cast<uint32_t>(y));
                const uint8_t* out = image.GetPixelRow(static_cast<uint32_t>(y));
                for (int32_t x = 0; x < 256; ++x) {
                    // Brace order in RGBQUAD is blue, green, red, reserved, the same as the stored
                    // bytes.
                    const RGBQUAD expected = convert(RGBQUAD{in[3 * x], in[3 * x + 1], in[3 * x + 2], 0});
                    // ASSERT stops at the first mismatch instead of reporting millions of them.
                    ASSERT_TRUE(out[3 * x] == expected.rgbBlue && out[3 * x + 1] == expected.rgbGreen &&
                                out[3 * x + 2] == expected.rgbRed)
                        << "space " << space << " red " << red << " green " << x << " blue " << y;
                }
            }
        }
    }
}

TEST(PxColorSpace, ConvertChecksSpacesBeforeTouchingPixels)
{
    PxImage image = MakeNoiseRgb(5, 4, 1);
    const auto before = Pixels(image);
    // Equal source and destination succeeds.
    EXPECT_TRUE(image.ConvertColorSpace(ColorSpaceYuv, ColorSpaceYuv));
    // Out-of-range enum values are refused with a message naming the bad side. The comparison
    // after this shows the refusals leave the pixels untouched.
    EXPECT_FALSE(image.ConvertColorSpace(static_cast<PxColorSpace>(7), ColorSpaceRgb));
    EXPECT_STREQ(image.GetErrorText(), "ConvertColorSpace: unknown destination colorspace");
    EXPECT_FALSE(image.ConvertColorSpace(ColorSpaceRgb, static_cast<PxColorSpace>(-1)));
    EXPECT_STREQ(image.GetErrorText(), "ConvertColorSpace: unknown source colorspace");
    EXPECT_EQ(Pixels(image), before);

    // Out to HSL and back: an 8-bit hue moves a saturated channel by up to
    // 12 levels (checked over every colour).
    ASSERT_TRUE(image.ConvertColorSpace(ColorSpaceHsl, ColorSpaceRgb));
    EXPECT_NE(Pixels(image), before);
    ASSERT_TRUE(image.ConvertColorSpace(ColorSpaceRgb, ColorSpaceHsl));
    const auto after = Pixels(image);
    // Pixels packs one channel per byte, so the shifts 0, 8 and 16 pick out each channel in turn.
    for (size_t i = 0; i < before.size(); ++i)
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(int(before[i] >> shift & 255), int(after[i] >> shift & 255), 12);

    // A default-constructed image has no pixels, so the conversion fails.
    PxImage empty;
    EXPECT_FALSE(empty.ConvertColorSpace(ColorSpaceHsl, ColorSpaceRgb));
}

TEST(PxColorSpace, ChannelPlanes)
{
    // Column 0 is white; the other columns are red 10, green 20, blue 30.
    PxImage image = MakeRgb(3, 2, [](int32_t x, int32_t) { return x == 0 ? Rgb(255, 255, 255) : Rgb(10, 20, 30); });
    PxImage c, m, y, k;
    // Each plane comes back as an 8-bit image, and white has no cyan, magenta or yellow.
    ASSERT_TRUE(image.ExtractCmykChannels(&c, &m, &y, &k));
    ASSERT_EQ(c.GetBitsPerPixel(), 8u);
    EXPECT_TRUE(k.IsGrayScale());
    EXPECT_EQ(c.GetPixelIndex(0, 0), 0);
    EXPECT_EQ(m.GetPixelIndex(0, 0), 0);
    EXPECT_EQ(y.GetPixelIndex(0, 0), 0);
    EXPECT_EQ(k.GetPixelIndex(0, 0), 255); // the gray level, not its complement
    // Cyan is the complement of red: 255 - 10 = 245.
    EXPECT_EQ(c.GetPixelIndex(1, 1), 245);

    PxImage hue, lightness;
    // A null pointer skips that plane. White has lightness 255 and, like any gray, hue 170.
    ASSERT_TRUE(image.ExtractHslChannels(&hue, nullptr, &lightness));
    EXPECT_EQ(lightness.GetPixelIndex(0, 0), 255);
    EXPECT_EQ(hue.GetPixelIndex(0, 0), 170);
    // With every output pointer null there is nothing to extract, and the call fails.
    EXPECT_FALSE(image.ExtractRgbChannels(nullptr, nullptr, nullptr));
}

TEST(PxColorSpace, HuePaletteSpreadsHues)
{
    PxImage image(4, 4, 8, 0);
    // The gray palette comes first so the 8-bit image has a palette for SetHuePalette to rewrite.
    image.SetGrayPalette();
    image.SetHuePalette(1.0f);
    // Entry i must equal HslToRgb of hue i, saturation 240 and lightness 120.
    for (int i : {0, 1, 100, 255})
        EXPECT_TRUE(SameQuad(image.GetPaletteColor(static_cast<uint8_t>(i)),
                             PxImage::HslToRgb(Rgb(static_cast<uint8_t>(i), 240, 120))));
}

TEST(PxColorSpace, SaturateAndHue)
{
    PxImage image = MakeNoiseRgb(6, 5, 2);
    // Saturation -100 in YUV leaves every pixel with U and V within 1 of the neutral 128.
    ASSERT_TRUE(image.Saturate(-100, ColorSpaceYuv));
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 6; ++x) {
            const RGBQUAD yuv = PxImage::RgbToYuv(image.GetPixelColor(x, y));
            EXPECT_NEAR(yuv.rgbGreen, 128, 1);
            EXPECT_NEAR(yuv.rgbBlue, 128, 1);
        }
    // Saturate refuses YIQ and leaves an error text.
    EXPECT_FALSE(image.Saturate(10, ColorSpaceYiq));
    EXPECT_STREQ(image.GetErrorText(), "Saturate: wrong colorspace");

    // A full replacement sets hue and saturation and keeps the lightness.
    PxImage one = MakeRgb(1, 1, [](int32_t, int32_t) { return Rgb(200, 40, 60); });
    // The pixel takes hue 85 and keeps its original lightness.
    ASSERT_TRUE(one.ApplyHueSaturation(85, 255, 1.0f));
    const RGBQUAD hsl = PxImage::RgbToHsl(one.GetPixelColor(0, 0));
    EXPECT_NEAR(hsl.rgbRed, 85, 1);
    EXPECT_NEAR(hsl.rgbBlue, PxImage::RgbToHsl(Rgb(200, 40, 60)).rgbBlue, 1);
    PxImage kept = MakeRgb(1, 1, [](int32_t, int32_t) { return Rgb(200, 40, 60); });
    // With a third argument of 0 the pixel comes back exactly as it was, and NaN is refused.
    ASSERT_TRUE(kept.ApplyHueSaturation(85, 255, 0.0f));
    EXPECT_TRUE(SameQuad(kept.GetPixelColor(0, 0, false), Rgb(200, 40, 60)));
    EXPECT_FALSE(kept.ApplyHueSaturation(85, 255, std::numeric_limits<float>::quiet_NaN()));
}

TEST(PxTone, LookupTables)
{
    uint8_t identity[256], inverse[256];
    for (int k = 0; k < 256; ++k) {
        identity[k] = static_cast<uint8_t>(k);
        inverse[k] = static_cast<uint8_t>(255 - k);
    }
    // 5 x 3 at 24 bits: 15 bytes of pixels and 1 of padding per row.
    PxImage image = MakeNoiseRgb(5, 3, 3);
    // Marks the padding byte of row 1 so the table passes below can show whether padding is mapped
    // too.
    image.GetPixelRow(1)[15] = 7;
    // Captures three whole stored rows of 16 bytes each, 48 in all, padding included.
    const std::vector<uint8_t> before(image.GetPixelRow(0), image.GetPixelRow(0) + 3 * 16);
    ASSERT_TRUE(image.ApplyLookupTable(identity));
    EXPECT_EQ(std::vector<uint8_t>(image.GetPixelRow(0), image.GetPixelRow(0) + 48), before);
    ASSERT_TRUE(image.ApplyLookupTable(inverse));
    // Every byte, padding included, is inverted; the padding 7 becomes 248.
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(image.GetPixelRow(0)[i], 255 - before[i]);
    EXPECT_FALSE(image.ApplyLookupTable(nullptr));

    // A table on a gray image keeps it gray and maps indices: 0 to 255, 10 to 245, 200 to 55.
    PxImage gray = MakeGray(3, 1, {0, 10, 200});
    ASSERT_TRUE(gray.ApplyLookupTable(inverse));
    EXPECT_TRUE(gray.IsGrayScale());
    EXPECT_EQ(Indices(gray), (std::vector<uint8_t>{255, 245, 55}));
}

TEST(PxTone, TablesFromParameters)
{
    PxImage image = MakeNoiseRgb(4, 4, 4);
    const auto before = Pixels(image);
    // Brightness 0, contrast 0 and gamma 1 are neutral, so the pixels must not change.
    EXPECT_TRUE(image.AdjustBrightnessContrast(0, 0));
    EXPECT_TRUE(image.ApplyGamma(1.0f));
    EXPECT_EQ(Pixels(image), before);
    // Gamma 0, NaN and a negative per-channel gamma are refused, and none of the refusals changes
    // a pixel.
    EXPECT_FALSE(image.ApplyGamma(0));
    EXPECT_FALSE(image.ApplyGamma(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(image.ApplyGammaPerChannel(1, -1, 1));
    EXPECT_EQ(Pixels(image), before);
    // Extreme parameters saturate instead of wrapping.
    EXPECT_TRUE(image.AdjustBrightnessContrast(0, 2000000000));
    for (uint32_t p : Pixels(image))
        for (int shift : {0, 8, 16})
            EXPECT_TRUE((p >> shift & 255) == 0 || (p >> shift & 255) == 255 || (p >> shift & 255) == 128);

    PxImage shifted = MakeNoiseRgb(3, 3, 5);
    // Red +300 saturates at 255 and blue -300 at 0. In the packed value red is bits 16 to 23 and
    // blue bits 0 to 7.
    ASSERT_TRUE(shifted.ShiftChannels(300, 0, -300));
    for (uint32_t p : Pixels(shifted)) {
        EXPECT_EQ(p >> 16, 255u);
        EXPECT_EQ(p & 255, 0u);
    }

    PxImage solar = MakeRgb(1, 1, [](int32_t, int32_t) { return Rgb(200, 100, 50); });
    // Only channels above 128 are inverted: red 200 becomes 55, while 100 and 50 stay.
    ASSERT_TRUE(solar.SolarizeAbove(128, false));
    EXPECT_TRUE(SameQuad(solar.GetPixelColor(0, 0, false), Rgb(55, 100, 50)));
}

TEST(PxTone, MeanGrayLevelCountsEveryPixel)
{
    // Two pixels at 0 and two at 255 average 510 / 4 = 127.5.
    EXPECT_FLOAT_EQ(MakeGray(2, 2, {0, 0, 255, 255}).MeanGrayLevel(), 127.5f);
    // A float sum stops growing near 2^24 and read 97.3 here.
    PxImage large(1920, 1080, 8, 0);
    large.SetGrayPalette();
    large.FillPixels(100);
    EXPECT_FLOAT_EQ(large.MeanGrayLevel(), 100.0f);
    // An image with no pixels reports a mean of 0.
    EXPECT_EQ(PxImage().MeanGrayLevel(), 0.0f);
}

TEST(PxTone, NoiseAndRedEye)
{
    PxImage image = MakeNoiseRgb(4, 4, 6);
    const auto before = Pixels(image);
    // Noise of 0 leaves the pixels as they were.
    EXPECT_TRUE(image.AddNoise(0));
    EXPECT_EQ(Pixels(image), before);
    // Reseeding with the same value before each copy must give identical noise. AddNoise therefore
    // draws from the generator PxSeedRandom seeds.
    PxSeedRandom(11);
    PxImage a = image;
    a.AddNoise(80);
    PxSeedRandom(11);
    PxImage b = image;
    b.AddNoise(80);
    EXPECT_EQ(Pixels(a), Pixels(b));
    EXPECT_NE(Pixels(a), before);

    // A uniform 5 x 5 picture shows the effect's reach: full strength at the centre, where red
    // falls to 40, and none at the corners.
    PxImage eye = MakeRgb(5, 5, [](int32_t, int32_t) { return Rgb(200, 40, 60); });
    ASSERT_TRUE(eye.ReduceRedEye());
    EXPECT_EQ(eye.GetPixelColor(2, 2).rgbRed, 40);  // the centre: a = 1
    EXPECT_EQ(eye.GetPixelColor(0, 0).rgbRed, 200); // a clamped to 0
}
