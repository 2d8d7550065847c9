// Neighbourhood filters: convolution with an integer kernel, minimum, maximum
// and range over a K x K window, the contour measure, the luminance median
// and random pixel displacement. Each reads the unchanged image; all but the
// displacement write their result over the image's own rows, each row once
// no later window reads it (the displacement builds its result in a copy and
// moves it in). Only the selected pixels of the work region change; layers
// and frames go, as with a moved-in copy. A window of K reaches K / 2
// pixels back and K - K / 2 - 1 forward; pixels outside the image are
// skipped, so sums near the border are renormalised to the weights inside.
//
// Refused: no pixels; a borrowed view (no text); a window below 1 or a null
// kernel ("<operation>: invalid window"); a copy or buffer that cannot be
// made (its text, or "<operation>: can't allocate memory"). Windows larger
// than twice the image's longer side plus one cover the whole image and are
// cut to that size, which gives the same pixels without buffers that wrap.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <emmintrin.h>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "image/processing/px_channel_rows.h"
#include "image/processing/px_median_networks.h"
#include "image/processing/px_processing.h"

namespace
{

struct Reach {
    int32_t back;
    int32_t forward;
};

Reach ReachOf(int32_t k)
{
    return Reach{k / 2, k - k / 2 - 1};
}

int32_t CoveringWindow(const PxImage& image, int32_t k)
{
    const int64_t covering = 2 * static_cast<int64_t>(std::max(image.GetWidth(), image.GetHeight())) + 1;
    return static_cast<int32_t>(std::min<int64_t>(k, covering));
}

// Runs `fillRow(y, left, right, out)` for every row of the work region and
// writes the selected pixels of `out` (bytesPerPixel per column, from column
// 0) over the image's own row. A row is written once no later row's window
// reads it (`back` rows later), so every window sees the unchanged image;
// the computed rows wait in a ring until then. Progress and cancel per row;
// rows a cancel leaves undone keep their pixels.
template <typename FillRow>
bool RunRowFilter(PxImage& image, const PxChannelRows& rows, int32_t back, const char* allocationText, FillRow fillRow)
{
    if (!PxOwnsItsPixels(image))
        return false;
    const PxRegion region = PxWorkRegion(image);
    const size_t lineBytes = static_cast<size_t>(rows.width) * rows.bytesPerPixel;
    const int32_t waiting = std::max(1, std::min(back + 1, region.Rows()));
    auto ring = PxAllocate<uint8_t>(static_cast<uint64_t>(lineBytes) * static_cast<uint32_t>(waiting));
    if (ring == nullptr) {
        image.SetErrorText(allocationText);
        return false;
    }
    auto slot = [&](int32_t y) { return ring.get() + static_cast<size_t>((y - region.bottom) % waiting) * lineBytes; };
    // Without a selection every row of a raw image is written whole.
    const bool wholeRows = rows.raw && !image.HasSelection();
    auto write = [&](int32_t y) {
        const uint8_t* out = slot(y);
        if (wholeRows) {
            memcpy(image.GetPixelRow(static_cast<uint32_t>(y)), out, lineBytes);
            return;
        }
        for (int32_t x = region.left; x < region.right; ++x) {
            if (image.IsSelectedUnchecked(x, y))
                PxWriteChannelPixel(image, rows, x, y, out + static_cast<size_t>(x) * rows.bytesPerPixel);
        }
    };
    int32_t y = region.bottom;
    for (; y < region.top && !PxCancelled(image); ++y) {
        PxReportProgress(image, y - region.bottom, region.Rows());
        fillRow(y, region.left, region.right, slot(y));
        if (y - back >= region.bottom)
            write(y - back);
    }
    for (int32_t done = std::max(region.bottom, y - back); done < y; ++done)
        write(done);
    PxEndAsNewPicture(image);
    return true;
}

bool ReadRowsOrFail(PxImage& image, PxChannelRows& rows, const char* allocationText)
{
    if (PxReadChannelRows(image, rows))
        return true;
    image.SetErrorText(allocationText);
    return false;
}

// The window's per-byte extremes along rows: dst[x] = op over source[x - back
// .. x + forward] clipped to the row, for every byte of a pixel.
template <typename Op>
void ExtremeAlongRow(const uint8_t* source, uint8_t* target, int32_t width, int32_t b, Reach reach, Op op)
{
    auto clipped = [&](int32_t x) {
        const int32_t lo = std::max(0, x - reach.back);
        const int32_t hi = std::min(width - 1, x + reach.forward);
        for (int32_t c = 0; c < b; ++c) {
            uint8_t v = source[lo * b + c];
            for (int32_t i = lo + 1; i <= hi; ++i)
                v = op(v, source[i * b + c]);
            target[x * b + c] = v;
        }
    };
    // Columns whose window reaches past either end, then the inner ones.
    const int32_t innerFirst = std::min(reach.back, width);
    const int32_t innerLast = std::max(innerFirst, width - reach.forward);
    for (int32_t x = 0; x < innerFirst; ++x)
        clipped(x);
    for (int32_t x = innerLast; x < width; ++x)
        clipped(x);
    // Inner columns: contiguous bytes, one shifted pass per window offset.
    const int32_t first = reach.back;
    const int32_t last = width - reach.forward; // exclusive
    if (first >= last)
        return;
    const size_t begin = static_cast<size_t>(first) * b;
    const size_t end = static_cast<size_t>(last) * b;
    memcpy(target + begin, source + begin - static_cast<size_t>(reach.back) * b, end - begin);
    for (int32_t d = -reach.back + 1; d <= reach.forward; ++d) {
        const ptrdiff_t shift = static_cast<ptrdiff_t>(d) * b;
        for (size_t i = begin; i < end; ++i)
            target[i] = op(target[i], source[static_cast<ptrdiff_t>(i) + shift]);
    }
}

// Minimum and maximum over the clipped window, computed separably (the
// clipped window is a rectangle, so rows then columns give the same result).
template <typename Op> bool ExtremeFilter(PxImage& image, int32_t k, const char* name, Op op, bool range)
{
    if (!image.HasPixels())
        return false;
    std::string allocationText = std::string(name) + ": can't allocate memory";
    if (k < 1) {
        image.SetErrorText((std::string(name) + ": invalid window").c_str());
        return false;
    }
    const Reach reach = ReachOf(CoveringWindow(image, k));
    PxChannelRows rows;
    if (!ReadRowsOrFail(image, rows, allocationText.c_str()))
        return false;
    const int32_t b = rows.bytesPerPixel;
    const size_t lineBytes = static_cast<size_t>(rows.width) * b;
    // Per output row: the extremes down each column of the window's rows,
    // then along the row; no buffer beyond a few rows.
    auto columnLow = PxAllocate<uint8_t>(lineBytes);
    auto columnHigh = PxAllocate<uint8_t>(lineBytes);
    auto rowHigh = PxAllocate<uint8_t>(lineBytes);
    if (columnLow == nullptr || columnHigh == nullptr || rowHigh == nullptr) {
        image.SetErrorText(allocationText.c_str());
        return false;
    }
    auto minOp = [](uint8_t a, uint8_t v) { return std::min(a, v); };
    auto maxOp = [](uint8_t a, uint8_t v) { return std::max(a, v); };
    auto fill = [&](int32_t y, int32_t, int32_t, uint8_t* out) {
        const int32_t lo = std::max(0, y - reach.back);
        const int32_t hi = std::min(rows.height - 1, y + reach.forward);
        uint8_t* low = columnLow.get();
        uint8_t* high = columnHigh.get();
        memcpy(low, rows.Row(lo), lineBytes);
        if (range)
            memcpy(high, rows.Row(lo), lineBytes);
        for (int32_t r = lo + 1; r <= hi; ++r) {
            const uint8_t* line = rows.Row(r);
            if (!range) {
                for (size_t i = 0; i < lineBytes; ++i)
                    low[i] = op(low[i], line[i]);
                continue;
            }
            for (size_t i = 0; i < lineBytes; ++i) {
                low[i] = std::min(low[i], line[i]);
                high[i] = std::max(high[i], line[i]);
            }
        }
        if (!range) {
            ExtremeAlongRow(low, out, rows.width, b, reach, op);
            return;
        }
        ExtremeAlongRow(low, out, rows.width, b, reach, minOp);
        ExtremeAlongRow(high, rowHigh.get(), rows.width, b, reach, maxOp);
        for (size_t i = 0; i < lineBytes; ++i)
            out[i] = static_cast<uint8_t>(255 - (rowHigh[i] - out[i]));
    };
    return RunRowFilter(image, rows, reach.back, allocationText.c_str(), fill);
}

// offset + v, offset + v / divisor or offset + v x total / (divisor x wsum),
// truncating; products that leave 64 bits are taken in double precision.
uint8_t ConvolutionOutput(int64_t v, int64_t wsum, int64_t total, int32_t divisor, int32_t offset)
{
    if (divisor == 0 || wsum == 0)
        return PxSaturateByte(static_cast<double>(offset) + static_cast<double>(v));
    int64_t quotient;
    if (wsum == total) {
        quotient = v / divisor;
    } else {
        int64_t numerator;
        int64_t denominator;
        if (__builtin_mul_overflow(v, total, &numerator) || __builtin_mul_overflow(wsum, divisor, &denominator)) {
            const double q = static_cast<double>(v) * static_cast<double>(total) /
                             (static_cast<double>(divisor) * static_cast<double>(wsum));
            return PxSaturateByte(static_cast<double>(offset) + std::trunc(q));
        }
        quotient = numerator / denominator;
    }
    // Bounded first, so adding the offset cannot overflow.
    return PxClampByte(std::max<int64_t>(std::min<int64_t>(quotient, INT64_MAX / 2), INT64_MIN / 2) + offset);
}

// Inner output bytes begin .. end of a row for a kernel whose partial sums
// all fit 16 bits, as the 16-bit lanes give them: offset + v / divisor.
// Sixteen bytes per step, every tap's products added in registers (integer
// sums: any order gives the same); the quotient in single precision, exact
// after truncation since |v| < 2^15 and |divisor| < 2^24 keep the rounding
// error below the quotient's distance to any integer. The offset is cut to
// +-65536 first: beyond that no 16-bit quotient brings it back into 0..255.
// lines[r] is the row of kernel row r. Returns the first byte not done.
size_t ShortKernelBlocks(const uint8_t* const* lines, const int32_t* kernel, int32_t size, int32_t back, int32_t b,
                         size_t begin, size_t end, int32_t divisor, int32_t offset, uint8_t* out)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128 d = _mm_set1_ps(static_cast<float>(divisor));
    const __m128i shift = _mm_set1_epi32(std::min(65536, std::max(-65536, offset)));
    auto quotient = [&](__m128i halves) {
        const __m128i wide = _mm_srai_epi32(halves, 16); // sign-extended 16-bit sums
        return _mm_add_epi32(_mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(wide), d)), shift);
    };
    size_t i = begin;
    for (; i + 16 <= end; i += 16) {
        __m128i low = zero;
        __m128i high = zero;
        for (int32_t row = 0; row < size; ++row)
            for (int32_t col = 0; col < size; ++col) {
                const int32_t w = kernel[static_cast<size_t>(row) * size + col];
                if (w == 0)
                    continue;
                const __m128i weight = _mm_set1_epi16(static_cast<int16_t>(w));
                const uint8_t* at = lines[row] + i + static_cast<ptrdiff_t>(col - back) * b;
                const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
                low = _mm_add_epi16(low, _mm_mullo_epi16(_mm_unpacklo_epi8(bytes, zero), weight));
                high = _mm_add_epi16(high, _mm_mullo_epi16(_mm_unpackhi_epi8(bytes, zero), weight));
            }
        const __m128i first =
            _mm_packs_epi32(quotient(_mm_unpacklo_epi16(low, low)), quotient(_mm_unpackhi_epi16(low, low)));
        const __m128i second =
            _mm_packs_epi32(quotient(_mm_unpacklo_epi16(high, high)), quotient(_mm_unpackhi_epi16(high, high)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(first, second));
    }
    return i;
}

