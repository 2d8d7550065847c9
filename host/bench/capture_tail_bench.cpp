// On demand (not part of the tests): the host's capture tail -- clipboard
// bitmap to JPEG at quality 60, base64 data URL, reply frame -- against
// a bare libjpeg-turbo encode of the same pixels straight from memory. The
// tail should cost at most 10% more than the bare encode: TailOverBareEncode
// runs both in the same iterations and reports the ratio.
//
//   scripts/wine-run build/win64/host/bench/capture_tail_bench.exe
//       --benchmark_repetitions=15 --benchmark_enable_random_interleaving=true
//       --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "foundation/base64_bytes.h"
#include "host/native_message.h"
#include "host/response_handler.h"
#include "host/screenshot_encoder.h"
#include "image/core/px_image.h"
#include "image/streams/px_mem_file.h"
#include "image/windows/win_bitmap_jpeg.h"
#include "testing/capture_pattern.h"
#include "testing/screen_bitmap.h"

namespace
{

// The desktop-like picture, BGRX, top row first.
std::vector<uint32_t> desktopPixels(int width, int height)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const PatternRgb c = desktopPatternAt(x, y, width, height);
            pixels[static_cast<size_t>(y) * width + x] = uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b;
        }
    }
    return pixels;
}

// libjpeg-turbo alone on the 32-bit pixels: jpeg_mem_dest grows the buffer at
// *out (malloc'ed, or null) as it needs to.
void bareEncode(std::vector<JSAMPROW>& rows, int width, unsigned char** out, unsigned long* size)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, out, size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(rows.size());
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 60, FALSE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height)
        jpeg_write_scanlines(&cinfo, &rows[cinfo.next_scanline], cinfo.image_height - cinfo.next_scanline);
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
}

std::vector<JSAMPROW> rowsOf(std::vector<uint32_t>& pixels, int width, int height)
{
    std::vector<JSAMPROW> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        rows[static_cast<size_t>(y)] = reinterpret_cast<JSAMPROW>(&pixels[static_cast<size_t>(y) * width]);
    return rows;
}

// The reference: a new output buffer per picture, as a plain call makes it.
// What that buffer costs depends on the heap's state (whether freed memory is
// still committed), so a process that ran other work before may show less.
void BareLibjpegTurbo(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    std::vector<uint32_t> pixels = desktopPixels(width, height);
    std::vector<JSAMPROW> rows = rowsOf(pixels, width, height);
    unsigned long size = 0;
    for (auto _ : state) {
        unsigned char* out = nullptr;
        bareEncode(rows, width, &out, &size);
        benchmark::DoNotOptimize(out);
        std::free(out);
    }
    state.counters["jpeg_bytes"] = static_cast<double>(size);
}

// libjpeg-turbo alone into one output buffer kept from picture to picture.
class KeptBufferEncode
{
public:
    KeptBufferEncode(std::vector<uint32_t>& pixels, int width, int height)
        : rows(rowsOf(pixels, width, height)), width(width)
    {
        bareEncode(rows, width, &out, &size);
        capacity = size * 2;
        out = static_cast<unsigned char*>(std::realloc(out, capacity));
    }
    ~KeptBufferEncode() { std::free(out); }
    KeptBufferEncode(const KeptBufferEncode&) = delete;
    KeptBufferEncode& operator=(const KeptBufferEncode&) = delete;

    void operator()()
    {
        unsigned char* buffer = out;
        size = capacity;
        bareEncode(rows, width, &buffer, &size);
        benchmark::DoNotOptimize(buffer);
    }
    unsigned long bytes() const { return size; }

private:
    std::vector<JSAMPROW> rows;
    int width;
    unsigned char* out = nullptr;
    unsigned long size = 0;
    unsigned long capacity = 0;
};

// The encoding alone, into one output buffer kept from picture to picture.
void BareLibjpegTurboKeptBuffer(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    std::vector<uint32_t> pixels = desktopPixels(width, height);
    KeptBufferEncode encode(pixels, width, height);
    for (auto _ : state)
        encode();
    state.counters["jpeg_bytes"] = static_cast<double>(encode.bytes());
}

// The host writes its frames to standard output, the browser channel; here
// that is the benchmark's report, so for the length of a run it goes to NUL,
// in binary mode as in the host. The C runtime takes NUL, a character device,
// for a console and gives it no buffer, writing large frames a piece at a
// time (6 ms for a megabyte under Wine); the host's channel is a pipe and
// has the usual buffer, so this one gets it too.
class ChannelToNul
{
public:
    ChannelToNul()
    {
        std::fflush(stdout);
        saved = _dup(_fileno(stdout));
        const int nul = _open("NUL", _O_WRONLY | _O_BINARY);
        _dup2(nul, _fileno(stdout));
        _close(nul);
        savedMode = _setmode(_fileno(stdout), _O_BINARY);
        std::setvbuf(stdout, nullptr, _IOFBF, BUFSIZ);
    }
    ~ChannelToNul()
    {
        std::fflush(stdout);
        _setmode(_fileno(stdout), savedMode);
        _dup2(saved, _fileno(stdout));
        _close(saved);
    }
    ChannelToNul(const ChannelToNul&) = delete;
    ChannelToNul& operator=(const ChannelToNul&) = delete;

private:
    int saved;
    int savedMode;
};

