// Thresholds: a 1-bit black-and-white image by a fixed gray level or by a
// per-pixel level from a mask, painting the pixels on one side of a level,
// the optimal level of an 8-bit histogram by four criteria or their average,
// and the adaptive threshold that mixes a global and per-block levels.
//
// Refused: no pixels (false, or 0 from OptimalThreshold); "invalid
// ThresholdMask", "OptimalThreshold works only on 8 bit images",
// "OptimalThreshold invalid ContrastMask", "AdaptiveThreshold invalid
// ContrastMask"; OptimalThreshold answers -1 for an empty box or histogram
// (no text). Only 8-bit images with the gray ramp count as gray masks.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <emmintrin.h>

#include "image/processing/px_optimal_level.h"
#include "image/processing/px_processing.h"

namespace
{

bool ValidMask(const PxImage& image, const PxImage& mask)
{
    return mask.HasPixels() && PxIsGray8(mask) && mask.GetWidth() == image.GetWidth() &&
           mask.GetHeight() == image.GetHeight();
}

void SetBlackAndWhite(PxImage& image)
{
    image.SetPaletteEntry(0, RGBQUAD{0, 0, 0, 0});
    image.SetPaletteEntry(1, RGBQUAD{255, 255, 255, 0});
}

// Bits of one row, eight pixels to a byte with the leftmost in the top bit:
// 1 where the gray index is above levelAt(x).
template <typename LevelAt> void RowAbove(const uint8_t* gray, uint8_t* bits, int32_t width, LevelAt levelAt)
{
    for (int32_t x0 = 0; x0 < width; x0 += 8) {
        uint32_t byte = 0;
        for (int32_t x = x0; x < std::min(width, x0 + 8); ++x)
            byte |= (gray[x] > levelAt(x) ? 0x80u : 0u) >> (x - x0);
        bits[x0 >> 3] = static_cast<uint8_t>(byte);
    }
}

// The same for one level, 16 pixels at a time: a signed comparison of the
// bytes with their top bits flipped orders them as unsigned, and the
// comparison mask's bits (leftmost pixel lowest) are reversed per byte.
void RowAboveLevel(const uint8_t* gray, uint8_t* bits, int32_t width, uint8_t level)
{
    static const auto reversed = [] {
        std::array<uint8_t, 256> table{};
        for (int32_t v = 0; v < 256; ++v)
            for (int32_t bit = 0; bit < 8; ++bit)
                if (v & (1 << bit))
                    table[static_cast<size_t>(v)] |= static_cast<uint8_t>(0x80 >> bit);
        return table;
    }();
    const __m128i flip = _mm_set1_epi8(static_cast<char>(0x80));
    const __m128i threshold = _mm_set1_epi8(static_cast<char>(level ^ 0x80));
    int32_t x = 0;
    for (; x + 16 <= width; x += 16) {
        const __m128i v = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(gray + x)), flip);
        const auto above = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpgt_epi8(v, threshold)));
        bits[x >> 3] = reversed[above & 0xFF];
        bits[(x >> 3) + 1] = reversed[above >> 8];
    }
    RowAbove(gray + x, bits + (x >> 3), width - x, [level](int32_t) { return level; });
}

// Turns the (gray) image into 1 bit, rowBits(gray, bits, width, y) making
// each row's bits. Unfilled rows of a cancelled run stay 0, black.
template <typename RowBits> bool ThresholdInto1Bit(PxImage& image, RowBits rowBits)
{
    if (!image.ConvertToGray())
        return false;
    const int32_t width = image.GetWidth();
    const int32_t height = image.GetHeight();
    PxImage result;
    if (result.Create(width, height, 1, image.GetFormatId()) == nullptr) {
        image.SetErrorText(result.GetErrorText());
        return false;
    }
    result.FillPixels(0);
    for (int32_t y = 0; y < height && !PxCancelled(image); ++y) {
        PxReportProgress(image, y, height);
        const uint8_t* gray = image.GetPixelRow(static_cast<uint32_t>(y));
        uint8_t* bits = result.GetPixelRow(static_cast<uint32_t>(y));
        rowBits(gray, bits, width, y);
    }
    SetBlackAndWhite(result);
    return image.TakeOver(result, true);
}

