// Sampling: the colour of the image at a fractional position, or averaged
// over a fractional rectangle, anywhere in the plane. Edge modes decide what
// lies outside the image; the methods weigh a 1, 2 x 2, 4 x 4 or 12 x 12
// neighbourhood with unnormalised kernels, so some of them change the level of
// a uniform image (see docs/image.md). Positions are stored-row coordinates;
// pixel (x, y) is centred on the integer position. An area average weighs
// each pixel by the length its column and its row take of the area
// (px_area_axis.h), so its work follows the picture, not the area.
//
// Nothing here fails: an image without pixels gives the replacement colour
// (white with alpha 0 when none is given), and a NaN position reads as the
// pixel at (-1, -1) through the edge mode, as does an infinite one that the
// mode wraps or mirrors. A position beyond the 32-bit range is folded as a
// float before it becomes a pixel index, so nothing saturates.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "image/core/px_image.h"
#include "image/core/px_saturate.h"
#include "image/geometry/px_area_axis.h"
#include "image/geometry/px_sample_rows.h"

namespace
{

constexpr RGBQUAD kDefaultReplacement{255, 255, 255, 0};

float LanczosSix(float x)
{
    return PxImage::WeightLanczos(x, 6.0f);
}
float KeysHalf(float x)
{
    return PxImage::WeightKeysCubic(x, -0.5f);
}
float Parabola(float x)
{
    return PxImage::WeightPower(x, 2.0f);
}

PxKernelFunction KernelOf(PxSampleMethod method)
{
    switch (method) {
    case SAMPLE_CUBIC_SPLINE: return PxImage::WeightCubicSpline;
    case SAMPLE_CUBIC_SHARP: return PxImage::WeightCubicSharp;
    case SAMPLE_CUBIC_KEYS: return KeysHalf;
    case SAMPLE_LANCZOS: return LanczosSix;
    case SAMPLE_BOX: return PxImage::WeightBox;
    case SAMPLE_HERMITE: return PxImage::WeightHermite;
    case SAMPLE_DAMPED_HERMITE: return PxImage::WeightDampedHermite;
    case SAMPLE_SINC: return PxImage::WeightSinc;
    case SAMPLE_BLACKMAN: return PxImage::WeightBlackman;
    case SAMPLE_JINC: return PxImage::WeightJinc;
    case SAMPLE_GAUSSIAN: return PxImage::WeightGaussian;
    case SAMPLE_QUADRATIC_SPLINE: return PxImage::WeightQuadraticSpline;
    case SAMPLE_MITCHELL: return PxImage::WeightMitchell;
    case SAMPLE_CATMULL_ROM: return PxImage::WeightCatmullRom;
    case SAMPLE_HANNING: return PxImage::WeightHanningSinc;
    case SAMPLE_PARABOLA: return Parabola;
    default: return nullptr; // nearest and bilinear have no kernel
    }
}

bool IsFixedColourMode(PxEdgeMode mode)
{
    return mode == EDGE_COLOR || mode == EDGE_BACKGROUND || mode == EDGE_TRANSPARENT;
}

// A position strictly inside the int32 range, so rounding it cannot saturate
// (false for NaN and infinities).
bool IsCoordinate(float v)
{
    return v > -2147483648.0f && v < 2147483648.0f;
}

// Weighted sums of blue, green, red and alpha in double, kept as differences
// from the first colour added: an area of one colour then averages to that
// colour exactly, whatever the rounding of the weights.
class AreaSums
{
public:
    void Start(const RGBQUAD& reference)
    {
        reference_ = reference;
        started_ = true;
    }
    void Add(const RGBQUAD& c, double weight)
    {
        if (!started_)
            Start(c);
        sums_[0] += weight * (c.rgbBlue - reference_.rgbBlue);
        sums_[1] += weight * (c.rgbGreen - reference_.rgbGreen);
        sums_[2] += weight * (c.rgbRed - reference_.rgbRed);
        sums_[3] += weight * (c.rgbReserved - reference_.rgbReserved);
    }
    // Empty sums with the same reference, for one row of the area.
    AreaSums Beside() const
    {
        AreaSums other;
        other.Start(reference_);
        return other;
    }
    void AddSums(const AreaSums& other, double weight)
    {
        for (int k = 0; k < 4; ++k)
            sums_[k] += weight * other.sums_[k];
    }
    // Each channel divided by the total weight, clamped and truncated; alpha
    // is 0 unless the image has an alpha plane.
    RGBQUAD Average(double total, bool withAlpha) const
    {
        auto level = [&](int k, uint8_t reference) {
            const double v = reference + sums_[k] / total;
            return !(v > 0.0) ? uint8_t{0} : v >= 255.0 ? uint8_t{255} : static_cast<uint8_t>(v);
        };
        return RGBQUAD{level(0, reference_.rgbBlue), level(1, reference_.rgbGreen), level(2, reference_.rgbRed),
                       withAlpha ? level(3, reference_.rgbReserved) : uint8_t{0}};
    }

private:
    RGBQUAD reference_{0, 0, 0, 0};
    bool started_ = false;
    double sums_[4] = {0.0, 0.0, 0.0, 0.0};
};

float FoldPosition(float v, float n, PxEdgeMode mode)
{
    switch (mode) {
    case EDGE_WRAP: {
        const float r = std::fmod(v, n);
        return r < 0.0f ? r + n : r;
    }
    case EDGE_REPEAT: return std::clamp(v, 0.0f, n - 1.0f);
    case EDGE_MIRROR:
        if (v < 0.0f)
            return std::fmod(-v, n);
        if (v >= n)
            return n - (std::fmod(v, n) + 1.0f);
        return v;
    default: return v;
    }
}

// The pixel a nearest sample reads on an axis of n pixels: floor(v + 0.5).
// Beyond the int32 range, where every float is a whole number, a mode that
// folds folds the position first (false for an infinity that wraps or
// mirrors, answered as NaN is), and the other modes read the outside.
bool NearestIndex(float v, int32_t n, PxEdgeMode mode, int32_t& index)
{
    const double rounded = std::floor(static_cast<double>(v) + 0.5);
    if (rounded >= -2147483648.0 && rounded <= 2147483647.0) {
        index = static_cast<int32_t>(rounded);
        return true;
    }
    if (n <= 0 || (mode != EDGE_WRAP && mode != EDGE_REPEAT && mode != EDGE_MIRROR)) {
        index = -1;
        return true;
    }
    const float folded = FoldPosition(v, static_cast<float>(n), mode);
    if (!IsCoordinate(folded))
        return false;
    index = PxFloorToInt(folded + 0.5);
    return true;
}

} // namespace

