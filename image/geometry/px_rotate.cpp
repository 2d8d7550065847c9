// Rotation by any angle: RotateByAngle with the nearest source pixel,
// RotateSampled through the samplers (exact right angles optionally handed to
// the quarter turns), and CropRotated, which cuts out a turned rectangle.
// Positive angles turn the picture clockwise as seen on screen. The turned
// image moves into the destination (or into this image when it is null),
// which drops that image's layers and frames; no selection survives. Row
// loops report progress and stop on a cancel request, keeping what was done.
//
// They refuse an image without pixels and an angle that is not a finite
// number ("...: angle is not a number"); a turned image too large for the
// size limit, or one that cannot be allocated, passes its error text on.
// CropRotated refuses silently when a corner of its rectangle lies outside
// the image.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "image/core/px_image.h"
#include "image/core/px_saturate.h"
#include "image/geometry/px_sample_rows.h"

namespace
{

struct Turn {
    float c, s;
};

// Degrees to the turn's cosine and sine; pi/2 is acos(0) kept as a float.
Turn TurnOf(float degrees)
{
    const auto halfPi = static_cast<float>(std::acos(0.0));
    const float a = halfPi * -degrees / 90.0f;
    return Turn{std::cos(a), std::sin(a)};
}

struct Bounds {
    float minX, maxX, minY, maxY;
};

Bounds TurnedBounds(const Turn& t, const PxFloatPoint (&corners)[4], bool turn)
{
    Bounds b{INFINITY, -INFINITY, INFINITY, -INFINITY};
    for (const PxFloatPoint& p : corners) {
        const float x = turn ? t.c * p.x - t.s * p.y : p.x;
        const float y = turn ? t.s * p.x + t.c * p.y : p.y;
        b.minX = std::min(b.minX, x);
        b.maxX = std::max(b.maxX, x);
        b.minY = std::min(b.minY, y);
        b.maxY = std::max(b.maxY, y);
    }
    return b;
}

int32_t Extent(float low, float high)
{
    return PxFloorToInt(static_cast<double>(high) - low + 0.5);
}

// The whole part of a position at or right of 0, -1 for any position left of
// it: outside the picture either way, found without a call to floor.
int64_t WholePart(double position)
{
    return position >= 0 ? static_cast<int64_t>(position) : -1;
}

} // namespace

bool PxImage::StartRotatedImage(PxImage& rotated, float degrees, int32_t width, int32_t height, PxImage& target,
                                const char* operation)
{
    if (dibBlock == nullptr || !std::isfinite(degrees)) {
        char text[160];
        snprintf(text, sizeof(text), "%s: %s", operation, dibBlock == nullptr ? "no pixels" : "angle is not a number");
        SetErrorText(text);
        return false;
    }
    rotated.CopySettingsFrom(*this);
    if (rotated.Create(width, height, header.biBitCount, state.formatId) == nullptr) {
        target.SetErrorText(rotated.GetErrorText());
        return false;
    }
    rotated.SetPaletteFromQuads(GetPalette(), 256);
    if (alphaPlane != nullptr && !rotated.CreateAlpha()) {
        target.SetErrorText("PxImage::Rotate can't allocate memory");
        return false;
    }
    return true;
}

