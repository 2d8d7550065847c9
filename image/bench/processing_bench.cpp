// On demand: the processing operations beside single-thread OpenCV on one
// 1920 x 1080 picture (the FFT on a 1024 x 1024 grid). Each benchmark runs
// both sides in the same iterations (image/bench/side_by_side.h) and says in
// its label what the two hold equal. scripts/image-bench.py builds it in a
// tree without sanitizers and gives medians of separate pinned processes;
// by hand:
//
//   taskset -c 7 build/native-release/image/bench/processing_bench
//
// Our operations whose result has the picture's size write it over the
// picture's own block, so neither side allocates a picture inside the
// timing: ours works on a kept image whose pixels are restored before each
// run (not timed), OpenCV writes into a Mat kept from run to run.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "image/bench/side_by_side.h"
#include "image/core/px_image.h"
#include "image/processing/px_fourier_grid.h"

namespace
{

constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;

const char* const kSameBlocks = "no allocation timed; the picture read, one picture written (ours over its own block, "
                                "OpenCV into a kept Mat)";

// Smooth shapes with some noise, like a photograph; the same bytes for both.
const cv::Mat& Picture()
{
    static const cv::Mat picture = [] {
        cv::Mat m(kHeight, kWidth, CV_8UC3);
        uint32_t state = 12345;
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x) {
                state = state * 1103515245u + 12345u;
                const int32_t noise = static_cast<int32_t>((state >> 16) & 31) - 16;
                auto* p = m.ptr<uint8_t>(y) + 3 * x;
                p[0] = cv::saturate_cast<uint8_t>(128 + 100 * std::sin(x * 0.01) + noise);
                p[1] = cv::saturate_cast<uint8_t>(128 + 100 * std::cos(y * 0.013) + noise);
                p[2] = cv::saturate_cast<uint8_t>((x + y) / 12 + noise);
            }
        return m;
    }();
    return picture;
}

const cv::Mat& GrayPicture()
{
    static const cv::Mat gray = [] {
        cv::Mat g;
        cv::cvtColor(Picture(), g, cv::COLOR_BGR2GRAY);
        return g;
    }();
    return gray;
}

// The same pixels as a PxImage (OpenCV's rows are top first).
PxImage ToPx(const cv::Mat& m)
{
    PxImage image;
    image.ImportPixelBuffer(m.data, m.cols, m.rows, m.channels() * 8, static_cast<uint32_t>(m.step), true);
    if (m.channels() == 1)
        image.SetGrayPalette();
    return image;
}

// Our side of an operation that works on the picture itself: a kept image
// whose pixels are put back before each run (not timed), then `op`.
template <typename Op> BenchSide InPlace(PxImage& work, const PxImage& source, Op op)
{
    return BenchSide{[&work, &source] {
                         if (work.GetWidth() == source.GetWidth() && work.GetHeight() == source.GetHeight() &&
                             work.GetBitsPerPixel() == source.GetBitsPerPixel())
                             memcpy(work.GetDibBlock(), source.GetDibBlock(), source.GetDibSize());
                         else
                             work = source;
                     },
                     [&work, op] { benchmark::DoNotOptimize(op(work)); }};
}

int32_t GaussLength(float radius)
{
    const float sd = std::fabs(radius * 0.5f) + 0.25f;
    return static_cast<int32_t>(2 * std::ceil(2 * sd - 0.5) + 1);
}

void Blur(benchmark::State& state, float radius)
{
    const PxImage source = ToPx(Picture());
    PxImage work = source;
    cv::Mat out;
    const int32_t len = GaussLength(radius);
    CompareSides(state, kSameBlocks, InPlace(work, source, [radius](PxImage& i) { return i.BlurGaussian(radius); }),
                 {nullptr, [&] {
                      cv::GaussianBlur(Picture(), out, cv::Size(len, len), std::fabs(radius * 0.5) + 0.25, 0,
                                       cv::BORDER_REFLECT_101);
                  }});
}

void Median(benchmark::State& state, int32_t k, bool gray)
{
    const cv::Mat& picture = gray ? GrayPicture() : Picture();
    const PxImage source = ToPx(picture);
    PxImage work = source;
    cv::Mat out;
    CompareSides(state, kSameBlocks, InPlace(work, source, [k](PxImage& i) { return i.MedianFilter(k); }),
                 {nullptr, [&] { cv::medianBlur(picture, out, k); }});
}

