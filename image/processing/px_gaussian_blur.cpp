// Gaussian blur and the operations built on it: a separable blur (rows, then
// columns) with a kernel integrated over each pixel and renormalised where
// the line ends, a blur limited to flat areas, and unsharp-mask sharpening.
// Images that are neither 24-bit nor 8-bit gray are raised to 24 bits and
// lowered back onto their palette. Without a destination the blur writes
// over the image's own rows (layers and frames go, as with a moved-in copy).
//
// Refused: no pixels; a NaN radius or amount ("<operation>: radius is not a
// number"); a borrowed view blurred without a destination (no text); a
// working image or buffer that cannot be made (its text, or "<operation>:
// can't allocate memory"); an empty region for the sharpening.
//
// The inner part of a line is summed as the products table would sum it
// (v x kernel[k] in single precision, k ascending), a whole row at a time in
// vector lanes (px_blur_rows.*); BlurLine is the same arithmetic one line at
// a time.
#include <cmath>
#include <cstring>

#include "image/core/px_row_iterator.h"
#include "image/processing/px_blur_rows.h"
#include "image/processing/px_channel_rows.h"
#include "image/processing/px_processing.h"

namespace
{

// A kernel entry farther than this from the centre never meets a pixel of a
// picture that fits the memory limit, and a longer table would not fit.
constexpr int32_t kLongestHalfKernel = 32767;

int32_t MakeKernel(float radius, int32_t longestHalf, float** kernel)
{
    if (std::isnan(radius))
        radius = 0;
    const float sd = std::fabs(radius * 0.5f) + 0.25f;
    const float reach = 2 * sd;
    const double halfSteps = std::ceil(static_cast<double>(reach) - 0.5);
    const int32_t half = static_cast<int32_t>(std::min<double>(std::max(halfSteps, 0.0), longestHalf));
    const int32_t len = 2 * half + 1;
    float* k = new (std::nothrow) float[static_cast<size_t>(len)];
    if (k == nullptr) {
        *kernel = nullptr;
        return 0;
    }
    const int32_t mid = len / 2;
    const double twoVariance = 2.0 * static_cast<double>(sd) * static_cast<double>(sd);
    for (int32_t i = mid + 1; i < len; ++i) {
        const double base = i - mid - 0.5;
        float sum = 0;
        for (int32_t j = 1; j <= 50; ++j) {
            const double x = base + 0.02 * j;
            if (x <= reach)
                sum += static_cast<float>(std::exp(-x * x / twoVariance));
        }
        k[i] = static_cast<float>(sum / 50.0);
    }
    for (int32_t i = 0; i < mid; ++i)
        k[i] = k[len - 1 - i];
    // The centre pixel covers -0.5 .. 0.5.
    float centre = 0;
    for (int32_t j = 0; j <= 50; ++j) {
        const double x = -0.5 + 0.02 * j;
        centre += static_cast<float>(std::exp(-x * x / twoVariance));
    }
    k[mid] = static_cast<float>(centre / 51.0);
    float total = 0;
    for (int32_t i = 0; i < len; ++i)
        total += k[i];
    for (int32_t i = 0; i < len; ++i)
        k[i] = static_cast<float>(static_cast<double>(k[i]) / total);
    *kernel = k;
    return len;
}

// Kernel positions first..last (inclusive) fall on the line around
// position r; the inner positions use all of them.
struct KernelSpan {
    int32_t first;
    int32_t last;
};

KernelSpan SpanAt(int32_t r, int32_t n, int32_t len)
{
    const int32_t mid = len / 2;
    return KernelSpan{std::max(0, mid - r), std::min(len - 1, n - 1 - r + mid)};
}

// One line position with renormalised weights: sum / scale, both formed with
// k ascending.
template <typename Fetch> uint8_t RenormalisedAt(const float* kernel, KernelSpan span, Fetch fetch)
{
    float scale = 0;
    float sum = 0;
    for (int32_t k = span.first; k <= span.last; ++k) {
        scale += kernel[k];
        sum += static_cast<float>(fetch(k)) * kernel[k];
    }
    return PxRoundToByte(sum / scale);
}

// Row pass of one stored row: n pixels of b bytes, `wide` the same bytes as
// floats (exact). The results, rounded to whole values, go to `out` as
// floats for the column pass.
void BlurRow(const float* kernel, int32_t len, const uint8_t* src, const float* wide, float* out, int32_t n, int32_t b,
             const float** lines)
{
    const int32_t mid = len / 2;
    auto renormalised = [&](int32_t r) {
        const KernelSpan span = SpanAt(r, n, len);
        for (int32_t i = 0; i < b; ++i)
            out[r * b + i] = static_cast<float>(
                RenormalisedAt(kernel, span, [&](int32_t k) { return src[static_cast<size_t>(r + k - mid) * b + i]; }));
    };
    // Only the first and last mid positions lack part of the kernel.
    const int32_t headEnd = std::min(mid, n);
    for (int32_t r = 0; r < headEnd; ++r)
        renormalised(r);
    for (int32_t r = std::max(headEnd, n - mid); r < n; ++r)
        renormalised(r);
    if (len > n)
        return;
    const size_t begin = static_cast<size_t>(mid) * b;
    const size_t end = static_cast<size_t>(n - mid) * b;
    for (int32_t k = 0; k < len; ++k)
        lines[k] = wide + begin + static_cast<ptrdiff_t>(k - mid) * b;
    PxSumLinesToWholes(PxWeightedLines{lines, kernel, len, nullptr}, end - begin, out + begin);
}

// Column pass for one stored row y of the target; lineAt(r) gives stored
// row r of the row pass's result as floats. Rows whose kernel reaches past
// the picture divide by the weights inside.
template <typename LineAt>
void BlurColumnsAtRow(const float* kernel, int32_t len, LineAt lineAt, uint8_t* dst, int32_t y, int32_t height,
                      size_t lineBytes, const float** lines)
{
    const int32_t mid = len / 2;
    const KernelSpan span = SpanAt(y, height, len);
    float scale = 0;
    for (int32_t k = span.first; k <= span.last; ++k) {
        scale += kernel[k];
        lines[k - span.first] = lineAt(y + k - mid);
    }
    const bool whole = span.first == 0 && span.last == len - 1;
    const int32_t count = span.last - span.first + 1;
    PxSumLinesToBytes(PxWeightedLines{lines, kernel + span.first, count, whole ? nullptr : &scale}, lineBytes, dst);
}

// The blur of a 24-bit or 8-bit gray image written into `target`: the image
// itself, or an image of its shape whose unselected pixels are already the
// image's. Each output row is written once the row pass has read every
// source row its sums need, so the image may be its own target; with a
// selection only the selected pixels are written. Rows a cancel leaves
// undone are zero where selected.
bool BlurRows(PxImage& image, float radius, PxImage& target)
{
    const char* allocationText = "BlurGaussian: can't allocate memory";
    const int32_t width = image.GetWidth();
    const int32_t height = image.GetHeight();
    const int32_t longestHalf = std::min(kLongestHalfKernel, std::max(width, height));
    float* kernelBlock = nullptr;
    const int32_t len = MakeKernel(radius, longestHalf, &kernelBlock);
    std::unique_ptr<float[]> kernel(kernelBlock);
    const int32_t b = static_cast<int32_t>(image.GetBitsPerPixel() / 8);
    const size_t lineBytes = static_cast<size_t>(width) * b;
    // Pointers to the lines each sum reads (the row pass runs inside the
    // column pass's sums, so each has its own).
    auto columnLines = PxAllocate<const float*>(static_cast<uint32_t>(std::max(len, 1)));
    auto rowLines = PxAllocate<const float*>(static_cast<uint32_t>(std::max(len, 1)));
    auto wide = PxAllocate<float>(lineBytes);
    auto blurred = PxAllocate<uint8_t>(lineBytes);
    // The row pass runs ahead of the column pass as far as it needs; the
    // last len rows of its results (whole values) are kept as floats.
    auto ring = PxAllocate<float>(static_cast<uint64_t>(lineBytes) * static_cast<uint32_t>(std::max(len, 1)));
    if (kernel == nullptr || columnLines == nullptr || rowLines == nullptr || wide == nullptr || blurred == nullptr ||
        ring == nullptr) {
        image.SetErrorText(allocationText);
        return false;
    }
    int32_t done = -1;
    auto lineAt = [&](int32_t r) {
        while (done < r) {
            ++done;
            const uint8_t* source = image.GetPixelRow(static_cast<uint32_t>(done));
            PxBytesToFloats(source, wide.get(), lineBytes);
            if (done + 1 < height)
                PxPrefetchLine(image.GetPixelRow(static_cast<uint32_t>(done + 1)), lineBytes);
            float* slot = ring.get() + static_cast<size_t>(done % len) * lineBytes;
            BlurRow(kernel.get(), len, source, wide.get(), slot, width, b, rowLines.get());
        }
        return static_cast<const float*>(ring.get() + static_cast<size_t>(r % len) * lineBytes);
    };
    const bool selected = image.HasSelection();
    // Selected pixels only: the target's others are the image's already.
    auto writeSelected = [&](const uint8_t* from, int32_t y) {
        uint8_t* to = target.GetPixelRow(static_cast<uint32_t>(y));
        for (int32_t x = 0; x < width; ++x)
            if (image.IsSelectedUnchecked(x, y))
                memcpy(to + static_cast<size_t>(x) * b, from + static_cast<size_t>(x) * b, static_cast<size_t>(b));
    };
    int32_t y = 0;
    for (; y < height && !PxCancelled(image); ++y) {
        PxReportProgress(image, y, height);
        uint8_t* out = selected ? blurred.get() : target.GetPixelRow(static_cast<uint32_t>(y));
        BlurColumnsAtRow(kernel.get(), len, lineAt, out, y, height, lineBytes, columnLines.get());
        if (selected)
            writeSelected(out, y);
    }
    memset(blurred.get(), 0, lineBytes);
    for (; y < height; ++y) {
        if (selected)
            writeSelected(blurred.get(), y);
        else
            memset(target.GetPixelRow(static_cast<uint32_t>(y)), 0, lineBytes);
    }
    return true;
}

} // namespace

