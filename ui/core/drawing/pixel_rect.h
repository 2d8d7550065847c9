// A rectangle of pixels for the drawing arithmetic that builds without Windows
// headers (nine-grid pieces, gradient bands, image descriptions). It has the
// member order of a Windows RECT, so the render engine converts field by field.
#pragma once

#include "ui/core/types/saturating_int.h"

namespace SkinUI
{

struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    // Saturated: a skin can place the edges at the far ends of the int range.
    int Width() const { return SatSub(right, left); }
    int Height() const { return SatSub(bottom, top); }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    // True when the two rectangles share at least one pixel (as IntersectRect answers).
    bool Meets(const PixelRect& other) const
    {
        return !IsEmpty() && !other.IsEmpty() && left < other.right && other.left < right && top < other.bottom &&
               other.top < bottom;
    }
    bool operator==(const PixelRect& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

} // namespace SkinUI
