// On demand: the processing operations beside single-thread OpenCV on one
// 1920 x 1080 picture. Each operation runs as "<name>/ours" and
// "<name>/opencv"; after the runs a table gives the ratio ours / OpenCV.
//
//   build/native-release/image/bench/processing_bench --benchmark_repetitions=5 \
//       --benchmark_report_aggregates_only=true   (the table gives medians and minima)
//
// Build it in a tree without sanitizers (docs/image.md names the command).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "image/px_image.h"

namespace
{

constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;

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

const PxImage& PxPicture()
{
    static const PxImage image = ToPx(Picture());
    return image;
}

const PxImage& PxGray()
{
    static const PxImage image = ToPx(GrayPicture());
    return image;
}

// Times `op` on a fresh copy of `source` per iteration (the copy is not
// timed). Our operations allocate their result, so the OpenCV side makes a
// fresh output Mat per iteration too instead of reusing one.
template <typename Op> void OnCopies(benchmark::State& state, const PxImage& source, Op op)
{
    for (auto _ : state) {
        state.PauseTiming();
        PxImage image(source);
        state.ResumeTiming();
        benchmark::DoNotOptimize(op(image));
    }
}

int32_t GaussLength(float radius)
{
    const float sd = std::fabs(radius * 0.5f) + 0.25f;
    return static_cast<int32_t>(2 * std::ceil(2 * sd - 0.5) + 1);
}

void Blur(benchmark::State& state, float radius, bool ours)
{
    if (ours)
        return OnCopies(state, PxPicture(), [radius](PxImage& image) { return image.BlurGaussian(radius); });
    const int32_t len = GaussLength(radius);
    for (auto _ : state) {
        cv::Mat out;
        cv::GaussianBlur(Picture(), out, cv::Size(len, len), std::fabs(radius * 0.5) + 0.25, 0, cv::BORDER_REFLECT_101);
    }
}

void Median(benchmark::State& state, int32_t k, bool gray, bool ours)
{
    if (ours)
        return OnCopies(state, gray ? PxGray() : PxPicture(), [k](PxImage& image) { return image.MedianFilter(k); });
    for (auto _ : state) {
        cv::Mat out;
        cv::medianBlur(gray ? GrayPicture() : Picture(), out, k);
    }
}

void Convolve3(benchmark::State& state, bool ours)
{
    static const int32_t box[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    if (ours)
        return OnCopies(state, PxPicture(), [](PxImage& image) { return image.ConvolveKernel(box, 3, 9, 0); });
    const cv::Mat kernel = cv::Mat::ones(3, 3, CV_32F) / 9.0f;
    for (auto _ : state) {
        cv::Mat out;
        cv::filter2D(Picture(), out, -1, kernel);
    }
}

void Erode3(benchmark::State& state, bool ours)
{
    if (ours)
        return OnCopies(state, PxPicture(), [](PxImage& image) { return image.MinimumFilter(3); });
    const cv::Mat kernel = cv::Mat::ones(3, 3, CV_8U);
    for (auto _ : state) {
        cv::Mat out;
        cv::erode(Picture(), out, kernel);
    }
}

void Otsu(benchmark::State& state, bool ours)
{
    if (ours) {
        PxImage image(PxGray());
        for (auto _ : state)
            benchmark::DoNotOptimize(image.OptimalThreshold(1, nullptr, nullptr));
        return;
    }
    for (auto _ : state) {
        cv::Mat out;
        benchmark::DoNotOptimize(cv::threshold(GrayPicture(), out, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU));
    }
}

void Lut(benchmark::State& state, bool ours)
{
    uint8_t table[256];
    for (int32_t k = 0; k < 256; ++k)
        table[k] = static_cast<uint8_t>(255 - k);
    if (ours)
        return OnCopies(state, PxPicture(), [&table](PxImage& image) { return image.ApplyLookupTable(table); });
    const cv::Mat lut(1, 256, CV_8U, table);
    for (auto _ : state) {
        cv::Mat out;
        cv::LUT(Picture(), lut, out);
    }
}

void ToSpace(benchmark::State& state, PxColorSpace space, int code, bool ours)
{
    if (ours)
        return OnCopies(state, PxPicture(),
                        [space](PxImage& image) { return image.ConvertColorSpace(space, ColorSpaceRgb); });
    for (auto _ : state) {
        cv::Mat out;
        cv::cvtColor(Picture(), out, code);
    }
}

// The 2D transform's work: every row, then every column, of a 1024 x 1024
// complex grid with the radix-2 transform.
void Fft1024(benchmark::State& state, bool ours)
{
    constexpr int32_t n = 1024;
    std::vector<double> re(static_cast<size_t>(n) * n), im(re.size());
    for (size_t i = 0; i < re.size(); ++i)
        re[i] = static_cast<double>(GrayPicture().data[i % GrayPicture().total()]) - 128;
    if (ours) {
        std::vector<double> x(n), y(n);
        for (auto _ : state) {
            std::vector<double> r = re, m = im;
            for (int32_t row = 0; row < n; ++row)
                PxImage::FourierRadix2(1, 10, r.data() + static_cast<size_t>(row) * n,
                                       m.data() + static_cast<size_t>(row) * n);
            for (int32_t col = 0; col < n; ++col) {
                for (int32_t row = 0; row < n; ++row) {
                    x[row] = r[static_cast<size_t>(row) * n + col];
                    y[row] = m[static_cast<size_t>(row) * n + col];
                }
                PxImage::FourierRadix2(1, 10, x.data(), y.data());
                for (int32_t row = 0; row < n; ++row) {
                    r[static_cast<size_t>(row) * n + col] = x[row];
                    m[static_cast<size_t>(row) * n + col] = y[row];
                }
            }
            benchmark::DoNotOptimize(r.data());
        }
        return;
    }
    cv::Mat planes[] = {cv::Mat(n, n, CV_64F, re.data()).clone(), cv::Mat(n, n, CV_64F, im.data()).clone()};
    cv::Mat grid;
    cv::merge(planes, 2, grid);
    for (auto _ : state) {
        cv::Mat out;
        cv::dft(grid, out, cv::DFT_COMPLEX_OUTPUT | cv::DFT_SCALE);
    }
}

void Register()
{
    for (bool ours : {true, false}) {
        const std::string side = ours ? "/ours" : "/opencv";
        auto add = [&](const std::string& name, auto fn) {
            benchmark::RegisterBenchmark((name + side).c_str(), fn)
                ->Unit(benchmark::kMillisecond)
                ->ComputeStatistics("min",
                                    [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
        };
        add("GaussianBlur_r2", [ours](benchmark::State& s) { Blur(s, 2, ours); });
        add("GaussianBlur_r10", [ours](benchmark::State& s) { Blur(s, 10, ours); });
        add("Median3_gray", [ours](benchmark::State& s) { Median(s, 3, true, ours); });
        add("Median5_gray", [ours](benchmark::State& s) { Median(s, 5, true, ours); });
        add("Median3_colour", [ours](benchmark::State& s) { Median(s, 3, false, ours); });
        add("Median5_colour", [ours](benchmark::State& s) { Median(s, 5, false, ours); });
        add("Convolve3x3", [ours](benchmark::State& s) { Convolve3(s, ours); });
        add("Erode3x3", [ours](benchmark::State& s) { Erode3(s, ours); });
        add("OtsuThreshold", [ours](benchmark::State& s) { Otsu(s, ours); });
        add("LookupTable", [ours](benchmark::State& s) { Lut(s, ours); });
        add("ToHsl", [ours](benchmark::State& s) { ToSpace(s, ColorSpaceHsl, cv::COLOR_BGR2HLS_FULL, ours); });
        add("ToYuv", [ours](benchmark::State& s) { ToSpace(s, ColorSpaceYuv, cv::COLOR_BGR2YUV, ours); });
        add("Fft1024x1024", [ours](benchmark::State& s) { Fft1024(s, ours); });
    }
}

// Keeps each run's time per iteration so the ratios can follow the table.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> times;
    std::map<std::string, double> fastest;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "min")
                fastest[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv)
{
    cv::setNumThreads(1);
    Register();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Medians, then the fastest run of each side (the machine is shared:
    // the fastest is the least disturbed).
    printf("\n%-18s %10s %10s %7s %10s %10s %7s\n", "operation", "ours ms", "opencv ms", "ratio", "ours min",
           "opencv min", "ratio");
    for (const auto& [name, time] : reporter.times) {
        const size_t slash = name.rfind("/ours");
        if (slash == std::string::npos)
            continue;
        const std::string op = name.substr(0, slash);
        const auto other = reporter.times.find(op + "/opencv");
        if (other != reporter.times.end())
            printf("%-18s %10.2f %10.2f %7.2f %10.2f %10.2f %7.2f\n", op.c_str(), time, other->second,
                   time / other->second, reporter.fastest[name], reporter.fastest[op + "/opencv"],
                   reporter.fastest[name] / reporter.fastest[op + "/opencv"]);
    }
    return 0;
}
