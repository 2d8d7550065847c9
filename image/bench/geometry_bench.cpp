// On demand (not part of the tests): the geometry operations against
// OpenCV's nearest equivalents, single-threaded, on the same 1920 x 1080
// 24-bit picture. Each benchmark runs both sides in the same iterations
// (image/bench/side_by_side.h) and says in its label what the two hold
// equal. scripts/image-bench.py builds it in a tree without sanitizers and
// gives medians of separate pinned processes; by hand:
//
//   taskset -c 7 build/native-release/image/bench/geometry_bench
//
// Where the two compute the same thing the comments say so; the others
// (bicubic with a = -0.5 against OpenCV's -0.75, the library's
// corner-anchored nearest rotation) are close relatives, shown for scale.
#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "image/bench/side_by_side.h"
#include "image/core/px_image.h"

namespace
{

constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;

// Smooth gradients with fine detail, the same bytes in both containers.
// The Mat holds the rows in stored order (row 0 = the picture's bottom), as
// the library does, so both sides see the same array.
struct Pictures {
    PxImage image{kWidth, kHeight, 24, 0};
    cv::Mat mat = cv::Mat(kHeight, kWidth, CV_8UC3);
    Pictures()
    {
        for (int32_t y = 0; y < kHeight; ++y) {
            uint8_t* row = image.GetPixelRow(static_cast<uint32_t>(y));
            for (int32_t x = 0; x < kWidth; ++x) {
                row[3 * x] = static_cast<uint8_t>(x * 255 / kWidth);
                row[3 * x + 1] = static_cast<uint8_t>(y * 255 / kHeight);
                row[3 * x + 2] = static_cast<uint8_t>((x * 7 + y * 13) ^ (x * y));
            }
            memcpy(mat.ptr(y), row, 3 * static_cast<size_t>(kWidth));
        }
    }
};

Pictures& Shared()
{
    static Pictures pictures;
    return pictures;
}

const char* const kNewOutputs =
    "each run allocates its output and then frees the previous one (ours: a new block, OpenCV: a new Mat)";
const char* const kInPlace = "no allocation timed; ours turns its own block over, OpenCV writes into a kept Mat";

// Ours writes into `out` (a new block each run, the old one freed); OpenCV
// gets a new Mat each run and frees the previous one after it.
void Compare(benchmark::State& state, const std::function<void(PxImage&, PxImage&)>& ours,
             const std::function<void(const cv::Mat&, cv::Mat&)>& theirs)
{
    Pictures& p = Shared();
    PxImage out;
    cv::Mat cvOut;
    CompareSides(state, kNewOutputs, {nullptr, [&] { ours(p.image, out); }},
                 {nullptr, [&] { IntoNewMat(cvOut, [&](cv::Mat& fresh) { theirs(p.mat, fresh); }); }});
}

// Ours turns a copy of the picture over in place (the copy made once, so
// the shared picture stays as it is); OpenCV writes into a kept Mat.
void CompareInPlace(benchmark::State& state, const std::function<void(PxImage&)>& ours,
                    const std::function<void(const cv::Mat&, cv::Mat&)>& theirs)
{
    Pictures& p = Shared();
    PxImage work = p.image;
    cv::Mat cvOut;
    CompareSides(state, kInPlace, {nullptr, [&] { ours(work); }}, {nullptr, [&] { theirs(p.mat, cvOut); }});
}

void ResizeDown2Bilinear(benchmark::State& s) // same computation
{
    Compare(
        s, [](PxImage& in, PxImage& out) { in.ResizeSampled(960, 540, SAMPLE_BILINEAR, EDGE_REPEAT, &out, true); },
        [](const cv::Mat& in, cv::Mat& out) { cv::resize(in, out, cv::Size(960, 540), 0, 0, cv::INTER_LINEAR); });
}

void ResizeDown2Area(benchmark::State& s) // same computation (whole blocks)
{
    Compare(
        s, [](PxImage& in, PxImage& out) { in.ResizeSimple(960, 540, 0, &out); },
        [](const cv::Mat& in, cv::Mat& out) { cv::resize(in, out, cv::Size(960, 540), 0, 0, cv::INTER_AREA); });
}

void ResizeDown2Bicubic(benchmark::State& s) // Keys a = -0.5 against a = -0.75
{
    Compare(
        s, [](PxImage& in, PxImage& out) { in.ResizeSampled(960, 540, SAMPLE_CUBIC_KEYS, EDGE_REPEAT, &out, true); },
        [](const cv::Mat& in, cv::Mat& out) { cv::resize(in, out, cv::Size(960, 540), 0, 0, cv::INTER_CUBIC); });
}

void ResizeUp15Bilinear(benchmark::State& s) // same computation
{
    Compare(
        s, [](PxImage& in, PxImage& out) { in.ResizeSampled(2880, 1620, SAMPLE_BILINEAR, EDGE_REPEAT, &out); },
        [](const cv::Mat& in, cv::Mat& out) { cv::resize(in, out, cv::Size(2880, 1620), 0, 0, cv::INTER_LINEAR); });
}

void ResizeUp15Bicubic(benchmark::State& s) // Keys a = -0.5 against a = -0.75
{
    Compare(
        s, [](PxImage& in, PxImage& out) { in.ResizeSampled(2880, 1620, SAMPLE_CUBIC_KEYS, EDGE_REPEAT, &out); },
        [](const cv::Mat& in, cv::Mat& out) { cv::resize(in, out, cv::Size(2880, 1620), 0, 0, cv::INTER_CUBIC); });
}

void Rotate90(benchmark::State& s) // same computation
{
    Compare(
        s, [](PxImage& in, PxImage& out) { in.RotateQuarterClockwise(&out); },
        [](const cv::Mat& in, cv::Mat& out) { cv::rotate(in, out, cv::ROTATE_90_COUNTERCLOCKWISE); });
}

// The library turns about the picture's corner and sizes the result to the
// turned corners; OpenCV gets the same output size and a matching matrix.
cv::Mat TurnMatrix(double degrees, cv::Size& size)
{
    const double a = -degrees * CV_PI / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (auto [x, y] : {std::pair{kWidth, 0}, std::pair{0, kHeight}, std::pair{kWidth, kHeight}}) {
        minX = std::min(minX, c * x - s * y);
        maxX = std::max(maxX, c * x - s * y);
        minY = std::min(minY, s * x + c * y);
        maxY = std::max(maxY, s * x + c * y);
    }
    size = cv::Size(static_cast<int>(std::floor(maxX - minX + 0.5)), static_cast<int>(std::floor(maxY - minY + 0.5)));
    // destination (X - minX, Y - minY) <- source (X c + Y s, Y c - X s)
    return (cv::Mat_<double>(2, 3) << c, -s, -minX, s, c, -minY);
}

void Rotate30Nearest(benchmark::State& s) // close relative (rounding of the positions)
{
    cv::Size size;
    const cv::Mat m = TurnMatrix(30, size);
    Compare(
        s, [](PxImage& in, PxImage& out) { in.RotateByAngle(30, &out); },
        [&](const cv::Mat& in, cv::Mat& out) { cv::warpAffine(in, out, m, size, cv::INTER_NEAREST); });
}

void Rotate30Bilinear(benchmark::State& s) // close relative (sample positions, weights)
{
    cv::Size size;
    const cv::Mat m = TurnMatrix(30, size);
    Compare(
        s,
        [](PxImage& in, PxImage& out) {
            in.RotateSampled(30, &out, SAMPLE_BILINEAR, EDGE_COLOR, nullptr, false, false);
        },
        [&](const cv::Mat& in, cv::Mat& out) { cv::warpAffine(in, out, m, size, cv::INTER_LINEAR); });
}

void FlipVertical(benchmark::State& s) // same computation
{
    CompareInPlace(
        s, [](PxImage& in) { in.FlipVertical(); }, [](const cv::Mat& in, cv::Mat& out) { cv::flip(in, out, 0); });
}

void MirrorHorizontal(benchmark::State& s) // same computation
{
    CompareInPlace(
        s, [](PxImage& in) { in.MirrorHorizontal(); }, [](const cv::Mat& in, cv::Mat& out) { cv::flip(in, out, 1); });
}

void Crop(benchmark::State& s) // same computation: a copy of the middle quarter
{
    Compare(
        s, [](PxImage& in, PxImage& out) { in.CropRectangle(480, 270, 1440, 810, &out); },
        [](const cv::Mat& in, cv::Mat& out) { out = in(cv::Rect(480, 270, 960, 540)).clone(); });
}

// Weights 117/601/306 of 1024 against OpenCV's BT.601 in 1/16384. Ours
// turns a copy of the picture (made before the run, not timed) into a new
// 8-bit block and frees the 24-bit one.
void Gray(benchmark::State& s)
{
    Pictures& p = Shared();
    PxImage work;
    cv::Mat cvOut;
    CompareSides(
        s, kNewOutputs, {[&] { work.CopyFrom(p.image, true, false, false); }, [&] { work.ConvertToGray(); }},
        {nullptr, [&] { IntoNewMat(cvOut, [&](cv::Mat& fresh) { cv::cvtColor(p.mat, fresh, cv::COLOR_BGR2GRAY); }); }});
}

} // namespace

BENCHMARK(ResizeDown2Bilinear)->Unit(benchmark::kMillisecond);
BENCHMARK(ResizeDown2Area)->Unit(benchmark::kMillisecond);
BENCHMARK(ResizeDown2Bicubic)->Unit(benchmark::kMillisecond);
BENCHMARK(ResizeUp15Bilinear)->Unit(benchmark::kMillisecond);
BENCHMARK(ResizeUp15Bicubic)->Unit(benchmark::kMillisecond);
BENCHMARK(Rotate90)->Unit(benchmark::kMillisecond);
BENCHMARK(Rotate30Nearest)->Unit(benchmark::kMillisecond);
BENCHMARK(Rotate30Bilinear)->Unit(benchmark::kMillisecond);
BENCHMARK(FlipVertical)->Unit(benchmark::kMillisecond);
BENCHMARK(MirrorHorizontal)->Unit(benchmark::kMillisecond);
BENCHMARK(Crop)->Unit(benchmark::kMillisecond);
BENCHMARK(Gray)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    SetUpComparisons();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