// Walks a row with a histogram of 8-bit levels over the clipped window: each
// step adds the column that enters and removes the one that leaves, then
// settles on the median level. emit(x, level, below, target) gets the level
// holding the window's element of rank target (n / 2) and the count below it.
template <typename LevelAt, typename Emit>
void SlideMedianAlongRow(LevelAt levelAt, int32_t y0, int32_t y1, int32_t left, int32_t right, int32_t width,
                         Reach reach, Emit emit)
{
    if (left >= right)
        return;
    uint32_t histogram[256] = {};
    int32_t x0 = std::max(0, left - reach.back), x1 = std::min(width - 1, left + reach.forward);
    for (int32_t yy = y0; yy <= y1; ++yy)
        for (int32_t xx = x0; xx <= x1; ++xx)
            ++histogram[levelAt(xx, yy)];
    int32_t median = 0;
    uint32_t below = 0;
    for (int32_t x = left; x < right; ++x) {
        const int32_t nx0 = std::max(0, x - reach.back), nx1 = std::min(width - 1, x + reach.forward);
        while (x1 < nx1) {
            ++x1;
            for (int32_t yy = y0; yy <= y1; ++yy) {
                const uint8_t v = levelAt(x1, yy);
                ++histogram[v];
                below += v < median ? 1 : 0;
            }
        }
        for (; x0 < nx0; ++x0) {
            for (int32_t yy = y0; yy <= y1; ++yy) {
                const uint8_t v = levelAt(x0, yy);
                --histogram[v];
                below -= v < median ? 1 : 0;
            }
        }
        const uint32_t target = static_cast<uint32_t>((x1 - x0 + 1) * (y1 - y0 + 1)) / 2;
        while (below > target) {
            --median;
            below -= histogram[median];
        }
        while (below + histogram[median] <= target) {
            below += histogram[median];
            ++median;
        }
        emit(x, median, below, target);
    }
}

