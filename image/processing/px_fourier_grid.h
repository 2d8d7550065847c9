#pragma once

// The two-dimensional transform of a grid, in place: every row of `width`
// points, then every column of `height` points, each by the radix-2
// transform where its length is a power of two (the arithmetic of
// FourierRadix2) and the direct one otherwise (FourierDirect). Row y of the
// grid is re[y * width ..] and im[y * width ..]. False when its line buffers
// cannot be allocated; the grid may then be partly transformed.
#include <cstdint>
#include <vector>

bool PxFourierGrid(double* re, double* im, int32_t width, int32_t height, int32_t direction);

// cos and sin of 2 pi k / n for k < n / 2, the radix-2 butterflies'
// twiddles, kept per thread for the last two lengths (a two-dimensional
// transform repeats one or two).
struct PxTwiddleTable {
    int64_t n = 0;
    std::vector<double> cosines;
    std::vector<double> sines;
};

const PxTwiddleTable& PxTwiddlesFor(int64_t n);
