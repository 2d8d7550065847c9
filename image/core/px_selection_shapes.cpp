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
#include <vector>

#include "image/core/px_image.h"
#include "image/core/px_saturate.h"

namespace
{

// A first-in first-out queue of pixel positions that doubles when full, so a
// fill never writes past its storage however many pixels it queues.
class PositionQueue
{
public:
    bool Push(int32_t x, int32_t y)
    {
        if (count_ == slots_.size() && !Grow())
            return false;
        slots_[(head_ + count_) % slots_.size()] = POINT{x, y};
        ++count_;
        return true;
    }
    bool Pop(POINT& p)
    {
        if (count_ == 0)
            return false;
        p = slots_[head_];
        head_ = (head_ + 1) % slots_.size();
        --count_;
        return true;
    }

private:
    bool Grow()
    {
        try {
            std::vector<POINT> grown(std::max<size_t>(64, 2 * slots_.size()));
            for (size_t i = 0; i < count_; ++i)
                grown[i] = slots_[(head_ + i) % slots_.size()];
            slots_.swap(grown);
            head_ = 0;
            return true;
        } catch (...) {
            return false;
        }
    }

    std::vector<POINT> slots_;
    size_t head_ = 0;
    size_t count_ = 0;
};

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
    const int64_t xc = (static_cast<int64_t>(left) + right) / 2;
    const int64_t yc = (static_cast<int64_t>(top) + bottom) / 2;
    GrowSelectionBox(xc - rx, yc + ry + 1, xc + rx + 1, yc - ry);

    const int64_t x0 = std::max<int64_t>(xc - rx, 0), x1 = std::min<int64_t>(xc + rx, header.biWidth - 1);
    const int64_t y0 = std::max<int64_t>(yc - ry, 0), y1 = std::min<int64_t>(yc + ry, header.biHeight - 1);
    for (int64_t x = x0; x <= x1; ++x) {
        const float t = static_cast<float>(x - xc) / static_cast<float>(rx);
        const double h = static_cast<double>(ry) * std::sqrt(std::max(0.0f, 1.0f - t * t));
        const int64_t below = PxTruncToInt(static_cast<double>(yc) - h); // rows y < yc above this
        const int64_t above = PxTruncToInt(static_cast<double>(yc) + h); // rows y >= yc below this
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
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height);

    // T: 255 on the edges, 1 where the outside flood reached.
    auto* plane = static_cast<uint8_t*>(calloc(bytes, 1));
    if (plane == nullptr)
        return false;
    auto at = [&](int64_t x, int64_t y) -> uint8_t& { return plane[x + y * width]; };

    int64_t xLow = width, yHigh = 0, xHigh = 0, yLow = height;
    // The fill area grows one pixel around every edge, within the image.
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
    // One walk of an edge along axis a (b follows with the float slope),
    // clipped to the image before it starts.
    auto walk = [&](int64_t a0, int64_t b0, int64_t a1, int64_t b1, int64_t aSize, int64_t bSize, auto mark) {
        if (a0 == a1)
            return;
        const float slope = static_cast<float>(b1 - b0) / static_cast<float>(a1 - a0);
        const int64_t to = std::min<int64_t>(std::max(a0, a1), aSize - 1);
        for (int64_t a = std::max<int64_t>(std::min(a0, a1), 0); a <= to; ++a) {
            const int64_t b = PxTruncToInt(slope * static_cast<float>(a - a0) + static_cast<float>(b0));
            if (b >= 0 && b < bSize)
                mark(a, b);
        }
    };
    // Both walks of an edge: one step per column, then one per row.
    auto drawEdge = [&](const POINT& p, const POINT& q) {
        walk(p.x, p.y, q.x, q.y, width, height, [&](int64_t x, int64_t y) { at(x, y) = 255; });
        walk(p.y, p.x, q.y, q.x, height, width, [&](int64_t y, int64_t x) { at(x, y) = 255; });
        widen(p.x, p.y, q.x, q.y);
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
        const bool closes = i + 1 == count || points[i + 1].x == -1;
        drawEdge(p, closes ? points[first] : points[i + 1]);
    }

    // Every point at or past the right or top side: the fill area never
    // entered the image, so there is nothing to flood or select.
    if (xLow >= width || yLow >= height) {
        free(plane);
        return true;
    }

    // Flood the outside of the edges from every border pixel of the fill area.
    PositionQueue queue;
    bool ok = true;
    auto fillFrom = [&](int64_t sx, int64_t sy) {
        if (!ok || at(sx, sy) != 0)
            return;
        ok = queue.Push(static_cast<int32_t>(sx), static_cast<int32_t>(sy));
        POINT p;
        while (ok && queue.Pop(p)) {
            const int64_t y = p.y;
            auto run = [&](int64_t x, int64_t step) {
                for (; ok && x >= xLow && x <= xHigh && at(x, y) == 0; x += step) {
                    at(x, y) = 1;
                    if (y > 0 && at(x, y - 1) == 0)
                        ok = queue.Push(static_cast<int32_t>(x), static_cast<int32_t>(y - 1));
                    if (ok && y + 1 < height && at(x, y + 1) == 0)
                        ok = queue.Push(static_cast<int32_t>(x), static_cast<int32_t>(y + 1));
                }
            };
            if (y < yLow || y > yHigh)
                continue;
            run(p.x, 1);
            run(static_cast<int64_t>(p.x) - 1, -1);
        }
    };
    for (int64_t x = xLow; x <= xHigh; ++x)
        fillFrom(x, yLow);
    for (int64_t y = yLow; y <= yHigh; ++y)
        fillFrom(xHigh, y);
    for (int64_t x = xLow; x <= xHigh; ++x)
        fillFrom(x, yHigh);
    for (int64_t y = yLow; y <= yHigh; ++y)
        fillFrom(xLow, y);

    if (ok) {
        for (int64_t y = yLow; y <= yHigh; ++y) {
            for (int64_t x = xLow; x <= xHigh; ++x) {
                if (at(x, y) != 1)
                    selectionPlane[x + y * width] = level;
            }
        }
        if (xLow <= xHigh && yLow <= yHigh)
            GrowSelectionBox(xLow, yHigh + 1, xHigh + 1, yLow);
    }
    free(plane);
    return ok;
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
