// Neighbourhood filters (convolution, minimum, maximum, range, contour,
// median, jitter) and the Fourier transforms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

#include "image/core/px_image.h"
#include "image/processing/px_fourier_grid.h"
#include "image/processing/px_processing.h"
#include "image/tests/px_processing_support.h"

namespace
{

// A 3 x 3 kernel of equal weights: with divisor 9 it gives the window's mean, and with divisor 0
// it gives the plain sum plus the offset.
const int32_t kOnes[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};

// The window of one pixel by the definition: offsets -(K/2) .. K-K/2-1,
// pixels outside skipped; gathers one channel byte.
std::vector<int32_t> WindowValues(const PxImage& image, int32_t x, int32_t y, int32_t k, int shift)
{
    std::vector<int32_t> values;
    // For k = 4 the offsets run -2..1, so an even window reaches one pixel further up and left
    // than down and right. Offset 0 is always in range for k >= 1, so a pixel inside the image
    // never yields an empty vector. The shift picks one byte of the packed pixel, since >> binds
    // tighter than &.
    for (int32_t dy = -(k / 2); dy <= k - k / 2 - 1; ++dy)
        for (int32_t dx = -(k / 2); dx <= k - k / 2 - 1; ++dx)
            if (image.ContainsPoint(x + dx, y + dy))
                values.push_back(
                    static_cast<int32_t>(Pixels(image)[(y + dy) * image.GetWidth() + x + dx] >> shift & 255));
    return values;
}

} // namespace

TEST(PxNeighbourhood, BoxKernelRenormalisesAtTheBorder)
{
    // 3 x 3 gray ramp: the centre sees all nine pixels, a corner sees only four.
    PxImage image = MakeGray(3, 3, {10, 20, 30, 40, 50, 60, 70, 80, 90});
    ASSERT_TRUE(image.ConvolveKernel(kOnes, 3, 9, 0));
    EXPECT_EQ(image.GetPixelIndex(1, 1), 50);                      // the mean of all nine
    // The corner window holds 10, 20, 40 and 50, so v = 120 with wsum 4 against a kernel total of
    // 9, and 120 x 9 / (9 x 4) = 30, the mean of the four pixels inside.
    EXPECT_EQ(image.GetPixelIndex(0, 0), (10 + 20 + 40 + 50) / 4); // v x 9 / (9 x 4)

    PxImage sum = MakeGray(3, 3, {10, 20, 30, 40, 50, 60, 70, 80, 90});
    // Divisor 0 means no division: the corner gives 120 - 100 = 20, and the centre gives 450 - 100
    // = 350, which is clamped to 255.
    ASSERT_TRUE(sum.ConvolveKernel(kOnes, 3, 0, -100));
    EXPECT_EQ(sum.GetPixelIndex(0, 0), 20);  // offset + plain sum
    EXPECT_EQ(sum.GetPixelIndex(1, 1), 255); // clamped

    // An edge kernel sums to 0: wsum 0 inside (offset + v), offset alone at
    // the border where wsum is not 0.
    const int32_t edge[9] = {-1, -1, -1, -1, 8, -1, -1, -1, -1};
    // On a flat image the inner windows give v = 77 x 0 = 0. A corner window holds the 8 and three
    // -1s, so wsum = 5, and the rescale v x 0 / (1 x 5) is 0. Every pixel therefore comes out as
    // the offset 128.
    PxImage flat = MakeGray(4, 4, std::vector<uint8_t>(16, 77));
    ASSERT_TRUE(flat.ConvolveKernel(edge, 3, 1, 128));
    EXPECT_EQ(Indices(flat), std::vector<uint8_t>(16, 128));

    // The kernel row of a window pixel is that of its own offset, also on the
    // bottom and top rows where some window rows fall outside.
    const int32_t rows[9] = {1, 1, 1, 0, 0, 0, 0, 0, 0}; // only the row below
    PxImage stripes = MakeGray(3, 3, {30, 30, 30, 60, 60, 60, 90, 90, 90});
    // Kernel row 0 pairs with dy = -1, the stored row above in index terms, and divisor 0 leaves
    // the sum unscaled.
    ASSERT_TRUE(stripes.ConvolveKernel(rows, 3, 0, 0));
    EXPECT_EQ(stripes.GetPixelIndex(1, 0), 0);      // the row below is outside
    EXPECT_EQ(stripes.GetPixelIndex(1, 2), 3 * 60); // reads stored row 1
    // At (0, 1) the window row y = 0 has x = -1 outside, so only two of the 30s count.
    EXPECT_EQ(stripes.GetPixelIndex(0, 1), 2 * 30); // two of three inside

    // A null kernel and a zero size are both refused, and the error text checked is the one left
    // by the last call.
    EXPECT_FALSE(image.ConvolveKernel(nullptr, 3, 1, 0));
    EXPECT_FALSE(image.ConvolveKernel(kOnes, 0, 1, 0));
    EXPECT_STREQ(image.GetErrorText(), "ConvolveKernel: invalid window");
}

