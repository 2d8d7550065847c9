// The optimal level of an 8-bit histogram: levels recorded from the direct
// form of the four criteria (each candidate summing over the whole range)
// on histograms chosen for their ties, gaps and extremes, with and without
// a box and a mask, and a randomized comparison with a copy of that direct
// form on small histograms, where candidates tie most often.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "image/core/px_image.h"
#include "image/tests/px_processing_support.h"

namespace
{

using LevelCounts = std::vector<std::pair<int32_t, uint32_t>>;

// One row holding `count` pixels of each level, in the order given.
PxImage RowOfLevels(const LevelCounts& counts)
{
    uint32_t total = 0;
    for (const auto& run : counts)
        total += run.second;
    PxImage image(static_cast<int32_t>(total), 1, 8, 0);
    image.SetGrayPalette();
    uint8_t* row = image.GetPixelRow(0);
    for (const auto& [level, count] : counts) {
        std::memset(row, level, count);
        row += count;
    }
    return image;
}

LevelCounts Uniform(int32_t first, int32_t last, uint32_t count)
{
    LevelCounts counts;
    for (int32_t k = first; k <= last; ++k)
        counts.emplace_back(k, count);
    return counts;
}

// A peak of the given height at `centre`, falling by `slope` per level.
LevelCounts Tent(int32_t centre, int32_t height, int32_t slope)
{
    LevelCounts counts;
    for (int32_t k = 0; k < 256; ++k) {
        const int32_t count = height - slope * std::abs(k - centre);
        if (count > 0)
            counts.emplace_back(k, static_cast<uint32_t>(count));
    }
    return counts;
}

LevelCounts Joined(LevelCounts a, const LevelCounts& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The levels of methods 0 to 4.
using Levels = std::array<int32_t, 5>;

Levels LevelsOf(PxImage& image, const RECT* box = nullptr, PxImage* mask = nullptr)
{
    Levels levels{};
    for (int32_t method = 0; method < 5; ++method)
        levels[static_cast<size_t>(method)] = image.OptimalThreshold(method, box, mask);
    return levels;
}

std::string Show(const Levels& levels)
{
    std::string text;
    for (int32_t level : levels)
        text += std::to_string(level) + " ";
    return text;
}

// The direct form: every candidate sums the entropy and the moments over
// the whole range. All four criteria, whatever the method.
int32_t DirectOptimalLevel(const std::array<uint32_t, 256>& counts, int32_t method)
{
    double p[256];
    for (int32_t k = 0; k < 256; ++k)
        p[k] = counts[static_cast<size_t>(k)];
    int32_t grayMin = 255, grayMax = 0;
    for (int32_t k = 0; k < 256; ++k) {
        if (p[k] != 0) {
            grayMin = std::min(grayMin, k);
            grayMax = std::max(grayMax, k);
        }
    }
    if (grayMin > grayMax)
        return -1;
    if (grayMin == grayMax)
        return grayMax == 0 ? 0 : grayMax - 1;
    double n = 0, s = 0, q = 0;
    for (int32_t k = grayMin; k <= grayMax; ++k) {
        n += p[k];
        s += k * p[k];
        q += static_cast<double>(k) * k * p[k];
    }
    double best[4] = {};
    int32_t level[4] = {-1, -1, -1, -1};
    auto offer = [&](int32_t criterion, double v, int32_t t) {
        if (level[criterion] < 0 || v > best[criterion]) {
            best[criterion] = v;
            level[criterion] = t;
        }
    };
    double w1 = 0, s1 = 0, q1 = 0;
    for (int32_t t = grayMin; t < grayMax; ++t) {
        w1 += p[t];
        s1 += t * p[t];
        q1 += static_cast<double>(t) * t * p[t];
        const double w2 = n - w1;
        const double var1 = q1 / w1 - (s1 / w1) * (s1 / w1);
        const double var2 = (q - q1) / w2 - ((s - s1) / w2) * ((s - s1) / w2);
        offer(0, -(w2 * var2 + w1 * var1), t);
        if (var1 > 0 && var2 > 0)
            offer(1, w1 * std::log(w1 / std::sqrt(var1)) + w2 * std::log(w2 / std::sqrt(var2)), t);
        double entropy = 0;
        for (int32_t k = grayMin; k <= grayMax; ++k) {
            if (p[k] > 0) {
                const double share = k <= t ? p[k] / w1 : p[k] / w2;
                entropy -= share * std::log(share);
            }
        }
        offer(2, entropy, t);
        double inertia = 0, balance = 0;
        for (int32_t k = grayMin; k <= grayMax; ++k) {
            const double d = static_cast<double>(k - t) * (k - t) * p[k];
            inertia += d;
            balance += k <= t ? d : -d;
        }
        offer(3, inertia > 0 ? -std::fabs(balance / inertia) : 0.0, t);
    }
    int32_t result;
    if (method >= 1 && method <= 4) {
        result = level[method - 1];
    } else {
        int32_t sum = 0, found = 0;
        for (int32_t l : level) {
            if (l >= 0) {
                sum += l;
                ++found;
            }
        }
        result = found > 0 ? sum / found : (grayMax + grayMin) / 2;
    }
    if (grayMin < result && result < grayMax)
        return result;
    return (grayMax + grayMin) / 2;
}

} // namespace

TEST(PxOptimalLevel, RecordedLevelsOfHistograms)
{
    // Two tents mirrored about 127.5, so each criterion meets equal values
    // on both sides of the middle.
    const LevelCounts mirrored = Joined(Tent(60, 40, 3), Tent(195, 40, 3));
    LevelCounts ramp;
    for (int32_t k = 1; k <= 40; ++k)
        ramp.emplace_back(k, static_cast<uint32_t>(k));
    const struct {
        const char* name;
        LevelCounts counts;
        Levels levels; // methods 0 to 4
    } cases[] = {
        {"uniform, every level once", Uniform(0, 255, 1), {95, 127, 1, 127, 127}},
        {"uniform 50..150, three each", Uniform(50, 150, 3), {87, 99, 51, 99, 100}},
        {"bimodal, unequal peaks", Joined(Tent(60, 30, 2), Tent(180, 50, 4)), {110, 74, 74, 169, 125}},
        {"bimodal, mirrored", mirrored, {86, 73, 73, 73, 127}},
        {"ramp 1..40", ramp, {27, 25, 38, 20, 26}},
        {"single level 40", {{40, 4}}, {39, 39, 39, 39, 39}},
        {"single level 0", {{0, 4}}, {0, 0, 0, 0, 0}},
        {"single level 255", {{255, 3}}, {254, 254, 254, 254, 254}},
        {"levels 0 and 255, equal", {{0, 2}, {255, 2}}, {42, 127, 127, 127, 127}},
        {"levels 30 and 200, five to one", {{30, 5}, {200, 1}}, {47, 115, 115, 115, 83}},
        {"two neighbouring levels", {{10, 3}, {11, 5}}, {10, 10, 10, 10, 10}},
        {"three levels, empty ranges between",
         {{20, 3}, {21, 1}, {100, 4}, {101, 4}, {220, 2}},
         {61, 101, 21, 21, 103}},
        {"mirror ties 1 2 2 1", {{10, 1}, {11, 2}, {12, 2}, {13, 1}}, {11, 11, 11, 11, 11}},
        {"mirror ties with gaps", {{10, 2}, {40, 1}, {70, 1}, {100, 2}}, {43, 40, 40, 40, 55}},
        {"three equal peaks", {{50, 5}, {100, 5}, {150, 5}}, {66, 100, 100, 100, 100}},
        // Entropies equal on paper at the two middle candidates, where the
        // direct sums round the later one a unit higher.
        {"mirror tie that rounding gives to the later",
         {{100, 2}, {101, 4}, {102, 3}, {103, 4}, {104, 2}},
         {101, 101, 101, 102, 102}},
        {"the same with gaps",
         {{60, 1}, {70, 1}, {80, 1}, {90, 4}, {100, 1}, {110, 1}, {120, 1}},
         {85, 90, 70, 90, 90}},
        {"five equal levels spread out", {{0, 1}, {64, 1}, {128, 1}, {192, 1}, {255, 1}}, {96, 64, 128, 64, 128}},
        {"one level holds nearly all", {{3, 100000}, {4, 1}, {250, 7}}, {4, 4, 126, 126, 5}},
        {"large counts, mirrored", {{100, 65536}, {101, 3}, {102, 3}, {103, 65536}}, {101, 101, 101, 101, 101}},
    };
    for (const auto& c : cases) {
        PxImage image = RowOfLevels(c.counts);
        const Levels levels = LevelsOf(image);
        EXPECT_EQ(levels, c.levels) << c.name << ": " << Show(levels);
        // Any other method number averages as method 0 does.
        EXPECT_EQ(image.OptimalThreshold(5, nullptr, nullptr), levels[0]) << c.name;
        EXPECT_EQ(image.OptimalThreshold(-1, nullptr, nullptr), levels[0]) << c.name;
    }
}

// A box and a mask choose the pixels counted: 16 x 8, the left half a ramp
// of dark levels, the right half bright levels in two bands.
TEST(PxOptimalLevel, RecordedLevelsInBoxesAndMasks)
{
    std::vector<uint8_t> values(16 * 8), checker(16 * 8), upper(16 * 8, 0);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 16; ++x) {
            const size_t i = static_cast<size_t>(y) * 16 + x;
            values[i] = static_cast<uint8_t>(x < 8 ? 10 + 5 * x + y : (y < 4 ? 150 : 230) + x);
            checker[i] = static_cast<uint8_t>((x + y) % 2 == 0 ? 255 : 0);
            upper[i] = static_cast<uint8_t>(y >= 4 ? 1 : 0);
        }
    PxImage image = MakeGray(16, 8, values);
    PxImage checkerMask = MakeGray(16, 8, checker);
    PxImage upperMask = MakeGray(16, 8, upper);
    const RECT whole{0, 8, 16, 0}, left{0, 8, 8, 0}, straddling{6, 6, 12, 2}, beyond{-5, 100, 100, -5};
    const RECT rightUpper{8, 8, 16, 4}, empty{4, 3, 4, 0};
    const struct {
        const char* name;
        const RECT* box;
        PxImage* mask;
        Levels levels;
    } cases[] = {
        {"no box, no mask", nullptr, nullptr, {66, 52, 52, 39, 121}},
        {"the whole image as a box", &whole, nullptr, {66, 52, 52, 39, 121}},
        {"a box beyond every edge", &beyond, nullptr, {66, 52, 52, 39, 121}},
        {"the left half", &left, nullptr, {35, 30, 50, 31, 31}},
        {"a box across both halves", &straddling, nullptr, {101, 50, 161, 50, 143}},
        {"the right upper quarter (one band)", &rightUpper, nullptr, {240, 241, 239, 241, 241}},
        {"checkered mask", nullptr, &checkerMask, {68, 52, 52, 48, 121}},
        {"upper-half mask", nullptr, &upperMask, {70, 52, 52, 39, 137}},
        {"box and mask", &straddling, &checkerMask, {128, 50, 161, 159, 143}},
        {"an empty box", &empty, nullptr, {-1, -1, -1, -1, -1}},
    };
    for (const auto& c : cases) {
        const Levels levels = LevelsOf(image, c.box, c.mask);
        EXPECT_EQ(levels, c.levels) << c.name << ": " << Show(levels);
    }
}

