#pragma once

// The median networks written once over a lanes type (Value, V, kLanes,
// Load, Store, Min, Max). Included by px_median_networks.cpp (SSE2) and
// px_median_networks_avx2.cpp (built for AVX2); everything here has internal
// linkage, so each file keeps its own instructions, and nothing here calls
// the standard library, whose shared inline functions a file built for
// AVX2 must not provide to the rest of the program.
#include <cstddef>
#include <cstdint>
#include <utility>

#define PX_INLINE inline __attribute__((always_inline))

namespace
{

// Compare-exchanges (low wire gets the smaller value) after which wire 12 of
// 25 holds their median: Batcher's odd-even merge sort, cut to 25 wires
// (for 32 wires with the top 7 at the largest value those comparators change
// nothing), then only the exchanges that can still reach wire 12 kept.
struct Exchange {
    int32_t low;
    int32_t high;
};

struct MedianNetwork {
    Exchange exchanges[256];
    int32_t count;
};

constexpr MedianNetwork MakeMedianOf25Network()
{
    constexpr int32_t n = 25;
    MedianNetwork sort{};
    for (int32_t p = 1; p < n; p *= 2)
        for (int32_t k = p; k >= 1; k /= 2)
            for (int32_t j = k % p; j + k < n; j += 2 * k)
                for (int32_t i = 0; i < (k < n - j - k ? k : n - j - k); ++i)
                    if ((i + j) / (2 * p) == (i + j + k) / (2 * p))
                        sort.exchanges[sort.count++] = Exchange{i + j, i + j + k};
    bool needed[n] = {};
    needed[n / 2] = true;
    MedianNetwork backwards{};
    for (int32_t e = sort.count - 1; e >= 0; --e) {
        const Exchange x = sort.exchanges[e];
        if (!needed[x.low] && !needed[x.high])
            continue;
        needed[x.low] = needed[x.high] = true;
        backwards.exchanges[backwards.count++] = x;
    }
    MedianNetwork kept{};
    for (int32_t e = backwards.count - 1; e >= 0; --e)
        kept.exchanges[kept.count++] = backwards.exchanges[e];
    return kept;
}

constexpr MedianNetwork kMedianOf25 = MakeMedianOf25Network();

template <typename L> PX_INLINE void Order(typename L::V& low, typename L::V& high)
{
    const typename L::V smaller = L::Min(low, high);
    high = L::Max(low, high);
    low = smaller;
}

// Unrolled at compile time so the wires can live in registers.
template <typename L, size_t... I> PX_INLINE void RunMedianOf25(typename L::V* v, std::index_sequence<I...>)
{
    (Order<L>(v[kMedianOf25.exchanges[I].low], v[kMedianOf25.exchanges[I].high]), ...);
}

template <typename L>
PX_INLINE int32_t MedianOf25(const typename L::Value* const rows[5], typename L::Value* out, int32_t first,
                             int32_t last)
{
    int32_t x = first;
    for (; x + L::kLanes <= last; x += L::kLanes) {
        typename L::V v[25];
        for (int32_t dy = 0; dy < 5; ++dy)
            for (int32_t dx = 0; dx < 5; ++dx)
                v[dy * 5 + dx] = L::Load(rows[dy] + x - 2 + dx);
        RunMedianOf25<L>(v, std::make_index_sequence<static_cast<size_t>(kMedianOf25.count)>{});
        L::Store(out + x, v[12]);
    }
    return x;
}

// Column `at` of the three rows, sorted: low, middle, high.
template <typename L>
PX_INLINE void SortedColumn(const typename L::Value* const rows[3], int32_t at, typename L::V column[3])
{
    column[0] = L::Load(rows[0] + at);
    column[1] = L::Load(rows[1] + at);
    column[2] = L::Load(rows[2] + at);
    Order<L>(column[0], column[1]);
    Order<L>(column[1], column[2]);
    Order<L>(column[0], column[1]);
}

// The medians of the windows centred on columns x .. x + kLanes - 1.
template <typename L>
PX_INLINE void MedianOf9Block(const typename L::Value* const rows[3], typename L::Value* out, int32_t x)
{
    using V = typename L::V;
    V left[3], centre[3], right[3];
    SortedColumn<L>(rows, x - 1, left);
    SortedColumn<L>(rows, x, centre);
    SortedColumn<L>(rows, x + 1, right);
    const V low = L::Max(L::Max(left[0], centre[0]), right[0]);
    const V high = L::Min(L::Min(left[2], centre[2]), right[2]);
    const V smaller = L::Min(left[1], centre[1]);
    const V larger = L::Max(left[1], centre[1]);
    const V mid = L::Max(smaller, L::Min(larger, right[1]));
    L::Store(out + x, L::Max(L::Min(low, mid), L::Min(L::Max(low, mid), high)));
}

// The column sort and merge of PxMedianOf9Row in lanes. A tail shorter than
// a block is done by one block ending at last, which rewrites some columns
// with the values they already hold; fewer columns than a block are left
// to the caller.
template <typename L>
PX_INLINE int32_t MedianOf9(const typename L::Value* const rows[3], typename L::Value* out, int32_t first, int32_t last)
{
    if (last - first < L::kLanes)
        return first;
    int32_t x = first;
    for (; x + L::kLanes <= last; x += L::kLanes)
        MedianOf9Block<L>(rows, out, x);
    if (x < last)
        MedianOf9Block<L>(rows, out, last - L::kLanes);
    return last;
}

} // namespace