// The keys that order a window's colours: luminance first, then red, green,
// blue and alpha, so ties give the same median on every build.
// 64-bit: level << 32 | red << 24 | green << 16 | blue << 8 | alpha, for
// every image; made for the whole picture at once.
struct ColourKey64 {
    using Key = uint64_t;
    static int32_t Level(Key key) { return static_cast<int32_t>(key >> 32); }
    static void Write(Key key, uint8_t* bgr)
    {
        bgr[0] = static_cast<uint8_t>(key >> 8);
        bgr[1] = static_cast<uint8_t>(key >> 16);
        bgr[2] = static_cast<uint8_t>(key >> 24);
    }
    static Key Of(RGBQUAD c)
    {
        return (static_cast<uint64_t>(PxGrayLevel(c)) << 32) | (static_cast<uint32_t>(c.rgbRed) << 24) |
               (static_cast<uint32_t>(c.rgbGreen) << 16) | (static_cast<uint32_t>(c.rgbBlue) << 8) | c.rgbReserved;
    }
};

// 32-bit biased keys (PxBiasedKey) of plain 24-bit rows, whose alpha byte is
// 0: the same order as the 64-bit keys.
struct ColourKey32 {
    using Key = int32_t;
    static int32_t Level(Key key) { return static_cast<int32_t>((static_cast<uint32_t>(key) ^ 0x80000000u) >> 24); }
    static void Write(Key key, uint8_t* bgr)
    {
        bgr[0] = static_cast<uint8_t>(key);
        bgr[1] = static_cast<uint8_t>(key >> 8);
        bgr[2] = static_cast<uint8_t>(key >> 16);
    }
};