TEST(PxNeighbourhood, FastPathsMatchTheWindowDefinition)
{
    // A fixed seed makes the random shapes, kernels and divisors the same on every run.
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        const int32_t w = 1 + static_cast<int32_t>(random() % 9);
        const int32_t h = 1 + static_cast<int32_t>(random() % 9);
        // k runs from 1 to 6, so even windows, whose offsets are lopsided, are covered too.
        const int32_t k = 1 + static_cast<int32_t>(random() % 6);
        const PxImage source = round % 2 ? MakeNoiseRgb(w, h, round) : MakeNoiseGray(w, h, round);
        std::vector<int32_t> kernel(static_cast<size_t>(k) * k);
        for (auto& v : kernel)
            v = static_cast<int32_t>(random() % 7) - 2;
        // Divisor 0 is included and takes the unscaled branch of the definition.
        const int32_t divisor = static_cast<int32_t>(random() % 5);

        // Each filter works on its own copy, so every result is checked against the same
        // unfiltered source.
        PxImage minimum = source, maximum = source, range = source, convolved = source, median = source;
        ASSERT_TRUE(minimum.MinimumFilter(k));
        ASSERT_TRUE(maximum.MaximumFilter(k));
        ASSERT_TRUE(range.EdgeByRange(k));
        ASSERT_TRUE(convolved.ConvolveKernel(kernel.data(), k, divisor, 9));
        ASSERT_TRUE(median.MedianFilter(k));
        int64_t total = 0;
        for (int32_t v : kernel)
            total += v;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const size_t at = static_cast<size_t>(y) * w + x;
                // Every byte of the packed pixel is checked on its own, so each channel is
                // filtered independently.
                for (int shift : {0, 8, 16}) {
                    const auto values = WindowValues(source, x, y, k, shift);
                    const int32_t lo = *std::min_element(values.begin(), values.end());
                    const int32_t hi = *std::max_element(values.begin(), values.end());
                    EXPECT_EQ(Pixels(minimum)[at] >> shift & 255, static_cast<uint32_t>(lo));
                    EXPECT_EQ(Pixels(maximum)[at] >> shift & 255, static_cast<uint32_t>(hi));
                    // The range filter is inverted: a flat window gives 255, and the widest spread
                    // gives 0.
                    EXPECT_EQ(Pixels(range)[at] >> shift & 255, static_cast<uint32_t>(255 - (hi - lo)));

                    int64_t v = 0, wsum = 0;
                    for (int32_t dy = -(k / 2); dy <= k - k / 2 - 1; ++dy)
                        for (int32_t dx = -(k / 2); dx <= k - k / 2 - 1; ++dx)
                            if (source.ContainsPoint(x + dx, y + dy)) {
                                const int32_t weight = kernel[(dy + k / 2) * k + dx + k / 2];
                                v += weight * int64_t(Pixels(source)[(y + dy) * w + x + dx] >> shift & 255);
                                wsum += weight;
                            }
                    // Three cases are chosen here. Divisor 0 or a zero weight sum gives the offset
                    // plus the raw sum. A full window, where wsum equals the kernel total, divides
                    // by the divisor. A clipped window is rescaled by total / wsum, as in the box
                    // example above.
                    int64_t out = divisor == 0 || wsum == 0 ? 9 + v
                                  : wsum == total           ? 9 + v / divisor
                                                            : 9 + v * total / (divisor * wsum);
                    // The result is clamped to a byte after the offset is added.
                    out = std::min<int64_t>(255, std::max<int64_t>(0, out));
                    EXPECT_EQ(Pixels(convolved)[at] >> shift & 255, static_cast<uint32_t>(out))
                        << "k " << k << " at " << x << "," << y;
                }
                // The median by luminance, ties on the whole colour.
                std::vector<std::pair<int32_t, uint32_t>> colours;
                for (int32_t dy = -(k / 2); dy <= k - k / 2 - 1; ++dy)
                    for (int32_t dx = -(k / 2); dx <= k - k / 2 - 1; ++dx)
                        if (source.ContainsPoint(x + dx, y + dy))
                            colours.emplace_back(source.GetPixelLuminance(x + dx, y + dy),
                                                 Pixels(source)[(y + dy) * w + x + dx]);
                // Pairs sort by luminance first and then by the whole packed colour. Element size
                // / 2 is the middle of an odd count and the upper middle of an even one: 4 values
                // give index 2.
                std::sort(colours.begin(), colours.end());
                EXPECT_EQ(Pixels(median)[at], colours[colours.size() / 2].second);
            }
    }
}

