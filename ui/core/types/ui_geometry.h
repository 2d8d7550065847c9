#pragma once

#include "ui/core/types/saturating_int.h"
#include "ui/core/types/ui_win_types.h"

namespace SkinUI
{

// Thin wrappers over the Windows structures: a CPoint, CSize or CUIRect can
// be passed wherever a POINT, SIZE or RECT is expected.

class CPoint : public POINT
{
public:
    CPoint() : CPoint(0, 0) {}
    CPoint(LONG x, LONG y)
    {
        this->x = x;
        this->y = y;
    }
};

class CSize : public SIZE
{
public:
    CSize() : CSize(0, 0) {}
    CSize(LONG cx, LONG cy)
    {
        this->cx = cx;
        this->cy = cy;
    }
};

class CUIRect : public RECT
{
public:
    CUIRect() : CUIRect(0, 0, 0, 0) {}
    CUIRect(const RECT& rc) : CUIRect(rc.left, rc.top, rc.right, rc.bottom) {}
    CUIRect(LONG left, LONG top, LONG right, LONG bottom)
    {
        this->left = left;
        this->top = top;
        this->right = right;
        this->bottom = bottom;
    }

    // Saturated, as the moves below: a skin can place the edges at the far
    // ends of the LONG range.
    LONG GetWidth() const { return SatSub(right, left); }
    LONG GetHeight() const { return SatSub(bottom, top); }
    // Grows to the bounding box of both; an empty rectangle counts like any other.
    void Union(const RECT& rc);
    // Moves by (-left, -top).
    void MoveToOrigin();
    // As OffsetRect.
    void Offset(LONG dx, LONG dy);
    // As InflateRect by (-dx, -dy).
    void Deflate(LONG dx, LONG dy);
};

} // namespace SkinUI