// The keys of the rows a window filter needs, made a row at a time as the
// rows come into reach and kept while they can still be read (32-bit keys),
// or made for the whole image first (64-bit keys).
template <typename Traits> class ColourKeyRows
{
public:
    using Key = typename Traits::Key;

    bool Make(const PxImage& image, const PxChannelRows& rows, Reach reach)
    {
        image_ = &image;
        rows_ = &rows;
        width_ = rows.width;
        const int64_t window = static_cast<int64_t>(reach.back) + reach.forward + 1;
        kept_ =
            std::is_same_v<Key, int32_t> ? static_cast<int32_t>(std::min<int64_t>(window, rows.height)) : rows.height;
        keys_ = PxAllocate<Key>(static_cast<uint64_t>(width_) * static_cast<uint32_t>(kept_));
        return keys_ != nullptr;
    }

    const Key* Row(int32_t y)
    {
        while (made_ <= y)
            MakeRow(made_++);
        return keys_.get() + static_cast<size_t>(y % kept_) * width_;
    }

private:
    void MakeRow(int32_t y)
    {
        Key* line = keys_.get() + static_cast<size_t>(y % kept_) * width_;
        if constexpr (std::is_same_v<Key, int32_t>) {
            PxColourKeys(rows_->Row(y), line, width_);
        } else {
            for (int32_t x = 0; x < width_; ++x)
                line[x] = Traits::Of(image_->GetPixelColorUnchecked(x, y, true));
        }
    }

    const PxImage* image_ = nullptr;
    const PxChannelRows* rows_ = nullptr;
    int32_t width_ = 0;
    int32_t kept_ = 0;
    int32_t made_ = 0;
    std::unique_ptr<Key[]> keys_;
};