// Rows wide enough for the 16-bit convolution's blocks of 16 bytes, with
// negative divisors and offsets far outside 0..255.
TEST(PxNeighbourhood, ShortLaneConvolutionMatchesTheDefinition)
{
    std::mt19937 random(13);
    for (int round = 0; round < 16; ++round) {
        // Widths up to 40 give rows longer than one 16-byte block, plus leftover columns.
        const int32_t w = 1 + static_cast<int32_t>(random() % 40);
        const int32_t h = 1 + static_cast<int32_t>(random() % 6);
        const int32_t k = 1 + static_cast<int32_t>(random() % 4);
        const PxImage source = round % 2 ? MakeNoiseRgb(w, h, round) : MakeNoiseGray(w, h, round);
        std::vector<int32_t> kernel(static_cast<size_t>(k) * k);
        int64_t total = 0;
        for (auto& v : kernel) {
            v = static_cast<int32_t>(random() % 9) - 4;
            total += v;
        }
        // Divisors run from -4 to 4, so negative divisors and 0 are both exercised.
        const int32_t divisor = static_cast<int32_t>(random() % 9) - 4;
        // 70000 and -70000 lie outside the 16-bit range, so the offset cannot be folded into short
        // lanes without saturating first.
        const int32_t offsets[] = {0, 128, -300, 70000, -70000, 9};
        const int32_t offset = offsets[round % 6];
        PxImage convolved = source;
        ASSERT_TRUE(convolved.ConvolveKernel(kernel.data(), k, divisor, offset));
        const auto in = Pixels(source);
        const auto out = Pixels(convolved);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                for (int shift : {0, 8, 16}) {
                    int64_t v = 0, wsum = 0;
                    for (int32_t dy = -(k / 2); dy <= k - k / 2 - 1; ++dy)
                        for (int32_t dx = -(k / 2); dx <= k - k / 2 - 1; ++dx)
                            if (source.ContainsPoint(x + dx, y + dy)) {
                                const int32_t weight = kernel[(dy + k / 2) * k + dx + k / 2];
                                v += weight * int64_t(in[(y + dy) * w + x + dx] >> shift & 255);
                                wsum += weight;
                            }
                    int64_t q = divisor == 0 || wsum == 0 ? v
                                : wsum == total           ? v / divisor
                                                          : v * total / (divisor * wsum);
                    // Unlike the earlier test, the offset is added after the quotient here, and
                    // only then is the sum clamped to 0..255.
                    const int64_t expected = std::min<int64_t>(255, std::max<int64_t>(0, q + offset));
                    // ASSERT ends the test at the first mismatch, so one wrong lane does not flood
                    // the log.
                    ASSERT_EQ(out[static_cast<size_t>(y) * w + x] >> shift & 255, static_cast<uint32_t>(expected))
                        << w << "x" << h << " k " << k << " divisor " << divisor << " at " << x << "," << y;
                }
    }
}

