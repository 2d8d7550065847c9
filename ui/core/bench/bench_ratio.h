#pragma once

// Benchmarks that run our code beside a reference on the same input: name
// them "<case>/ours" and "<case>/reference", and run them through
// runWithRatios(), which prints each case's time ratio (ours / reference)
// after Google Benchmark's own table.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace bench_ratio
{

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const std::string name = run.benchmark_name();
            const size_t slash = name.find('/');
            if (slash == std::string::npos || run.iterations == 0) {
                continue;
            }
            const std::string side = name.substr(slash + 1, name.find('/', slash + 1) - slash - 1);
            const std::string key = name.substr(0, slash);
            times[key][side] = run.GetAdjustedRealTime();
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const auto& entry : times) {
            const auto ours = entry.second.find("ours");
            const auto reference = entry.second.find("reference");
            if (ours != entry.second.end() && reference != entry.second.end() && reference->second > 0) {
                std::printf("%-28s ours / reference = %.3f\n", entry.first.c_str(), ours->second / reference->second);
            }
        }
    }

private:
    std::map<std::string, std::map<std::string, double>> times;
};

inline int runWithRatios(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace bench_ratio