// The colour median: inner 3 x 3 and 5 x 5 windows of 32-bit keys through
// the networks, inner 3 x 3 windows of 64-bit keys through the row sort;
// elsewhere a luminance histogram slides along the row and finds the level
// of the median, and only the window's keys of that level are then ranked
// (keys order by luminance first).
template <typename Traits>
bool MedianOfColours(PxImage& image, const PxChannelRows& rows, Reach reach, const char* allocationText)
{
    using Key = typename Traits::Key;
    const int32_t width = rows.width;
    const int32_t height = rows.height;
    const uint64_t windowArea = static_cast<uint64_t>(std::min<int64_t>(reach.back + reach.forward + 1, width)) *
                                static_cast<uint64_t>(std::min<int64_t>(reach.back + reach.forward + 1, height));
    ColourKeyRows<Traits> keys;
    auto window = PxAllocate<Key>(windowArea);
    if (!keys.Make(image, rows, reach) || window == nullptr) {
        image.SetErrorText(allocationText);
        return false;
    }
    constexpr bool kNetworks = std::is_same_v<Key, int32_t>;
    std::vector<Key> lo, mid, hi, medians(static_cast<size_t>(width));
    auto fill = [&](int32_t y, int32_t left, int32_t right, uint8_t* out) {
        const int32_t y0 = std::max(0, y - reach.back);
        const int32_t y1 = std::min(height - 1, y + reach.forward);
        // Make the rows in order before keeping pointers to them.
        keys.Row(y1);
        const int32_t half = reach.back;
        const bool square = reach.back == reach.forward && (half == 1 || (half == 2 && kNetworks));
        const bool inner = square && y0 == y - half && y1 == y + half && width > 2 * half;
        // Columns done by a network: first .. done - 1.
        const int32_t first = std::max(left, half);
        int32_t done = first;
        if (inner && first < std::min(right, width - half)) {
            const int32_t last = std::min(right, width - half);
            if constexpr (kNetworks) {
                const Key* lines[5] = {};
                for (int32_t r = 0; r <= 2 * half; ++r)
                    lines[r] = keys.Row(y - half + r);
                done = half == 1 ? PxMedianOf9Keys(lines, medians.data(), first, last)
                                 : PxMedianOf25Keys(lines, medians.data(), first, last);
            }
            if (half == 1 && done < last) {
                PxMedianOf9Row(keys.Row(y - 1), keys.Row(y), keys.Row(y + 1), medians.data(), width, lo, mid, hi);
                done = last;
            }
            if constexpr (kNetworks) {
                PxKeyColours(medians.data() + first, out + static_cast<size_t>(first) * 3, done - first);
            } else {
                for (int32_t x = first; x < done; ++x)
                    Traits::Write(medians[x], out + static_cast<size_t>(x) * 3);
            }
        }
        auto levelAt = [&](int32_t xx, int32_t yy) { return static_cast<uint8_t>(Traits::Level(keys.Row(yy)[xx])); };
        auto rankInLevel = [&](int32_t x, int32_t level, uint32_t below, uint32_t target) {
            if (x >= first && x < done)
                return;
            const int32_t x0 = std::max(0, x - reach.back);
            const int32_t x1 = std::min(width - 1, x + reach.forward);
            size_t n = 0;
            for (int32_t yy = y0; yy <= y1; ++yy) {
                const Key* line = keys.Row(yy);
                for (int32_t xx = x0; xx <= x1; ++xx)
                    if (Traits::Level(line[xx]) == level)
                        window[n++] = line[xx];
            }
            const size_t rank = target - below;
            std::nth_element(window.get(), window.get() + rank, window.get() + n);
            Traits::Write(window[rank], out + static_cast<size_t>(x) * 3);
        };
        if (done == first) {
            SlideMedianAlongRow(levelAt, y0, y1, left, right, width, reach, rankInLevel);
            return;
        }
        SlideMedianAlongRow(levelAt, y0, y1, left, first, width, reach, rankInLevel);
        SlideMedianAlongRow(levelAt, y0, y1, done, right, width, reach, rankInLevel);
    };
    return RunRowFilter(image, rows, reach.back, allocationText, fill);
}

} // namespace

