// Resizing: ResizeSimple (nearest, cubic B-spline, bilinear, or an exact area
// average when a 24-bit image shrinks both ways), ResizeSampled (any sampling
// method and edge mode, area sampling when shrinking), QIShrink (an integer
// box reduction) and MakeThumbnail (fit into a box, centre on a canvas).
// Results move into the destination (or into this image when it is null),
// which drops that image's layers and frames; no resize carries the
// selection. Row loops report progress and stop on a cancel request; what was
// done so far still replaces the target.
//
// They refuse an image without pixels and a size <= 0 ("...: width and height
// must be greater than zero"), QIShrink an enlargement ("QIShrink can't
// enlarge image"); a new image that cannot be created (size limit, memory)
// passes its error text on. Sums are 64-bit and stepping limits double, so no
// block is too large to average.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "image/core/px_image.h"
#include "image/core/px_saturate.h"
#include "image/geometry/px_bilinear_rows.h"
#include "image/geometry/px_sample_rows.h"

namespace
{

// Where destination pixel x looks in the source for the sampled resize:
// pixel centres map to pixel centres.
float SampledSourcePosition(int32_t x, float scale)
{
    return (static_cast<float>(x) + 0.5f) * scale - 0.5f;
}

// sum / count rounded down, through a multiply by inverse = 1 / count and
// one correction step instead of an integer division per channel.
uint64_t FloorDivide(uint64_t sum, uint64_t count, double inverse)
{
    auto q = static_cast<uint64_t>(static_cast<double>(sum) * inverse);
    if (q * count > sum)
        --q;
    else if ((q + 1) * count <= sum)
        ++q;
    return q;
}

} // namespace

bool PxImage::StartResizedImage(PxImage& resized, int32_t width, int32_t height, uint32_t bpp, const char* operation)
{
    if (dibBlock == nullptr || width <= 0 || height <= 0) {
        char text[160];
        snprintf(text, sizeof(text), "%s: %s", operation,
                 dibBlock == nullptr ? "no pixels" : "width and height must be greater than zero");
        SetErrorText(text);
        return false;
    }
    resized.CopySettingsFrom(*this);
    if (resized.Create(width, height, bpp, state.formatId) == nullptr) {
        SetErrorText(resized.GetErrorText());
        return false;
    }
    resized.SetPaletteFromQuads(GetPalette(), 256);
    return true;
}

bool PxImage::CopyInto(PxImage* destination)
{
    if (destination != nullptr)
        destination->CopyFrom(*this, true, true, true);
    return true;
}

