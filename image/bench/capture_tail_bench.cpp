// On demand (not part of the tests): the host's capture tail -- clipboard
// bitmap to image, JPEG at quality 60, base64 data URL, reply frame -- against
// a bare libjpeg-turbo encode of the same pixels straight from memory. The
// tail should cost at most 10% more than the bare encode.
//
//   scripts/wine-run build/win64/image/bench/capture_tail_bench.exe
//       --benchmark_repetitions=15 --benchmark_enable_random_interleaving=true
//       --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "host/base64_bytes.h"
#include "host/frame_writer.h"
#include "host/reply_json.h"
#include "host/screenshot_encoder.h"
#include "host/tests/fake_capture/capture_pattern.h"
#include "image/px_image.h"
#include "image/px_mem_file.h"

namespace
{

// Something like a desktop: flat blocks, gradients, and a band of fine detail
// (text, photos) over a quarter of the height. BGRX, top row first.
std::vector<uint32_t> desktopPixels(int width, int height)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            PatternRgb c = capturePatternAt(x, y, width, height);
            if (y > height / 2 && y < height * 3 / 4) {
                PatternRgb n = noisePatternAt(x, y);
                c = {uint8_t((c.r + n.r) / 2), uint8_t((c.g + n.g) / 2), uint8_t((c.b + n.b) / 2)};
            } else if (x > width / 2) {
                c = {uint8_t(x * 255 / width), uint8_t(y * 255 / height), c.b};
            }
            pixels[static_cast<size_t>(y) * width + x] = uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b;
        }
    }
    return pixels;
}

HBITMAP screenBitmap(const std::vector<uint32_t>& pixels, int width, int height)
{
    BITMAPINFO info = {};
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    SetDIBits(screen, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

void BareLibjpegTurbo(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    std::vector<uint32_t> pixels = desktopPixels(width, height);
    std::vector<JSAMPROW> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        rows[static_cast<size_t>(y)] = reinterpret_cast<JSAMPROW>(&pixels[static_cast<size_t>(y) * width]);
    unsigned long size = 0;
    for (auto _ : state) {
        jpeg_compress_struct cinfo;
        jpeg_error_mgr errors;
        cinfo.err = jpeg_std_error(&errors);
        jpeg_create_compress(&cinfo);
        unsigned char* out = nullptr;
        jpeg_mem_dest(&cinfo, &out, &size);
        cinfo.image_width = static_cast<JDIMENSION>(width);
        cinfo.image_height = static_cast<JDIMENSION>(height);
        cinfo.input_components = 4;
        cinfo.in_color_space = JCS_EXT_BGRX;
        jpeg_set_defaults(&cinfo);
        jpeg_set_quality(&cinfo, 60, FALSE);
        jpeg_start_compress(&cinfo, TRUE);
        while (cinfo.next_scanline < cinfo.image_height)
            jpeg_write_scanlines(&cinfo, &rows[cinfo.next_scanline], cinfo.image_height - cinfo.next_scanline);
        jpeg_finish_compress(&cinfo);
        jpeg_destroy_compress(&cinfo);
        benchmark::DoNotOptimize(out);
        std::free(out);
    }
    state.counters["jpeg_bytes"] = static_cast<double>(size);
}

// The host's own tail (ScreenShotEncoder, as the capture thread runs it),
// then the reply frame: one capture after another, as a host serves them.
void CaptureTail(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    HBITMAP bitmap = screenBitmap(desktopPixels(width, height), width, height);
    FILE* channel = std::fopen("NUL", "wb");
    ScreenShotEncoder encoder;
    std::string replyData; // the manager's kept reply record
    for (auto _ : state) {
        encoder.encode(bitmap);
        replyData.assign(encoder.dataUrl());
        writeFrameTo(channel, buildReplyJson("screenshotfinished", "1", replyData, "screen shot success", true));
    }
    std::fclose(channel);
    DeleteObject(bitmap);
    state.counters["data_url_bytes"] = static_cast<double>(encoder.dataUrl().size());
}

// Its steps one by one, to see where the time goes.
void TailImport(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    HBITMAP bitmap = screenBitmap(desktopPixels(width, height), width, height);
    PxImage image(PXIMAGE_FORMAT_NONE);
    for (auto _ : state)
        benchmark::DoNotOptimize(image.ImportBitmapHandle(bitmap, nullptr));
    DeleteObject(bitmap);
}

void TailJpeg(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    HBITMAP bitmap = screenBitmap(desktopPixels(width, height), width, height);
    PxImage image(PXIMAGE_FORMAT_NONE);
    image.ImportBitmapHandle(bitmap, nullptr);
    DeleteObject(bitmap);
    image.SetCompressionQuality(60);
    PxMemFile stream;
    stream.Open();
    for (auto _ : state) {
        stream.Seek(0, 0);
        image.Encode(&stream, PXIMAGE_FORMAT_JPG);
    }
}

void TailBase64AndFrame(benchmark::State& state)
{
    const std::vector<uint8_t> jpeg(static_cast<size_t>(state.range(0)), 0xA5);
    FILE* channel = std::fopen("NUL", "wb");
    for (auto _ : state) {
        std::string dataUrl("data:image/jpg;base64,");
        dataUrl.resize(22 + (jpeg.size() + 2) / 3 * 4 + 1);
        base64EncodeInto(jpeg.data(), static_cast<unsigned>(jpeg.size()), &dataUrl[22]);
        dataUrl.pop_back();
        writeFrameTo(channel, buildReplyJson("screenshotfinished", "1", dataUrl, "screen shot success", true));
    }
    std::fclose(channel);
}

// Other work on the machine only ever adds time: with repetitions, compare
// the fastest runs (--benchmark_repetitions=15 --benchmark_enable_random_interleaving=true).
void Sizes(benchmark::internal::Benchmark* b)
{
    b->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond)->MinTime(0.5);
    b->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

} // namespace

BENCHMARK(BareLibjpegTurbo)->Apply(Sizes);
BENCHMARK(CaptureTail)->Apply(Sizes);
BENCHMARK(TailImport)->Apply(Sizes);
BENCHMARK(TailJpeg)->Apply(Sizes);
BENCHMARK(TailBase64AndFrame)->Arg(200000)->Arg(760000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
