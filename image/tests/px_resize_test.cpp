// Resizing: the worked cases, the exact area average, the sampled resize
// against its point sampler, refusals and cancellation.
#include <gtest/gtest.h>

#include <random>

#include "image/core/px_image.h"
#include "image/tests/px_geometry_test_support.h"

// Covers ResizeSimple's modes on small pictures: mode 0 averages areas when shrinking and mixes
// bilinearly otherwise, mode 1 fills blocks, and mode 2 uses the cubic B-spline. It also checks
// that zero or negative sizes are refused.
TEST(PxResize, SimpleWorkedCases)
{
    PxImage image(4, 4, 24, 0);
    FillPattern(image);
    EXPECT_FALSE(image.ResizeSimple(0, 10, 0));
    EXPECT_STREQ(image.GetErrorText(), "PxImage::ResizeSimple: width and height must be greater than zero");
    // A negative height is refused as well; only the zero case's text is checked.
    EXPECT_FALSE(image.ResizeSimple(5, -3, 1));
    PxImage copy;
    // Resizing to the same size into a target copies the picture exactly and leaves the source as
    // it was.
    ASSERT_TRUE(image.ResizeSimple(4, 4, 0, &copy));
    EXPECT_TRUE(Dump(copy) == Dump(image));

    // Area average: every source pixel falls wholly into one 2 x 2 block.
    PxImage half;
    // 4 x 4 to 2 x 2: the expected green is the truncated integer mean of the four, so greens
    // summing to 10 expect 2.
    ASSERT_TRUE(image.ResizeSimple(2, 2, 0, &half));
    for (int32_t y = 0; y < 2; ++y) {
        for (int32_t x = 0; x < 2; ++x) {
            int32_t sum = 0;
            for (int32_t dy = 0; dy < 2; ++dy)
                for (int32_t dx = 0; dx < 2; ++dx)
                    sum += PatternColor(2 * x + dx, 2 * y + dy).rgbGreen;
            EXPECT_EQ(half.GetPixelColor(x, y).rgbGreen, sum / 4);
        }
    }

    // The height does not shrink: bilinear, fx = 1.5 for the second pixel.
    PxImage line(3, 1, 24, 0);
    line.SetPixelColor(1, 0, Bgr(0, 90, 0));
    line.SetPixelColor(2, 0, Bgr(0, 180, 0));
    // Greens are 0, 90 and 180 across three pixels; the first is left at its initial 0.
    ASSERT_TRUE(line.ResizeSimple(2, 1, 0));
    EXPECT_EQ(line.GetPixelColor(0, 0).rgbGreen, 0);
    // The second pixel samples source x = 1 * 1.5 = 1.5, halfway between 90 and 180, giving 135;
    // the first lands on source pixel 0 and gives 0.
    EXPECT_EQ(line.GetPixelColor(1, 0).rgbGreen, 135);

    PxImage small(2, 2, 8, 0);
    FillPattern(small, true);
    // The expected index and alpha depend only on (x / 2, y / 2), so each source pixel fills a 2 x
    // 2 block, alpha included.
    ASSERT_TRUE(small.ResizeSimple(4, 4, 1));
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 4; ++x) {
            EXPECT_EQ(small.GetPixelIndex(x, y), (x / 2 + 3 * (y / 2)) % 256);
            EXPECT_EQ(small.GetAlphaAt(x, y), (x / 2) * 5 + y / 2);
        }
    }

    // The cubic B-spline keeps a uniform image (its weights sum to one).
    PxImage uniform(7, 5, 24, 0);
    uniform.FillPixels(120);
    // NEAR with 1 allows rounding in the spline sums of a flat 120.
    ASSERT_TRUE(uniform.ResizeSimple(11, 9, 2));
    EXPECT_NEAR(uniform.GetPixelColor(5, 4).rgbRed, 120, 1);
}