void Convolve3(benchmark::State& state)
{
    static const int32_t box[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    const PxImage source = ToPx(Picture());
    PxImage work = source;
    cv::Mat out;
    const cv::Mat kernel = cv::Mat::ones(3, 3, CV_32F) / 9.0f;
    CompareSides(state, kSameBlocks, InPlace(work, source, [](PxImage& i) { return i.ConvolveKernel(box, 3, 9, 0); }),
                 {nullptr, [&] { cv::filter2D(Picture(), out, -1, kernel); }});
}

void Erode3(benchmark::State& state)
{
    const PxImage source = ToPx(Picture());
    PxImage work = source;
    cv::Mat out;
    const cv::Mat kernel = cv::Mat::ones(3, 3, CV_8U);
    CompareSides(state, kSameBlocks, InPlace(work, source, [](PxImage& i) { return i.MinimumFilter(3); }),
                 {nullptr, [&] { cv::erode(Picture(), out, kernel); }});
}

// Both find Otsu's level and write the thresholded picture into a new
// block: ours the library's monochrome picture (1 bit per pixel), OpenCV a
// byte per pixel. Ours starts each run from the gray picture again.
void Otsu(benchmark::State& state)
{
    const PxImage source = ToPx(GrayPicture());
    PxImage work;
    cv::Mat out;
    CompareSides(state,
                 "each run finds the level and writes the thresholded picture into a new block (ours 1 bit per "
                 "pixel, OpenCV 8), freeing the previous one",
                 {[&] { work = source; },
                  [&] {
                      const int32_t level = work.OptimalThreshold(1, nullptr, nullptr);
                      benchmark::DoNotOptimize(work.ThresholdToMonochrome(static_cast<uint8_t>(level)));
                  }},
                 {nullptr, [&] {
                      IntoNewMat(out, [](cv::Mat& fresh) {
                          cv::threshold(GrayPicture(), fresh, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
                      });
                  }});
}

void Lut(benchmark::State& state)
{
    static uint8_t table[256];
    for (int32_t k = 0; k < 256; ++k)
        table[k] = static_cast<uint8_t>(255 - k);
    const PxImage source = ToPx(Picture());
    PxImage work = source;
    cv::Mat out;
    const cv::Mat lut(1, 256, CV_8U, table);
    CompareSides(state, kSameBlocks, InPlace(work, source, [](PxImage& i) { return i.ApplyLookupTable(table); }),
                 {nullptr, [&] { cv::LUT(Picture(), lut, out); }});
}

void ToSpace(benchmark::State& state, PxColorSpace space, int code)
{
    const PxImage source = ToPx(Picture());
    PxImage work = source;
    cv::Mat out;
    CompareSides(state, kSameBlocks,
                 InPlace(work, source, [space](PxImage& i) { return i.ConvertColorSpace(space, ColorSpaceRgb); }),
                 {nullptr, [&] { cv::cvtColor(Picture(), out, code); }});
}

// The forward transform of a 1024 x 1024 complex grid in doubles, scaled by
// 1 / n per line (OpenCV's DFT_SCALE: 1 / n^2 in all).
void Fft1024(benchmark::State& state)
{
    constexpr int32_t n = 1024;
    const size_t cells = static_cast<size_t>(n) * n;
    std::vector<double> re(cells), im(cells);
    for (size_t i = 0; i < cells; ++i) {
        re[i] = static_cast<double>(GrayPicture().data[i % GrayPicture().total()]) - 128;
        im[i] = static_cast<double>(GrayPicture().data[(i * 7) % GrayPicture().total()]) - 128;
    }
    std::vector<double> workRe(cells), workIm(cells);
    cv::Mat planes[] = {cv::Mat(n, n, CV_64F, re.data()), cv::Mat(n, n, CV_64F, im.data())};
    cv::Mat grid, out;
    cv::merge(planes, 2, grid);
    CompareSides(state,
                 "no allocation or copy timed; a 1024 x 1024 complex grid transformed (ours in place on grids "
                 "restored before each run, OpenCV into a kept Mat)",
                 {[&] {
                      std::copy(re.begin(), re.end(), workRe.begin());
                      std::copy(im.begin(), im.end(), workIm.begin());
                  },
                  [&] { benchmark::DoNotOptimize(PxFourierGrid(workRe.data(), workIm.data(), n, n, 1)); }},
                 {nullptr, [&] { cv::dft(grid, out, cv::DFT_COMPLEX_OUTPUT | cv::DFT_SCALE); }});
}

void Register()
{
    auto add = [](const char* name, auto fn) { benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMillisecond); };
    add("GaussianBlur_r2", [](benchmark::State& s) { Blur(s, 2); });
    add("GaussianBlur_r10", [](benchmark::State& s) { Blur(s, 10); });
    add("Median3_gray", [](benchmark::State& s) { Median(s, 3, true); });
    add("Median5_gray", [](benchmark::State& s) { Median(s, 5, true); });
    add("Median3_colour", [](benchmark::State& s) { Median(s, 3, false); });
    add("Median5_colour", [](benchmark::State& s) { Median(s, 5, false); });
    add("Convolve3x3", [](benchmark::State& s) { Convolve3(s); });
    add("Erode3x3", [](benchmark::State& s) { Erode3(s); });
    add("OtsuThreshold", [](benchmark::State& s) { Otsu(s); });
    add("LookupTable", [](benchmark::State& s) { Lut(s); });
    add("ToHsl", [](benchmark::State& s) { ToSpace(s, ColorSpaceHsl, cv::COLOR_BGR2HLS_FULL); });
    add("ToYuv", [](benchmark::State& s) { ToSpace(s, ColorSpaceYuv, cv::COLOR_BGR2YUV); });
    add("Fft1024x1024", [](benchmark::State& s) { Fft1024(s); });
}

} // namespace

int main(int argc, char** argv)
{
    SetUpComparisons();
    Register();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
