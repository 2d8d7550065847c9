// Curvature repair: each of three gray channel planes (in a chosen colour
// space) moves a number of times by a curvature-driven step that evens out
// noise and small defects while keeping edges; the planes are merged back
// into a 24-bit image. The whole image is used; the selection is not.
//
// Refused: no pixels; a null plane; a plane copy that cannot be made (its
// text). A failed step leaves its plane as it was and the repair goes on.
#include "image/processing/px_processing.h"

namespace
{

// One step at (x, y) from the nine values around it, in double precision.
uint8_t CurvatureStep(double radius, int32_t c, int32_t left, int32_t right, int32_t down, int32_t up, int32_t downLeft,
                      int32_t downRight, int32_t upLeft, int32_t upRight)
{
    const double ix = (right - left) * 0.5;
    const double iy = (up - down) * 0.5;
    const double ixx = right - 2.0 * c + left;
    const double iyy = up - 2.0 * c + down;
    const double ixy = (upRight + downLeft - upLeft - downRight) * 0.25;
    const double value =
        radius * ((1 + iy * iy) * ixx - ixy * ix * iy + (1 + ix * ix) * iyy) / (1 + ix * ix + iy * iy) + c + 0.5;
    return PxSaturateByte(value);
}

} // namespace

bool PxImage::SmoothChannelByCurvature(PxImage* plane, float radius)
{
    if (plane == nullptr)
        return false;
    PxImage copy(*plane);
    if (!copy.HasPixels()) {
        SetErrorText(copy.GetErrorText());
        return false;
    }
    const PxImage& p = *plane;
    const int32_t width = p.GetWidth();
    const int32_t height = p.GetHeight();
    const double r = radius;
    for (int32_t x = 1; x + 1 < width; ++x) {
        for (int32_t y = 1; y + 1 < height; ++y) {
            auto at = [&](int32_t u, int32_t v) { return static_cast<int32_t>(p.GetPixelIndexUnchecked(u, v)); };
            copy.SetPixelIndexUnchecked(x, y,
                                        CurvatureStep(r, at(x, y), at(x - 1, y), at(x + 1, y), at(x, y - 1),
                                                      at(x, y + 1), at(x - 1, y - 1), at(x + 1, y - 1),
                                                      at(x - 1, y + 1), at(x + 1, y + 1)));
        }
    }
    // Border pixels read their neighbours with the checked read, which
    // answers for positions outside the plane.
    auto border = [&](int32_t x, int32_t y) {
        auto at = [&](int32_t u, int32_t v) { return static_cast<int32_t>(p.GetPixelIndex(u, v)); };
        copy.SetPixelIndexUnchecked(x, y,
                                    CurvatureStep(r, p.GetPixelIndexUnchecked(x, y), at(x - 1, y), at(x + 1, y),
                                                  at(x, y - 1), at(x, y + 1), at(x - 1, y - 1), at(x + 1, y - 1),
                                                  at(x - 1, y + 1), at(x + 1, y + 1)));
    };
    for (int32_t x = 0; x < width; ++x) {
        border(x, 0);
        if (height > 1)
            border(x, height - 1);
    }
    for (int32_t y = 0; y < height; ++y) {
        border(0, y);
        if (width > 1)
            border(width - 1, y);
    }
    return plane->TakeOver(copy, true);
}

bool PxImage::RepairByCurvature(float radius, int32_t iterations, PxColorSpace space)
{
    if (dibBlock == nullptr)
        return false;
    PxImage planes[3];
    bool split;
    switch (space) {
    case ColorSpaceHsl: split = ExtractHslChannels(&planes[0], &planes[1], &planes[2]); break;
    case ColorSpaceYuv: split = ExtractYuvChannels(&planes[0], &planes[1], &planes[2]); break;
    case ColorSpaceYiq: split = ExtractYiqChannels(&planes[0], &planes[1], &planes[2]); break;
    case ColorSpaceXyz: split = ExtractXyzChannels(&planes[0], &planes[1], &planes[2]); break;
    default: split = ExtractRgbChannels(&planes[0], &planes[1], &planes[2]); break;
    }
    if (!split)
        return false;
    for (int32_t i = 0; i < iterations; ++i)
        for (PxImage& plane : planes)
            SmoothChannelByCurvature(&plane, radius);
    PxImage alpha;
    const bool withAlpha = HasAlpha() && ExtractAlpha(&alpha);
    return MergeChannels(&planes[0], &planes[1], &planes[2], withAlpha ? &alpha : nullptr, space);
}