// The area average sums in 64 bits: a destination pixel fed by 22,500 source
// pixels of 255 stays 255 (32-bit sums overflow past about 8,400).
TEST(PxResize, AreaAverageOfLargeBlocksAndUnevenRatios)
{
    PxImage white(300, 300, 24, 0);
    white.FillPixels(255);
    // Each 2 x 2 target pixel covers a 150 x 150 block of the source.
    ASSERT_TRUE(white.ResizeSimple(2, 2, 0));
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 2; ++x)
            EXPECT_TRUE(SameQuad(white.GetPixelColor(x, y, false), Bgr(255, 255, 255)));

    // Uneven ratios: every destination pixel is written, the level kept to
    // within the thousandths' truncation.
    PxImage uniform(173, 131, 24, 0);
    uniform.FillPixels(200);
    // 173 / 50 = 3.46 and 131 / 37 ≈ 3.54 source pixels per target pixel, so block edges fall
    // inside source pixels; ASSERT stops at the first bad pixel.
    ASSERT_TRUE(uniform.ResizeSimple(50, 37, 0));
    for (int32_t y = 0; y < 37; ++y)
        for (int32_t x = 0; x < 50; ++x)
            ASSERT_NEAR(uniform.GetPixelColor(x, y).rgbBlue, 200, 1) << x << "," << y;
}

// The sampled resize's row loop gives the bytes its point sampler gives.
TEST(PxResize, SampledRowsEqualThePointSampler)
{
    // One source picture with alpha, resized up, mixed (23 x 40) and down.
    PxImage source(23, 17, 24, 0);
    FillPattern(source, true);
    for (auto [w, h] : {std::pair{35, 26}, std::pair{23, 40}, std::pair{11, 8}}) {
        for (PxSampleMethod method : {SAMPLE_BILINEAR, SAMPLE_CUBIC_KEYS, SAMPLE_NEAREST, SAMPLE_LANCZOS}) {
            PxImage resized;
            // The final true asks for the per-pixel sample, which is what SampleColor should
            // reproduce.
            ASSERT_TRUE(source.ResizeSampled(w, h, method, EDGE_REPEAT, &resized, true));
            const float xs = 23.0f / static_cast<float>(w);
            const float ys = 17.0f / static_cast<float>(h);
            for (int32_t y = 0; y < h; ++y) {
                for (int32_t x = 0; x < w; ++x) {
                    // Centre-aligned mapping: for w = 35, xs ≈ 0.657, so x = 0 samples about
                    // -0.17, just left of pixel 0, where EDGE_REPEAT decides the value.
                    const RGBQUAD expected =
                        source.SampleColor((static_cast<float>(x) + 0.5f) * xs - 0.5f,
                                           (static_cast<float>(y) + 0.5f) * ys - 0.5f, method, EDGE_REPEAT);
                    const RGBQUAD got = resized.GetPixelColor(x, y, true);
                    ASSERT_TRUE(SameQuad(got, expected))
                        << w << "x" << h << " method " << method << " at " << x << "," << y;
                }
            }
        }
    }

    PxImage two(2, 2, 24, 0);
    FillPattern(two);
    ASSERT_TRUE(two.ResizeSampled(4, 4, SAMPLE_NEAREST, EDGE_REPEAT)); // samples -0.25, 0.25, 0.75, 1.25
    for (int32_t x = 0; x < 4; ++x)
        EXPECT_TRUE(SameQuad(two.GetPixelColor(x, 0, false), PatternColor(x / 2, 0)));
    // A zero width is refused with ResizeSampled's own text.
    EXPECT_FALSE(two.ResizeSampled(0, 4, SAMPLE_NEAREST, EDGE_REPEAT));
    EXPECT_STREQ(two.GetErrorText(), "PxImage::ResizeSampled: width and height must be greater than zero");
}