// Rows wide enough for the 3 x 3 and 5 x 5 networks' blocks (gray: 16 and
// 32 bytes; colour keys: 4 and 8), the block that overlaps the last full
// one, and the columns left to the histogram or the row sort, on every
// vector path: the median of each window by luminance, ties by the whole
// colour (with an alpha plane too).
TEST(PxNeighbourhood, MediansMatchTheSortedWindow)
{
    // The callback runs once for each vector level that ForEachVectorLevel hands out, and the
    // level's name is printed on failure.
    ForEachVectorLevel([](PxVectorLevel level) {
        for (const int32_t k : {3, 5}) {
            // The generator is reseeded inside the callback, so every level and both window sizes
            // see the same sequence of images.
            std::mt19937 random(11);
            for (int round = 0; round < 16; ++round) {
                // Widths up to 80 cover several full blocks of both networks, plus a remainder.
                const int32_t w = 1 + static_cast<int32_t>(random() % 80);
                const int32_t h = 1 + static_cast<int32_t>(random() % 9);
                PxImage source = round % 2 ? MakeNoiseRgb(w, h, round) : MakeNoiseGray(w, h, round);
                // Alpha is added on rounds 3, 7, 11 and 15, on both gray and colour images.
                if (round % 4 == 3)
                    source.CreateAlpha(); // one alpha value: 64-bit keys, the same order
                PxImage median = source;
                ASSERT_TRUE(median.MedianFilter(k));
                const std::vector<uint32_t> in = Pixels(source);
                const std::vector<uint32_t> out = Pixels(median);
                for (int32_t y = 0; y < h; ++y)
                    for (int32_t x = 0; x < w; ++x) {
                        std::vector<std::pair<int32_t, uint32_t>> window;
                        // Clamping the loop bounds gives the same window as skipping outside
                        // pixels for odd k. The order of the pixels differs, but sorting removes
                        // that.
                        for (int32_t yy = std::max(0, y - k / 2); yy <= std::min(h - 1, y + k / 2); ++yy)
                            for (int32_t xx = std::max(0, x - k / 2); xx <= std::min(w - 1, x + k / 2); ++xx)
                                window.emplace_back(source.GetPixelLuminance(xx, yy),
                                                    in[static_cast<size_t>(yy) * w + xx]);
                        std::sort(window.begin(), window.end());
                        ASSERT_EQ(out[static_cast<size_t>(y) * w + x], window[window.size() / 2].second)
                            << w << "x" << h << " k " << k << " at " << x << "," << y << " "
                            << PxVectorLevelName(level);
                    }
            }
        }
    });
}

TEST(PxNeighbourhood, WorkedEdgeCases)
{
    const PxImage source = MakeNoiseRgb(6, 5, 21);
    for (auto filter : {&PxImage::MinimumFilter, &PxImage::MaximumFilter, &PxImage::MedianFilter}) {
        PxImage image = source;
        // A one-pixel window holds only the pixel itself, so the minimum, the maximum and the
        // median all return it unchanged.
        ASSERT_TRUE((image.*filter)(1));
        EXPECT_EQ(Pixels(image), Pixels(source));
    }
    PxImage range = source;
    ASSERT_TRUE(range.EdgeByRange(1));
    // With k = 1 every byte has hi = lo, so it becomes 255 - 0. That gives 0xFFFFFF for all 6 x 5
    // = 30 pixels.
    EXPECT_EQ(Pixels(range), std::vector<uint32_t>(30, 0xFFFFFF));

    PxImage uniform = MakeRgb(4, 4, [](int32_t, int32_t) { return Bgr(9, 99, 199); });
    ASSERT_TRUE(uniform.ContourFilter());
    // With no difference to any neighbour, every channel comes out as 255.
    EXPECT_EQ(Pixels(uniform), std::vector<uint32_t>(16, 0xFFFFFF));
    // m takes the neighbour's value (200, first in column order); the 210 later
    // differs by 160, which is not above 200, so it is not taken.
    PxImage spot = MakeGray(3, 3, {200, 200, 200, 200, 50, 200, 200, 200, 210});
    ASSERT_TRUE(spot.ContourFilter());
    EXPECT_EQ(spot.GetPixelIndex(1, 1), 255 - 200);

    PxImage jitter = source;
    // A jitter of 0 moves nothing.
    ASSERT_TRUE(jitter.JitterPixels(0));
    EXPECT_EQ(Pixels(jitter), Pixels(source));
    PxImage moved = source;
    ASSERT_TRUE(moved.JitterPixels(2));
    auto sortedBefore = Pixels(source), sortedAfter = Pixels(moved);
    EXPECT_NE(sortedAfter, sortedBefore);

    // Windows far beyond the picture behave as the covering window.
    PxImage huge = source, covering = source;
    // For a 6 x 5 image no pixel is more than 5 away, and 13 / 2 = 6 reaches every pixel, so both
    // sizes cover the whole picture.
    ASSERT_TRUE(huge.MedianFilter(40000));
    ASSERT_TRUE(covering.MedianFilter(13));
    EXPECT_EQ(Pixels(huge), Pixels(covering));
    // A window near the int32 limit must still succeed.
    ASSERT_TRUE(huge.MinimumFilter(2000000000));
    // A zero window is refused, and the filter's name appears in the error text.
    EXPECT_FALSE(huge.MedianFilter(0));
    EXPECT_STREQ(huge.GetErrorText(), "MedianFilter: invalid window");
}

