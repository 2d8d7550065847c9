// On demand: the costs on the host's capture road that belong to the core.
#include <benchmark/benchmark.h>

#include <vector>

#include "image/core/px_image.h"
#include "image/streams/px_mem_file.h"

namespace
{

constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;

// A 32-bit screen-sized buffer imported as 24 bits plus alpha.
void ImportScreen32(benchmark::State& state)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 4, 0x5A);
    for (auto _ : state) {
        PxImage image;
        benchmark::DoNotOptimize(image.ImportPixelBuffer(pixels.data(), kWidth, kHeight, 32, kWidth * 4, true));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(pixels.size()));
}
BENCHMARK(ImportScreen32)->Unit(benchmark::kMillisecond);

// The JPEG adapter's pattern: 4096-byte writes into a growing memory stream.
void MemoryStreamWrites(benchmark::State& state)
{
    const std::vector<uint8_t> chunk(4096, 0xC3);
    const int64_t total = state.range(0);
    for (auto _ : state) {
        PxMemFile stream;
        stream.Open();
        for (int64_t written = 0; written < total; written += 4096)
            stream.Write(chunk.data(), 1, chunk.size());
        benchmark::DoNotOptimize(stream.GetData(false));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * total);
}
BENCHMARK(MemoryStreamWrites)->Arg(300 << 10)->Arg(8 << 20);

// The whole encode of a screen at the host's quality, dispatch included.
void EncodeScreenJpeg(benchmark::State& state)
{
    PxImage image(kWidth, kHeight, 24, PXIMAGE_FORMAT_NONE);
    for (int32_t y = 0; y < kHeight; ++y) {
        uint8_t* row = image.GetPixelRow(static_cast<uint32_t>(y));
        for (uint32_t i = 0; i < image.GetRowStride(); ++i)
            row[i] = static_cast<uint8_t>((i * 7 + y * 3) & 0xFF);
    }
    image.SetCompressionQuality(60);
    for (auto _ : state) {
        uint8_t* buffer = nullptr;
        int32_t size = 0;
        image.EncodeToMemory(buffer, size, PXIMAGE_FORMAT_JPG);
        state.counters["bytes"] = size;
        PxImage::FreeEncodedBuffer(buffer);
    }
}
BENCHMARK(EncodeScreenJpeg)->Unit(benchmark::kMillisecond);

} // namespace