bool PxImage::ResizeSimple(int32_t newWidth, int32_t newHeight, int32_t mode, PxImage* destination)
{
    if (dibBlock != nullptr && newWidth == header.biWidth && newHeight == header.biHeight)
        return CopyInto(destination);
    PxImage resized;
    if (!StartResizedImage(resized, newWidth, newHeight, header.biBitCount, "PxImage::ResizeSimple"))
        return false;

    const int32_t oldWidth = header.biWidth;
    const int32_t oldHeight = header.biHeight;
    const float xs = static_cast<float>(oldWidth) / static_cast<float>(newWidth);
    const float ys = static_cast<float>(oldHeight) / static_cast<float>(newHeight);
    const bool paletted = header.biClrUsed != 0;
    auto colorAt = [&](int32_t x, int32_t y) {
        return paletted ? GetPixelColor(x, y, true) : GetPixelColorUnchecked(x, y, false);
    };
    auto nearestOf = [](int32_t i, float scale, int32_t size) {
        return std::min(PxTruncToInt(static_cast<float>(i) * scale), size - 1);
    };

    if (mode != 1 && mode != 2 && newWidth < oldWidth && newHeight < oldHeight && !paletted) {
        AverageAreas(resized);
    } else {
        for (int32_t y = 0; y < newHeight; ++y) {
            state.progress = static_cast<int32_t>(100ll * y / newHeight);
            if (state.cancelRequest != 0)
                break;
            for (int32_t x = 0; x < newWidth; ++x) {
                if (mode == 1) {
                    resized.SetPixelColor(x, y, GetPixelColor(nearestOf(x, xs, oldWidth), nearestOf(y, ys, oldHeight)),
                                          false);
                    continue;
                }
                float blue = 0.0f, green = 0.0f, red = 0.0f;
                if (mode == 2) {
                    const float fy = static_cast<float>(y) * ys - 0.5f;
                    const float fx = static_cast<float>(x) * xs - 0.5f;
                    const float iy = std::floor(fy), ix = std::floor(fx);
                    const float a = fy - iy, b = fx - ix;
                    for (int32_t m = -1; m <= 2; ++m) {
                        const float wy = WeightCubicSpline(static_cast<float>(m) - a);
                        const int32_t sy = std::clamp<int32_t>(PxTruncToInt(iy) + m, 0, oldHeight - 1);
                        for (int32_t n = -1; n <= 2; ++n) {
                            const float weight = wy * WeightCubicSpline(b - static_cast<float>(n));
                            const int32_t sx = std::clamp<int32_t>(PxTruncToInt(ix) + n, 0, oldWidth - 1);
                            const RGBQUAD c = colorAt(sx, sy);
                            blue += weight * c.rgbBlue;
                            green += weight * c.rgbGreen;
                            red += weight * c.rgbRed;
                        }
                    }
                } else {
                    const float fy = static_cast<float>(y) * ys;
                    const float fx = static_cast<float>(x) * xs;
                    const int32_t iy = std::min(PxTruncToInt(fy), oldHeight - 1);
                    const int32_t ix = std::min(PxTruncToInt(fx), oldWidth - 1);
                    const int32_t iy1 = std::min(iy + 1, oldHeight - 1);
                    const int32_t ix1 = std::min(ix + 1, oldWidth - 1);
                    const float dy = fy - static_cast<float>(iy);
                    const float dx = fx - static_cast<float>(ix);
                    const RGBQUAD c00 = colorAt(ix, iy), c10 = colorAt(ix1, iy);
                    const RGBQUAD c01 = colorAt(ix, iy1), c11 = colorAt(ix1, iy1);
                    auto lerp = [&](uint8_t v00, uint8_t v10, uint8_t v01, uint8_t v11) {
                        const float p = v00 + dy * (v01 - v00);
                        const float q = v10 + dy * (v11 - v10);
                        return p + dx * (q - p);
                    };
                    blue = lerp(c00.rgbBlue, c10.rgbBlue, c01.rgbBlue, c11.rgbBlue);
                    green = lerp(c00.rgbGreen, c10.rgbGreen, c01.rgbGreen, c11.rgbGreen);
                    red = lerp(c00.rgbRed, c10.rgbRed, c01.rgbRed, c11.rgbRed);
                }
                auto toByte = [](float v) { return static_cast<uint8_t>(std::clamp(PxTruncToInt(v), 0, 255)); };
                const RGBQUAD out{toByte(blue), toByte(green), toByte(red), 0};
                if (paletted)
                    resized.SetPixelColorRef(x, y, QuadToRgb(out));
                else
                    memcpy(resized.GetRgbPointer(x, y), &out, 3);
            }
        }
    }

    if (alphaPlane != nullptr && resized.CreateAlpha()) {
        for (int32_t y = 0; y < newHeight; ++y) {
            for (int32_t x = 0; x < newWidth; ++x)
                resized.SetAlphaAt(x, y, GetAlphaAt(nearestOf(x, xs, oldWidth), nearestOf(y, ys, oldHeight)));
        }
    }
    return (destination != nullptr ? *destination : *this).TakeOver(resized, true);
}

