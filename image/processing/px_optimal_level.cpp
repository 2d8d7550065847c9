// The optimal level of a gray histogram: each candidate t splits the present
// levels into a class at or below t and one above, and a criterion scores
// the split; the first candidate with the highest score wins.
//
// One pass over the candidates carries the classes' weights and first and
// second moments up as t rises, in integers, where they are exact. The
// within-class variance, the variance-entropy criterion and the moment
// balance come from them directly. The classes' entropy, a sum over every
// level of its class, comes from running sums of p ln p instead; its
// rounding differs from the direct sums', which decide between candidates
// that score equal on paper. So the candidates whose estimate comes near the
// best are scored again by the direct sums, and those choose.
#include "image/processing/px_optimal_level.h"

#include <algorithm>
#include <cmath>

namespace
{

// The histogram between its lowest and highest present level, with the
// present levels in rising order and the totals of both classes together.
struct Histogram {
    const PxGrayHistogram& counts;
    int32_t lowest = 255, highest = 0;
    int32_t present[256];
    int32_t presentCount = 0;
    int64_t n = 0, s = 0, q = 0; // pixels, sum of levels, sum of squared levels

    explicit Histogram(const PxGrayHistogram& histogram) : counts(histogram)
    {
        for (int32_t k = 0; k < 256; ++k) {
            const auto c = static_cast<int64_t>(counts[static_cast<size_t>(k)]);
            if (c == 0)
                continue;
            present[presentCount++] = k;
            n += c;
            s += k * c;
            q += k * k * c;
        }
        if (presentCount > 0) {
            lowest = present[0];
            highest = present[presentCount - 1];
        }
    }

    double P(int32_t k) const { return static_cast<double>(counts[static_cast<size_t>(k)]); }
};

// The classes at candidate t: levels lowest..t and t+1..highest, with their
// weights, sums of levels and sums of squared levels.
struct Split {
    int32_t t;
    int64_t w1, s1, q1;
    int64_t w2, s2, q2;
};

template <typename Visit> void ForEachSplit(const Histogram& h, Visit visit)
{
    Split split{0, 0, 0, 0, 0, 0, 0};
    for (int32_t t = h.lowest; t < h.highest; ++t) {
        const auto c = static_cast<int64_t>(h.counts[static_cast<size_t>(t)]);
        split.t = t;
        split.w1 += c;
        split.s1 += t * c;
        split.q1 += t * t * c;
        split.w2 = h.n - split.w1;
        split.s2 = h.s - split.s1;
        split.q2 = h.q - split.q1;
        visit(split);
    }
}

// The first candidate offered keeps its place until a later one scores
// strictly higher; -1 while none was offered.
struct BestCandidate {
    double score = 0;
    int32_t level = -1;

