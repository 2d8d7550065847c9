#pragma once

// Medians of 3 x 3 and 5 x 5 windows by selection networks over vector
// lanes: gray bytes, and the colour median's 32-bit keys. Each function
// takes the window's whole rows (rows[0] the lowest), writes the median of
// the window centred on each column first .. last - 1 (first at least the
// window's half, last at most width minus it) and returns the first column
// it did not reach; the caller does the rest. A network orders any values,
// so its middle wire is exactly the window's element of rank n / 2. AVX2
// where the processor has it, SSE2 otherwise; the same results.
#include <algorithm>
#include <cstdint>
#include <vector>

int32_t PxMedianOf9Bytes(const uint8_t* const rows[3], uint8_t* out, int32_t first, int32_t last);
int32_t PxMedianOf25Bytes(const uint8_t* const rows[5], uint8_t* out, int32_t first, int32_t last);

// Colour keys: (gray level << 24 | red << 16 | green << 8 | blue) with the
// top bit flipped, so that signed order is the keys' order.
inline int32_t PxBiasedKey(uint32_t key)
{
    return static_cast<int32_t>(key ^ 0x80000000u);
}

int32_t PxMedianOf9Keys(const int32_t* const rows[3], int32_t* out, int32_t first, int32_t last);
int32_t PxMedianOf25Keys(const int32_t* const rows[5], int32_t* out, int32_t first, int32_t last);

// Biased keys of one row of 24-bit pixels (blue, green, red), and the
// colours of keys back as pixels (count x 3 bytes, nothing beyond).
void PxColourKeys(const uint8_t* bgr, int32_t* keys, int32_t width);
void PxKeyColours(const int32_t* keys, uint8_t* bgr, int32_t count);

// The median of each 3 x 3 window whose centre is an inner column of the
// row, for any ordered type: the columns sorted vertically, then the median
// of the maximum of the lows, the median of the middles and the minimum of
// the highs (exact for any total order). Columns 0 and width - 1 are left to
// the caller.
template <typename T>
void PxMedianOf9Row(const T* __restrict below, const T* __restrict at, const T* __restrict above, T* __restrict out,
                    int32_t width, std::vector<T>& lows, std::vector<T>& middles, std::vector<T>& highs)
{
    lows.resize(static_cast<size_t>(width));
    middles.resize(static_cast<size_t>(width));
    highs.resize(static_cast<size_t>(width));
    // Plain pointers: byte stores could otherwise alias the vectors' own.
    T* __restrict lo = lows.data();
    T* __restrict mid = middles.data();
    T* __restrict hi = highs.data();
    for (int32_t x = 0; x < width; ++x) {
        const T a = std::min(below[x], at[x]);
        const T c = std::max(below[x], at[x]);
        lo[x] = std::min(a, above[x]);
        const T d = std::max(a, above[x]);
        hi[x] = std::max(c, d);
        mid[x] = std::min(c, d);
    }
    for (int32_t x = 1; x + 1 < width; ++x) {
        const T low = std::max(std::max(lo[x - 1], lo[x]), lo[x + 1]);
        const T ab = std::min(mid[x - 1], mid[x]);
        const T middle = std::max(ab, std::min(std::max(mid[x - 1], mid[x]), mid[x + 1]));
        const T high = std::min(std::min(hi[x - 1], hi[x]), hi[x + 1]);
        out[x] = std::max(std::min(low, middle), std::min(std::max(low, middle), high));
    }
}