// Exact area average of a 24-bit image that shrinks both ways, in thousandths
// of a pixel: each source pixel is split between the destination pixels it
// overlaps. Two accumulator rows roll over the destination rows.
void PxImage::AverageAreas(PxImage& resized)
{
    const int32_t oldWidth = header.biWidth;
    const int32_t oldHeight = header.biHeight;
    const int32_t newWidth = resized.GetWidth();
    const int32_t newHeight = resized.GetHeight();
    if (oldWidth % newWidth == 0 && oldHeight % newHeight == 0) {
        AverageWholeBlocks(resized);
        return;
    }
    const double xs = static_cast<double>(oldWidth) / newWidth;
    const double ys = static_cast<double>(oldHeight) / newHeight;
    const int64_t whole = static_cast<int64_t>(xs * 1000.0 * ys);
    std::vector<int64_t> rowA(3 * static_cast<size_t>(newWidth) + 3, 0);
    std::vector<int64_t> rowB(rowA.size(), 0);
    int64_t* a = rowA.data();
    int64_t* b = rowB.data();

    const double inverse = 1.0 / static_cast<double>(whole);
    auto divide = [&](int64_t sum) { // the sums here are never negative
        return static_cast<int64_t>(FloorDivide(static_cast<uint64_t>(sum), static_cast<uint64_t>(whole), inverse));
    };
    auto emit = [&](int32_t column, int32_t row, const int64_t* sums) {
        if (column >= newWidth || row >= newHeight)
            return;
        uint8_t* out = resized.GetPixelRow(static_cast<uint32_t>(row)) + 3 * static_cast<size_t>(column);
        for (int ch = 0; ch < 3; ++ch)
            out[ch] = static_cast<uint8_t>(std::clamp<int64_t>(divide(sums[ch]), 0, 255));
    };

    // Where each source column crosses into the next destination column, and
    // by how many thousandths: the same on every row, so worked out once. A
    // limit that drifts past the row end crosses no further: a pixel after
    // the last crossing lands in the spare slot past the last column, which
    // is never written out.
    std::vector<int32_t> columnOf(static_cast<size_t>(oldWidth));
    std::vector<int32_t> crossing(static_cast<size_t>(oldWidth)); // -1: no crossing
    double columnLimit = xs - 1.0;
    for (int32_t sx = 0, k = 0; sx < oldWidth; ++sx) {
        columnOf[sx] = k;
        crossing[sx] = -1;
        if (!(sx < columnLimit) && k < newWidth) {
            crossing[sx] = static_cast<int32_t>((sx - columnLimit) * 1000.0);
            ++k;
            columnLimit += xs;
        }
    }
    const int32_t* const columns = columnOf.data();
    const int32_t* const crossings = crossing.data();

    double rowLimit = ys - 1.0;
    int32_t row = 0;
    for (int32_t sy = 0; sy < oldHeight; ++sy) {
        state.progress = static_cast<int32_t>(100ll * sy / oldHeight);
        if (state.cancelRequest != 0)
            break;
        const uint8_t* p = GetPixelRow(static_cast<uint32_t>(sy));
        if (sy < rowLimit) { // the row lies in destination row `row`
            for (int32_t sx = 0; sx < oldWidth; ++sx, p += 3) {
                int64_t* ak = a + 3 * static_cast<size_t>(columns[sx]);
                const int64_t f = crossings[sx];
                if (f < 0) {
                    ak[0] += 1000 * p[0];
                    ak[1] += 1000 * p[1];
                    ak[2] += 1000 * p[2];
                } else {
                    for (int ch = 0; ch < 3; ++ch) {
                        ak[ch] += (1000 - f) * p[ch];
                        ak[ch + 3] += f * p[ch];
                    }
                }
            }
            continue;
        }
        // The row reaches into the next destination row.
        const int64_t g = static_cast<int64_t>((sy - rowLimit) * 1000.0);
        int32_t written = 0;
        for (int32_t sx = 0; sx < oldWidth; ++sx, p += 3) {
            const int32_t k = columns[sx];
            int64_t* ak = a + 3 * static_cast<size_t>(k);
            int64_t* bk = b + 3 * static_cast<size_t>(k);
            const int64_t f = crossings[sx];
            if (f < 0) {
                for (int ch = 0; ch < 3; ++ch) {
                    ak[ch] += (1000 - g) * p[ch];
                    bk[ch] += g * p[ch];
                }
                continue;
            }
            if (f == 0 || g == 0) {
                // Whole thousandths on one axis: the same shares without the
                // divisions (f = 0 or g = 0 makes every / 1000 exact).
                for (int ch = 0; ch < 3; ++ch) {
                    ak[ch] += (1000 - g) * (1000 - f) / 1000 * p[ch];
                    bk[ch] += g * (1000 - f) / 1000 * p[ch];
                    ak[ch + 3] += (1000 - g) * f / 1000 * p[ch];
                    bk[ch + 3] = 0;
                }
            } else {
                for (int ch = 0; ch < 3; ++ch) {
                    ak[ch] += (1000 - g) * (1000 - f) * p[ch] / 1000;
                    bk[ch] += g * (1000 - f) * p[ch] / 1000;
                    ak[ch + 3] += (1000 - g) * f * p[ch] / 1000;
                    bk[ch + 3] = g * f * p[ch] / 1000;
                }
            }
            emit(k, row, ak);
            ++written;
        }
        if (written < newWidth)
            emit(written, row, a + 3 * static_cast<size_t>(written));
        std::swap(a, b);
        b[0] = b[1] = b[2] = 0;
        rowLimit += ys;
        ++row;
    }
    if (row < newHeight) {
        for (int32_t column = 0; column < newWidth; ++column)
            emit(column, row, a + 3 * static_cast<size_t>(column));
    }
}

