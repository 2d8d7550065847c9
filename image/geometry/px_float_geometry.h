#pragma once

// Fractional points and axis-aligned rectangles for the samplers and the
// sampled rotation. Plain values; a rectangle does not keep its corners
// ordered, its operations assume x1 <= x2 and y1 <= y2.

class PxFloatPoint
{
public:
    PxFloatPoint() : x(0.0f), y(0.0f) {}
    PxFloatPoint(float px, float py) : x(px), y(py) {}
    PxFloatPoint(const PxFloatPoint& other) = default;
    PxFloatPoint& operator=(const PxFloatPoint& other) = default;

    float DistanceTo(const PxFloatPoint& p) const;
    float DistanceTo(float px, float py) const;

    float x;
    float y;
};

class PxFloatRect
{
public:
    PxFloatRect() = default;
    PxFloatRect(float x1, float y1, float x2, float y2) : bottomLeft(x1, y1), topRight(x2, y2) {}
    PxFloatRect(const PxFloatRect& other) = default;
    PxFloatRect& operator=(const PxFloatRect& other) = default;

    float Width() const { return topRight.x - bottomLeft.x; }
    float Height() const { return topRight.y - bottomLeft.y; }
    float Area() const { return Height() * Width(); }
    PxFloatPoint Center() const;
    // The overlap; rectangles that only touch give a zero width or height,
    // disjoint ones the all-zero rectangle.
    PxFloatRect Intersect(const PxFloatRect& other) const;

    PxFloatPoint bottomLeft; // x1, y1
    PxFloatPoint topRight;   // x2, y2
};