PxSampleKernel PxKernelOfMethod(PxSampleMethod method)
{
    const PxKernelFunction weight = KernelOf(method);
    if (method == SAMPLE_LANCZOS)
        return PxSampleKernel{weight, 5, 6};
    return weight != nullptr ? PxSampleKernel{weight, 1, 2} : PxSampleKernel{nullptr, 0, 1};
}

void PxImage::ApplyEdgeMode(int32_t& x, int32_t& y, PxEdgeMode mode) const
{
    if (ContainsPoint(x, y) || header.biWidth <= 0 || header.biHeight <= 0)
        return;
    x = static_cast<int32_t>(PxFoldIndex(x, header.biWidth, mode));
    y = static_cast<int32_t>(PxFoldIndex(y, header.biHeight, mode));
}

void PxImage::ApplyEdgeModeF(float& x, float& y, PxEdgeMode mode) const
{
    const auto width = static_cast<float>(header.biWidth);
    const auto height = static_cast<float>(header.biHeight);
    if ((x >= 0.0f && x < width && y >= 0.0f && y < height) || header.biWidth <= 0 || header.biHeight <= 0)
        return;
    x = FoldPosition(x, width, mode);
    y = FoldPosition(y, height, mode);
}

RGBQUAD PxImage::GetEdgePixelColor(int32_t x, int32_t y, PxEdgeMode mode, const RGBQUAD* replacement) const
{
    if (dibBlock != nullptr && ContainsPoint(x, y))
        return GetPixelColorUnchecked(x, y, true);
    RGBQUAD color = replacement != nullptr ? *replacement : kDefaultReplacement;
    if (dibBlock == nullptr)
        return color;
    switch (mode) {
    case EDGE_BACKGROUND:
        if (state.transparentIndex >= 0)
            return header.biBitCount < 24 ? GetPaletteColor(static_cast<uint8_t>(state.transparentIndex))
                                          : state.transparentColor;
        return color;
    case EDGE_TRANSPARENT:
        if (alphaPlane != nullptr) {
            color.rgbReserved = 0;
            return color;
        }
        if (state.transparentIndex >= 0)
            return GetTransparentColor();
        return color;
    case EDGE_WRAP:
    case EDGE_REPEAT:
    case EDGE_MIRROR: ApplyEdgeMode(x, y, mode); return GetPixelColorUnchecked(x, y, true);
    default: return color;
    }
}

