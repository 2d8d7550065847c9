// Fractional geometry: distances, centres and overlaps in float.
#include "image/geometry/px_float_geometry.h"

#include <algorithm>
#include <cmath>

// Goes through the coordinate overload.
float PxFloatPoint::DistanceTo(const PxFloatPoint& p) const
{
    return DistanceTo(p.x, p.y);
}

float PxFloatPoint::DistanceTo(float px, float py) const
{
    const float dx = x - px;
    const float dy = y - py;
    // The straight-line distance: from (0, 0) to (3, 4) it is 5.
    return std::sqrt(dx * dx + dy * dy);
}

PxFloatPoint PxFloatRect::Center() const
{
    return PxFloatPoint((bottomLeft.x + topRight.x) * 0.5f, (bottomLeft.y + topRight.y) * 0.5f);
}

// The overlap runs from the larger of the two lower corners to the smaller of the two upper
// corners. For example, (0, 0, 2, 2) and (1, 1, 3, 3) give (1, 1, 2, 2).
PxFloatRect PxFloatRect::Intersect(const PxFloatRect& other) const
{
    const float x1 = std::max(bottomLeft.x, other.bottomLeft.x);
    const float y1 = std::max(bottomLeft.y, other.bottomLeft.y);
    const float x2 = std::min(topRight.x, other.topRight.x);
    const float y2 = std::min(topRight.y, other.topRight.y);
    // The test uses >=, so edges that only touch still return a rectangle, of zero width or
    // height.
    if (x2 >= x1 && y2 >= y1)
        return PxFloatRect(x1, y1, x2, y2);
    return PxFloatRect();
}
