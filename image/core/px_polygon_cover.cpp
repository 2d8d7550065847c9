// Polygon cover: draw the edges on a work plane, mark the frame pixels that
// lie inside a polygon, flood the outside from the work plane's border, and
// cover what the flood does not reach. See px_polygon_cover.h.
#include "image/core/px_polygon_cover.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "image/core/px_saturate.h"

namespace
{

constexpr uint8_t kEdge = 255;  // drawn edge, or frame pixel inside a polygon
constexpr uint8_t kOutside = 1; // reached by the flood

// A first-in first-out queue of positions that doubles when full, so a fill
// never writes past its storage however many pixels it queues.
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

// The sign of a * b - c * d, exactly, for factors below 2^62 in magnitude:
// the products of coordinate differences pass 64 bits.
int SignOfDifference(int64_t a, int64_t b, int64_t c, int64_t d)
{
    struct Wide {
        int sign;
        uint64_t high, low;
    };
    auto multiply = [](int64_t x, int64_t y) {
        const uint64_t ux = x < 0 ? 0 - static_cast<uint64_t>(x) : static_cast<uint64_t>(x);
        const uint64_t uy = y < 0 ? 0 - static_cast<uint64_t>(y) : static_cast<uint64_t>(y);
        const uint64_t xl = ux & 0xFFFFFFFFu, xh = ux >> 32, yl = uy & 0xFFFFFFFFu, yh = uy >> 32;
        const uint64_t ll = xl * yl, lh = xl * yh, hl = xh * yl, hh = xh * yh;
        const uint64_t middle = (ll >> 32) + (lh & 0xFFFFFFFFu) + (hl & 0xFFFFFFFFu);
        Wide w;
        w.low = middle << 32 | (ll & 0xFFFFFFFFu);
        w.high = hh + (lh >> 32) + (hl >> 32) + (middle >> 32);
        w.sign = (w.high | w.low) == 0 ? 0 : (x < 0) != (y < 0) ? -1 : 1;
        return w;
    };
    const Wide p = multiply(a, b), q = multiply(c, d);
    if (p.sign != q.sign)
        return p.sign > q.sign ? 1 : -1;
    const int magnitude = p.high != q.high ? (p.high > q.high ? 1 : -1) : p.low != q.low ? (p.low > q.low ? 1 : -1) : 0;
    return p.sign >= 0 ? magnitude : -magnitude;
}

// The polygons: runs of points between separators (x = -1).
struct Ring {
    const POINT* points;
    int32_t count;
};

// Whether pixel (x, y) lies inside the polygon (non-zero winding number) or
// on one of its edges.
bool Inside(const Ring& ring, int64_t x, int64_t y)
{
    int winding = 0;
    for (int32_t i = 0; i < ring.count; ++i) {
        const POINT& a = ring.points[i];
        const POINT& b = ring.points[i + 1 == ring.count ? 0 : i + 1];
        // > 0: the pixel lies left of the edge a -> b.
        const int side =
            SignOfDifference(static_cast<int64_t>(b.x) - a.x, y - a.y, x - a.x, static_cast<int64_t>(b.y) - a.y);
        if (side == 0 && x >= std::min(a.x, b.x) && x <= std::max(a.x, b.x) && y >= std::min(a.y, b.y) &&
            y <= std::max(a.y, b.y))
            return true;
        if (a.y <= y) {
            if (b.y > y && side > 0)
                ++winding;
        } else if (b.y <= y && side < 0) {
            --winding;
        }
    }
    return winding != 0;
}

// The work plane: the points' bounds plus one pixel, cut to the frame round
// the picture (columns -1 .. width, rows -1 .. height).
class WorkPlane
{
public:
    int64_t left, bottom, right, top; // inclusive, picture coordinates

    bool Allocate()
    {
        try {
            cells_.assign(static_cast<size_t>(Width()) * static_cast<size_t>(Height()), 0);
            return true;
        } catch (...) {
            return false;
        }
    }
    int64_t Width() const { return right - left + 1; }
    int64_t Height() const { return top - bottom + 1; }
    uint8_t& At(int64_t x, int64_t y)
    {
        return cells_[static_cast<size_t>(x - left) + static_cast<size_t>(y - bottom) * static_cast<size_t>(Width())];
    }

