// Selecting shapes: single pixels, rectangles, ellipses, polygons and every
// pixel of a colour. Each writes its level into the plane (0 deselects),
// creating the plane when missing, and only ever widens the box, clamped to
// the image. Coordinates are stored-row coordinates and may lie anywhere:
// only what falls inside the image is written, and no coordinate can
// overflow a computation.
//
// Refusals are silent: no memory for the plane or the polygon's work
// buffers, a pixel outside the image, an ellipse with a zero radius, fewer
// than three polygon points.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "image/core/px_image.h"
#include "image/core/px_polygon_cover.h"
#include "image/core/px_saturate.h"

namespace
{

int64_t floorHalf(int64_t value)
{
    return value >= 0 ? value / 2 : -((1 - value) / 2);
}

} // namespace

bool PxImage::EnsureSelection()
{
    return selectionPlane != nullptr || CreateSelection();
}

bool PxImage::SelectPixel(int32_t x, int32_t y, uint8_t level)
{
    if (!EnsureSelection() || !ContainsPoint(x, y))
        return false;
    selectionPlane[x + static_cast<size_t>(y) * header.biWidth] = level;
    GrowSelectionBox(x, static_cast<int64_t>(y) + 1, static_cast<int64_t>(x) + 1, y);
    return true;
}

bool PxImage::SelectRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t level)
{
    if (!EnsureSelection())
        return false;
    const int64_t xMin = std::min(left, right), xMax = std::max(left, right);
    const int64_t yMin = std::min(top, bottom), yMax = std::max(top, bottom);
    GrowSelectionBox(xMin, yMax + 1, xMax + 1, yMin);

    const int64_t x0 = std::max<int64_t>(xMin, 0), x1 = std::min<int64_t>(xMax, header.biWidth - 1);
    const int64_t y0 = std::max<int64_t>(yMin, 0), y1 = std::min<int64_t>(yMax, header.biHeight - 1);
    for (int64_t y = y0; y <= y1 && x0 <= x1; ++y)
        memset(selectionPlane + y * header.biWidth + x0, level, static_cast<size_t>(x1 - x0 + 1));
    return true;
}

bool PxImage::SelectEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t level)
{
    if (!EnsureSelection())
        return false;
    const int64_t rx = std::llabs(static_cast<int64_t>(right) - left) / 2;
    const int64_t ry = std::llabs(static_cast<int64_t>(top) - bottom) / 2;
    if (rx == 0 || ry == 0)
        return false;
    // Floor, not truncation toward zero, so that the ellipse keeps its shape
    // wherever it lies: moved one pixel, it selects the same pixels moved.
    const int64_t xc = floorHalf(static_cast<int64_t>(left) + right);
    const int64_t yc = floorHalf(static_cast<int64_t>(top) + bottom);
    GrowSelectionBox(xc - rx, yc + ry + 1, xc + rx + 1, yc - ry);

    const int64_t x0 = std::max<int64_t>(xc - rx, 0), x1 = std::min<int64_t>(xc + rx, header.biWidth - 1);
    const int64_t y0 = std::max<int64_t>(yc - ry, 0), y1 = std::min<int64_t>(yc + ry, header.biHeight - 1);
    for (int64_t x = x0; x <= x1; ++x) {
        const float t = static_cast<float>(x - xc) / static_cast<float>(rx);
        const double h = static_cast<double>(ry) * std::sqrt(std::max(0.0f, 1.0f - t * t));
        const int64_t below = PxFloorToInt(static_cast<double>(yc) - h); // rows y < yc above this
        const int64_t above = PxFloorToInt(static_cast<double>(yc) + h); // rows y >= yc below this
        for (int64_t y = y0; y <= y1; ++y) {
            if (y < yc ? below < y : y < above)
                selectionPlane[x + y * header.biWidth] = level;
        }
    }
    return true;
}

bool PxImage::SelectPolygon(const POINT* points, int32_t count, uint8_t level)
{
    if (points == nullptr || count < 3 || !EnsureSelection())
        return false;
    const int32_t width = header.biWidth;
    const int32_t height = header.biHeight;

    // The box: one pixel round every edge, within the image.
    int64_t xLow = width, yHigh = 0, xHigh = 0, yLow = height;
    auto widen = [&](int64_t ax, int64_t ay, int64_t bx, int64_t by) {
        if (std::max(ay, by) > yHigh)
            yHigh = std::max<int64_t>(std::min<int64_t>(std::max(ay, by) + 1, height - 1), 0);
        if (std::min(ax, bx) < xLow)
            xLow = std::min<int64_t>(std::max<int64_t>(std::min(ax, bx) - 1, 0), width - 1);
        if (std::max(ax, bx) > xHigh)
            xHigh = std::max<int64_t>(std::min<int64_t>(std::max(ax, bx) + 1, width - 1), 0);
        if (std::min(ay, by) < yLow)
            yLow = std::min<int64_t>(std::max<int64_t>(std::min(ay, by) - 1, 0), height - 1);
    };
    int32_t first = 0; // first point of the current polygon
    for (int32_t i = 0; i < count; ++i) {
        const POINT& p = points[i];
        if (p.x == -1) {
            if (i > first)
                widen(p.x, p.y, points[first].x, points[first].y);
            first = i + 1;
            continue;
        }
        const POINT& q = i + 1 == count || points[i + 1].x == -1 ? points[first] : points[i + 1];
        widen(p.x, p.y, q.x, q.y);
    }
    // Every point at or past the right or top side: nothing to select.
    if (xLow >= width || yLow >= height)
        return true;

    if (!PxCoverPolygons(points, count, width, height, selectionPlane, level))
        return false;
    if (xLow <= xHigh && yLow <= yHigh)
        GrowSelectionBox(xLow, yHigh + 1, xHigh + 1, yLow);
    return true;
}

bool PxImage::SelectByColor(RGBQUAD color, uint8_t level)
{
    if (dibBlock == nullptr || !EnsureSelection())
        return false;
    int32_t top = 0, left = header.biWidth, right = 0, bottom = header.biHeight;
    for (int32_t y = 0; y < header.biHeight; ++y) {
        for (int32_t x = 0; x < header.biWidth; ++x) {
            const RGBQUAD c = GetPixelColorUnchecked(x, y, true);
            if (c.rgbBlue != color.rgbBlue || c.rgbGreen != color.rgbGreen || c.rgbRed != color.rgbRed)
                continue;
            selectionPlane[x + static_cast<size_t>(y) * header.biWidth] = level;
            top = std::max(top, y);
            left = std::min(left, x);
            right = std::max(right, x);
            bottom = std::min(bottom, y);
        }
    }
    GrowSelectionBox(left, static_cast<int64_t>(top) + 1, static_cast<int64_t>(right) + 1, bottom);
    return true;
}