TEST(PxNeighbourhood, OnlySelectedPixelsChange)
{
    // A 4 x 3, 24-bit image that is black except for one white pixel at (1, 1).
    PxImageProbe image(4, 3, 24, 0);
    image.FillPixels(0);
    image.SetPixelColor(1, 1, Bgr(255, 255, 255));
    std::vector<uint8_t> selection(12, 0);
    selection[1 * 4 + 2] = 255; // (2, 1)
    image.SetSelectionPlane(selection, RECT{2, 2, 3, 1});
    // Both (2, 1) and (0, 1) have the white pixel in their 3 x 3 window, but only (2, 1) is
    // selected.
    ASSERT_TRUE(image.MaximumFilter(3));
    EXPECT_EQ(image.GetPixelColor(2, 1).rgbRed, 255);
    EXPECT_EQ(image.GetPixelColor(0, 1).rgbRed, 0); // would be 255 if it were selected
    // The filter leaves the selection in place.
    EXPECT_TRUE(image.HasSelection());
}

// The filters whose result has the picture's size write it over the
// picture's own block, and leave no layers, as a moved-in copy would; a
// borrowed view, which owns nothing, is refused and its pixels stay.
TEST(PxNeighbourhood, FiltersWriteOverTheirOwnBlock)
{
    PxImage source = MakeNoiseRgb(40, 9, 3);
    const auto before = Pixels(source);
    const std::function<bool(PxImage&)> filters[] = {
        [](PxImage& i) { return i.MinimumFilter(3); },
        [](PxImage& i) { return i.MedianFilter(5); },
        [](PxImage& i) { return i.ConvolveKernel(kOnes, 3, 9, 0); },
        [](PxImage& i) { return i.ContourFilter(); },
        [](PxImage& i) { return i.BlurGaussian(2); },
    };
    for (const auto& filter : filters) {
        PxImage image = source;
        // The layer is added so the test can see the filter drop it.
        ASSERT_TRUE(image.AddLayer(-1));
        // The block address is kept so the test can check the result was written in place.
        const void* block = image.GetDibBlock();
        ASSERT_TRUE(filter(image));
        EXPECT_EQ(image.GetDibBlock(), block);
        EXPECT_EQ(image.GetLayerCount(), 0);
        EXPECT_NE(Pixels(image), before);

        PxImage view;
        view.BorrowFrom(&source);
        // A borrowed view must be refused, and the test checks that the source it points at still
        // has its old pixels.
        EXPECT_FALSE(filter(view));
        EXPECT_EQ(Pixels(source), before);
    }
}

TEST(PxNeighbourhood, PalettedImagesGetNearestIndices)
{
    // A 4-bit image whose palette has black at 0, a colour at 1, and white at 2 to 15.
    PxImage image(3, 3, 4, 0);
    image.SetPaletteEntry(0, Bgr(0, 0, 0));
    image.SetPaletteEntry(1, Bgr(0, 0, 200));
    for (uint8_t i = 2; i < 16; ++i)
        image.SetPaletteEntry(i, Bgr(255, 255, 255));
    image.FillPixels(0);
    image.SetPixelIndex(1, 1, 1);
    // Every 3 x 3 window includes the centre, so the maximum colour everywhere is entry 1. Mapping
    // back to the nearest entry gives index 1, and the depth stays at 4 bits.
    ASSERT_TRUE(image.MaximumFilter(3));
    EXPECT_EQ(image.GetBitsPerPixel(), 4u);
    EXPECT_EQ(Indices(image), std::vector<uint8_t>(9, 1));
}