    // Every pixel of the border once or more, going round it.
    template <typename Visit> void ForEachBorderPixel(Visit visit)
    {
        for (int64_t x = left; x <= right; ++x)
            visit(x, bottom);
        for (int64_t y = bottom + 1; y <= top; ++y)
            visit(right, y);
        for (int64_t x = right - 1; x >= left && top > bottom; --x)
            visit(x, top);
        for (int64_t y = top - 1; y > bottom && right > left; --y)
            visit(left, y);
    }

private:
    std::vector<uint8_t> cells_;
};

// n / d floored, for d > 0, with n given as a sign and a magnitude: n =
// quotient * d + remainder, 0 <= remainder < d.
struct Floored {
    int64_t quotient;
    uint64_t remainder;
};

Floored FloorDivide(bool negative, uint64_t magnitude, uint64_t d)
{
    const uint64_t q = magnitude / d, r = magnitude % d;
    if (!negative)
        return {static_cast<int64_t>(q), r};
    if (r == 0)
        return {-static_cast<int64_t>(q), 0};
    return {-static_cast<int64_t>(q) - 1, d - r};
}

// One walk of the edge (a0, b0) -> (a1, b1): a pixel per step along axis a
// within aLow .. aHigh, b following the slope, never past the edge's own span
// of b. An edge whose ends lie in the picture steps in float from (a0, b0),
// truncating, as edges always have; a step that rounds just short of a whole
// number at an end is held within the span. One that reaches past the picture
// takes the floor of its exact position, so that it meets the frame where the
// outline really crosses it, and moved by any whole number of pixels it draws
// the same pixels moved. That walk is in integers, as a whole part and a
// remainder over the run, so no floating-point state of the calling thread
// can change it: with 32-bit ends the run and the rise stay below 2^32, and
// the rise times a distance along the run below 2^64.
template <typename Mark>
void Walk(int32_t a0, int32_t b0, int32_t a1, int32_t b1, int64_t aLow, int64_t aHigh, bool inPicture, Mark mark)
{
    if (a0 == a1)
        return;
    const int64_t from = std::max<int64_t>(std::min(a0, a1), aLow);
    const int64_t to = std::min<int64_t>(std::max(a0, a1), aHigh);
    if (inPicture) {
        const int64_t bLow = std::min(b0, b1), bHigh = std::max(b0, b1);
        const float slope =
            static_cast<float>(static_cast<int64_t>(b1) - b0) / static_cast<float>(static_cast<int64_t>(a1) - a0);
        for (int64_t a = from; a <= to; ++a)
            mark(a, std::clamp<int64_t>(PxTruncToInt(slope * static_cast<float>(a - a0) + static_cast<float>(b0)), bLow,
                                        bHigh));
        return;
    }
    if (from > to)
        return;
    // The exact position is the same from either end: walk from the lower one.
    if (a0 > a1) {
        std::swap(a0, a1);
        std::swap(b0, b1);
    }
    const uint64_t run = static_cast<uint64_t>(static_cast<int64_t>(a1) - a0);
    const int64_t rise = static_cast<int64_t>(b1) - b0;
    const uint64_t riseMagnitude = static_cast<uint64_t>(rise < 0 ? -rise : rise);
    // b at `from` is b0 + position.quotient + position.remainder / run.
    Floored position = FloorDivide(rise < 0, riseMagnitude * static_cast<uint64_t>(from - a0), run);
    const Floored step = FloorDivide(rise < 0, riseMagnitude, run);
    for (int64_t a = from; a <= to; ++a) {
        mark(a, b0 + position.quotient);
        position.quotient += step.quotient;
        position.remainder += step.remainder;
        if (position.remainder >= run) {
            position.remainder -= run;
            ++position.quotient;
        }
    }
}

} // namespace

