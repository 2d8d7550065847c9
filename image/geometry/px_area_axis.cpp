// One axis of an area average: the interval's pixels, the two end ones cut,
// folded onto the picture or counted as outside. A run of whole pixels
// beyond the picture is counted per picture column in one step (whole
// periods plus a remainder), so an interval of any length costs at most a
// few passes over the picture's columns.
#include "image/geometry/px_area_axis.h"

#include <algorithm>
#include <cmath>

namespace
{

PxAreaTap WholeColumn(int64_t c, double weight)
{
    return PxAreaTap{static_cast<int32_t>(c), static_cast<float>(c), weight};
}

// The run of whole pixels whose columns are start, start + 1, ... taken
// modulo n (count of them), mirrored to n - 1 - c when `reversed`: each
// column once, or every column with its number of hits.
void AddCyclicRun(PxAreaAxis& axis, int64_t n, int64_t start, int64_t count, bool reversed)
{
    const int64_t first = ((start % n) + n) % n;
    auto column = [&](int64_t c) { return reversed ? n - 1 - c : c; };
    if (count < n) {
        for (int64_t k = 0; k < count; ++k)
            axis.Push(WholeColumn(column((first + k) % n), 1.0));
        return;
    }
    const int64_t periods = count / n, remainder = count % n;
    for (int64_t c = 0; c < n; ++c) {
        const bool onceMore = (c - first + n) % n < remainder;
        axis.Push(WholeColumn(column(c), static_cast<double>(periods + (onceMore ? 1 : 0))));
    }
}

// The whole pixels a .. b, all beyond the picture on one side, folded onto
// it as PxFoldIndex folds each of them.
void FoldRun(PxAreaAxis& axis, int64_t n, int64_t a, int64_t b, PxEdgeMode mode)
{
    const int64_t count = b - a + 1;
    switch (mode) {
    case EDGE_WRAP: AddCyclicRun(axis, n, a, count, false); break;
    case EDGE_REPEAT: axis.Push(WholeColumn(a < 0 ? 0 : n - 1, static_cast<double>(count))); break;
    default: // EDGE_MIRROR: -v mod n below the picture, n - 1 - (v mod n) above it
        if (a < 0)
            AddCyclicRun(axis, n, -b, count, false);
        else
            AddCyclicRun(axis, n, a, count, true);
        break;
    }
}

} // namespace

void PxAreaAxis::Reserve(size_t taps)
{
    if (taps > kInPlace)
        many_.resize(taps);
}

void PxAreaAxis::Push(const PxAreaTap& tap)
{
    (many_.empty() ? few_ : many_.data())[count_++] = tap;
    inside += tap.weight;
}

void PxAreaAxis::MergeWholeColumns(int64_t n)
{
    std::vector<double> whole(static_cast<size_t>(n), 0.0);
    std::vector<PxAreaTap> cut;
    for (const PxAreaTap& tap : *this) {
        if (tap.position == static_cast<float>(tap.index))
            whole[static_cast<size_t>(tap.index)] += tap.weight;
        else
            cut.push_back(tap);
    }
    count_ = 0;
    inside = 0.0;
    for (size_t c = 0; c < whole.size(); ++c)
        if (whole[c] > 0.0)
            Push(WholeColumn(static_cast<int64_t>(c), whole[c]));
    for (const PxAreaTap& tap : cut)
        Push(tap);
}

bool PxEdgeModeFolds(PxEdgeMode mode)
{
    return mode == EDGE_WRAP || mode == EDGE_REPEAT || mode == EDGE_MIRROR;
}

int64_t PxFoldIndex(int64_t v, int64_t n, PxEdgeMode mode)
{
    switch (mode) {
    case EDGE_WRAP: {
        const int64_t r = v % n;
        return r < 0 ? r + n : r;
    }
    case EDGE_REPEAT: return std::clamp<int64_t>(v, 0, n - 1);
    case EDGE_MIRROR:
        if (v < 0)
            return (-v) % n;
        if (v >= n)
            return n - v % n - 1;
        return v;
    default: return v;
    }
}

PxAreaAxis PxFoldAreaAxis(double low, double high, int64_t n, PxEdgeMode mode)
{
    PxAreaAxis axis;
    if (!(high > low))
        return axis;
    const auto first = static_cast<int64_t>(std::floor(low + 0.5));
    const auto last = static_cast<int64_t>(std::floor(high + 0.5));
    const bool folds = n > 0 && PxEdgeModeFolds(mode);
    if (n > 0)
        axis.Reserve(static_cast<size_t>(std::min(last - first + 1, 3 * n + 2)));

    auto addPart = [&](int64_t i) {
        const double from = std::max(low, static_cast<double>(i) - 0.5);
        const double to = std::min(high, static_cast<double>(i) + 0.5);
        if (!(to > from))
            return;
        if (i >= 0 && i < n)
            axis.Push(PxAreaTap{static_cast<int32_t>(i), static_cast<float>((from + to) * 0.5), to - from});
        else if (folds)
            axis.Push(WholeColumn(PxFoldIndex(i, n, mode), to - from));
        else
            axis.outside += to - from;
    };
    addPart(first);
    if (last > first)
        addPart(last);

    // The whole pixels between: those inside one by one, those beyond each
    // side as a run.
    const int64_t a = first + 1, b = last - 1;
    if (a > b)
        return axis;
    for (int64_t i = std::max<int64_t>(a, 0); i <= std::min(b, n - 1); ++i)
        axis.Push(WholeColumn(i, 1.0));
    const int64_t runs[2][2] = {{a, std::min<int64_t>(b, -1)}, {std::max(a, n), b}};
    for (const auto& run : runs) {
        if (run[0] > run[1])
            continue;
        if (folds)
            FoldRun(axis, n, run[0], run[1], mode);
        else
            axis.outside += static_cast<double>(run[1] - run[0] + 1);
    }
    // Runs folded over the whole picture hit its columns again.
    if (axis.end() - axis.begin() > n + 2)
        axis.MergeWholeColumns(n);
    return axis;
}