bool PxImage::ConvolveKernel(const int32_t* kernel, int32_t size, int32_t divisor, int32_t offset)
{
    if (dibBlock == nullptr)
        return false;
    if (kernel == nullptr || size < 1) {
        SetErrorText("ConvolveKernel: invalid window");
        return false;
    }
    const char* allocationText = "ConvolveKernel: can't allocate memory";
    const uint64_t entries = static_cast<uint64_t>(size) * static_cast<uint32_t>(size);
    int64_t total = 0;
    int64_t largest = 0;
    for (uint64_t i = 0; i < entries; ++i) {
        total += kernel[i];
        largest = std::max<int64_t>(largest, kernel[i] < 0 ? -static_cast<int64_t>(kernel[i]) : kernel[i]);
    }
    PxChannelRows rows;
    if (!ReadRowsOrFail(*this, rows, allocationText))
        return false;
    const Reach reach = ReachOf(size);
    const int32_t b = rows.bytesPerPixel;
    const int32_t width = rows.width;
    const int32_t height = rows.height;
    // Inner pixels (whole window inside) sum in 16- or 32-bit lanes when no
    // partial sum can leave them.
    const double reachOfSums = static_cast<double>(largest) * 255.0 * static_cast<double>(entries);
    const bool narrow = reachOfSums < 2147483647.0;
    const bool narrowest = reachOfSums < 32767.0;
    std::vector<int32_t> lane(narrow && !narrowest ? static_cast<size_t>(width) * b : 0);
    std::vector<int16_t> shortLane(narrowest ? static_cast<size_t>(width) * b : 0);
    std::vector<const uint8_t*> kernelRows(narrowest ? static_cast<size_t>(size) : 0);

    auto innerSums = [&](auto* acc, int32_t y, size_t begin, size_t end) {
        using Lane = std::remove_pointer_t<decltype(acc)>;
        std::fill(acc + begin, acc + end, Lane{0});
        for (int32_t dy = -reach.back; dy <= reach.forward; ++dy) {
            const uint8_t* line = rows.Row(y + dy);
            const int32_t* weights = kernel + static_cast<size_t>(dy + reach.back) * size;
            for (int32_t dx = -reach.back; dx <= reach.forward; ++dx) {
                const auto w = static_cast<Lane>(weights[dx + reach.back]);
                if (w == 0)
                    continue;
                const ptrdiff_t shift = static_cast<ptrdiff_t>(dx) * b;
                for (size_t i = begin; i < end; ++i)
                    acc[i] = static_cast<Lane>(acc[i] + w * line[static_cast<ptrdiff_t>(i) + shift]);
            }
        }
    };
    // Inner sums are whole: offset + v / divisor, the quotient taken in
    // double precision (exact for 32-bit operands) so the loop vectorises
    // instead of dividing integers one by one.
    auto innerOutput = [&](const auto* acc, uint8_t* out, size_t begin, size_t end) {
        const bool plain = divisor == 0 || total == 0;
        const double d = plain ? 1.0 : static_cast<double>(divisor);
        const double shift = offset;
        for (size_t i = begin; i < end; ++i) {
            const double v = static_cast<double>(static_cast<int64_t>(static_cast<double>(acc[i]) / d)) + shift;
            out[i] = static_cast<uint8_t>(static_cast<int32_t>(std::min(255.0, std::max(0.0, v))));
        }
    };

    auto fill = [&](int32_t y, int32_t left, int32_t right, uint8_t* out) {
        const bool innerRow = y - reach.back >= 0 && y + reach.forward < height;
        const int32_t firstInner = reach.back;
        const int32_t lastInner = width - reach.forward; // exclusive
        if (narrow && innerRow && firstInner < lastInner) {
            const size_t begin = static_cast<size_t>(firstInner) * b;
            const size_t end = static_cast<size_t>(lastInner) * b;
            if (narrowest) {
                size_t done = begin;
                if (divisor > -(1 << 24) && divisor < (1 << 24)) {
                    for (int32_t r = 0; r < size; ++r)
                        kernelRows[static_cast<size_t>(r)] = rows.Row(y - reach.back + r);
                    const int32_t d = divisor == 0 || total == 0 ? 1 : divisor;
                    done =
                        ShortKernelBlocks(kernelRows.data(), kernel, size, reach.back, b, begin, end, d, offset, out);
                }
                innerSums(shortLane.data(), y, done, end);
                innerOutput(shortLane.data(), out, done, end);
            } else {
                innerSums(lane.data(), y, begin, end);
                innerOutput(lane.data(), out, begin, end);
            }
        }
        auto windowPixel = [&](int32_t x) {
            for (int32_t c = 0; c < b; ++c) {
                int64_t v = 0;
                int64_t wsum = 0;
                for (int32_t dy = -reach.back; dy <= reach.forward; ++dy) {
                    const int32_t yy = y + dy;
                    if (yy < 0 || yy >= height)
                        continue;
                    const uint8_t* line = rows.Row(yy);
                    const int32_t* weights = kernel + static_cast<size_t>(dy + reach.back) * size;
                    for (int32_t dx = -reach.back; dx <= reach.forward; ++dx) {
                        const int32_t xx = x + dx;
                        if (xx < 0 || xx >= width)
                            continue;
                        const int64_t w = weights[dx + reach.back];
                        v += w * line[static_cast<size_t>(xx) * b + c];
                        wsum += w;
                    }
                }
                out[static_cast<size_t>(x) * b + c] = ConvolutionOutput(v, wsum, total, divisor, offset);
            }
        };
        if (!(narrow && innerRow && firstInner < lastInner)) {
            for (int32_t x = left; x < right; ++x)
                windowPixel(x);
            return;
        }
        // The inner columns are done; only the row's ends remain.
        for (int32_t x = left; x < std::min(right, firstInner); ++x)
            windowPixel(x);
        for (int32_t x = std::max(left, lastInner); x < right; ++x)
            windowPixel(x);
    };
    return RunRowFilter(*this, rows, reach.back, allocationText, fill);
}

