/*
 * CUIRect's edge operations. Union takes the outer edge of each side. MoveToOrigin keeps the size.
 * Offset and Deflate move edges with saturating adds and subtracts, so edges near the LONG limits
 * clamp instead of wrapping.
 */
#include "ui/core/types/ui_geometry.h"

#include <algorithm>

namespace SkinUI
{

void CUIRect::Union(const RECT& rc)
{
    left = std::min(left, rc.left);
    top = std::min(top, rc.top);
    right = std::max(right, rc.right);
    bottom = std::max(bottom, rc.bottom);
}

void CUIRect::MoveToOrigin()
{
    // Width and height are read before left and top are zeroed, so a rectangle 10,20..110,70
    // becomes 0,0..100,50.
    right = GetWidth();
    bottom = GetHeight();
    left = top = 0;
}

void CUIRect::Offset(LONG dx, LONG dy)
{
    left = SatAdd(left, dx);
    right = SatAdd(right, dx);
    top = SatAdd(top, dy);
    bottom = SatAdd(bottom, dy);
}

void CUIRect::Deflate(LONG dx, LONG dy)
{
    left = SatAdd(left, dx);
    right = SatSub(right, dx);
    top = SatAdd(top, dy);
    bottom = SatSub(bottom, dy);
}

} // namespace SkinUI