bool PxImage::RotateByAngle(float degrees, PxImage* destination)
{
    PxImage& target = destination != nullptr ? *destination : *this;
    const Turn t = TurnOf(std::isfinite(degrees) ? degrees : 0.0f);
    const auto w = static_cast<float>(header.biWidth);
    const auto h = static_cast<float>(header.biHeight);
    const PxFloatPoint corners[4] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
    const Bounds b = TurnedBounds(t, corners, true);
    PxImage rotated;
    if (!StartRotatedImage(rotated, degrees, std::max(1, Extent(b.minX, b.maxX)), std::max(1, Extent(b.minY, b.maxY)),
                           target, "PxImage::RotateByAngle"))
        return false;
    rotated.ClearAlpha();

    // Each output pixel centre, taken about the output's centre and turned
    // back, lands about the source's centre; the source pixel nearest to it
    // is copied. At right angles every position is a whole pixel, so the
    // result is the exact turn. Double keeps the positions whole for any size.
    // Rows are counted from the top, so a position halfway between pixels
    // (the output's middle pixel, when the output's sides are odd and a
    // source side even) takes the one to the right and below on screen: the
    // same pixel whichever way the picture is mirrored about its top-left to
    // bottom-right diagonal.
    const int32_t newWidth = rotated.GetWidth();
    const int32_t newHeight = rotated.GetHeight();
    const double centreX = (header.biWidth - 1) * 0.5, centreY = (header.biHeight - 1) * 0.5;
    const double outCentreX = (newWidth - 1) * 0.5, outCentreY = (newHeight - 1) * 0.5;
    const double c = t.c, s = t.s;
    const bool paletted = header.biClrUsed != 0;
    // What the checked accessors give outside the image, looked up once.
    const RGBQUAD outside = GetPixelColor(-1, -1, true);
    const uint8_t outsideIndex = GetPixelIndex(-1, -1);
    for (int32_t row = 0; row < newHeight; ++row) {
        state.progress = static_cast<int32_t>(100ll * row / newHeight);
        if (state.cancelRequest != 0)
            break;
        uint8_t* out = rotated.GetPixelRow(static_cast<uint32_t>(row));
        const double oy = row - outCentreY;
        for (int32_t column = 0; column < newWidth; ++column) {
            const double ox = column - outCentreX;
            const int64_t fromLeft = WholePart(centreX + (c * ox + s * oy) + 0.5);
            const int64_t fromTop = WholePart(centreY - (c * oy - s * ox) + 0.5);
            const bool inside = fromLeft < header.biWidth && fromTop < header.biHeight && fromLeft >= 0 && fromTop >= 0;
            const auto sx = static_cast<int32_t>(inside ? fromLeft : 0);
            const auto sy = static_cast<int32_t>(inside ? header.biHeight - 1 - fromTop : 0);
            if (paletted) {
                rotated.SetPixelIndexUnchecked(column, row, inside ? GetPixelIndexUnchecked(sx, sy) : outsideIndex);
            } else {
                const uint8_t* p =
                    inside ? state.pixels + static_cast<size_t>(sy) * state.rowStride + 3 * sx : &outside.rgbBlue;
                memcpy(out + 3 * static_cast<size_t>(column), p, 3);
            }
            if (alphaPlane != nullptr && inside)
                rotated.alphaPlane[column + static_cast<size_t>(row) * newWidth] = GetAlphaAtUnchecked(sx, sy);
        }
    }
    return target.TakeOver(rotated, true);
}