bool PxImage::MinimumFilter(int32_t size)
{
    return ExtremeFilter(
        *this, size, "MinimumFilter", [](uint8_t a, uint8_t v) { return std::min(a, v); }, false);
}

bool PxImage::MaximumFilter(int32_t size)
{
    return ExtremeFilter(
        *this, size, "MaximumFilter", [](uint8_t a, uint8_t v) { return std::max(a, v); }, false);
}

bool PxImage::EdgeByRange(int32_t size)
{
    return ExtremeFilter(
        *this, size, "EdgeByRange", [](uint8_t a, uint8_t v) { return std::max(a, v); }, true);
}

bool PxImage::ContourFilter()
{
    if (dibBlock == nullptr)
        return false;
    const char* allocationText = "ContourFilter: can't allocate memory";
    PxChannelRows rows;
    if (!ReadRowsOrFail(*this, rows, allocationText))
        return false;
    const int32_t b = rows.bytesPerPixel;
    auto fill = [&](int32_t y, int32_t left, int32_t right, uint8_t* out) {
        for (int32_t x = left; x < right; ++x) {
            for (int32_t c = 0; c < b; ++c) {
                const int32_t centre = rows.Row(y)[static_cast<size_t>(x) * b + c];
                int32_t m = 0;
                // Columns outer, rows inner; m takes the neighbour's value,
                // not the difference.
                for (int32_t xx = x - 1; xx <= x + 1; ++xx) {
                    if (xx < 0 || xx >= rows.width)
                        continue;
                    for (int32_t yy = y - 1; yy <= y + 1; ++yy) {
                        if (yy < 0 || yy >= rows.height)
                            continue;
                        const int32_t n = rows.Row(yy)[static_cast<size_t>(xx) * b + c];
                        if (n - centre > m)
                            m = n;
                    }
                }
                out[static_cast<size_t>(x) * b + c] = static_cast<uint8_t>(255 - m);
            }
        }
    };
    return RunRowFilter(*this, rows, 1, allocationText, fill);
}