// Random bytes, sizes and ratios: the bilinear row lanes against the point
// sampler (with and without an alpha plane, which take different row
// paths), and the whole-block average against each block's truncated mean.
TEST(PxResize, RowPathsOnRandomSizes)
{
    // A fixed seed draws the same sizes and bytes every run, so a failure repeats.
    std::mt19937 random(12);
    // Writes three bytes per pixel straight into each row, leaving any row padding alone.
    auto fill = [&](PxImage& image) {
        for (int32_t y = 0; y < image.GetHeight(); ++y) {
            uint8_t* row = image.GetPixelRow(static_cast<uint32_t>(y));
            for (int32_t i = 0; i < 3 * image.GetWidth(); ++i)
                row[i] = static_cast<uint8_t>(random());
        }
    };
    // Sizes run from 1 to 70 by 1 to 50, resized to 1 to 90 each way, so rounds mix enlarging,
    // shrinking and one-pixel sides.
    for (int round = 0; round < 24; ++round) {
        const int32_t width = 1 + static_cast<int32_t>(random() % 70);
        const int32_t height = 1 + static_cast<int32_t>(random() % 50);
        const int32_t newWidth = 1 + static_cast<int32_t>(random() % 90);
        const int32_t newHeight = 1 + static_cast<int32_t>(random() % 90);
        PxImage source(width, height, 24, 0);
        fill(source);
        // Rounds 3, 7, 11 and so on add a random alpha plane.
        if (round % 4 == 3) {
            ASSERT_TRUE(source.CreateAlpha());
            for (int32_t y = 0; y < height; ++y)
                for (int32_t x = 0; x < width; ++x)
                    source.SetAlphaAt(x, y, static_cast<uint8_t>(random()));
        }
        PxImage resized;
        ASSERT_TRUE(source.ResizeSampled(newWidth, newHeight, SAMPLE_BILINEAR, EDGE_REPEAT, &resized, true));
        const float xs = static_cast<float>(width) / static_cast<float>(newWidth);
        const float ys = static_cast<float>(height) / static_cast<float>(newHeight);
        for (int32_t y = 0; y < newHeight; ++y)
            for (int32_t x = 0; x < newWidth; ++x)
                ASSERT_TRUE(SameQuad(resized.GetPixelColor(x, y, true),
                                     source.SampleColor((static_cast<float>(x) + 0.5f) * xs - 0.5f,
                                                        (static_cast<float>(y) + 0.5f) * ys - 0.5f, SAMPLE_BILINEAR,
                                                        EDGE_REPEAT)))
                    << width << "x" << height << " to " << newWidth << "x" << newHeight << " at " << x << "," << y;

        // Whole factors (the block sizes include ones that are no power of two).
        const int32_t blockWidth = 2 + round % 4, blockHeight = 2 + round % 3;
        // For example, round 5 gives 3 x 4 blocks in an 18 x 4 picture, so the target is 6 x 1.
        PxImage blocks(blockWidth * (1 + round % 7), blockHeight * (1 + round % 5), 24, 0);
        fill(blocks);
        // Both sides are whole multiples of the block, so every target pixel averages exactly one
        // block.
        const int32_t columns = blocks.GetWidth() / blockWidth, rows = blocks.GetHeight() / blockHeight;
        PxImage averaged;
        ASSERT_TRUE(blocks.ResizeSimple(columns, rows, 0, &averaged));
        for (int32_t y = 0; y < rows; ++y) {
            for (int32_t x = 0; x < columns; ++x) {
                for (int ch = 0; ch < 3; ++ch) {
                    // The sum is at most 255 * 5 * 4, and the truncated mean is the expected byte.
                    uint32_t sum = 0;
                    for (int32_t j = 0; j < blockHeight; ++j)
                        for (int32_t i = 0; i < blockWidth; ++i)
                            sum += blocks.GetPixelRow(
                                static_cast<uint32_t>(y * blockHeight + j))[3 * (x * blockWidth + i) + ch];
                    // Raw rows are compared; storage order does not matter because block rows map
                    // onto target rows in the same order.
                    ASSERT_EQ(averaged.GetPixelRow(static_cast<uint32_t>(y))[3 * x + ch],
                              sum / static_cast<uint32_t>(blockWidth * blockHeight))
                        << blockWidth << "x" << blockHeight << " blocks at " << x << "," << y;
                }
            }
        }
    }
}