void PxImage::AccumulateWeighted(const RGBQUAD& color, float weight, float* red, float* green, float* blue,
                                 float* alpha)
{
    *red += weight * color.rgbRed;
    *green += weight * color.rgbGreen;
    *blue += weight * color.rgbBlue;
    *alpha += weight * color.rgbReserved;
}

RGBQUAD PxImage::SampleColor(float x, float y, PxSampleMethod method, PxEdgeMode mode, const RGBQUAD* replacement) const
{
    if (std::isnan(x) || std::isnan(y))
        return GetEdgePixelColor(-1, -1, mode, replacement);
    // The pixel whose square holds the position: floor, so that a position
    // past any side, the left and bottom ones too, reads what the edge mode
    // gives there.
    if (method == SAMPLE_NEAREST) {
        int32_t xi = 0, yi = 0;
        if (!NearestIndex(x, header.biWidth, mode, xi) || !NearestIndex(y, header.biHeight, mode, yi))
            return GetEdgePixelColor(-1, -1, mode, replacement);
        return GetEdgePixelColor(xi, yi, mode, replacement);
    }

    const PxSampleKernel k = PxKernelOfMethod(method);
    const PxKernelFunction kernel = k.weight;
    const int64_t before = k.before;
    const int64_t after = k.after;
    const int64_t width = header.biWidth;
    const int64_t height = header.biHeight;

    int64_t xi = PxSampleBase(x);
    int64_t yi = PxSampleBase(y);
    if (xi + after < 0 || xi - before >= width || yi + after < 0 || yi - before >= height) {
        if (IsFixedColourMode(mode))
            return GetEdgePixelColor(-999, -999, mode, replacement);
        ApplyEdgeModeF(x, y, mode);
        // An infinite position wraps or mirrors to NaN, and the modes that do
        // not fold leave one beyond the int32 range there, where its base
        // would saturate and its weights run away: both answered as NaN is.
        if (!IsCoordinate(x) || !IsCoordinate(y))
            return GetEdgePixelColor(-1, -1, mode, replacement);
        xi = PxSampleBase(x);
        yi = PxSampleBase(y);
    }
    const bool rowsInside = dibBlock != nullptr && header.biClrUsed == 0 && xi >= before && xi + after < width &&
                            yi >= before && yi + after < height;

    if (kernel == nullptr) { // bilinear and unknown methods
        const float tx = x - static_cast<float>(xi);
        const float ty = y - static_cast<float>(yi);
        if (rowsInside)
            return PxBilinearAt(RowsView(), xi, yi, PxBilinearStep(tx), PxBilinearStep(ty));
        const float w11 = tx * ty;
        const float w10 = tx - w11;
        const float w01 = ty - w11;
        const float w00 = 1.0f - tx - w01;
        const auto x0 = static_cast<int32_t>(std::clamp<int64_t>(xi, INT32_MIN, INT32_MAX - 1));
        const auto y0 = static_cast<int32_t>(std::clamp<int64_t>(yi, INT32_MIN, INT32_MAX - 1));
        const RGBQUAD c00 = GetEdgePixelColor(x0, y0, mode, replacement);
        const RGBQUAD c10 = GetEdgePixelColor(x0 + 1, y0, mode, replacement);
        const RGBQUAD c01 = GetEdgePixelColor(x0, y0 + 1, mode, replacement);
        const RGBQUAD c11 = GetEdgePixelColor(x0 + 1, y0 + 1, mode, replacement);
        auto mix = [&](uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
            return PxClampToByte(w00 * a + w10 * b + w01 * c + w11 * d);
        };
        RGBQUAD out{mix(c00.rgbBlue, c10.rgbBlue, c01.rgbBlue, c11.rgbBlue),
                    mix(c00.rgbGreen, c10.rgbGreen, c01.rgbGreen, c11.rgbGreen),
                    mix(c00.rgbRed, c10.rgbRed, c01.rgbRed, c11.rgbRed), 0};
        if (alphaPlane != nullptr)
            out.rgbReserved = mix(c00.rgbReserved, c10.rgbReserved, c01.rgbReserved, c11.rgbReserved);
        return out;
    }

    // Kernel methods over a square of n x n pixels starting at (xi - before, yi - before).
    const int32_t n = static_cast<int32_t>(before + after + 1);
    float kx[12], ky[12];
    for (int32_t i = 0; i < n; ++i) {
        kx[i] = kernel(static_cast<float>(xi - before + i) - x);
        ky[i] = kernel(static_cast<float>(yi - before + i) - y);
    }
    if (rowsInside)
        return PxKernelAt(RowsView(), xi - before, yi - before, kx, ky, n);
    float red = 0.0f, green = 0.0f, blue = 0.0f, alpha = 0.0f;
    for (int32_t j = 0; j < n; ++j) {
        for (int32_t i = 0; i < n; ++i) {
            const auto px = static_cast<int32_t>(std::clamp<int64_t>(xi - before + i, INT32_MIN, INT32_MAX));
            const auto py = static_cast<int32_t>(std::clamp<int64_t>(yi - before + j, INT32_MIN, INT32_MAX));
            AccumulateWeighted(GetEdgePixelColor(px, py, mode, replacement), kx[i] * ky[j], &red, &green, &blue,
                               &alpha);
        }
    }
    return RGBQUAD{PxClampToByte(blue), PxClampToByte(green), PxClampToByte(red),
                   alphaPlane != nullptr ? PxClampToByte(alpha) : static_cast<uint8_t>(0)};
}

