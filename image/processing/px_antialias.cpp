// Stair-step anti-aliasing: where a bright run in one row ends beside a step
// in the neighbouring row, the pixels along the step get a ramp of
// intermediate values. Rows are scanned both ways per channel; the vertical
// direction runs the same scan on images turned a quarter.
//
// Refused: no pixels; raising a paletted image to 24 bits failing; a working
// copy that cannot be made (its text). Ramps saturate at 0 and 255 instead
// of wrapping near white.
#include <vector>

#include "image/processing/px_processing.h"

namespace
{

struct PassRows {
    const uint8_t* prev;
    const uint8_t* cur;
    const uint8_t* next;
    uint8_t* dst;
    int32_t b;
    int32_t channel;

    int32_t Prev(int32_t p) const { return prev[static_cast<size_t>(p) * b + channel]; }
    int32_t Cur(int32_t p) const { return cur[static_cast<size_t>(p) * b + channel]; }
    int32_t Next(int32_t p) const { return next[static_cast<size_t>(p) * b + channel]; }
    uint8_t& Dst(int32_t p) const { return dst[static_cast<size_t>(p) * b + channel]; }
};

// A ramp of length m from p towards s (+1 right, -1 left), from a up to v.
void Ramp(const PassRows& rows, int32_t p, int32_t s, int32_t m, int32_t a, int32_t v, uint8_t decay, uint8_t depth)
{
    if (decay > 1)
        m = m / decay + 1;
    m = std::min<int32_t>(m, depth);
    if (m <= 1)
        return;
    const int32_t step = (v - a) / (m + 1);
    const int32_t base = rows.Dst(p);
    for (int32_t k = m; k >= 2; --k)
        rows.Dst(p + s * (k - 1)) = PxClampByte(base + static_cast<int64_t>(k) * step);
}

void ScanRight(const PassRows& rows, int32_t width, uint8_t threshold, uint8_t decay, uint8_t depth)
{
    for (int32_t p = 0; p + 1 < width; ++p) {
        const int32_t a = rows.Cur(p);
        const int32_t v = rows.Cur(p + 1);
        const int32_t pivot = v - threshold;
        if (a >= pivot)
            continue;
        if (rows.Next(p + 1) < pivot && rows.Prev(p) >= pivot) {
            int32_t q = p + 1;
            while (q < width && rows.Next(q) < v && v <= rows.Cur(q))
                ++q;
            Ramp(rows, p, 1, q - p, a, v, decay, depth);
        }
        if (rows.Prev(p + 1) < pivot && rows.Next(p) >= pivot) {
            int32_t q = p + 1;
            while (q < width && rows.Prev(q) < v && v <= rows.Cur(q))
                ++q;
            Ramp(rows, p, 1, q - p, a, v, decay, depth);
        }
    }
}

void ScanLeft(const PassRows& rows, int32_t width, uint8_t threshold, uint8_t decay, uint8_t depth)
{
    for (int32_t p = width - 1; p >= 1; --p) {
        const int32_t a = rows.Cur(p);
        const int32_t v = rows.Cur(p - 1);
        const int32_t pivot = v - threshold;
        if (a >= pivot)
            continue;
        if (rows.Next(p - 1) < pivot && rows.Prev(p) >= pivot) {
            int32_t q = p - 1;
            while (q > 0 && rows.Next(q) < v && v <= rows.Cur(q))
                --q;
            Ramp(rows, p, -1, p - q, a, v, decay, depth);
        }
        if (rows.Prev(p - 1) < pivot && rows.Next(p) >= pivot) {
            int32_t q = p - 1;
            while (q > 0 && rows.Prev(q) < v && v <= rows.Cur(q))
                --q;
            Ramp(rows, p, -1, p - q, a, v, decay, depth);
        }
    }
}

// The indices of a paletted picture with a selection, kept before it is
// raised to 24 bits: lowering the result back diffuses the selected pixels'
// errors into their unselected neighbours, so those get their own indices
// back afterwards.
std::vector<uint8_t> IndicesBeforeRaising(const PxImage& image)
{
    std::vector<uint8_t> indices;
    if (!image.IsPaletted() || !image.HasSelection() || PxIsGray8(image))
        return indices;
    const int32_t width = image.GetWidth();
    indices.resize(static_cast<size_t>(width) * static_cast<size_t>(image.GetHeight()));
    for (int32_t y = 0; y < image.GetHeight(); ++y)
        for (int32_t x = 0; x < width; ++x)
            indices[static_cast<size_t>(y) * width + x] = image.GetPixelIndexUnchecked(x, y);
    return indices;
}

void RestoreUnselectedIndices(const PxImage& selected, PxImage& result, const std::vector<uint8_t>& indices,
                              uint32_t bitsPerPixel)
{
    if (indices.empty() || result.GetBitsPerPixel() != bitsPerPixel)
        return; // not lowered back: the 24-bit pixels were restored already
    const int32_t width = result.GetWidth();
    for (int32_t y = 0; y < result.GetHeight(); ++y)
        for (int32_t x = 0; x < width; ++x)
            if (!selected.IsSelectedUnchecked(x, y))
                result.SetPixelIndexUnchecked(x, y, indices[static_cast<size_t>(y) * width + x]);
}

} // namespace