// The host's own tail, one capture after another as a host serves them: the
// encoder as the capture thread runs it, the manager's kept reply record,
// then the reply handler's JSON and frame, to NUL.
class HostTail
{
public:
    HostTail(const std::vector<uint32_t>& pixels, int width, int height)
        : bitmap(screenBitmapOf(pixels.data(), width, height))
    {
        reply.actionType = "screenshot";
        reply.id = "1";
        reply.result = true;
        // The host's first capture makes the buffers the others reuse (25 MB
        // at 3840 x 2160, a page fault per 4 KiB); spread over the few
        // iterations a run makes of a large picture, it would be counted in
        // every capture.
        (*this)();
    }
    ~HostTail() { DeleteObject(bitmap); }
    HostTail(const HostTail&) = delete;
    HostTail& operator=(const HostTail&) = delete;

    void operator()()
    {
        encoder.encode(bitmap);
        reply.data.assign(encoder.dataUrl());
        handler.handleScreenShotImg(reply);
    }
    size_t dataUrlBytes() const { return encoder.dataUrl().size(); }

private:
    HBITMAP bitmap;
    ScreenShotEncoder encoder;
    ResponseHandler handler;
    NativeMessage reply;
    ChannelToNul channel;
};

void CaptureTail(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    HostTail tail(desktopPixels(width, height), width, height);
    for (auto _ : state)
        tail();
    state.counters["data_url_bytes"] = static_cast<double>(tail.dataUrlBytes());
}

double MillisecondsOf(const std::function<void()>& run)
{
    static const double ticksPerMs = [] {
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        return static_cast<double>(frequency.QuadPart) / 1e3;
    }();
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    run();
    QueryPerformanceCounter(&end);
    return static_cast<double>(end.QuadPart - start.QuadPart) / ticksPerMs;
}

double MedianOf(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

// The figure that counts: the tail and the kept-buffer encode in the same
// iterations, one after the other, so both meet the load of the same moment;
// the ratio is the median of the pairs' ratios (the median tail over the
// median encode moves with whatever else the machine runs).
void TailOverBareEncode(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    std::vector<uint32_t> pixels = desktopPixels(width, height);
    HostTail tail(pixels, width, height);
    KeptBufferEncode encode(pixels, width, height);
    std::vector<double> tails, encodes, ratios;
    for (auto _ : state) {
        tails.push_back(MillisecondsOf(std::ref(tail)));
        encodes.push_back(MillisecondsOf(std::ref(encode)));
        ratios.push_back(tails.back() / encodes.back());
    }
    state.counters["tail_ms"] = MedianOf(tails);
    state.counters["encode_ms"] = MedianOf(encodes);
    state.counters["ratio"] = MedianOf(ratios);
}

// Its steps one by one, to see where the time goes: the bitmap to JPEG
// (GDI's bands straight into libjpeg), then base64 and the reply frame.
void TailBitmapToJpeg(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    HBITMAP bitmap = screenBitmapOf(desktopPixels(width, height).data(), width, height);
    PxImage settings(PXIMAGE_FORMAT_NONE);
    settings.SetCompressionQuality(60);
    PxMemFile stream;
    stream.Open();
    PxEncodeBitmapJpeg(settings, bitmap, &stream); // the stream's buffer, made once
    for (auto _ : state) {
        stream.Seek(0, 0);
        PxEncodeBitmapJpeg(settings, bitmap, &stream);
    }
    DeleteObject(bitmap);
}

void TailBase64AndFrame(benchmark::State& state)
{
    const std::vector<uint8_t> jpeg(static_cast<size_t>(state.range(0)), 0xA5);
    const std::string prefix = "data:image/jpg;base64,";
    ResponseHandler handler;
    NativeMessage reply;
    reply.id = "1";
    reply.result = true;
    ChannelToNul channel;
    for (auto _ : state) {
        reply.data.assign(prefix);
        reply.data.resize(prefix.size() + (jpeg.size() + 2) / 3 * 4 + 1);
        base64EncodeInto(jpeg.data(), static_cast<unsigned>(jpeg.size()), &reply.data[prefix.size()]);
        reply.data.pop_back();
        handler.handleScreenShotImg(reply);
    }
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
BENCHMARK(BareLibjpegTurboKeptBuffer)->Apply(Sizes);
BENCHMARK(CaptureTail)->Apply(Sizes);
BENCHMARK(TailOverBareEncode)->Apply(Sizes)->Iterations(40);
BENCHMARK(TailBitmapToJpeg)->Apply(Sizes);
BENCHMARK(TailBase64AndFrame)->Arg(200000)->Arg(760000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