bool PxCoverPolygons(const POINT* points, int32_t count, int32_t width, int32_t height, uint8_t* plane, uint8_t level)
{
    std::vector<Ring> rings;
    int64_t xMin = INT64_MAX, xMax = INT64_MIN, yMin = INT64_MAX, yMax = INT64_MIN;
    for (int32_t i = 0; i < count; ++i) {
        if (points[i].x == -1)
            continue;
        if (i == 0 || points[i - 1].x == -1)
            rings.push_back(Ring{points + i, 0});
        ++rings.back().count;
        xMin = std::min<int64_t>(xMin, points[i].x);
        xMax = std::max<int64_t>(xMax, points[i].x);
        yMin = std::min<int64_t>(yMin, points[i].y);
        yMax = std::max<int64_t>(yMax, points[i].y);
    }
    WorkPlane work;
    work.left = std::max<int64_t>(xMin - 1, -1);
    work.right = std::min<int64_t>(xMax + 1, width);
    work.bottom = std::max<int64_t>(yMin - 1, -1);
    work.top = std::min<int64_t>(yMax + 1, height);
    // The part of the picture within reach.
    const int64_t x0 = std::max<int64_t>(work.left, 0), x1 = std::min<int64_t>(work.right, width - 1);
    const int64_t y0 = std::max<int64_t>(work.bottom, 0), y1 = std::min<int64_t>(work.top, height - 1);
    if (rings.empty() || x0 > x1 || y0 > y1)
        return true;
    if (!work.Allocate())
        return false;

    auto inPicture = [&](const POINT& p) { return p.x >= 0 && p.x < width && p.y >= 0 && p.y < height; };
    for (const Ring& ring : rings) {
        for (int32_t i = 0; i < ring.count; ++i) {
            const POINT& p = ring.points[i];
            const POINT& q = ring.points[i + 1 == ring.count ? 0 : i + 1];
            const bool inside = inPicture(p) && inPicture(q);
            Walk(p.x, p.y, q.x, q.y, work.left, work.right, inside, [&](int64_t x, int64_t y) {
                if (y >= work.bottom && y <= work.top)
                    work.At(x, y) = kEdge;
            });
            Walk(p.y, p.x, q.y, q.x, work.bottom, work.top, inside, [&](int64_t y, int64_t x) {
                if (x >= work.left && x <= work.right)
                    work.At(x, y) = kEdge;
            });
        }
    }

    // The border lies past the points' bounds except where it runs along the
    // frame; there a pixel inside a polygon carries the outline. Pixels between
    // two drawn ones share their side, so one test serves each such run.
    bool runKnown = false, runInside = false;
    work.ForEachBorderPixel([&](int64_t x, int64_t y) {
        if (work.At(x, y) != 0) {
            runKnown = false;
            return;
        }
        if (!runKnown) {
            runInside = false;
            if (x >= xMin && x <= xMax && y >= yMin && y <= yMax) {
                for (const Ring& ring : rings)
                    runInside = runInside || Inside(ring, x, y);
            }
            runKnown = true;
        }
        if (runInside)
            work.At(x, y) = kEdge;
    });

    // Flood the outside from every free border pixel: runs left and right,
    // queueing the free pixels above and below.
    PositionQueue queue;
    bool ok = true;
    auto fillFrom = [&](int64_t sx, int64_t sy) {
        if (!ok || work.At(sx, sy) != 0)
            return;
        ok = queue.Push(static_cast<int32_t>(sx), static_cast<int32_t>(sy));
        POINT p;
        while (ok && queue.Pop(p)) {
            const int64_t y = p.y;
            auto run = [&](int64_t x, int64_t step) {
                for (; ok && x >= work.left && x <= work.right && work.At(x, y) == 0; x += step) {
                    work.At(x, y) = kOutside;
                    for (const int64_t ny : {y - 1, y + 1}) {
                        if (ok && ny >= work.bottom && ny <= work.top && work.At(x, ny) == 0)
                            ok = queue.Push(static_cast<int32_t>(x), static_cast<int32_t>(ny));
                    }
                }
            };
            run(p.x, 1);
            run(static_cast<int64_t>(p.x) - 1, -1);
        }
    };
    work.ForEachBorderPixel(fillFrom);
    if (!ok)
        return false;

    for (int64_t y = y0; y <= y1; ++y) {
        for (int64_t x = x0; x <= x1; ++x) {
            if (work.At(x, y) != kOutside)
                plane[x + y * static_cast<int64_t>(width)] = level;
        }
    }
    return true;
}
