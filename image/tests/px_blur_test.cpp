// Gaussian kernel, blur, flat-area blur and unsharp sharpening.
#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <random>

#include "image/core/px_image.h"
#include "image/core/px_row_iterator.h"
#include "image/tests/px_processing_support.h"

namespace
{

std::vector<float> Kernel(float radius)
{
    float* block = nullptr;
    const int32_t len = PxImage::MakeGaussianKernel(radius, &block);
    std::unique_ptr<float[]> owned(block);
    return std::vector<float>(block, block + len);
}

// The blur as the line operation defines it: BlurLine over every row, then
// over every column gathered with GetColumn.
PxImage BlurByLines(const PxImage& source, float radius)
{
    float* kernelBlock = nullptr;
    const int32_t len = PxImage::MakeGaussianKernel(radius, &kernelBlock);
    std::unique_ptr<float[]> kernel(kernelBlock);
    std::unique_ptr<float[]> products(PxImage::MakeGaussianProducts(kernel.get(), len));
    const int32_t b = static_cast<int32_t>(source.GetBitsPerPixel() / 8);
    PxImage rows(source), result(source);
    for (int32_t y = 0; y < source.GetHeight(); ++y)
        PxImage::BlurLine(products.get(), kernel.get(), len, source.GetPixelRow(y), rows.GetPixelRow(y),
                          source.GetWidth(), b);
    std::vector<uint8_t> in(static_cast<size_t>(source.GetHeight()) * b), out(in.size());
    PxRowIterator reader(&rows), writer(&result);
    for (int32_t x = 0; x < source.GetWidth(); ++x) {
        EXPECT_TRUE(reader.GetColumn(in.data(), x));
        PxImage::BlurLine(products.get(), kernel.get(), len, in.data(), out.data(), source.GetHeight(), b);
        EXPECT_TRUE(writer.SetColumn(out.data(), x));
    }
    return result;
}

} // namespace

TEST(PxBlur, KernelIsIntegratedOverEachPixel)
{
    EXPECT_EQ(Kernel(0), std::vector<float>{1.0f});
    EXPECT_EQ(Kernel(5).size(), 11u);
    const auto k = Kernel(1);
    ASSERT_EQ(k.size(), 3u);
    // The centre covers -0.5 .. 0.5: clearly above its neighbours (a centre
    // sampled over 0.5 .. 1.5 gave .331/.337/.331).
    EXPECT_GT(k[1], 0.45f);
    EXPECT_FLOAT_EQ(k[0], k[2]);
    EXPECT_NEAR(std::accumulate(k.begin(), k.end(), 0.0), 1.0, 1e-6);
    EXPECT_LT(Kernel(2000000000.0f).size(), 70000u); // bounded, no wrap
}

TEST(PxBlur, RowsAtATimeMatchTheLineOperation)
{
    struct Case {
        int32_t w, h;
        float radius;
        bool rgb;
    };
    std::vector<Case> cases;
    std::mt19937 random(5);
    for (int round = 0; round < 30; ++round) {
        const int32_t w = 1 + static_cast<int32_t>(random() % 48); // blocks of 8, 16 and 64 floats and tails
        const int32_t h = 1 + static_cast<int32_t>(random() % 24);
        cases.push_back({w, h, static_cast<float>(random() % 80) / 10.0f, round % 2 == 1});
    }
    cases.push_back({130, 40, 2.0f, true});
    cases.push_back({4200, 1, 2050.0f, false}); // more than 4096 kernel lines in one sum
    ForEachVectorLevel([&](PxVectorLevel level) {
        for (size_t i = 0; i < cases.size(); ++i) {
            const Case& c = cases[i];
            const PxImage source = c.rgb ? MakeNoiseRgb(c.w, c.h, i) : MakeNoiseGray(c.w, c.h, i);
            PxImage blurred = source;
            ASSERT_TRUE(blurred.BlurGaussian(c.radius));
            EXPECT_EQ(Pixels(blurred), Pixels(BlurByLines(source, c.radius)))
                << c.w << "x" << c.h << " r " << c.radius << " " << PxVectorLevelName(level);
        }
    });
    PxImage same = MakeNoiseRgb(7, 5, 1);
    const auto before = Pixels(same);
    ASSERT_TRUE(same.BlurGaussian(0));
    EXPECT_EQ(Pixels(same), before);
}

TEST(PxBlur, PalettedImagesKeepTheirDepth)
{
    PxImage image(6, 4, 4, 0);
    image.SetStandardPalette();
    for (int32_t i = 0; i < 24; ++i)
        image.SetPixelIndex(i % 6, i / 6, static_cast<uint8_t>(i % 16));
    PxImage destination;
    ASSERT_TRUE(image.BlurGaussian(2, &destination));
    EXPECT_EQ(destination.GetBitsPerPixel(), 4u);
    EXPECT_EQ(image.GetBitsPerPixel(), 4u);
    ASSERT_TRUE(image.BlurGaussian(2));
    EXPECT_EQ(image.GetBitsPerPixel(), 4u);
    EXPECT_FALSE(image.BlurGaussian(std::nanf("")));
}

TEST(PxBlur, FlatAreasAndSharpening)
{
    PxImage image = MakeNoiseRgb(8, 6, 9);
    PxImage plain = image, flat = image;
    ASSERT_TRUE(plain.BlurGaussian(1.5f));
    ASSERT_TRUE(flat.BlurFlatAreas(1.5f, 200)); // nothing deselected: the plain blur
    EXPECT_EQ(Pixels(flat), Pixels(plain));
    EXPECT_FALSE(flat.HasSelection()); // the flat-area mask is not left behind

    // Threshold 0 blurs only pixels whose high pass is exactly 128: inside
    // the noise none is; on the border the renormalised high pass is the
    // offset alone, so the border is blurred.
    PxImage kept = image;
    ASSERT_TRUE(kept.BlurFlatAreas(1.5f, 0));
    for (int32_t y = 1; y < 5; ++y)
        for (int32_t x = 1; x < 7; ++x)
            EXPECT_TRUE(SameQuad(kept.GetPixelColor(x, y), image.GetPixelColor(x, y)));
    EXPECT_EQ(Pixels(kept)[0], Pixels(plain)[0]);

    for (auto [amount, threshold] : {std::pair{0.0f, 0}, std::pair{2.0f, 256}}) {
        PxImage sharp = image;
        ASSERT_TRUE(sharp.UnsharpSharpen(2, amount, threshold));
        EXPECT_EQ(Pixels(sharp), Pixels(image));
    }
    PxImage sharp = image;
    ASSERT_TRUE(sharp.UnsharpSharpen(2, 1.0f, 0));
    EXPECT_NE(Pixels(sharp), Pixels(image));
}