// Whole factors: every limit falls on a pixel edge, so no pixel is split
// and each destination pixel is the truncated mean of its block, which is
// what the thousandths give. The block's rows are first added column by
// column (lane by lane, which vectorises), then each block's columns are
// folded into its pixel; a power-of-two block divides by a shift.
void PxImage::AverageWholeBlocks(PxImage& resized)
{
    const auto count = static_cast<uint64_t>(header.biWidth / resized.GetWidth()) *
                       static_cast<uint64_t>(header.biHeight / resized.GetHeight());
    // The narrowest sums a whole block of 255s fits in: more lanes a register.
    if (count <= UINT16_MAX / 255)
        AverageWholeBlocksIn<uint16_t>(resized);
    else if (count <= UINT32_MAX / 255)
        AverageWholeBlocksIn<uint32_t>(resized);
    else
        AverageWholeBlocksIn<uint64_t>(resized);
}

template <typename Sum> void PxImage::AverageWholeBlocksIn(PxImage& resized)
{
    const int32_t oldHeight = header.biHeight;
    const int32_t newWidth = resized.GetWidth();
    const int32_t newHeight = resized.GetHeight();
    const int32_t blockWidth = header.biWidth / newWidth;
    const int32_t blockHeight = oldHeight / newHeight;
    const auto count = static_cast<uint64_t>(blockWidth) * static_cast<uint64_t>(blockHeight);
    const bool powerOfTwo = (count & (count - 1)) == 0;
    const int shift = __builtin_ctzll(count);
    const double inverse = 1.0 / static_cast<double>(count);
    auto mean = [&](uint64_t sum) {
        return static_cast<uint8_t>(std::min<uint64_t>(FloorDivide(sum, count, inverse), 255));
    };
    const size_t lanes = 3 * static_cast<size_t>(header.biWidth);
    std::vector<Sum> columns(lanes);
    std::vector<Sum> folded(3 * static_cast<size_t>(newWidth));
    for (int32_t row = 0; row < newHeight; ++row) {
        for (int32_t dy = 0; dy < blockHeight; ++dy) {
            const int32_t sy = row * blockHeight + dy;
            state.progress = static_cast<int32_t>(100ll * sy / oldHeight);
            if (state.cancelRequest != 0)
                return; // the unfinished row stays as it is, zero
            const uint8_t* p = GetPixelRow(static_cast<uint32_t>(sy));
            Sum* const sums = columns.data();
            for (size_t i = 0; i < lanes; ++i)
                sums[i] = static_cast<Sum>((dy == 0 ? 0 : sums[i]) + p[i]);
        }
        const Sum* block = columns.data();
        if (blockWidth == 2) { // halving: the general fold with its trip count known
            for (size_t j = 0; j < folded.size(); j += 3, block += 6) {
                folded[j] = static_cast<Sum>(block[0] + block[3]);
                folded[j + 1] = static_cast<Sum>(block[1] + block[4]);
                folded[j + 2] = static_cast<Sum>(block[2] + block[5]);
            }
        } else {
            for (size_t j = 0; j < folded.size(); j += 3, block += 3 * static_cast<size_t>(blockWidth)) {
                Sum blue = 0, green = 0, red = 0;
                for (int32_t i = 0; i < blockWidth; ++i) {
                    blue = static_cast<Sum>(blue + block[3 * i]);
                    green = static_cast<Sum>(green + block[3 * i + 1]);
                    red = static_cast<Sum>(red + block[3 * i + 2]);
                }
                folded[j] = blue;
                folded[j + 1] = green;
                folded[j + 2] = red;
            }
        }
        uint8_t* out = resized.GetPixelRow(static_cast<uint32_t>(row));
        if (powerOfTwo) {
            for (size_t j = 0; j < folded.size(); ++j)
                out[j] = static_cast<uint8_t>(folded[j] >> shift);
        } else {
            for (size_t j = 0; j < folded.size(); ++j)
                out[j] = mean(folded[j]);
        }
    }
}