int32_t PxImage::MakeGaussianKernel(float radius, float** kernel)
{
    if (kernel == nullptr)
        return 0;
    return MakeKernel(radius, kLongestHalfKernel, kernel);
}

float* PxImage::MakeGaussianProducts(const float* kernel, int32_t len)
{
    if (kernel == nullptr || len <= 0)
        return nullptr;
    const uint64_t entries = static_cast<uint64_t>(len) * 256;
    if (entries > SIZE_MAX / sizeof(float))
        return nullptr;
    float* table = new (std::nothrow) float[static_cast<size_t>(entries)];
    if (table == nullptr)
        return nullptr;
    for (int32_t j = 0; j < len; ++j)
        for (int32_t v = 0; v < 256; ++v)
            table[static_cast<size_t>(j) * 256 + v] = static_cast<float>(v) * kernel[j];
    return table;
}

void PxImage::BlurLine(const float* products, const float* kernel, int32_t len, const uint8_t* source,
                       uint8_t* destination, int32_t n, int32_t b)
{
    if (products == nullptr || kernel == nullptr || source == nullptr || destination == nullptr || len <= 0)
        return;
    const int32_t mid = len / 2;
    for (int32_t r = 0; r < n; ++r) {
        const KernelSpan span = SpanAt(r, n, len);
        for (int32_t i = 0; i < b; ++i) {
            uint8_t* out = destination + static_cast<size_t>(r) * b + i;
            if (span.first == 0 && span.last == len - 1) {
                float sum = 0;
                for (int32_t k = 0; k < len; ++k)
                    sum += products[static_cast<size_t>(k) * 256 + source[static_cast<size_t>(r - mid + k) * b + i]];
                *out = PxRoundToByte(sum);
            } else {
                *out = RenormalisedAt(kernel, span,
                                      [&](int32_t k) { return source[static_cast<size_t>(r + k - mid) * b + i]; });
            }
        }
    }
}