    void Offer(double value, int32_t t)
    {
        if (level < 0 || value > score) {
            score = value;
            level = t;
        }
    }
};

struct ClassVariances {
    double w1, w2, var1, var2;
};

ClassVariances VariancesOf(const Split& split)
{
    const auto w1 = static_cast<double>(split.w1), w2 = static_cast<double>(split.w2);
    const auto s1 = static_cast<double>(split.s1), s2 = static_cast<double>(split.s2);
    return {w1, w2, static_cast<double>(split.q1) / w1 - (s1 / w1) * (s1 / w1),
            static_cast<double>(split.q2) / w2 - (s2 / w2) * (s2 / w2)};
}

int32_t LeastWithinClassVariance(const Histogram& h)
{
    BestCandidate best;
    ForEachSplit(h, [&best](const Split& split) {
        const ClassVariances v = VariancesOf(split);
        best.Offer(-(v.w2 * v.var2 + v.w1 * v.var1), split.t);
    });
    return best.level;
}

// Scored only where both classes vary.
int32_t VarianceEntropy(const Histogram& h)
{
    BestCandidate best;
    ForEachSplit(h, [&best](const Split& split) {
        const ClassVariances v = VariancesOf(split);
        if (v.var1 > 0 && v.var2 > 0)
            best.Offer(v.w1 * std::log(v.w1 / std::sqrt(v.var1)) + v.w2 * std::log(v.w2 / std::sqrt(v.var2)), split.t);
    });
    return best.level;
}

// The entropy of both classes at t, summed over the present levels in
// rising order: the score that decides.
double DirectEntropy(const Histogram& h, int32_t t, double w1, double w2)
{
    double entropy = 0;
    for (int32_t i = 0; i < h.presentCount; ++i) {
        const int32_t k = h.present[i];
        const double share = k <= t ? h.P(k) / w1 : h.P(k) / w2;
        entropy -= share * std::log(share);
    }
    return entropy;
}

// A class's entropy is ln w - (sum of p ln p) / w. Both forms round by
// less than 1e-12: each adds at most 256 non-negative terms, and what they
// add up to stays below 20 (ln of 2^28 pixels). The bound is far wider; a
// candidate whose estimate lies more than twice the bound below the best
// estimate scores below the best directly too.
constexpr double kEntropyEstimateError = 1e-9;

int32_t GreatestEntropy(const Histogram& h)
{
    double lnAbove[256]; // sum of p ln p over the levels above t
    double sum = 0;
    for (int32_t t = h.highest; t >= h.lowest; --t) {
        lnAbove[t] = sum;
        if (h.P(t) > 0)
            sum += h.P(t) * std::log(h.P(t));
    }
    double estimate[256];
    double lnBelow = 0, top = -HUGE_VAL;
    ForEachSplit(h, [&](const Split& split) {
        const double p = h.P(split.t);
        if (p > 0)
            lnBelow += p * std::log(p);
        const auto w1 = static_cast<double>(split.w1), w2 = static_cast<double>(split.w2);
        estimate[split.t] = std::log(w1) - lnBelow / w1 + std::log(w2) - lnAbove[split.t] / w2;
        top = std::max(top, estimate[split.t]);
    });
    // A candidate at an empty level splits as the one before it and scores
    // the same, so it could not replace it.
    BestCandidate best;
    ForEachSplit(h, [&](const Split& split) {
        if (h.P(split.t) > 0 && estimate[split.t] >= top - 2 * kEntropyEstimateError)
            best.Offer(DirectEntropy(h, split.t, static_cast<double>(split.w1), static_cast<double>(split.w2)),
                       split.t);
    });
    return best.level;
}

// The moments of both classes about t: their sum I and the balance J of
// the lower class's against the upper's, exact integers, scored -|J / I|.
int32_t BestMomentBalance(const Histogram& h)
{
    BestCandidate best;
    ForEachSplit(h, [&best](const Split& split) {
        const int64_t t = split.t;
        const int64_t below = split.q1 - 2 * t * split.s1 + t * t * split.w1;
        const int64_t above = split.q2 - 2 * t * split.s2 + t * t * split.w2;
        const int64_t inertia = below + above;
        const int64_t balance = below - above;
        best.Offer(inertia > 0 ? -std::fabs(static_cast<double>(balance) / static_cast<double>(inertia)) : 0.0,
                   split.t);
    });
    return best.level;
}

using Criterion = int32_t (*)(const Histogram&);
constexpr Criterion kCriteria[4] = {LeastWithinClassVariance, VarianceEntropy, GreatestEntropy, BestMomentBalance};

} // namespace

int32_t PxOptimalLevel(const PxGrayHistogram& counts, int32_t method)
{
    const Histogram h(counts);
    if (h.presentCount == 0)
        return -1;
    if (h.lowest == h.highest)
        return h.highest == 0 ? 0 : h.highest - 1;

    int32_t result;
    if (method >= 1 && method <= 4) {
        result = kCriteria[method - 1](h);
    } else {
        // The average of the levels found; a criterion never scored has none.
        int32_t sum = 0, found = 0;
        for (Criterion criterion : kCriteria) {
            const int32_t level = criterion(h);
            if (level >= 0) {
                sum += level;
                ++found;
            }
        }
        result = found > 0 ? sum / found : (h.highest + h.lowest) / 2;
    }
    if (h.lowest < result && result < h.highest)
        return result;
    return (h.highest + h.lowest) / 2;
}
