#pragma once

// What the image benchmarks against OpenCV share. Both sides run in the same
// iterations, ours first, each timed on its own by the processor time of
// this thread, so time the system gives other processes on the shared core
// does not count, and what load remains (shared caches) reaches both alike.
// A side's preparation (restoring its input) runs just before it and is not
// timed; one untimed round of both precedes the timed ones. Each benchmark
// reports the counters ours_ms and reference_ms (the median run of each
// side) and ratio (the median of ours / reference over the pairs of runs),
// and labels itself with the one line that says what the two sides hold
// equal; scripts/image-bench.py runs the binaries in separate pinned
// processes and gives the medians of those.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <opencv2/core.hpp>

#include "image/core/px_cpu_features.h"

struct BenchSide {
    std::function<void()> prepare; // not timed; may be empty
    std::function<void()> run;
};

// The processor time this thread has used: time the system gives other
// processes on the core while a side runs does not count (both sides, and
// OpenCV with its one thread, run on this thread).
inline double ThreadMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

inline double MedianOf(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// The counters are medians of the runs: a run that another process
// interrupted on the shared machine moves them little.
inline void CompareSides(benchmark::State& state, const std::string& holdsEqual, const BenchSide& ours,
                         const BenchSide& reference)
{
    std::vector<double> oursTimes, referenceTimes;
    auto timed = [](const BenchSide& side) {
        if (side.prepare)
            side.prepare();
        const double start = ThreadMilliseconds();
        side.run();
        return ThreadMilliseconds() - start;
    };
    // One untimed round first: kept outputs, tables and OpenCV's plans are
    // made then, as in a program that has run the operation before.
    timed(ours);
    timed(reference);
    for (auto _ : state) {
        oursTimes.push_back(timed(ours));
        referenceTimes.push_back(timed(reference));
    }
    // Each run of ours and the reference run after it share the load of
    // their moment, so the ratio is the median of those pairs' ratios.
    std::vector<double> ratios;
    for (size_t i = 0; i < oursTimes.size(); ++i)
        ratios.push_back(oursTimes[i] / referenceTimes[i]);
    state.counters["ours_ms"] = MedianOf(oursTimes);
    state.counters["reference_ms"] = MedianOf(referenceTimes);
    state.counters["ratio"] = MedianOf(ratios);
    state.SetLabel(holdsEqual);
}

// The reference's output made anew in each run and the previous one freed
// after it: what our operations that change the picture's shape do (a new
// block, then the old one freed).
template <typename Op> void IntoNewMat(cv::Mat& kept, Op op)
{
    cv::Mat fresh;
    op(fresh);
    kept = fresh;
}

// Freed blocks stay in the process and are handed out again, whatever ran
// before. glibc otherwise maps large blocks or returns the top of its heap
// to the system by thresholds that move with the process's history, so the
// same allocation cost page faults in one benchmark and none in the next.
// Also sets OpenCV to one thread, lowers the library's vector path when
// TAV_IMAGE_VECTOR_LEVEL says so ("sse2", "ssse3") and names the path used.
inline void SetUpComparisons()
{
    if (const char* level = std::getenv("TAV_IMAGE_VECTOR_LEVEL")) {
        const std::string name = level;
        if (name == "sse2")
            PxLimitVectorLevel(PxVectorLevel::Sse2);
        else if (name == "ssse3")
            PxLimitVectorLevel(PxVectorLevel::Ssse3);
    }
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024); // the largest glibc accepts; fixed, not adaptive
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
#endif
    cv::setNumThreads(1);
    benchmark::AddCustomContext("library_vector_path", PxVectorLevelName(PxVectorLevelInUse()));
    benchmark::AddCustomContext("opencv_version", CV_VERSION);
    benchmark::AddCustomContext("opencv_threads", std::to_string(cv::getNumThreads()));
}