TEST(PxResize, SampledShrinkAveragesAreas)
{
    // Even columns are set to 200; odd columns keep their initial value, which the point-sample
    // check below expects to be 0.
    PxImage stripes(8, 2, 24, 0);
    for (int32_t x = 0; x < 8; x += 2) {
        stripes.SetPixelColor(x, 0, Bgr(200, 200, 200));
        stripes.SetPixelColor(x, 1, Bgr(200, 200, 200));
    }
    PxImage averaged, pointed;
    // Without the final true the shrink averages areas: target pixel 1 covers source columns 2 and
    // 3, so (200 + 0) / 2 = 100.
    ASSERT_TRUE(stripes.ResizeSampled(4, 1, SAMPLE_NEAREST, EDGE_REPEAT, &averaged));
    ASSERT_TRUE(stripes.ResizeSampled(4, 1, SAMPLE_NEAREST, EDGE_REPEAT, &pointed, true));
    EXPECT_EQ(averaged.GetPixelColor(1, 0).rgbRed, 100);
    EXPECT_EQ(pointed.GetPixelColor(1, 0).rgbRed, 0); // trunc(3.5 - 0.5 + 0.5) = 3
}

// Shrinking a large photo to an icon: each destination pixel averages
// millions of source pixels, which the float sums got wrong.
TEST(PxResize, SampledShrinkOfALargePictureKeepsItsColour)
{
    // Bgr takes blue first, so red 200, green 100, blue 50, matching the checks below.
    const RGBQUAD colour = Bgr(50, 100, 200);
    const struct {
        int32_t width, height, newWidth, newHeight;
    } cases[] = {
        {4000, 3000, 2, 2}, // was (193, 96, 48)
        {6000, 4000, 1, 1}, // was (178, 89, 44)
    };
    for (const auto& c : cases) {
        PxImage photo = OneColourPicture(c.width, c.height, colour);
        PxImage icon;
        // 4000 x 3000 to 2 x 2 averages 3,000,000 source pixels per icon pixel; 6000 x 4000 to 1 x
        // 1 averages 24,000,000.
        ASSERT_TRUE(photo.ResizeSampled(c.newWidth, c.newHeight, SAMPLE_BILINEAR, EDGE_REPEAT, &icon));
        for (int32_t y = 0; y < c.newHeight; ++y) {
            for (int32_t x = 0; x < c.newWidth; ++x) {
                const RGBQUAD got = icon.GetPixelColor(x, y);
                EXPECT_NEAR(got.rgbRed, 200, 1) << c.width << " x " << c.height << " at " << x << "," << y;
                EXPECT_NEAR(got.rgbGreen, 100, 1) << c.width << " x " << c.height << " at " << x << "," << y;
                EXPECT_NEAR(got.rgbBlue, 50, 1) << c.width << " x " << c.height << " at " << x << "," << y;
            }
        }
    }
}

TEST(PxResize, QIShrink)
{
    PxImage image(8, 8, 24, 0);
    FillPattern(image, true);
    PxImage shrunk;
    ASSERT_TRUE(image.QIShrink(4, 4, &shrunk));
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 4; ++x) {
            int32_t green = 0, alpha = 0;
            // d % 2 and d / 2 walk the cell's offsets (0, 0), (1, 0), (0, 1) and (1, 1); colour
            // and alpha are both truncated means.
            for (int32_t d = 0; d < 4; ++d) {
                green += PatternColor(2 * x + d % 2, 2 * y + d / 2).rgbGreen;
                alpha += image.GetAlphaAt(2 * x + d % 2, 2 * y + d / 2);
            }
            EXPECT_EQ(shrunk.GetPixelColor(x, y, false).rgbGreen, green / 4);
            EXPECT_EQ(shrunk.GetAlphaAt(x, y), alpha / 4);
        }
    }
    // The width stays 8, so each target column draws on one source column only.
    ASSERT_TRUE(image.QIShrink(8, 3, &shrunk)); // every column its own cell
    EXPECT_EQ(shrunk.GetPixelColor(5, 0, false).rgbBlue, PatternColor(5, 0).rgbBlue);

    PxImage paletted(6, 4, 4, 0);
    FillPattern(paletted);
    // With the final true, the 4-bit source comes back as a 24-bit picture.
    ASSERT_TRUE(paletted.QIShrink(3, 2, &shrunk, true));
    EXPECT_EQ(shrunk.GetBitsPerPixel(), 24u);

    // 9 is wider than 8, so QIShrink refuses to enlarge, with its text.
    EXPECT_FALSE(image.QIShrink(9, 5));
    EXPECT_STREQ(image.GetErrorText(), "QIShrink can't enlarge image");
    EXPECT_FALSE(image.QIShrink(0, 5));
    // After the refusals the picture keeps its 8-pixel width.
    EXPECT_EQ(image.GetWidth(), 8);
}