bool PxImage::ResizeSampled(int32_t newWidth, int32_t newHeight, PxSampleMethod method, PxEdgeMode mode,
                            PxImage* destination, bool noAveraging)
{
    if (dibBlock != nullptr && newWidth == header.biWidth && newHeight == header.biHeight)
        return CopyInto(destination);
    PxImage resized;
    if (!StartResizedImage(resized, newWidth, newHeight, header.biBitCount, "PxImage::ResizeSampled"))
        return false;
    if (alphaPlane != nullptr && !resized.CreateAlpha()) {
        SetErrorText("PxImage::ResizeSampled can't allocate memory");
        return false;
    }

    const int32_t oldWidth = header.biWidth;
    const int32_t oldHeight = header.biHeight;
    const float xs = static_cast<float>(oldWidth) / static_cast<float>(newWidth);
    const float ys = static_cast<float>(oldHeight) / static_cast<float>(newHeight);
    const bool paletted = header.biClrUsed != 0;
    const bool pointSamples = (xs <= 1.0f && ys <= 1.0f) || noAveraging;
    const bool directRows = pointSamples && !paletted;

    // Point samples of a 24-bit image: each column's base index and weights
    // are the same on every row, so they are worked out once, exactly as
    // SampleColor works them out; pixels whose neighbourhood lies inside are
    // then mixed straight from the rows, the others go through SampleColor.
    const PxSampleKernel kernel = PxKernelOfMethod(method);
    const bool rowsFast = directRows && method != SAMPLE_NEAREST;
    const int32_t taps = kernel.before + kernel.after + 1;
    std::vector<int64_t> baseX;
    std::vector<int32_t> stepX;
    std::vector<float> weightX;
    if (rowsFast) {
        baseX.resize(static_cast<size_t>(newWidth));
        stepX.resize(static_cast<size_t>(newWidth));
        if (kernel.weight != nullptr)
            weightX.resize(static_cast<size_t>(newWidth) * taps);
        for (int32_t x = 0; x < newWidth; ++x) {
            const float sx = SampledSourcePosition(x, xs);
            const int64_t base = PxSampleBase(sx);
            baseX[x] = base;
            stepX[x] = PxBilinearStep(sx - static_cast<float>(base));
            for (int32_t i = 0; kernel.weight != nullptr && i < taps; ++i)
                weightX[static_cast<size_t>(x) * taps + i] =
                    kernel.weight(static_cast<float>(base - kernel.before + i) - sx);
        }
    }
    const PxRowsView rows = RowsView();
    const int64_t* const bases = baseX.data();
    const int32_t* const steps = stepX.data();
    const float* const weights = weightX.data();
    const int64_t lastBase = static_cast<int64_t>(oldWidth) - kernel.after; // bases below it read inside

    // Columns whose neighbourhood lies inside form one run, the bases rising
    // with x; the pixels before and after it go through the samplers.
    int32_t insideStart = 0, insideEnd = 0;
    if (rowsFast) {
        while (insideStart < newWidth && bases[insideStart] - kernel.before < 0)
            ++insideStart;
        insideEnd = insideStart;
        while (insideEnd < newWidth && bases[insideEnd] < lastBase)
            ++insideEnd;
    }

    // Weighted sums of blue, green, red and alpha along one source row for
    // every column of the inside run, in a ring of `taps` rows: rows advance
    // with the destination rows, so a row stays until no later one needs it.
    std::vector<float> sumRing;
    std::vector<int64_t> ringRow;
    if (rowsFast && kernel.weight != nullptr) {
        sumRing.resize(static_cast<size_t>(taps) * 4 * static_cast<size_t>(newWidth));
        ringRow.assign(static_cast<size_t>(taps), -1);
    }
    auto WeightedRowSums = [&](int64_t sourceRow) -> const float* {
        const auto slot = static_cast<size_t>(sourceRow % taps);
        float* sums = sumRing.data() + slot * 4 * static_cast<size_t>(newWidth);
        if (ringRow[slot] == sourceRow)
            return sums;
        ringRow[slot] = sourceRow;
        const uint8_t* line = rows.pixels + static_cast<size_t>(sourceRow) * rows.stride;
        const uint8_t* alphaLine = rows.alpha != nullptr
                                       ? rows.alpha + static_cast<size_t>(sourceRow) * static_cast<size_t>(oldWidth)
                                       : nullptr;
        for (int32_t x = insideStart; x < insideEnd; ++x) {
            const int64_t first = bases[x] - kernel.before;
            const float* kx = weights + static_cast<size_t>(x) * taps;
            const uint8_t* p = line + 3 * static_cast<size_t>(first);
            float blue = 0.0f, green = 0.0f, red = 0.0f, alpha = 0.0f;
            for (int32_t i = 0; i < taps; ++i, p += 3) {
                blue += kx[i] * p[0];
                green += kx[i] * p[1];
                red += kx[i] * p[2];
            }
            for (int32_t i = 0; alphaLine != nullptr && i < taps; ++i)
                alpha += kx[i] * alphaLine[first + i];
            float* out = sums + 4 * static_cast<size_t>(x);
            out[0] = blue;
            out[1] = green;
            out[2] = red;
            out[3] = alpha;
        }
        return sums;
    };

    // Bilinear without an alpha plane: each source row's pixel pairs for the
    // inside run, gathered once into a ring of two rows (a destination row
    // reads a row and the one above it), then mixed lane by lane.
    const bool bilinearLanes = rowsFast && kernel.weight == nullptr && rows.alpha == nullptr;
    const size_t runLanes = 3 * static_cast<size_t>(insideEnd - insideStart);
    std::vector<uint16_t> stepLanes;
    std::vector<uint32_t> pairOffsets;
    std::vector<uint8_t> pairRing;
    int64_t pairRow[2] = {-1, -1};
    if (bilinearLanes) {
        stepLanes.resize(runLanes);
        for (size_t i = 0; i < runLanes; ++i)
            stepLanes[i] = static_cast<uint16_t>(steps[insideStart + static_cast<int32_t>(i / 3)]);
        for (int32_t x = insideStart; x < insideEnd; ++x)
            pairOffsets.push_back(static_cast<uint32_t>(3 * bases[x]));
        pairRing.resize(4 * (runLanes + 1));
    }
    auto GatheredPairs = [&](int64_t sourceRow) -> const uint8_t* {
        const auto slot = static_cast<size_t>(sourceRow & 1);
        uint8_t* pairs = pairRing.data() + slot * 2 * (runLanes + 1);
        if (pairRow[slot] != sourceRow) {
            pairRow[slot] = sourceRow;
            const size_t readable = rows.stride * static_cast<size_t>(rows.height - sourceRow);
            PxGatherBilinearPairs(rows.pixels + static_cast<size_t>(sourceRow) * rows.stride, readable,
                                  pairOffsets.data(), insideEnd - insideStart, pairs, pairs + runLanes + 1);
        }
        return pairs;
    };

    for (int32_t y = 0; y < newHeight; ++y) {
        state.progress = static_cast<int32_t>(100ll * y / newHeight);
        if (state.cancelRequest != 0)
            break;
        const float sy = SampledSourcePosition(y, ys);
        uint8_t* const out = resized.GetPixelRow(static_cast<uint32_t>(y));
        uint8_t* const alphaOut =
            resized.alphaPlane != nullptr ? resized.alphaPlane + static_cast<size_t>(y) * newWidth : nullptr;
        const int64_t yi = PxSampleBase(sy);
        const bool rowInside = rowsFast && yi - kernel.before >= 0 && yi + kernel.after < oldHeight;
        const int32_t fy = PxBilinearStep(sy - static_cast<float>(yi));
        float ky[12] = {};
        for (int32_t j = 0; rowInside && kernel.weight != nullptr && j < taps; ++j)
            ky[j] = kernel.weight(static_cast<float>(yi - kernel.before + j) - sy);

        const int32_t runStart = rowInside ? insideStart : newWidth;
        const int32_t runEnd = rowInside ? insideEnd : newWidth;
        auto store = [&](int32_t x, const RGBQUAD& c) {
            if (directRows) {
                uint8_t* q = out + 3 * static_cast<size_t>(x);
                q[0] = c.rgbBlue;
                q[1] = c.rgbGreen;
                q[2] = c.rgbRed;
                if (alphaOut != nullptr)
                    alphaOut[x] = c.rgbReserved;
            } else {
                resized.SetPixelColor(x, y, c, true);
            }
        };
        auto sampleAt = [&](int32_t x) {
            const float sx = SampledSourcePosition(x, xs);
            store(x, pointSamples ? SampleColor(sx, sy, method, mode, nullptr)
                                  : SampleAreaColor(sx, sy, xs, ys, method, mode, nullptr));
        };
        for (int32_t x = 0; x < runStart; ++x)
            sampleAt(x);
        if (kernel.weight != nullptr && runStart < runEnd) {
            // PxKernelAt's sums, with each source row's weighted sums kept for
            // the destination rows that read it again (the same additions in
            // the same order, so the same bytes).
            const float* rowSums[12];
            for (int32_t j = 0; j < taps; ++j)
                rowSums[j] = WeightedRowSums(yi - kernel.before + j);
            for (int32_t x = runStart; x < runEnd; ++x) {
                float sum[4] = {0.0f, 0.0f, 0.0f, 0.0f};
                for (int32_t j = 0; j < taps; ++j) {
                    const float* r = rowSums[j] + 4 * static_cast<size_t>(x);
                    for (int ch = 0; ch < 4; ++ch)
                        sum[ch] += ky[j] * r[ch];
                }
                store(x, RGBQUAD{PxClampToByte(sum[0]), PxClampToByte(sum[1]), PxClampToByte(sum[2]),
                                 rows.alpha != nullptr ? PxClampToByte(sum[3]) : static_cast<uint8_t>(0)});
            }
        } else if (bilinearLanes && runStart < runEnd) {
            // PxBilinearAt's integers for the same bases and steps.
            const uint8_t* lower = GatheredPairs(yi);
            const uint8_t* upper = GatheredPairs(yi + 1);
            PxMixBilinearLanes(lower, lower + runLanes + 1, upper, upper + runLanes + 1, stepLanes.data(), fy,
                               out + 3 * static_cast<size_t>(runStart), runLanes);
        } else if (runStart < runEnd) {
            // Four bytes a pixel, the fourth overwritten by the next pixel;
            // the run's last pixel (which may end the block) gets three.
            for (int32_t x = runStart; x < runEnd; ++x) {
                const RGBQUAD c = PxBilinearAt(rows, bases[x], yi, steps[x], fy);
                uint8_t* q = out + 3 * static_cast<size_t>(x);
                if (x + 1 < runEnd)
                    memcpy(q, &c, 4);
                else
                    memcpy(q, &c, 3);
                if (alphaOut != nullptr)
                    alphaOut[x] = c.rgbReserved;
            }
        }
        for (int32_t x = runEnd; x < newWidth; ++x)
            sampleAt(x);
    }

    if (alphaPlane != nullptr && !directRows) {
        for (int32_t y = 0; y < newHeight; ++y) {
            const int32_t sy = std::min(PxTruncToInt(static_cast<float>(y) * ys), oldHeight - 1);
            for (int32_t x = 0; x < newWidth; ++x) {
                const int32_t sx = std::min(PxTruncToInt(static_cast<float>(x) * xs), oldWidth - 1);
                resized.SetAlphaAt(x, y, GetAlphaAt(sx, sy));
            }
        }
    }
    return (destination != nullptr ? *destination : *this).TakeOver(resized, true);
}

