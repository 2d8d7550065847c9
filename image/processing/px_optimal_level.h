#pragma once

// The optimal gray level of a histogram of 8-bit levels, the arithmetic of
// PxImage::OptimalThreshold apart from the picture it counts.
#include <array>
#include <cstdint>

// Pixels per gray level. Every sum of the criteria stays exact in a double
// while the histogram holds fewer than 2^37 pixels; a picture holds at most
// 2^28 (PXIMAGE_MAX_MEMORY).
using PxGrayHistogram = std::array<uint64_t, 256>;

// The level splitting the histogram best by one criterion: method 1 the
// least within-class variance, 2 the variance-entropy criterion, 3 the
// greatest entropy of the two classes, 4 the best moment balance; method 0
// and any other number the average of the four criteria's levels. Levels
// not strictly between the lowest and highest present level give way to
// their middle; one present level l gives l - 1 (0 for 0), none gives -1.
int32_t PxOptimalLevel(const PxGrayHistogram& counts, int32_t method);
