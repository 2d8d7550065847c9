// On demand: reading every entry of a ~20 MB archive of skin images with the
// zip reader, against Debian's `unzip -p` on the same archive. The archive is
// made on the first run by make_zip_fixtures.py --bench.

#include "ui/core/bench/bench_ratio.h"
#include "ui/core/resources/zip_resource.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

const std::string& archivePath()
{
    // The static makes the check and any generation happen once per process, on the first call,
    // which is before each timed loop.
    static const std::string path = [] {
        const std::string file = TAV_BENCH_DIR "/skin_images.zip";
        // Opening for reading is the existence check; the generator runs only when that fails.
        if (std::FILE* existing = std::fopen(file.c_str(), "rb")) {
            std::fclose(existing);
        } else {
            const std::string make =
                "/usr/bin/python3 " TAV_SOURCE_DIR "/ui/core/tests/make_zip_fixtures.py --bench " + file;
            // A failure is only reported; the path is still returned, so the benchmark's open
            // fails and skips.
            if (std::system(make.c_str()) != 0) {
                std::fprintf(stderr, "could not make %s\n", file.c_str());
            }
        }
        return file;
    }();
    return path;
}

void ReadAllEntries_ours(benchmark::State& state)
{
    // Widens byte by byte, which keeps the path intact only for ASCII characters.
    const std::wstring path(archivePath().begin(), archivePath().end());
    std::vector<BYTE> bytes;
    int64_t total = 0;
    for (auto _ : state) {
        SkinUI::HZIP zip = SkinUI::OpenZipResource(path.c_str(), 0, SkinUI::ZIP_SOURCE_FILE);
        if (!zip) {
            state.SkipWithError("open failed");
            break;
        }
        SkinUI::CZipResourceItem archive;
        // Index -1 fills archive-wide data, whose index field is used as the entry count.
        SkinUI::GetZipResourceItem(zip, -1, archive);
        total = 0;
        for (int i = 0; i < archive.index; ++i) {
            if (SkinUI::ReadZipResourceItem(zip, i, bytes, 1 << 26) != SkinUI::ZIP_OK) {
                state.SkipWithError("read failed");
                break;
            }
            // total is reset each pass, so after the loop it holds one pass's bytes, which
            // SetBytesProcessed multiplies by the iterations.
            total += int64_t(bytes.size());
        }
        SkinUI::CloseZipResource(zip);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * total);
}
// Real time, because the reference spends its time in a child process whose CPU time this process
// does not count.
BENCHMARK(ReadAllEntries_ours)->Name("ReadAllEntries/ours")->UseRealTime()->Unit(benchmark::kMillisecond);

void ReadAllEntries_reference(benchmark::State& state)
{
    const std::string command = "unzip -p '" + archivePath() + "'";
    std::vector<char> chunk(1 << 16);
    int64_t total = 0;
    for (auto _ : state) {
        std::FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) {
            state.SkipWithError("unzip failed");
            break;
        }
        total = 0;
        size_t got;
        // Reading to the end drains all of unzip's output before pclose waits for it to exit.
        while ((got = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0) {
            total += int64_t(got);
        }
        pclose(pipe);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * total);
}
BENCHMARK(ReadAllEntries_reference)->Name("ReadAllEntries/reference")->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench_ratio::runWithRatios(argc, argv);
}