bool PxImage::QIShrink(int32_t newWidth, int32_t newHeight, PxImage* destination, bool force24Bits)
{
    if (dibBlock != nullptr && (newWidth > header.biWidth || newHeight > header.biHeight)) {
        SetErrorText("QIShrink can't enlarge image");
        return false;
    }
    if (dibBlock != nullptr && newWidth == header.biWidth && newHeight == header.biHeight)
        return CopyInto(destination);
    PxImage resized;
    if (!StartResizedImage(resized, newWidth, newHeight, force24Bits ? 24 : header.biBitCount, "QIShrink"))
        return false;
    if (alphaPlane != nullptr && !resized.CreateAlpha()) {
        SetErrorText("QIShrink can't allocate memory");
        return false;
    }

    struct Cell {
        uint64_t blue, green, red, count, alpha;
    };
    std::vector<Cell> cells(static_cast<size_t>(newWidth), Cell{0, 0, 0, 0, 0});
    const int32_t oldWidth = header.biWidth;
    const int32_t oldHeight = header.biHeight;
    const bool paletted = header.biClrUsed != 0;
    int64_t rowSum = 0;
    int32_t row = 0;
    for (int32_t sy = 0; sy < oldHeight && row < newHeight; ++sy) {
        state.progress = static_cast<int32_t>(100ll * sy / oldHeight);
        if (state.cancelRequest != 0)
            break;
        int64_t columnSum = 0;
        size_t cell = 0;
        const uint8_t* p = GetPixelRow(static_cast<uint32_t>(sy));
        for (int32_t sx = 0; sx < oldWidth; ++sx) {
            const RGBQUAD c =
                paletted ? GetPixelColor(sx, sy, true)
                         : RGBQUAD{p[3 * sx], p[3 * sx + 1], p[3 * sx + 2],
                                   alphaPlane != nullptr ? GetAlphaAtUnchecked(sx, sy) : static_cast<uint8_t>(0)};
            Cell& into = cells[cell];
            into.blue += c.rgbBlue;
            into.green += c.rgbGreen;
            into.red += c.rgbRed;
            into.alpha += c.rgbReserved;
            ++into.count;
            columnSum += newWidth;
            if (columnSum >= oldWidth) {
                cell = std::min(cell + 1, cells.size() - 1);
                columnSum -= oldWidth;
            }
        }
        rowSum += newHeight;
        if (rowSum < oldHeight)
            continue;
        for (int32_t x = 0; x < newWidth; ++x) {
            Cell& from = cells[x];
            const uint64_t n = std::max<uint64_t>(from.count, 1);
            const RGBQUAD c{static_cast<uint8_t>(from.blue / n), static_cast<uint8_t>(from.green / n),
                            static_cast<uint8_t>(from.red / n), static_cast<uint8_t>(from.alpha / n)};
            if (paletted || resized.IsPaletted()) {
                resized.SetPixelColor(x, row, c, alphaPlane != nullptr);
            } else {
                memcpy(resized.GetRgbPointer(x, row), &c, 3);
                resized.SetAlphaAt(x, row, c.rgbReserved);
            }
            from = Cell{0, 0, 0, 0, 0};
        }
        rowSum -= oldHeight;
        ++row;
    }
    return (destination != nullptr ? *destination : *this).TakeOver(resized, true);
}