bool PxImage::MedianFilter(int32_t size)
{
    if (dibBlock == nullptr)
        return false;
    if (size < 1) {
        SetErrorText("MedianFilter: invalid window");
        return false;
    }
    const char* allocationText = "MedianFilter: can't allocate memory";
    const Reach reach = ReachOf(CoveringWindow(*this, size));
    const int32_t width = header.biWidth;
    const int32_t height = header.biHeight;
    PxChannelRows rows;
    if (!ReadRowsOrFail(*this, rows, allocationText))
        return false;
    const int32_t b = rows.bytesPerPixel;

    // An 8-bit gray image sorts its indices (equal luminance is the same
    // colour there); other images sort keys of luminance, then the whole
    // colour (red, green, blue, alpha), so ties give the same median on
    // every build.
    if (rows.raw && b == 1) {
        std::vector<uint8_t> lo, mid, hi;
        auto fill = [&](int32_t y, int32_t left, int32_t right, uint8_t* out) {
            const int32_t y0 = std::max(0, y - reach.back);
            const int32_t y1 = std::min(height - 1, y + reach.forward);
            auto grayAt = [&](int32_t xx, int32_t yy) { return rows.Row(yy)[xx]; };
            auto emit = [&](int32_t at, int32_t level, uint32_t, uint32_t) { out[at] = static_cast<uint8_t>(level); };
            // 3 x 3 windows wholly inside go through the vector blocks (or
            // the whole-row sort when the row is narrower than a block).
            if (reach.back == 1 && reach.forward == 1 && y0 == y - 1 && y1 == y + 1 && width >= 3) {
                const uint8_t* const three[3] = {rows.Row(y - 1), rows.Row(y), rows.Row(y + 1)};
                const int32_t first = std::max(left, 1);
                const int32_t last = std::min(right, width - 1);
                if (first < last && PxMedianOf9Bytes(three, out, first, last) < last)
                    PxMedianOf9Row(three[0], three[1], three[2], out, width, lo, mid, hi);
                for (int32_t edge : {0, width - 1}) {
                    if (edge >= left && edge < right)
                        SlideMedianAlongRow(grayAt, y0, y1, edge, edge + 1, width, reach, emit);
                }
                return;
            }
            // 5 x 5 windows wholly inside go through the network, a block of
            // columns at a time; the histogram does the rest of the row.
            if (reach.back == 2 && reach.forward == 2 && y0 == y - 2 && y1 == y + 2 && width >= 20) {
                const uint8_t* const five[5] = {rows.Row(y - 2), rows.Row(y - 1), rows.Row(y), rows.Row(y + 1),
                                                rows.Row(y + 2)};
                const int32_t first = std::max(left, 2);
                const int32_t reached = PxMedianOf25Bytes(five, out, first, std::min(right, width - 2));
                if (left < first)
                    SlideMedianAlongRow(grayAt, y0, y1, left, std::min(first, right), width, reach, emit);
                if (reached < right)
                    SlideMedianAlongRow(grayAt, y0, y1, std::max(left, reached), right, width, reach, emit);
                return;
            }
            SlideMedianAlongRow(grayAt, y0, y1, left, right, width, reach, emit);
        };
        return RunRowFilter(*this, rows, reach.back, allocationText, fill);
    }

    // Plain 24-bit rows fit their keys in 32 bits (the alpha byte is 0),
    // which the networks take eight or four at a time; the others keep the
    // alpha byte in 64-bit keys.
    if (header.biClrUsed == 0 && alphaPlane == nullptr && rows.raw)
        return MedianOfColours<ColourKey32>(*this, rows, reach, allocationText);
    return MedianOfColours<ColourKey64>(*this, rows, reach, allocationText);
}

bool PxImage::JitterPixels(int32_t radius)
{
    if (dibBlock == nullptr)
        return false;
    PxImage copy(*this);
    if (!copy.HasPixels()) {
        SetErrorText(copy.GetErrorText());
        return false;
    }
    const PxRegion region = PxWorkRegion(*this);
    const bool paletted = header.biClrUsed != 0;
    auto displacement = [radius]() {
        const double r = PxRandom15();
        return PxTruncToInt((r / 32767 - 0.5) * 2 * radius);
    };
    for (int32_t y = region.bottom; y < region.top && !PxCancelled(*this); ++y) {
        PxReportProgress(*this, y - region.bottom, region.Rows());
        for (int32_t x = region.left; x < region.right; ++x) {
            if (!IsSelectedUnchecked(x, y))
                continue;
            const int32_t dx = displacement();
            const int32_t dy = displacement();
            int64_t sx = static_cast<int64_t>(x) + dx;
            int64_t sy = static_cast<int64_t>(y) + dy;
            if (sx < 0 || sy < 0 || sx >= header.biWidth || sy >= header.biHeight) {
                sx = x;
                sy = y;
            }
            const auto px = static_cast<int32_t>(sx);
            const auto py = static_cast<int32_t>(sy);
            if (paletted)
                copy.SetPixelIndexUnchecked(x, y, GetPixelIndexUnchecked(px, py));
            else
                copy.SetPixelColorUnchecked(x, y, GetPixelColorUnchecked(px, py, false), false);
            copy.SetAlphaAt(x, y, GetAlphaAt(px, py));
        }
    }
    return TakeOver(copy, true);
}
