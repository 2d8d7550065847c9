// Shearing and radial distortion, in place over the selected pixels (the
// selection box clamped to the image, or the whole image without a
// selection). Every changed pixel takes the colour found at a source position
// of a working copy; positions outside the image give what the checked pixel
// accessors give there. Row loops report progress and stop on a cancel
// request, keeping what was done.
//
// They refuse an image without pixels and a gain or coefficient that is not
// a number ("...: ... is not a number"); a working copy that cannot be made
// passes its error text on. Gains, radii and positions of any size saturate
// instead of overflowing.
#include <algorithm>
#include <cmath>

#include "image/core/px_image.h"
#include "image/core/px_saturate.h"

namespace
{

int32_t Saturated(int64_t v)
{
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Calls visit (x, y) for every selected pixel of the area, row by row with
// progress, until a cancel request.
template <class Visit> void ForEachSelectedPixel(PxImage& image, const RECT& area, Visit visit)
{
    const int32_t rows = std::max<int32_t>(area.top - area.bottom, 1);
    for (int32_t y = area.bottom; y < area.top; ++y) {
        image.SetProgressValue(static_cast<int32_t>(100ll * (y - area.bottom) / rows));
        if (image.GetCancelRequest() != 0)
            return;
        for (int32_t x = area.left; x < area.right; ++x) {
            if (image.IsSelectedUnchecked(x, y))
                visit(x, y);
        }
    }
}

} // namespace

bool PxImage::StartWorkingCopy(PxImage& work, const char* refusal)
{
    if (dibBlock == nullptr || refusal != nullptr) {
        SetErrorText(refusal != nullptr ? refusal : "no pixels");
        return false;
    }
    work.CopyFrom(*this, true, true, true);
    if (!work.HasPixels()) {
        SetErrorText(work.GetErrorText());
        return false;
    }
    return true;
}

RECT PxImage::GetWorkArea() const
{
    if (selectionPlane == nullptr)
        return RECT{0, header.biHeight, header.biWidth, 0};
    return GetClampedSelectionBox();
}

void PxImage::CopyPixelFrom(PxImage& to, int32_t x, int32_t y, int32_t sx, int32_t sy) const
{
    if (header.biClrUsed != 0)
        to.SetPixelIndex(x, y, GetPixelIndex(sx, sy));
    else
        to.SetPixelColor(x, y, GetPixelColor(sx, sy, true), false);
    to.SetAlphaAt(x, y, GetAlphaAt(sx, sy));
}

bool PxImage::Shear(float xGain, float yGain, int32_t xPivot, int32_t yPivot, bool interpolate)
{
    PxImage work;
    if (!StartWorkingCopy(work, dibBlock != nullptr && (std::isnan(xGain) || std::isnan(yGain))
                                    ? "PxImage::Shear: gain is not a number"
                                : dibBlock == nullptr ? "PxImage::Shear: no pixels"
                                                      : nullptr))
        return false;

    ForEachSelectedPixel(*this, GetWorkArea(), [&](int32_t x, int32_t y) {
        const float nx = static_cast<float>(x) + xGain * static_cast<float>(static_cast<int64_t>(y) - yPivot);
        const float ny = static_cast<float>(y) + yGain * static_cast<float>(static_cast<int64_t>(x) - xPivot);
        if (interpolate)
            work.SetPixelColor(x, y, SampleColor(nx, ny, SAMPLE_BILINEAR, EDGE_BACKGROUND, nullptr), true);
        else // floor, so that just left of or below the picture is outside it too
            CopyPixelFrom(work, x, y, PxFloorToInt(nx), PxFloorToInt(ny));
    });
    return TakeOver(work, true);
}

bool PxImage::RadialDistort(int32_t type, int32_t radius, float coefficient)
{
    PxImage work;
    if (!StartWorkingCopy(work, dibBlock != nullptr && std::isnan(coefficient)
                                    ? "PxImage::RadialDistort: coefficient is not a number"
                                : dibBlock == nullptr ? "PxImage::RadialDistort: no pixels"
                                                      : nullptr))
        return false;

    const RECT area = GetWorkArea();
    const int32_t xm = header.biWidth / 2;
    const int32_t ym = header.biHeight / 2;
    if (coefficient == 0.0f)
        coefficient = 1.0f;
    if (radius == 0) {
        const double ddx = static_cast<double>(xm) - area.left;
        const double ddy = static_cast<double>(ym) - area.bottom;
        radius = PxTruncToInt(std::sqrt(ddx * ddx + ddy * ddy));
    }
    const auto fRadius = static_cast<float>(radius);

    ForEachSelectedPixel(*this, area, [&](int32_t x, int32_t y) {
        const auto dx = static_cast<float>(xm - x);
        const auto dy = static_cast<float>(ym - y);
        const float r = std::sqrt(dx * dx + dy * dy);
        int32_t sx = -1, sy = -1; // outside the circle: what lies outside the image
        if (r < fRadius) {
            float angle = std::atan2(dy, dx);
            float rho = 1.0f;
            bool polar = true;
            if (type == 0) {
                rho = r * r / fRadius;
            } else if (type == 1) {
                rho = std::sqrt(r * fRadius);
            } else if (type == 2) {
                rho = r;
                angle += r / coefficient;
            } else if (type == 3) {
                polar = false;
                sx = PxTruncToInt(std::fabs(angle * static_cast<float>(area.right) / 6.2831852f));
                sy = PxTruncToInt(std::fabs(static_cast<float>(area.top) * r / fRadius));
            } else if (type >= 4) {
                polar = false;
                sx = x + (x % 32) - 16;
                sy = y;
            }
            if (polar) {
                sx = Saturated(static_cast<int64_t>(xm) + PxTruncToInt(std::cos(angle) * rho));
                sy = Saturated(static_cast<int64_t>(ym) - PxTruncToInt(std::sin(angle) * rho));
            }
        }
        CopyPixelFrom(work, x, y, sx, sy);
    });
    return TakeOver(work, true);
}
