// CRenderClip: nested clip scopes. Each scope saves the DC's exact clip region
// (not just its bounding box), so a rectangle clipped inside a rounded clip
// keeps the round corners, and gives it back when it ends.
#include "ui/core/drawing/render_engine.h"
#include "ui/core/types/saturating_int.h"

namespace SkinUI
{

namespace
{

// The DC's clip region as it is now, or null when it has none.
HRGN saveClip(HDC dc)
{
    HRGN saved = CreateRectRgn(0, 0, 0, 0);
    if (saved != nullptr && GetClipRgn(dc, saved) != 1) {
        DeleteObject(saved);
        saved = nullptr;
    }
    return saved;
}

void beginClip(HDC dc, const RECT& rc, HRGN region, CRenderClip& clip)
{
    clip.dc = dc;
    clip.rect = rc;
    clip.previousRegion = saveClip(dc);
    clip.region = region;
    if (clip.previousRegion != nullptr)
        ExtSelectClipRgn(dc, region, RGN_AND);
    else
        SelectClipRgn(dc, region);
}

} // namespace

CRenderClip::~CRenderClip()
{
    if (dc != nullptr)
        SelectClipRgn(dc, previousRegion); // null removes the clip, as before the scope
    if (region != nullptr)
        DeleteObject(region);
    if (previousRegion != nullptr)
        DeleteObject(previousRegion);
}

void CRenderClip::ClipToRect(HDC dc, RECT rc, CRenderClip& clip)
{
    beginClip(dc, rc, CreateRectRgnIndirect(&rc), clip);
}

void CRenderClip::ClipToRoundRect(HDC dc, RECT rc, RECT item, int width, int height, CRenderClip& clip)
{
    HRGN region = CreateRectRgnIndirect(&rc);
    HRGN round = CreateRoundRectRgn(item.left, item.top, SatAdd(item.right, 1), SatAdd(item.bottom, 1), width, height);
    if (region != nullptr && round != nullptr)
        CombineRgn(region, region, round, RGN_AND);
    if (round != nullptr)
        DeleteObject(round);
    beginClip(dc, rc, region, clip);
}

void CRenderClip::RestoreOuterClip(HDC dc, CRenderClip& clip)
{
    SelectClipRgn(dc, clip.previousRegion);
}

void CRenderClip::ReapplyClip(HDC dc, CRenderClip& clip)
{
    SelectClipRgn(dc, clip.region);
}

} // namespace SkinUI
