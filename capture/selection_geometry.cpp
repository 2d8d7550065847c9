/*
 * Selection geometry for the capture window, in picture coordinates: hitTestSelection turns a
 * press into a drag mode and the fixed corner opposite the grabbed edge, and dragSelection is then
 * called on each move with that mode and anchor, returning the new selection and the reference
 * point for the next move. The cursor, toolbar, readout and handle placement are derived from the
 * same rectangle, so none of these functions holds any state.
 */
#include "capture/selection_geometry.h"

#include "capture/capture_resource.h"

#include <algorithm>
#include <cstdlib>

namespace capture
{

bool operator==(const SelPoint& a, const SelPoint& b)
{
    return a.x == b.x && a.y == b.y;
}

bool operator==(const SelSize& a, const SelSize& b)
{
    return a.cx == b.cx && a.cy == b.cy;
}

bool operator==(const SelRect& a, const SelRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

namespace
{

bool near(int a, int b)
{
    return std::abs(a - b) <= kGrabDistance;
}

// Either point may lie past the other, so dragging across the anchor flips the rectangle instead
// of making it negative.
SelRect ordered(SelPoint a, SelPoint b)
{
    return SelRect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// Both bounds are inclusive, since a right or bottom edge may equal the picture's width or height.
SelPoint clampToPicture(SelPoint p, SelSize picture)
{
    return SelPoint{std::clamp(p.x, 0, picture.cx), std::clamp(p.y, 0, picture.cy)};
}

} // namespace

HitResult hitTestSelection(const SelRect& s, SelPoint p)
{
    // An empty selection grabs nothing and gives the default result.
    if (s.empty())
        return {};
    const bool nearL = near(p.x, s.left), nearR = near(p.x, s.right);
    const bool nearT = near(p.y, s.top), nearB = near(p.y, s.bottom);
    const bool betweenY = s.top < p.y && p.y < s.bottom;
    const bool betweenX = s.left < p.x && p.x < s.right;
    const SelPoint rightBottom{s.right, s.bottom}, leftTop{s.left, s.top};
    const SelPoint leftBottom{s.left, s.bottom}, rightTop{s.right, s.top};
    // Corners are tested before edges, and top-left before the rest, so on a selection no wider
    // than twice the grab distance a press near both sides takes the top-left corner.
    if (nearL && nearT)
        return {DRAG_TOPLEFT, rightBottom};
    if (nearR && nearB)
        return {DRAG_BOTTOMRIGHT, leftTop};
    if (nearL && nearB)
        return {DRAG_BOTTOMLEFT, rightTop};
    if (nearR && nearT)
        return {DRAG_TOPRIGHT, leftBottom};
    // Edges need the point strictly between the other two sides, so the corner zones take the ends
    // of each edge.
    if (nearL && betweenY)
        return {DRAG_LEFT, rightBottom};
    if (nearR && betweenY)
        return {DRAG_RIGHT, leftTop};
    if (nearT && betweenX)
        return {DRAG_TOP, rightBottom};
    if (nearB && betweenX)
        return {DRAG_BOTTOM, leftTop};
    // Anchor is left empty here: a move uses the reference point, and a new selection starts from
    // it.
    return {s.contains(p) ? DRAG_MOVE : DRAG_NEW, {}};
}

int hoverCursor(const SelRect& s, SelPoint p)
{
    // The same grab zones as hitTestSelection, so the cursor tells what a press does.
    return dragCursor(hitTestSelection(s, p).mode);
}

int dragCursor(int mode)
{
    switch (mode) {
    case DRAG_MOVE: return IDC_SELECT_MOVE;
    case DRAG_TOPLEFT:
    case DRAG_BOTTOMRIGHT: return IDC_SELECT_NWSE;
    case DRAG_TOPRIGHT:
    case DRAG_BOTTOMLEFT: return IDC_SELECT_NESW;
    case DRAG_LEFT:
    case DRAG_RIGHT: return IDC_SELECT_WE;
    case DRAG_TOP:
    case DRAG_BOTTOM: return IDC_SELECT_NS;
    default: return IDC_SELECT_ARROW;
    }
}

DragStep dragSelection(int mode, const SelRect& s, SelPoint reference, SelPoint anchor, SelPoint p, SelSize picture)
{
    const SelPoint q = clampToPicture(p, picture);
    switch (mode) {
    // The reference stays the press point, so every move spans from it to the pointer.
    case DRAG_NEW: return {ordered(clampToPicture(reference, picture), q), reference};
    case DRAG_MOVE: {
        // The offset is clamped so the selection stays inside the picture: at s.left 5, a move of
        // -20 gives dx -5. The unclamped pointer still becomes the reference.
        const int dx = std::clamp(p.x - reference.x, -s.left, picture.cx - s.right);
        const int dy = std::clamp(p.y - reference.y, -s.top, picture.cy - s.bottom);
        return {SelRect{s.left + dx, s.top + dy, s.right + dx, s.bottom + dy}, p};
    }
    case DRAG_TOPLEFT:
    case DRAG_BOTTOMRIGHT:
    case DRAG_TOPRIGHT:
    case DRAG_BOTTOMLEFT: return {ordered(q, anchor), p};
    // Only one coordinate follows the pointer: pairing it with the anchor's opposite side keeps
    // the other span unchanged.
    case DRAG_LEFT: return {ordered(SelPoint{q.x, s.top}, anchor), p};
    case DRAG_RIGHT: return {ordered(SelPoint{q.x, s.bottom}, anchor), p};
    case DRAG_TOP: return {ordered(SelPoint{s.left, q.y}, anchor), p};
    case DRAG_BOTTOM: return {ordered(SelPoint{s.right, q.y}, anchor), p};
    default: return {s, reference};
    }
}

SelPoint toolbarPosition(const SelRect& s, SelSize toolbar, SelSize screen)
{
    const int w = toolbar.cx, h = toolbar.cy;
    SelPoint at;
    // Right-aligned under the selection when that leaves more than 100 pixels to its left,
    // otherwise 100 pixels right of its left edge.
    at.x = s.right - w - s.left > 100 ? s.right - w : s.left + 100;
    if (screen.cy - s.bottom >= h + 10)
        at.y = s.bottom + 3;
    else if (s.top - h - 10 > 0)
        at.y = s.top - h - 3;
    else
        at.y = s.top + 3;
    // Example: screen 1920 wide, toolbar 300, s.left 1700 and s.right 1750 give x 1800, pulled
    // back to 1620 and lifted h + 15.
    if (at.x > screen.cx - w) {
        at.x = screen.cx - w;
        at.y = at.y - h - 15;
    }
    // Lifting it clear of the right edge can push it off the top: keep it on the screen.
    at.x = std::max(0, std::min(at.x, screen.cx - w));
    at.y = std::max(0, std::min(at.y, screen.cy - h));
    return at;
}

ReadoutPlacement readoutPlacement(const SelRect& s, SelSize screen)
{
    int y;
    // Below the selection unless within 50 pixels of the bottom; then inside its top when there is
    // no room above, else 55 pixels above it.
    if (s.bottom < screen.cy - 50)
        y = s.bottom;
    else if (s.top < 56)
        y = s.top + 1;
    else
        y = s.top - 55;
    // A selection at the right edge keeps its readout readable.
    const int x = std::max(0, std::min(s.left, screen.cx - kReadoutWidth));
    ReadoutPlacement r;
    r.box = SelRect{x, y + 2, x + kReadoutWidth, y + 2 + kReadoutHeight};
    for (int i = 0; i < 3; ++i)
        r.lines[i] = SelPoint{x + 5, y + 5 + 15 * i};
    return r;
}

void handleCentres(const SelRect& s, SelPoint out[8])
{
    const int midX = (s.left + s.right) / 2, midY = (s.top + s.bottom) / 2;
    // Four corners first, then the four edge midpoints.
    const SelPoint points[8] = {{s.left, s.top}, {s.left, s.bottom}, {s.right, s.top}, {s.right, s.bottom},
                                {midX, s.top},   {s.left, midY},     {midX, s.bottom}, {s.right, midY}};
    for (int i = 0; i < 8; ++i)
        out[i] = points[i];
}

} // namespace capture
