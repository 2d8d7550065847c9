#pragma once

// The two-dimensional transform of a grid, in place: every row of `width`
// points, then every column of `height` points, each by the radix-2
// transform where its length is a power of two (FourierRadix2) and the
// direct one otherwise (FourierDirect). Row y of the grid is re[y * width ..]
// and im[y * width ..]. False (nothing transformed) when its line buffers
// cannot be allocated.
#include <cstdint>

bool PxFourierGrid(double* re, double* im, int32_t width, int32_t height, int32_t direction);