bool PxImage::BlurGaussian(float radius, PxImage* destination)
{
    if (dibBlock == nullptr)
        return false;
    if (std::isnan(radius)) {
        SetErrorText("BlurGaussian: radius is not a number");
        return false;
    }
    if (destination == nullptr && !PxOwnsItsPixels(*this))
        return false;
    PxSavedPalette saved;
    if (!PxRaiseToTrueColor(*this, saved))
        return false;
    if (destination == nullptr) {
        const bool blurred = BlurRows(*this, radius, *this);
        PxLowerToSavedPalette(*this, saved, false);
        if (blurred)
            PxEndAsNewPicture(*this);
        return blurred;
    }
    // An image of this one's shape (selection and alpha copied; its pixels
    // only where a selection leaves them unblurred).
    PxImage result;
    result.CopyFrom(*this, HasSelection(), true, true);
    const bool blurred = result.HasPixels() && BlurRows(*this, radius, result);
    if (!result.HasPixels())
        SetErrorText(result.GetErrorText());
    PxLowerToSavedPalette(*this, saved, false);
    if (!blurred)
        return false;
    PxLowerToSavedPalette(result, saved, false);
    return destination->TakeOver(result, true);
}

bool PxImage::BlurFlatAreas(float radius, uint8_t threshold, PxImage* destination)
{
    if (dibBlock == nullptr)
        return false;
    if (std::isnan(radius)) {
        SetErrorText("BlurFlatAreas: radius is not a number");
        return false;
    }
    PxImage highPass(*this);
    if (!highPass.HasPixels()) {
        SetErrorText(highPass.GetErrorText());
        return false;
    }
    PxSavedPalette saved;
    if (!PxRaiseToTrueColor(highPass, saved)) {
        SetErrorText(highPass.GetErrorText());
        return false;
    }
    PxImage blurred(highPass);
    if (!blurred.HasPixels()) {
        SetErrorText(blurred.GetErrorText());
        return false;
    }
    const int32_t up = threshold < 128 ? threshold + 128 : 255;
    const int32_t down = threshold <= 128 ? 128 - threshold : 0;
    static const int32_t kHighPass[9] = {-100, -100, -100, -100, 801, -100, -100, -100, -100};
    if (!highPass.ConvolveKernel(kHighPass, 3, 800, 128)) {
        SetErrorText(highPass.GetErrorText());
        return false;
    }
    if (!highPass.HasSelection()) {
        if (!highPass.CreateSelection()) {
            SetErrorText("BlurFlatAreas: can't allocate memory");
            return false;
        }
        for (int32_t y = 0; y < highPass.GetHeight(); ++y)
            for (int32_t x = 0; x < highPass.GetWidth(); ++x)
                highPass.SetSelectionAt(x, y, 255);
        highPass.UpdateSelectionBox();
    }
    const PxRegion region = PxWorkRegion(highPass);
    for (int32_t y = region.bottom; y < region.top && !PxCancelled(*this); ++y) {
        PxReportProgress(*this, y - region.bottom, region.Rows());
        for (int32_t x = region.left; x < region.right; ++x) {
            if (!highPass.IsSelectedUnchecked(x, y))
                continue;
            const RGBQUAD c = highPass.GetPixelColorUnchecked(x, y, false);
            const bool edge = c.rgbRed < down || c.rgbGreen < down || c.rgbBlue < down || c.rgbRed > up ||
                              c.rgbGreen > up || c.rgbBlue > up;
            if (edge)
                highPass.SetSelectionAt(x, y, 0);
        }
    }
    blurred.CopySelectionFrom(highPass);
    if (!blurred.BlurGaussian(radius, nullptr)) {
        SetErrorText(blurred.GetErrorText());
        return false;
    }
    // The flat-area mask was only the blur's; the result keeps this image's
    // own selection, or none.
    if (HasSelection())
        blurred.CopySelectionFrom(*this);
    else
        blurred.DeleteSelection();
    PxLowerToSavedPalette(blurred, saved, false);
    if (destination != nullptr)
        return destination->TakeOver(blurred, true);
    return TakeOver(blurred, true);
}