// Small histograms over narrow ranges, often mirrored or repeating, where
// the candidates' criteria come out equal or a rounding apart.
TEST(PxOptimalLevel, SameAsTheDirectFormOnRandomHistograms)
{
    std::mt19937 random(20261213);
    for (int32_t round = 0; round < 3000; ++round) {
        std::array<uint32_t, 256> counts{};
        const int32_t span = 2 + static_cast<int32_t>(random() % 12);
        const int32_t spacing = 1 + static_cast<int32_t>(random() % 3);
        const int32_t first = static_cast<int32_t>(random() % static_cast<uint32_t>(256 - (span - 1) * spacing));
        const uint32_t scale = random() % 4 == 0 ? 2 + random() % 1000 : 1;
        const int32_t shape = static_cast<int32_t>(random() % 3); // 0 free, 1 mirrored, 2 repeating
        for (int32_t i = 0; i < span; ++i) {
            uint32_t count = random() % 4;
            if (shape == 1 && i >= (span + 1) / 2)
                count = counts[static_cast<size_t>(first + (span - 1 - i) * spacing)] / scale;
            else if (shape == 2 && i >= 2)
                count = counts[static_cast<size_t>(first + (i - 2) * spacing)] / scale;
            counts[static_cast<size_t>(first + i * spacing)] = count * scale;
        }
        LevelCounts runs;
        for (int32_t k = 0; k < 256; ++k)
            if (counts[static_cast<size_t>(k)] > 0)
                runs.emplace_back(k, counts[static_cast<size_t>(k)]);
        if (runs.empty())
            continue;
        PxImage image = RowOfLevels(runs);
        for (int32_t method = 0; method < 5; ++method)
            ASSERT_EQ(image.OptimalThreshold(method, nullptr, nullptr), DirectOptimalLevel(counts, method))
                << "round " << round << ", method " << method;
    }
}