bool PxImage::MakeThumbnail(int32_t width, int32_t height, RGBQUAD canvas, PxImage* destination)
{
    if (dibBlock == nullptr || width <= 0 || height <= 0) {
        SetErrorText(dibBlock == nullptr ? "PxImage::MakeThumbnail: no pixels"
                                         : "PxImage::MakeThumbnail: width and height must be greater than zero");
        return false;
    }
    PxImage thumbnail(*this, true, true, true);
    if (!thumbnail.HasPixels()) {
        SetErrorText(thumbnail.GetErrorText());
        return false;
    }
    const int32_t oldWidth = header.biWidth;
    const int32_t oldHeight = header.biHeight;
    if (oldWidth > width || oldHeight > height) {
        const float ratio = static_cast<float>(width) / static_cast<float>(height);
        const float scale = static_cast<float>(oldWidth) < static_cast<float>(oldHeight) * ratio
                                ? static_cast<float>(height) / static_cast<float>(oldHeight)
                                : static_cast<float>(width) / static_cast<float>(oldWidth);
        // A very long, thin picture would scale to no pixels across.
        const int32_t fitWidth = std::max(1, PxTruncToInt(static_cast<float>(oldWidth) * scale));
        const int32_t fitHeight = std::max(1, PxTruncToInt(static_cast<float>(oldHeight) * scale));
        if (!thumbnail.ResizeSimple(fitWidth, fitHeight, 0)) {
            SetErrorText(thumbnail.GetErrorText());
            return false;
        }
    }
    thumbnail.CenterOnCanvas(width, height, canvas);
    return (destination != nullptr ? *destination : *this).TakeOver(thumbnail, true);
}