bool PxImage::UnsharpSharpen(float radius, float amount, int32_t threshold)
{
    if (dibBlock == nullptr)
        return false;
    if (std::isnan(radius) || std::isnan(amount)) {
        SetErrorText("UnsharpSharpen: radius is not a number");
        return false;
    }
    PxSavedPalette saved;
    if (!PxRaiseToTrueColor(*this, saved))
        return false;
    PxImage blurred;
    if (!BlurGaussian(radius, &blurred)) {
        PxLowerToSavedPalette(*this, saved, false);
        return false;
    }
    const PxRegion region = PxWorkRegion(*this);
    if (region.Empty()) {
        PxLowerToSavedPalette(*this, saved, false);
        return false;
    }
    const size_t b = header.biBitCount / 8;
    for (int32_t y = region.bottom; y < region.top && !PxCancelled(*this); ++y) {
        PxReportProgress(*this, y - region.bottom, region.Rows());
        const uint8_t* own = GetPixelRow(static_cast<uint32_t>(y));
        uint8_t* soft = blurred.GetPixelRow(static_cast<uint32_t>(y));
        for (int32_t x = region.left; x < region.right; ++x) {
            if (!IsSelectedUnchecked(x, y))
                continue;
            for (size_t i = x * b; i < (x + 1) * b; ++i) {
                const int32_t v = own[i];
                const int32_t diff = v - soft[i];
                soft[i] = std::abs(diff) >= threshold ? PxSaturateByte(static_cast<double>(amount) * diff + v)
                                                      : static_cast<uint8_t>(v);
            }
        }
    }
    PxLowerToSavedPalette(blurred, saved, false);
    return TakeOver(blurred, true);
}