void PxImage::AntialiasEdgesPass(uint8_t threshold, uint8_t decay, uint8_t maxDepth, const PxImage& source,
                                 PxImage& destination, int32_t bytesPerPixel)
{
    const uint8_t depth = maxDepth == 0 ? 1 : maxDepth;
    const int32_t width = source.GetWidth();
    const int32_t height = source.GetHeight();
    if (!source.HasPixels() || width <= 0 || height <= 0 || bytesPerPixel <= 0 || destination.GetWidth() != width ||
        destination.GetHeight() != height || destination.GetBitsPerPixel() != source.GetBitsPerPixel())
        return;
    for (int32_t n = 0; n < bytesPerPixel; ++n) {
        for (int32_t y = 1; y + 1 < height; ++y) {
            if (PxCancelled(*this))
                break;
            SetProgressValue(PxTruncToInt(100.0 / height / bytesPerPixel * y * (n + 1)));
            PassRows rows{source.GetPixelRow(static_cast<uint32_t>(y - 1)),
                          source.GetPixelRow(static_cast<uint32_t>(y)),
                          source.GetPixelRow(static_cast<uint32_t>(y + 1)),
                          destination.GetPixelRow(static_cast<uint32_t>(y)),
                          bytesPerPixel,
                          n};
            ScanRight(rows, width, threshold, decay, depth);
            rows.channel = bytesPerPixel - 1 - n;
            ScanLeft(rows, width, threshold, decay, depth);
        }
    }
}

bool PxImage::AntialiasEdges(uint8_t threshold, uint8_t decay, uint8_t maxDepth, bool horizontal, bool vertical,
                             PxImage* destination)
{
    if (dibBlock == nullptr)
        return false;
    const std::vector<uint8_t> unselectedIndices = IndicesBeforeRaising(*this);
    PxSavedPalette saved;
    if (!PxRaiseToTrueColor(*this, saved))
        return false;
    PxImage result(*this);
    if (!result.HasPixels()) {
        SetErrorText(result.GetErrorText());
        return false;
    }
    const int32_t b = static_cast<int32_t>(header.biBitCount / 8);
    if (horizontal)
        AntialiasEdgesPass(threshold, decay, maxDepth, *this, result, b);
    if (vertical) {
        PxImage turned(*this);
        if (turned.HasPixels() && turned.RotateQuarterCounterclockwise() && result.RotateQuarterCounterclockwise()) {
            AntialiasEdgesPass(threshold, decay, maxDepth, turned, result, b);
            result.RotateQuarterClockwise();
        }
    }
    if (selectionPlane != nullptr) {
        for (int32_t y = 0; y < header.biHeight; ++y)
            for (int32_t x = 0; x < header.biWidth; ++x)
                if (!IsSelectedUnchecked(x, y))
                    result.SetPixelColorUnchecked(x, y, GetPixelColorUnchecked(x, y, false), false);
    }
    PxLowerToSavedPalette(result, saved, true);
    if (saved.saved)
        RestoreUnselectedIndices(*this, result, unselectedIndices, saved.bitsPerPixel);
    if (destination != nullptr)
        return destination->TakeOver(result, true);
    return TakeOver(result, true);
}
