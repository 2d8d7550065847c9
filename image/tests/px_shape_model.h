#pragma once

// What a selection shape must select on a picture, found by moving the shape
// into a picture `margin` pixels larger on every side, where it lies whole:
// a shape selects the same pixels wherever it lies. Shared by the tests and
// the operations fuzzer.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "image/core/px_image.h"

// The pixels (row by row, 1 where selected) that `select` (picture, shift)
// selects in the window of a width x height picture, when it draws its shape
// moved by `shift` on both axes into the larger picture. Empty when that
// picture cannot be made.
template <typename Select>
std::vector<uint8_t> SelectionOfMovedShape(int32_t width, int32_t height, int32_t margin, Select select)
{
    PxImage larger(width + 2 * margin, height + 2 * margin, 8, PXIMAGE_FORMAT_NONE);
    if (!larger.HasPixels() || !larger.CreateSelection() || !select(larger, margin))
        return {};
    std::vector<uint8_t> selected(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            selected[x + static_cast<size_t>(y) * width] = larger.GetSelectionAt(x + margin, y + margin) != 0;
    return selected;
}

// The polygons moved by `shift`; separators (x = -1) stay as they are.
inline std::vector<POINT> MovedPoints(const std::vector<POINT>& points, int32_t shift)
{
    std::vector<POINT> moved(points);
    for (POINT& p : moved) {
        if (p.x != -1) {
            p.x += shift;
            p.y += shift;
        }
    }
    return moved;
}

// The margin that holds every point (separators aside) of the polygons moved
// into the larger picture, with the one pixel round it that the outside
// flood starts from; 0 when no margin up to `limit` does.
inline int32_t MarginHolding(const std::vector<POINT>& points, int32_t width, int32_t height, int32_t limit)
{
    int64_t margin = 1;
    for (const POINT& p : points) {
        if (p.x == -1)
            continue;
        const int64_t x = p.x, y = p.y;
        margin = std::max(margin, std::max(-x, x - width + 1) + 2);
        margin = std::max(margin, std::max(-y, y - height + 1) + 2);
    }
    return margin <= limit ? static_cast<int32_t>(margin) : 0;
}

// Whether no two edges of the polygons meet but neighbours at their shared
// corner: simple polygons, apart from each other. For them the inside has
// one meaning; where edges cross, a region they enclose outside the picture
// with a winding number of 0 is selected by the larger picture's flood but
// not across the frame, so the model holds only here. Points within +-2^30.
inline bool PolygonsCrossNowhere(const std::vector<POINT>& points)
{
    struct Edge {
        POINT a, b;
        size_t ring, index, count;
    };
    std::vector<Edge> edges;
    for (size_t first = 0, ring = 0; first < points.size(); ++ring) {
        size_t end = first;
        while (end < points.size() && points[end].x != -1)
            ++end;
        const size_t count = end - first;
        if (count > 0 && count < 3)
            return false;
        for (size_t i = 0; i < count; ++i) {
            const POINT a = points[first + i], b = points[first + (i + 1) % count];
            if (a.x == b.x && a.y == b.y)
                return false;
            edges.push_back(Edge{a, b, ring, i, count});
        }
        first = end + 1;
    }
    auto cross = [](POINT o, POINT a, POINT b) {
        return static_cast<int64_t>(a.x - o.x) * (b.y - o.y) - static_cast<int64_t>(a.y - o.y) * (b.x - o.x);
    };
    auto within = [](POINT a, POINT b, POINT p) {
        return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
               p.y <= std::max(a.y, b.y);
    };
    for (size_t i = 0; i < edges.size(); ++i) {
        for (size_t j = i + 1; j < edges.size(); ++j) {
            const Edge& e = edges[i];
            const Edge& f = edges[j];
            const bool next = e.ring == f.ring && (f.index == e.index + 1 || (e.index == 0 && f.index + 1 == f.count));
            if (next) {
                // Neighbours share a corner; they must not fold back onto each other.
                const Edge& before = f.index == e.index + 1 ? e : f;
                const Edge& after = f.index == e.index + 1 ? f : e;
                const int64_t dot = static_cast<int64_t>(before.b.x - before.a.x) * (after.b.x - after.a.x) +
                                    static_cast<int64_t>(before.b.y - before.a.y) * (after.b.y - after.a.y);
                if (cross(before.a, before.b, after.b) == 0 && dot < 0)
                    return false;
                continue;
            }
            const int64_t d1 = cross(f.a, f.b, e.a), d2 = cross(f.a, f.b, e.b);
            const int64_t d3 = cross(e.a, e.b, f.a), d4 = cross(e.a, e.b, f.b);
            if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
                return false;
            if ((d1 == 0 && within(f.a, f.b, e.a)) || (d2 == 0 && within(f.a, f.b, e.b)) ||
                (d3 == 0 && within(e.a, e.b, f.a)) || (d4 == 0 && within(e.a, e.b, f.b)))
                return false;
        }
    }
    return true;
}

// The distance from (x, y) to the segment a - b.
inline double DistanceToSegment(const POINT& a, const POINT& b, double x, double y)
{
    const double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? ((x - a.x) * dx + (y - a.y) * dy) / length2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(a.x + t * dx - x, a.y + t * dy - y);
}

// Calls visit (a, b, first index, second index) for every edge of the
// polygons; separators (x = -1) end a polygon.
template <typename Visit> void ForEachEdge(const std::vector<POINT>& points, Visit visit)
{
    for (size_t first = 0; first < points.size();) {
        size_t end = first;
        while (end < points.size() && points[end].x != -1)
            ++end;
        for (size_t i = first; i < end; ++i) {
            const size_t next = i + 1 == end ? first : i + 1;
            visit(points[i], points[next], i, next);
        }
        first = end + 1;
    }
}

// Whether pixel (x, y)'s centre lies within 1.5 pixels of an edge of the
// polygons. An edge inside a picture is walked in float, as it always was,
// and a walk step whose float value falls just short of a whole row (115/110
// times 110 gives 114.99999) draws one pixel off the line: moved into a larger
// picture, the same step may round the other way. So near an edge the model
// can differ by such a pixel; farther away it cannot.
inline bool NearAnEdge(const std::vector<POINT>& points, int32_t x, int32_t y)
{
    bool within = false;
    ForEachEdge(points, [&](const POINT& a, const POINT& b, size_t, size_t) {
        within = within || DistanceToSegment(a, b, x, y) <= 1.5;
    });
    return within;
}

// The bounds of the polygons' points, separators (x = -1) left out: the
// pixels a polygon may select, edges included.
struct PointBounds {
    int64_t left = INT64_MAX, right = INT64_MIN, bottom = INT64_MAX, top = INT64_MIN;
    bool Contains(int64_t x, int64_t y) const { return x >= left && x <= right && y >= bottom && y <= top; }
};

inline PointBounds BoundsOfPoints(const std::vector<POINT>& points)
{
    PointBounds bounds;
    for (const POINT& p : points) {
        if (p.x == -1)
            continue;
        bounds.left = std::min<int64_t>(bounds.left, p.x);
        bounds.right = std::max<int64_t>(bounds.right, p.x);
        bounds.bottom = std::min<int64_t>(bounds.bottom, p.y);
        bounds.top = std::max<int64_t>(bounds.top, p.y);
    }
    return bounds;
}

// Whether every corner lies at least `distance` from every edge that does not
// end at it, so that no two edges come that close but at a shared corner.
// Where they do, the pixels drawn for both may close a narrow channel of the
// outside: a pocket beyond it counts as inside in a larger picture, but not
// where it reaches the frame round a smaller one. The pixels drawn for an
// edge take up to about one pixel of a channel each (diagonally, up to 1.4),
// so 3 pixels keep it open.
inline bool EdgesKeepApart(const std::vector<POINT>& points, double distance)
{
    bool apart = true;
    ForEachEdge(points, [&](const POINT& a, const POINT& b, size_t i, size_t next) {
        for (size_t k = 0; apart && k < points.size(); ++k) {
            if (k != i && k != next && points[k].x != -1)
                apart = DistanceToSegment(a, b, points[k].x, points[k].y) >= distance;
        }
    });
    return apart;
}
