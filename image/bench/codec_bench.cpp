// On demand (not part of the tests): the PNG and BMP codecs on a 1920 x 1080
// screenshot-like picture, each beside its reference in the same binary on
// the same pixels: PNG against bare libpng with the same settings (default
// compression and filters, rows handed over blue first), BMP against a plain
// memcpy of the pixel rows. Goals: PNG at most 1.10 x bare libpng, BMP at
// most 1.5 x the memcpy. Compare the _min rows.
//
//   scripts/wine-run build/win64/image/bench/codec_bench.exe
//       --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true
//       --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <vector>

#include <png.h>

#include "image/codecs/bmp_codec.h"
#include "image/codecs/png_codec.h"
#include "image/core/px_image.h"
#include "image/streams/px_mem_file.h"

namespace
{

constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;

// Something like a desktop: flat window areas and title bars, a gradient,
// and a band of text-like detail.
PxImage screenshotLike()
{
    PxImage image(kWidth, kHeight, 24, PXIMAGE_FORMAT_NONE);
    for (int32_t y = 0; y < kHeight; ++y) {
        uint8_t* row = image.GetPixelRow(static_cast<uint32_t>(kHeight - 1 - y));
        for (int32_t x = 0; x < kWidth; ++x) {
            uint8_t b = 240, g = 240, r = 240; // window background
            if (y % 300 < 30) {
                b = 200, g = 120, r = 40; // title bar
            } else if (x > 1400) {
                b = static_cast<uint8_t>(y * 255 / kHeight), g = static_cast<uint8_t>(x * 255 / kWidth), r = 90;
            } else if (y % 24 < 14 && x % 300 < 260) {
                const uint32_t hash = (static_cast<uint32_t>(x) * 2654435761u) ^ (static_cast<uint32_t>(y) * 40503u);
                if ((hash >> 27) < 9)
                    b = g = r = 30; // glyph strokes
            }
            row[3 * x] = b, row[3 * x + 1] = g, row[3 * x + 2] = r;
        }
    }
    return image;
}

const PxImage& picture()
{
    static const PxImage image = screenshotLike();
    return image;
}

std::vector<uint8_t> encodedWith(uint32_t format)
{
    PxImage copy(picture());
    uint8_t* bytes = nullptr;
    int32_t size = 0;
    copy.EncodeToMemory(bytes, size, format);
    std::vector<uint8_t> out(bytes, bytes + size);
    PxImage::FreeEncodedBuffer(bytes);
    return out;
}

// ---- bare libpng --------------------------------------------------------------

void appendToVector(png_structp png, png_bytep data, size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

struct Reader {
    const std::vector<uint8_t>* bytes;
    size_t at;
};

void readFromVector(png_structp png, png_bytep data, size_t length)
{
    auto* reader = static_cast<Reader*>(png_get_io_ptr(png));
    if (reader->at + length > reader->bytes->size())
        png_error(png, "end of data");
    memcpy(data, reader->bytes->data() + reader->at, length);
    reader->at += length;
}

bool bareEncode(const PxImage& image, std::vector<uint8_t>& out)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, appendToVector, nullptr);
    png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_set_bgr(png);
    for (int32_t y = kHeight - 1; y >= 0; --y)
        png_write_row(png, image.GetPixelRow(static_cast<uint32_t>(y)));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool bareDecode(const std::vector<uint8_t>& file, std::vector<uint8_t>& pixels)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    Reader reader{&file, 0};
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &reader, readFromVector);
    png_read_info(png, info);
    png_set_bgr(png);
    png_read_update_info(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    pixels.resize(rowBytes * png_get_image_height(png, info));
    for (png_uint_32 y = 0; y < png_get_image_height(png, info); ++y)
        png_read_row(png, pixels.data() + rowBytes * y, nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// ---- benchmarks ---------------------------------------------------------------

void PngEncodeBareLibpng(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<uint8_t> out;
        benchmark::DoNotOptimize(bareEncode(picture(), out));
    }
}

void PngEncodeOurs(benchmark::State& state)
{
    PxImage image(picture());
    for (auto _ : state) {
        uint8_t* bytes = nullptr;
        int32_t size = 0;
        benchmark::DoNotOptimize(image.EncodeToMemory(bytes, size, PXIMAGE_FORMAT_PNG));
        PxImage::FreeEncodedBuffer(bytes);
    }
}

void PngDecodeBareLibpng(benchmark::State& state)
{
    const std::vector<uint8_t> file = encodedWith(PXIMAGE_FORMAT_PNG);
    for (auto _ : state) {
        std::vector<uint8_t> pixels;
        benchmark::DoNotOptimize(bareDecode(file, pixels));
    }
}

void PngDecodeOurs(benchmark::State& state)
{
    const std::vector<uint8_t> file = encodedWith(PXIMAGE_FORMAT_PNG);
    for (auto _ : state) {
        PxImage image;
        benchmark::DoNotOptimize(
            image.DecodeFromMemory(file.data(), static_cast<uint32_t>(file.size()), PXIMAGE_FORMAT_PNG));
    }
}

// The reference of both BMP directions: the pixel rows copied once into a new
// buffer, as a codec with nothing to convert must at least do.
void BmpMemcpyOfThePixels(benchmark::State& state)
{
    const PxImage& image = picture();
    const size_t bytes = static_cast<size_t>(image.GetRowStride()) * kHeight;
    for (auto _ : state) {
        std::vector<uint8_t> copy(bytes);
        memcpy(copy.data(), image.GetPixelRow(0), bytes);
        benchmark::DoNotOptimize(copy.data());
    }
}

void BmpEncodeOurs(benchmark::State& state)
{
    PxImage image(picture());
    for (auto _ : state) {
        uint8_t* bytes = nullptr;
        int32_t size = 0;
        benchmark::DoNotOptimize(image.EncodeToMemory(bytes, size, PXIMAGE_FORMAT_BMP));
        PxImage::FreeEncodedBuffer(bytes);
    }
}

void BmpDecodeOurs(benchmark::State& state)
{
    const std::vector<uint8_t> file = encodedWith(PXIMAGE_FORMAT_BMP);
    for (auto _ : state) {
        PxImage image;
        benchmark::DoNotOptimize(
            image.DecodeFromMemory(file.data(), static_cast<uint32_t>(file.size()), PXIMAGE_FORMAT_BMP));
    }
}

double minimum(const std::vector<double>& values)
{
    return *std::min_element(values.begin(), values.end());
}

} // namespace

BENCHMARK(PngEncodeBareLibpng)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", minimum);
BENCHMARK(PngEncodeOurs)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", minimum);
BENCHMARK(PngDecodeBareLibpng)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", minimum);
BENCHMARK(PngDecodeOurs)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", minimum);
BENCHMARK(BmpMemcpyOfThePixels)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", minimum);
BENCHMARK(BmpEncodeOurs)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", minimum);
BENCHMARK(BmpDecodeOurs)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", minimum);

BENCHMARK_MAIN();