// Pixels per gray level, counted in four tables that take turns, so that a
// run of equal levels does not wait on one counter from pixel to pixel.
class LevelCounter
{
public:
    void AddRow(const uint8_t* levels, int32_t width)
    {
        int32_t x = 0;
        for (; x + 8 <= width; x += 8) {
            uint64_t eight;
            std::memcpy(&eight, levels + x, 8);
            for (int32_t i = 0; i < 8; ++i)
                ++counts[i & 3][(eight >> (8 * i)) & 0xFF];
        }
        for (; x < width; ++x)
            ++counts[x & 3][levels[x]];
    }

    // Only the pixels whose weight is non-zero.
    void AddRowWhere(const uint8_t* levels, const uint8_t* weights, int32_t width)
    {
        for (int32_t x = 0; x < width; ++x)
            counts[x & 3][levels[x]] += weights[x] != 0 ? 1 : 0;
    }

    PxGrayHistogram Histogram() const
    {
        PxGrayHistogram sum;
        for (size_t k = 0; k < 256; ++k)
            sum[k] = static_cast<uint64_t>(counts[0][k]) + counts[1][k] + counts[2][k] + counts[3][k];
        return sum;
    }

private:
    uint32_t counts[4][256] = {};
};

} // namespace

bool PxImage::ThresholdToMonochrome(uint8_t level)
{
    if (dibBlock == nullptr)
        return false;
    if (header.biBitCount == 1)
        return true;
    return ThresholdInto1Bit(*this, [level](const uint8_t* gray, uint8_t* bits, int32_t width, int32_t) {
        RowAboveLevel(gray, bits, width, level);
    });
}

bool PxImage::ThresholdByMask(PxImage* mask)
{
    if (dibBlock == nullptr)
        return false;
    if (header.biBitCount == 1)
        return true;
    if (mask == nullptr)
        return false;
    if (!ValidMask(*this, *mask)) {
        SetErrorText("invalid ThresholdMask");
        return false;
    }
    return ThresholdInto1Bit(*this, [mask](const uint8_t* gray, uint8_t* bits, int32_t width, int32_t y) {
        RowAbove(gray, bits, width, [mask, y](int32_t x) { return mask->GetPixelIndexUnchecked(x, y); });
    });
}

bool PxImage::PaintByGrayLevel(uint8_t level, bool above, RGBQUAD color, bool setAlpha)
{
    if (dibBlock == nullptr)
        return false;
    if (header.biBitCount == 1)
        return true;
    PxImage gray(*this, true, false, false);
    if (!gray.HasPixels()) {
        SetErrorText(gray.GetErrorText());
        return false;
    }
    gray.ConvertToGray();
    const PxRegion region = PxWorkRegion(*this);
    for (int32_t y = region.bottom; y < region.top && !PxCancelled(*this); ++y) {
        PxReportProgress(*this, y, header.biHeight);
        const uint8_t* levels = gray.GetPixelRow(static_cast<uint32_t>(y));
        for (int32_t x = region.left; x < region.right; ++x) {
            if (!IsSelectedUnchecked(x, y))
                continue;
            const bool dark = levels[x] < level;
            if (dark != above)
                SetPixelColorUnchecked(x, y, color, setAlpha);
        }
    }
    return true;
}

