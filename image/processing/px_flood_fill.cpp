// Flood fill: paints the 4-connected area of selected pixels whose colour
// (or palette index) lies within a tolerance of the start pixel's, with an
// opacity, and optionally selects the filled area. A queue and a mask of one
// byte per pixel visit every pixel at most once, without recursion.
//
// Refused: no pixels; raising a paletted image to 24 bits (needed for a
// tolerance or a partial opacity) failing; the mask or queue not fitting in
// memory ("FloodFillFrom: can't allocate memory"); a selection plane that
// cannot be made. A start outside the image or not selected is a success
// that changes nothing.
#include <cstring>

#include "image/processing/px_channel_rows.h"
#include "image/processing/px_processing.h"

namespace
{

struct Range {
    int32_t low;
    int32_t high;
    bool Holds(int32_t v) const { return v >= low && v <= high; }
};

Range RangeAround(int32_t centre, int32_t tolerance)
{
    return Range{std::max(0, centre - tolerance), std::min(255, centre + tolerance)};
}

RGBQUAD BlendFillColor(RGBQUAD color, RGBQUAD under, uint8_t opacity)
{
    if (opacity == 255)
        return color;
    auto mix = [opacity](uint8_t c, uint8_t v) {
        return static_cast<uint8_t>((c * opacity + v * (255 - opacity)) >> 8);
    };
    return RGBQUAD{mix(color.rgbBlue, under.rgbBlue), mix(color.rgbGreen, under.rgbGreen),
                   mix(color.rgbRed, under.rgbRed), 0};
}

} // namespace

bool PxImage::FloodFillFrom(int32_t x, int32_t y, RGBQUAD color, uint8_t tolerance, uint8_t opacity, bool selectFilled,
                            uint8_t selectionLevel)
{
    if (dibBlock == nullptr)
        return false;
    if (!IsSelected(x, y))
        return true;
    PxSavedPalette saved;
    if ((tolerance != 0 || opacity != 255) && !PxRaiseToTrueColor(*this, saved))
        return false;

    const int32_t width = header.biWidth;
    const int32_t height = header.biHeight;
    const uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint32_t>(height);
    auto mask = PxAllocate<uint8_t>(pixels);
    auto queue = PxAllocate<uint32_t>(pixels + 1); // each pixel enters at most once, the start twice
    if (mask == nullptr || queue == nullptr) {
        PxLowerToSavedPalette(*this, saved, false);
        SetErrorText("FloodFillFrom: can't allocate memory");
        return false;
    }
    memset(mask.get(), 0, static_cast<size_t>(pixels));
    auto at = [width](int32_t px, int32_t py) { return static_cast<size_t>(py) * width + px; };

    const bool paletted = header.biClrUsed != 0;
    Range ranges[3] = {};
    uint8_t fillIndex = 0;
    if (paletted) {
        ranges[0] = RangeAround(GetPixelIndex(x, y), tolerance);
        fillIndex = FindNearestIndex(color);
    } else {
        const RGBQUAD start = GetPixelColor(x, y, true);
        ranges[0] = RangeAround(start.rgbBlue, tolerance);
        ranges[1] = RangeAround(start.rgbGreen, tolerance);
        ranges[2] = RangeAround(start.rgbRed, tolerance);
    }

    size_t head = 0;
    size_t tail = 0;
    queue[tail++] = static_cast<uint32_t>(at(x, y));
    static const int32_t kSteps[4][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
    while (head < tail) {
        const uint32_t point = queue[head++];
        const int32_t px = static_cast<int32_t>(point % static_cast<uint32_t>(width));
        const int32_t py = static_cast<int32_t>(point / static_cast<uint32_t>(width));
        for (const auto& step : kSteps) {
            const int32_t nx = px + step[0];
            const int32_t ny = py + step[1];
            if (!ContainsPoint(nx, ny) || !IsSelectedUnchecked(nx, ny) || mask[at(nx, ny)] != 0)
                continue;
            if (paletted) {
                const uint8_t v = GetPixelIndexUnchecked(nx, ny);
                if (!ranges[0].Holds(v))
                    continue;
                if (opacity == 255)
                    SetPixelIndexUnchecked(nx, ny, fillIndex);
                else if (opacity != 0)
                    SetPixelIndexUnchecked(nx, ny,
                                           static_cast<uint8_t>(((255 - opacity) * v + fillIndex * opacity) >> 8));
            } else {
                const RGBQUAD v = GetPixelColorUnchecked(nx, ny, false);
                if (!ranges[0].Holds(v.rgbBlue) || !ranges[1].Holds(v.rgbGreen) || !ranges[2].Holds(v.rgbRed))
                    continue;
                if (opacity != 0)
                    SetPixelColorUnchecked(nx, ny, BlendFillColor(color, v, opacity), false);
            }
            if (tail < pixels + 1)
                queue[tail++] = static_cast<uint32_t>(at(nx, ny));
            mask[at(nx, ny)] = 1;
        }
    }
    // A start whose neighbours are all out of range is still painted.
    if (mask[at(x, y)] == 0 && opacity != 0)
        SetPixelColorUnchecked(x, y, BlendFillColor(color, GetPixelColorUnchecked(x, y, false), opacity), false);
    mask[at(x, y)] = 1;

    PxLowerToSavedPalette(*this, saved, false);

    if (selectFilled) {
        RECT box{0, height, width, 0};
        if (selectionPlane == nullptr) {
            if (!CreateSelection())
                return false;
        } else {
            GetSelectionBox(&box);
        }
        const int32_t left = std::max<int32_t>(0, box.left), right = std::min<int32_t>(width, box.right);
        const int32_t bottom = std::max<int32_t>(0, box.bottom), top = std::min<int32_t>(height, box.top);
        for (int32_t sy = bottom; sy < top; ++sy)
            for (int32_t sx = left; sx < right; ++sx)
                if (mask[at(sx, sy)] != 0)
                    SetSelectionAt(sx, sy, selectionLevel);
        UpdateSelectionBox();
    }
    return true;
}