RGBQUAD PxImage::SampleAreaColor(float cx, float cy, float w, float h, PxSampleMethod method, PxEdgeMode mode,
                                 const RGBQUAD* replacement) const
{
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(w) || !std::isfinite(h))
        return GetEdgePixelColor(-1, -1, mode, replacement);
    if (w <= 1.0f && h <= 1.0f)
        return SampleColor(cx, cy, method, mode, replacement);
    const PxFloatRect area(cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2);
    // Beyond a coordinate: the edges would saturate, so such an area is
    // answered as NaN is.
    if (!IsCoordinate(area.bottomLeft.x) || !IsCoordinate(area.bottomLeft.y) || !IsCoordinate(area.topRight.x) ||
        !IsCoordinate(area.topRight.y))
        return GetEdgePixelColor(-1, -1, mode, replacement);

    // The edges in double are exact, so the weights add up to w x h.
    const int64_t width = dibBlock != nullptr ? header.biWidth : 0;
    const int64_t height = dibBlock != nullptr ? header.biHeight : 0;
    const double halfWidth = static_cast<double>(w) / 2, halfHeight = static_cast<double>(h) / 2;
    const PxAreaAxis columns = PxFoldAreaAxis(cx - halfWidth, cx + halfWidth, width, mode);
    const PxAreaAxis rows = PxFoldAreaAxis(cy - halfHeight, cy + halfHeight, height, mode);
    const double total = (columns.inside + columns.outside) * (rows.inside + rows.outside);
    if (!(total > 0.0)) // a side <= 0: nothing covered
        return RGBQUAD{0, 0, 0, 0};

    AreaSums sums;
    if (w > 1.0f && h > 1.0f) {
        // Box average, the method unused: each pixel weighs its column's
        // weight times its row's.
        if (!columns.Empty() && !rows.Empty())
            sums.Start(GetPixelColorUnchecked(columns.begin()->index, rows.begin()->index, true));
        const bool direct = header.biClrUsed == 0;
        for (const PxAreaTap& row : rows) {
            AreaSums line = sums.Beside();
            if (direct) {
                const uint8_t* pixels = state.pixels + static_cast<size_t>(row.index) * state.rowStride;
                const uint8_t* alpha = alphaPlane != nullptr
                                           ? alphaPlane + static_cast<size_t>(row.index) * static_cast<size_t>(width)
                                           : nullptr;
                for (const PxAreaTap& column : columns) {
                    const uint8_t* p = pixels + 3 * static_cast<size_t>(column.index);
                    line.Add(RGBQUAD{p[0], p[1], p[2], alpha != nullptr ? alpha[column.index] : uint8_t{0}},
                             column.weight);
                }
            } else {
                for (const PxAreaTap& column : columns)
                    line.Add(GetPixelColorUnchecked(column.index, row.index, true), column.weight);
            }
            sums.AddSums(line, row.weight);
        }
    } else {
        // One side thin: each pixel's part sampled at its centre.
        for (const PxAreaTap& row : rows)
            for (const PxAreaTap& column : columns)
                sums.Add(SampleColor(column.position, row.position, method, mode, replacement),
                         column.weight * row.weight);
    }
    // Modes that do not fold read one colour beyond the picture.
    const double outside = columns.outside * (rows.inside + rows.outside) + columns.inside * rows.outside;
    if (outside > 0.0)
        sums.Add(GetEdgePixelColor(-1, -1, mode, replacement), outside);
    return sums.Average(total, alphaPlane != nullptr);
}

PxRowsView PxImage::RowsView() const
{
    return PxRowsView{state.pixels, state.rowStride, alphaPlane, header.biWidth, header.biHeight};
}