int32_t PxImage::OptimalThreshold(int32_t method, const RECT* box, PxImage* mask)
{
    if (dibBlock == nullptr)
        return 0;
    if (header.biBitCount != 8) {
        SetErrorText("OptimalThreshold works only on 8 bit images");
        return -1;
    }
    if (mask != nullptr && !ValidMask(*this, *mask)) {
        SetErrorText("OptimalThreshold invalid ContrastMask");
        return -1;
    }
    int32_t left = 0, right = header.biWidth, bottom = 0, top = header.biHeight;
    if (box != nullptr) {
        left = std::max<int32_t>(0, box->left);
        right = std::min<int32_t>(box->right, header.biWidth);
        bottom = std::max<int32_t>(0, box->bottom);
        top = std::min<int32_t>(box->top, header.biHeight);
    }
    if (left >= right || bottom >= top)
        return -1;

    // The index is the gray level: the palette is not consulted.
    LevelCounter counter;
    for (int32_t y = bottom; y < top; ++y) {
        const uint8_t* row = GetPixelRow(static_cast<uint32_t>(y)) + left;
        if (mask == nullptr)
            counter.AddRow(row, right - left);
        else
            counter.AddRowWhere(row, mask->GetPixelRow(static_cast<uint32_t>(y)) + left, right - left);
    }
    return PxOptimalLevel(counter.Histogram(), method);
}

bool PxImage::AdaptiveThreshold(int32_t method, int32_t boxSize, PxImage* mask, int32_t bias, float balance)
{
    if (dibBlock == nullptr)
        return false;
    if (mask != nullptr && !ValidMask(*this, *mask)) {
        SetErrorText("AdaptiveThreshold invalid ContrastMask");
        return false;
    }
    if (std::isnan(balance)) {
        SetErrorText("AdaptiveThreshold: balance is not a number");
        return false;
    }
    const int32_t box = std::max(boxSize, 8);
    balance = std::min(std::max(balance, 0.0f), 1.0f);
    const int32_t width = header.biWidth;
    const int32_t height = header.biHeight;
    const int32_t columns = static_cast<int32_t>((static_cast<int64_t>(width) + box - 1) / box);
    const int32_t rows = static_cast<int32_t>((static_cast<int64_t>(height) + box - 1) / box);
    PxImage levels;
    if (levels.Create(columns, rows, 8, PXIMAGE_FORMAT_NONE) == nullptr) {
        SetErrorText(levels.GetErrorText());
        return false;
    }
    levels.SetGrayPalette();
    levels.FillPixels(0);
    if (!ConvertToGray())
        return false;
    const int32_t global = OptimalThreshold(method, nullptr, mask);
    if (global < 0)
        return false;

    const int64_t blocks = static_cast<int64_t>(columns) * rows;
    bool cancelled = false;
    for (int32_t by = 0; by < rows && !cancelled; ++by) {
        for (int32_t bx = 0; bx < columns; ++bx) {
            PxReportProgress(*this, static_cast<int64_t>(by) * columns + bx, blocks);
            if (PxCancelled(*this)) {
                cancelled = true;
                break;
            }
            const int64_t left = static_cast<int64_t>(bx) * box;
            const int64_t bottom = static_cast<int64_t>(by) * box;
            const RECT area{static_cast<LONG>(left), static_cast<LONG>(std::min<int64_t>(bottom + box, INT32_MAX)),
                            static_cast<LONG>(std::min<int64_t>(left + box, INT32_MAX)), static_cast<LONG>(bottom)};
            const int32_t local = OptimalThreshold(method, &area, mask);
            if (local < 0)
                return false;
            const double level =
                static_cast<double>(balance) * global + (1 - static_cast<double>(balance)) * local + bias;
            levels.SetPixelIndex(bx, by, PxSaturateByte(level));
        }
    }
    const int64_t spanWidth = static_cast<int64_t>(columns) * box;
    const int64_t spanHeight = static_cast<int64_t>(rows) * box;
    // Block row 0 covers the picture's first stored rows, so the cut keeps the
    // stored rows 0..height-1: the bottom of the span as the crop sees it.
    const int32_t spanTop = static_cast<int32_t>(spanHeight - height);
    if (spanWidth > INT32_MAX || spanHeight > INT32_MAX ||
        !levels.ResizeSimple(static_cast<int32_t>(spanWidth), static_cast<int32_t>(spanHeight), 0) ||
        !levels.CropRectangle(0, spanTop, width, static_cast<int32_t>(spanHeight))) {
        SetErrorText(levels.GetErrorText());
        return false;
    }
    return ThresholdByMask(&levels);
}