bool PxImage::RotateSampled(float degrees, PxImage* destination, PxSampleMethod method, PxEdgeMode mode,
                            const RGBQUAD* replacement, bool optimiseRightAngles, bool keepSize)
{
    PxImage& target = destination != nullptr ? *destination : *this;
    const Turn t = TurnOf(std::isfinite(degrees) ? degrees : 0.0f);
    const auto w = static_cast<float>(header.biWidth);
    const auto h = static_cast<float>(header.biHeight);
    const PxFloatPoint corners[4] = {{-0.5f, -0.5f}, {w - 0.5f, -0.5f}, {-0.5f, h - 0.5f}, {w - 0.5f, h - 0.5f}};

    if (dibBlock != nullptr && std::isfinite(degrees) && !keepSize && optimiseRightAngles) {
        const PxFloatPoint q3(t.c * corners[3].x - t.s * corners[3].y, t.s * corners[3].x + t.c * corners[3].y);
        if (q3.DistanceTo(h - 0.5f, 0.5f - w) < 0.25f)
            return RotateQuarterClockwise(destination);
        if (q3.DistanceTo(0.5f - h, w - 0.5f) < 0.25f)
            return RotateQuarterCounterclockwise(destination);
        if (q3.DistanceTo(0.5f - w, 0.5f - h) < 0.25f)
            return RotateHalfTurn(destination);
        if (q3.DistanceTo(corners[3]) < 0.25f)
            return CopyInto(destination);
    }

    const Bounds b = TurnedBounds(t, corners, !keepSize);
    PxImage rotated;
    if (!StartRotatedImage(rotated, degrees, std::max(1, Extent(b.minX, b.maxX)), std::max(1, Extent(b.minY, b.maxY)),
                           target, "PxImage::RotateSampled"))
        return false;
    const int32_t newWidth = rotated.GetWidth();
    const int32_t newHeight = rotated.GetHeight();
    float sx = ((b.minX + b.maxX) - static_cast<float>(newWidth - 1)) * 0.5f;
    float sy = ((b.minY + b.maxY) - static_cast<float>(newHeight - 1)) * 0.5f;
    // Keeping the size, the picture turns about its centre pixel position,
    // ((w - 1) / 2, (h - 1) / 2), the same point in the source and the output.
    float dx = 0.0f, dy = 0.0f;
    if (keepSize) {
        dx = (w - 1.0f) * 0.5f;
        dy = (h - 1.0f) * 0.5f;
        sx -= dx;
        sy -= dy;
    }
    static const RGBQUAD kWhite{255, 255, 255, 0};
    const RGBQUAD* fill = replacement != nullptr ? replacement : &kWhite;
    const bool paletted = header.biClrUsed != 0;

    // Bilinear samples of a 24-bit image whose four pixels lie inside are
    // mixed here as SampleColor would mix them.
    const bool bilinearRows = !paletted && PxKernelOfMethod(method).weight == nullptr && method != SAMPLE_NEAREST;
    const PxRowsView rows = RowsView();
    // Positions below these have their right and upper neighbours inside.
    const auto lastX = static_cast<float>(header.biWidth - 1);
    const auto lastY = static_cast<float>(header.biHeight - 1);
    for (int32_t j = 0; j < newHeight; ++j) {
        state.progress = static_cast<int32_t>(100ll * j / newHeight);
        if (state.cancelRequest != 0)
            break;
        const float y = sy + static_cast<float>(j);
        uint8_t* const out = rotated.GetPixelRow(static_cast<uint32_t>(j));
        for (int32_t i = 0; i < newWidth; ++i) {
            const float x = sx + static_cast<float>(i);
            const float px = x * t.c + y * t.s + dx;
            const float py = y * t.c - x * t.s + dy;
            // Inside, the base index is the truncation of a non-negative position.
            RGBQUAD c;
            if (bilinearRows && px >= 0.0f && px < lastX && py >= 0.0f && py < lastY) {
                const auto xi = static_cast<int64_t>(px);
                const auto yi = static_cast<int64_t>(py);
                c = PxBilinearAt(rows, xi, yi, PxBilinearStep(px - static_cast<float>(xi)),
                                 PxBilinearStep(py - static_cast<float>(yi)));
            } else {
                c = SampleColor(px, py, method, mode, fill);
            }
            if (paletted) {
                rotated.SetPixelColorUnchecked(i, j, c, alphaPlane != nullptr);
            } else {
                memcpy(out + 3 * static_cast<size_t>(i), &c, 3);
                if (alphaPlane != nullptr)
                    rotated.alphaPlane[i + static_cast<size_t>(j) * newWidth] = c.rgbReserved;
            }
        }
    }
    return target.TakeOver(rotated, true);
}