TEST(PxResize, Thumbnails)
{
    PxImage wide(400, 200, 24, 0);
    wide.FillPixels(255);
    // 400 x 200 fits the 100 x 100 box at a quarter scale, 100 x 50, centred with (100 - 50) / 2 =
    // 25 black rows on each side.
    ASSERT_TRUE(wide.MakeThumbnail(100, 100, Bgr(0, 0, 0)));
    ASSERT_EQ(wide.GetWidth(), 100);
    ASSERT_EQ(wide.GetHeight(), 100);
    EXPECT_TRUE(SameQuad(wide.GetPixelColor(50, 10), Bgr(0, 0, 0)));       // bottom margin of 25
    EXPECT_TRUE(SameQuad(wide.GetPixelColor(50, 25), Bgr(255, 255, 255))); // the picture, 50 high
    EXPECT_TRUE(SameQuad(wide.GetPixelColor(50, 75), Bgr(0, 0, 0)));

    PxImage small(80, 60, 24, 0);
    small.FillPixels(255);
    // 80 x 60 already fits, so it is not scaled, only centred at offset ((100 - 80) / 2, (100 -
    // 60) / 2) = (10, 20).
    ASSERT_TRUE(small.MakeThumbnail(100, 100, Bgr(0, 0, 0)));
    EXPECT_TRUE(SameQuad(small.GetPixelColor(10, 20), Bgr(255, 255, 255))); // only centred
    // Column 9 is the last margin column, just left of the picture.
    EXPECT_TRUE(SameQuad(small.GetPixelColor(9, 20), Bgr(0, 0, 0)));

    // A thin picture scaled to less than a pixel across keeps one.
    PxImage thin(1000, 2, 24, 0);
    PxImage thumb;
    // 1000 x 2 scaled to 10 wide would be 0.02 pixels high; the thumbnail is still made on a
    // 10-wide canvas.
    ASSERT_TRUE(thin.MakeThumbnail(10, 10, Bgr(0, 0, 0), &thumb));
    EXPECT_EQ(thumb.GetWidth(), 10);
    // A zero box is refused.
    EXPECT_FALSE(thin.MakeThumbnail(0, 10, Bgr(0, 0, 0)));
}

// A cancelled resize still replaces the target; the rows it did not reach
// are zero, not whatever the heap held.
TEST(PxResize, CancelledResizeLeavesZeroedRows)
{
    PxImage image(10, 10, 24, 0);
    image.FillPixels(200);
    // The cancel request is set before the call, yet ResizeSampled still reports success.
    image.SetCancelRequest(1);
    ASSERT_TRUE(image.ResizeSampled(20, 20, SAMPLE_BILINEAR, EDGE_REPEAT));
    EXPECT_EQ(image.GetWidth(), 20);
    // The far corner stays black rather than 200, since that row was never filled.
    EXPECT_TRUE(SameQuad(image.GetPixelColor(19, 19, false), Bgr(0, 0, 0)));
}

TEST(PxResize, SizesBeyondTheLimitAreRefused)
{
    PxImage image(4, 4, 8, 0);
    // An 8-bit 20000 x 20000 target is refused with the memory limit's text.
    EXPECT_FALSE(image.ResizeSimple(20000, 20000, 1));
    EXPECT_STREQ(image.GetErrorText(), "PXIMAGE_MAX_MEMORY exceeded");
    // INT32_MAX sides are refused as well, and the image keeps its 4-pixel width.
    EXPECT_FALSE(image.ResizeSampled(INT32_MAX, INT32_MAX, SAMPLE_BILINEAR, EDGE_REPEAT));
    EXPECT_EQ(image.GetWidth(), 4);
    // The constructor gives an empty picture rather than allocating past the limit.
    PxImage huge(20000, 20000, 8, 0);
    EXPECT_FALSE(huge.HasPixels());
}
