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
    Offset(-left, -top);
}

void CUIRect::Offset(LONG dx, LONG dy)
{
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
}

void CUIRect::Deflate(LONG dx, LONG dy)
{
    left += dx;
    right -= dx;
    top += dy;
    bottom -= dy;
}

} // namespace SkinUI