bool PxImage::CropRotated(int32_t left, int32_t top, int32_t width, int32_t height, float radians, PxImage* destination)
{
    if (dibBlock == nullptr || !std::isfinite(radians)) {
        SetErrorText(dibBlock == nullptr ? "PxImage::CropRotated: no pixels"
                                         : "PxImage::CropRotated: angle is not a number");
        return false;
    }
    auto saturated = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    if (std::fabs(radians) < 0.0002f)
        return CropRectangle(left, top, saturated(static_cast<int64_t>(left) + width),
                             saturated(static_cast<int64_t>(top) + height), destination);

    // The rectangle in picture coordinates (y down): corner (left, top), its
    // width along (cos, sin) and its height along (-sin, cos). Its box comes
    // from all four corners; a corner within kSlack of a whole position counts
    // as on it, so rounding noise neither grows the box nor refuses it.
    constexpr double kSlack = 1.0 / 1024;
    const double sine = std::sin(static_cast<double>(radians));
    const double cosine = std::cos(static_cast<double>(radians));
    const double alongWidthX = width * cosine, alongWidthY = width * sine;
    const double alongHeightX = -(height * sine), alongHeightY = height * cosine;
    const double cornersX[4] = {0, alongWidthX, alongHeightX, alongWidthX + alongHeightX};
    const double cornersY[4] = {0, alongWidthY, alongHeightY, alongWidthY + alongHeightY};
    const double boxLeft = std::floor(left + *std::min_element(cornersX, cornersX + 4) + kSlack);
    const double boxRight = std::ceil(left + *std::max_element(cornersX, cornersX + 4) - kSlack);
    const double boxTop = std::floor(top + *std::min_element(cornersY, cornersY + 4) + kSlack);
    const double boxBottom = std::ceil(top + *std::max_element(cornersY, cornersY + 4) - kSlack);
    if (boxLeft < 0 || boxTop < 0 || boxRight > header.biWidth || boxBottom > header.biHeight)
        return false;

    PxImage work(*this, true, false, true);
    if (!work.HasPixels()) {
        SetErrorText(work.GetErrorText());
        return false;
    }
    const auto x0 = static_cast<int32_t>(boxLeft), y0 = static_cast<int32_t>(boxTop);
    if (!work.CropRectangle(x0, y0, static_cast<int32_t>(boxRight), static_cast<int32_t>(boxBottom)) ||
        !work.RotateByAngle(static_cast<float>(-radians * 57.29577951308232))) {
        SetErrorText(work.GetErrorText());
        return false;
    }
    // The turn maps the box's centre onto the turned picture's centre, so the
    // rectangle's centre lands at that centre plus its offset in the box,
    // turned back by the angle. The cut is the nearest whole position.
    const int32_t boxWidth = static_cast<int32_t>(boxRight) - x0, boxHeight = static_cast<int32_t>(boxBottom) - y0;
    const double offsetX = (left - x0) + (alongWidthX + alongHeightX) * 0.5 - boxWidth * 0.5;
    const double offsetY = (top - y0) + (alongWidthY + alongHeightY) * 0.5 - boxHeight * 0.5;
    const int32_t turnedWidth = work.GetWidth();
    const int32_t turnedHeight = work.GetHeight();
    const double centreX = turnedWidth * 0.5 + (offsetX * cosine + offsetY * sine);
    const double centreY = turnedHeight * 0.5 + (offsetY * cosine - offsetX * sine);
    const int64_t wide = std::abs(static_cast<int64_t>(width)), high = std::abs(static_cast<int64_t>(height));
    const auto cutAt = [](double centre, int64_t side, int32_t room) {
        const double start = std::floor(centre - static_cast<double>(side) * 0.5 + 0.5);
        return static_cast<int32_t>(std::clamp<double>(start, 0, std::max<int64_t>(0, room - side)));
    };
    const int32_t cutLeft = cutAt(centreX, wide, turnedWidth), cutTop = cutAt(centreY, high, turnedHeight);
    if (!work.CropRectangle(cutLeft, cutTop, saturated(cutLeft + wide), saturated(cutTop + high))) {
        SetErrorText(work.GetErrorText());
        return false;
    }
    return (destination != nullptr ? *destination : *this).TakeOver(work, true);
}