TEST(PxFourier, OneDimensional)
{
    // Zero and negative numbers are not powers of two, and 1 is.
    for (auto [n, expected] : {std::pair{1, true}, {2, true}, {3, false}, {0, false}, {-4, false}, {65536, true}})
        EXPECT_EQ(PxImage::IsPowerOfTwo(n), expected) << n;

    double x[4] = {1, 1, 1, 1}, y[4] = {0, 0, 0, 0};
    // The exponent is 2, so n = 4. Four ones transform to {1, 0, 0, 0}: the forward direction
    // divides the sum 4 by n.
    ASSERT_TRUE(PxImage::FourierRadix2(1, 2, x, y));
    EXPECT_EQ(std::vector<double>(x, x + 4), (std::vector<double>{1, 0, 0, 0}));
    // The inverse does not scale, so it restores the four ones.
    ASSERT_TRUE(PxImage::FourierRadix2(-1, 2, x, y));
    for (double v : x)
        EXPECT_NEAR(v, 1, 1e-12);

    std::mt19937 random(3);
    // Lengths from 1 to 64 are tested, and both routines work in place on their own copies of the
    // same data.
    for (int32_t m = 0; m <= 6; ++m) {
        const int32_t n = 1 << m;
        std::vector<double> rx(n), ry(n), dx(n), dy(n), sx(n), sy(n);
        for (int32_t i = 0; i < n; ++i) {
            rx[i] = dx[i] = static_cast<double>(random() % 256) - 128;
            ry[i] = dy[i] = static_cast<double>(random() % 256) - 128;
        }
        // The inverse runs on the forward results of each routine, so the two directions are
        // compared in sequence.
        for (int32_t direction : {1, -1}) {
            PxImage::FourierRadix2(direction, m, rx.data(), ry.data());
            PxImage::FourierDirect(direction, n, dx.data(), dy.data(), sx.data(), sy.data());
            for (int32_t i = 0; i < n; ++i) {
                // The tolerance grows with n, since rounding error builds up over more terms.
                EXPECT_NEAR(rx[i], dx[i], 1e-3 * n);
                EXPECT_NEAR(ry[i], dy[i], 1e-3 * n);
            }
        }
    }
}

// The grid transform (eight lines at a time in vector lanes, the rest one by
// one) gives exactly the doubles of FourierRadix2 or FourierDirect applied to
// every row and then every column, on every vector path; line counts that
// are not multiples of eight and lengths that are not powers of two
// included.
TEST(PxFourier, GridMatchesLineByLine)
{
    // re and im are taken by value, so each direction starts from the caller's untouched data.
    auto byLines = [](std::vector<double> re, std::vector<double> im, int32_t w, int32_t h, int32_t direction) {
        auto line = [&](int32_t n, int32_t first, int32_t step) {
            std::vector<double> x(n), y(n), sx(n), sy(n);
            for (int32_t e = 0; e < n; ++e) {
                x[e] = re[first + e * step];
                y[e] = im[first + e * step];
            }
            // Power-of-two lengths take the radix-2 routine with m = log2(n), and other lengths
            // take the direct one, with sx and sy as scratch space.
            if (PxImage::IsPowerOfTwo(n))
                PxImage::FourierRadix2(direction, static_cast<int32_t>(std::log2(n)), x.data(), y.data());
            else
                PxImage::FourierDirect(direction, n, x.data(), y.data(), sx.data(), sy.data());
            for (int32_t e = 0; e < n; ++e) {
                re[first + e * step] = x[e];
                im[first + e * step] = y[e];
            }
        };
        // Rows go first with step 1, then columns with step w, which is the order the grid must
        // reproduce bit for bit.
        for (int32_t row = 0; row < h; ++row)
            line(w, row * w, 1);
        for (int32_t column = 0; column < w; ++column)
            line(h, column, w);
        return std::make_pair(re, im);
    };
    std::mt19937 random(11);
    ForEachVectorLevel([&](PxVectorLevel level) {
        // 64 x 19 has 19 columns of odd length, and 12 x 16 has rows of 12. 1 x 8 and 16 x 1
        // reduce one pass to lines of length 1.
        for (auto [w, h] : {std::pair{32, 16}, {8, 64}, {64, 19}, {12, 16}, {1, 8}, {16, 1}}) {
            std::vector<double> re(static_cast<size_t>(w) * h), im(re.size());
            for (size_t i = 0; i < re.size(); ++i) {
                re[i] = static_cast<double>(random() % 256) - 128;
                im[i] = static_cast<double>(random() % 256) - 128;
            }
            for (int32_t direction : {1, -1}) {
                const auto expected = byLines(re, im, w, h, direction);
                std::vector<double> gridRe = re, gridIm = im;
                ASSERT_TRUE(PxFourierGrid(gridRe.data(), gridIm.data(), w, h, direction));
                // Doubles are compared exactly, not within a tolerance: the grid must perform the
                // same operations in the same order.
                EXPECT_EQ(gridRe, expected.first) << w << "x" << h << " " << PxVectorLevelName(level);
                EXPECT_EQ(gridIm, expected.second) << w << "x" << h << " " << PxVectorLevelName(level);
            }
        }
    });
}
