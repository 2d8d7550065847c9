#include "ui/core/layout/layout_math.h"

#include "ui/core/types/saturating_int.h"

#include <algorithm>
#include <cstdint>

namespace SkinUI
{

int ClampInt(int value, int low, int high)
{
    // The lower limit wins over a smaller upper one, as the min/max setters allow it.
    return std::max(low, std::min(value, high));
}

CUIRect DeflatedBy(const RECT& rect, const RECT& inset)
{
    return {SatAdd(rect.left, inset.left), SatAdd(rect.top, inset.top), SatSub(rect.right, inset.right),
            SatSub(rect.bottom, inset.bottom)};
}

CUIRect RelativeTo(const RECT& rect, const RECT& frame)
{
    return {SatSub(rect.left, frame.left), SatSub(rect.top, frame.top), SatSub(rect.right, frame.left),
            SatSub(rect.bottom, frame.top)};
}

CUIRect PlaceFloating(const CUIRect& container, CSize fixedXY, int width, int height, CRelativePosUI& rel)
{
    CUIRect r;
    r.left =
        fixedXY.cx >= 0 ? SatAdd(container.left, fixedXY.cx) : SatInt(int64_t{container.right} - width + fixedXY.cx);
    r.right = SatAdd(r.left, width);
    r.top =
        fixedXY.cy >= 0 ? SatAdd(container.top, fixedXY.cy) : SatInt(int64_t{container.bottom} - height + fixedXY.cy);
    r.bottom = SatAdd(r.top, height);
    if (rel.relative) {
        const int w = container.GetWidth(), h = container.GetHeight();
        if (rel.parentSize.cx != 0) {
            // Percentages of the growth: a skin may write any percentage.
            const int64_t dw = int64_t{w} - rel.parentSize.cx, dh = int64_t{h} - rel.parentSize.cy;
            r.left = SatAdd(r.left, SatMulDiv(dw, rel.movePercent.cx, 100));
            r.top = SatAdd(r.top, SatMulDiv(dh, rel.movePercent.cy, 100));
            r.right = SatInt(int64_t{r.left} + SatMulDiv(dw, rel.zoomPercent.cx, 100) + width);
            r.bottom = SatInt(int64_t{r.top} + SatMulDiv(dh, rel.zoomPercent.cy, 100) + height);
        }
        rel.parentSize = {w, h};
    }
    return r;
}

bool InFlow(const LayoutItem& item, LayoutPlacement& place)
{
    if (item.visible && item.floating)
        place.kind = LayoutPlacement::Floating;
    return item.visible && !item.floating;
}

namespace
{

CUIRect Transposed(const CUIRect& r)
{
    return {r.top, r.left, r.bottom, r.right};
}

CSize Transposed(CSize s)
{
    return {s.cy, s.cx};
}

LayoutItem Transposed(const LayoutItem& it)
{
    LayoutItem t = it;
    t.padding = Transposed(it.padding);
    t.fixedWidth = it.fixedHeight;
    t.fixedHeight = it.fixedWidth;
    t.minWidth = it.minHeight;
    t.maxWidth = it.maxHeight;
    t.minHeight = it.minWidth;
    t.maxHeight = it.maxWidth;
    return t;
}

// The box along the vertical axis; a row is laid out as the column of its
// transposed figures. extra widens the available size (the horizontal bar's
// range, across a column and along a row).
BoxLayoutResult LayoutColumn(const CUIRect& area, CSize extra, CSize scrollOffset, int childPadding,
                             const std::vector<LayoutItem>& items, const EstimateFn& estimate)
{
    // Heights, paddings and sizes come from the skin: sums are kept in 64
    // bits and saturated where they become coordinates.
    BoxLayoutResult out;
    out.children.resize(items.size());
    const CSize available{SatAdd(area.GetWidth(), extra.cx), SatAdd(area.GetHeight(), extra.cy)};

    // First pass: what the sized items take, and how many share the rest.
    int adjustable = 0, count = 0;
    int64_t cyFixed = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const LayoutItem& it = items[i];
        if (!it.visible || it.floating)
            continue;
        CSize sz = estimate(static_cast<int>(i), available);
        if (sz.cy == 0)
            ++adjustable;
        else
            sz.cy = ClampInt(sz.cy, it.minHeight, it.maxHeight);
        cyFixed += int64_t{it.padding.top} + sz.cy + it.padding.bottom;
        ++count;
    }
    cyFixed += int64_t{count - 1} * childPadding;
    const int cyExpand = adjustable > 0 ? SatInt(std::max<int64_t>(0, (available.cy - cyFixed) / adjustable)) : 0;

    // Second pass: place them one under the other. The fixed part still
    // holds the child paddings, so the last sharing item stops short by them.
    int64_t y = int64_t{area.top} - scrollOffset.cy;
    const int64_t x = int64_t{area.left} - scrollOffset.cx;
    int64_t remaining = available.cy;
    int64_t cyFixedRemaining = cyFixed;
    int64_t cyNeeded = 0;
    int adjustableSeen = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const LayoutItem& it = items[i];
        LayoutPlacement& place = out.children[i];
        if (!InFlow(it, place))
            continue;
        remaining -= it.padding.top;
        CSize sz = estimate(static_cast<int>(i), {available.cx, SatInt(remaining)});
        int height;
        if (sz.cy == 0) {
            ++adjustableSeen;
            height = cyExpand;
            if (adjustableSeen == adjustable)
                height = SatInt(std::max<int64_t>(0, remaining - it.padding.bottom - cyFixedRemaining));
            height = ClampInt(height, it.minHeight, it.maxHeight);
        } else {
            height = ClampInt(sz.cy, it.minHeight, it.maxHeight);
            cyFixedRemaining -= height;
        }
        int width = it.fixedWidth;
        if (width == 0)
            width = SatInt(int64_t{available.cx} - it.padding.left - it.padding.right);
        width = ClampInt(std::max<int>(0, width), it.minWidth, it.maxWidth);

        place.kind = LayoutPlacement::Placed;
        const int64_t left = x + it.padding.left, top = y + it.padding.top;
        place.rect = {SatInt(left), SatInt(top), SatInt(left + width), SatInt(top + height + it.padding.bottom)};
        y += int64_t{height} + childPadding + it.padding.top + it.padding.bottom;
        cyNeeded += int64_t{height} + it.padding.top + it.padding.bottom;
        remaining -= int64_t{height} + childPadding + it.padding.bottom;
    }
    cyNeeded += int64_t{count - 1} * childPadding;
    out.needed = {0, SatInt(cyNeeded)};
    return out;
}

// The strip at the bottom (size >= 0) or the top of a column's rectangle.
CUIRect ColumnSeparator(const CUIRect& base, int size, bool cutToBase)
{
    if (size >= 0) {
        const int top = SatSub(base.bottom, size);
        return {base.left, cutToBase ? std::max<LONG>(base.top, top) : top, base.right, base.bottom};
    }
    const int bottom = SatSub(base.top, size);
    return {base.left, base.top, base.right, cutToBase ? std::min<LONG>(bottom, base.bottom) : bottom};
}

// One drag step of a column's bottom (size >= 0) or top separator. An outward
// move waits until the mouse is past the edge by the strip's size
// (waitPastEdge) or only until it is over the strip.
bool DragColumnSeparator(CUIRect& newPos, int size, int dy, int mouseY, int minHeight, int maxHeight, bool waitPastEdge)
{
    CUIRect rc = newPos;
    const bool atBottom = size >= 0;
    const int64_t slack = waitPastEdge ? int64_t{size} : -int64_t{size};
    if (atBottom) {
        if ((dy > 0 && mouseY < newPos.bottom + slack) || (dy < 0 && mouseY > newPos.bottom))
            return false;
        rc.bottom = SatAdd(rc.bottom, dy);
    } else {
        if ((dy > 0 && mouseY < newPos.top) || (dy < 0 && mouseY > newPos.top + slack))
            return false;
        rc.top = SatAdd(rc.top, dy);
    }
    // Hold the dragged edge at the limits.
    auto holdAt = [&](int limit) {
        if (atBottom)
            rc.bottom = SatAdd(rc.top, limit);
        else
            rc.top = SatSub(rc.bottom, limit);
    };
    if (rc.GetHeight() <= minHeight) {
        if (newPos.GetHeight() <= minHeight)
            return false;
        holdAt(minHeight);
    }
    if (rc.GetHeight() >= maxHeight) {
        if (newPos.GetHeight() >= maxHeight)
            return false;
        holdAt(maxHeight);
    }
    newPos = rc;
    return true;
}

} // namespace

BoxLayoutResult LayoutBox(BoxAxis axis, const LayoutInput& in, const std::vector<LayoutItem>& items,
                          const EstimateFn& estimate)
{
    if (axis == BoxAxis::Vertical)
        return LayoutColumn(in.area, {in.extraWidth, 0}, in.scrollOffset, in.childPadding, items, estimate);

    // A row's children move along it with the horizontal bar only.
    std::vector<LayoutItem> turned;
    turned.reserve(items.size());
    for (const LayoutItem& it : items)
        turned.push_back(Transposed(it));
    BoxLayoutResult out = LayoutColumn(
        Transposed(in.area), {0, in.extraWidth}, {0, in.scrollOffset.cx}, in.childPadding, turned,
        [&estimate](int index, CSize available) { return Transposed(estimate(index, Transposed(available))); });
    for (LayoutPlacement& place : out.children)
        place.rect = Transposed(place.rect);
    out.needed = Transposed(out.needed);
    return out;
}

CUIRect BoxSeparatorRect(BoxAxis axis, const CUIRect& base, int size)
{
    if (axis == BoxAxis::Vertical)
        return ColumnSeparator(base, size, true);
    return Transposed(ColumnSeparator(Transposed(base), size, false));
}

bool DragBoxSeparator(BoxAxis axis, CUIRect& newPos, int size, int delta, int mouse, int minLength, int maxLength)
{
    if (axis == BoxAxis::Vertical)
        return DragColumnSeparator(newPos, size, delta, mouse, minLength, maxLength, true);
    CUIRect turned = Transposed(newPos);
    if (!DragColumnSeparator(turned, size, delta, mouse, minLength, maxLength, false))
        return false;
    newPos = Transposed(turned);
    return true;
}

namespace
{

// The thickness, range and position come from the skin. A thumb needs a
// track longer than the thickness; with a thickness of at least 0 that makes
// h positive, so h + range is never 0.
ScrollBarParts LayoutVerticalBar(const CUIRect& r, int t, bool show1, bool show2, int range, int pos)
{
    ScrollBarParts p;
    const int h = r.GetHeight();
    const int track = SatSub(h, int64_t{show1 ? t : 0} + (show2 ? t : 0));
    const int right = SatAdd(r.left, t);
    if (t >= 0 && t < track) {
        p.button1 = show1 ? CUIRect{r.left, r.top, right, SatAdd(r.top, t)} : CUIRect{r.left, r.top, r.left, r.top};
        p.button2 =
            show2 ? CUIRect{r.left, SatSub(r.bottom, t), right, r.bottom} : CUIRect{r.left, r.bottom, r.left, r.bottom};
        p.thumb.left = r.left;
        p.thumb.right = right;
        if (range < 1) {
            p.thumb.top = p.button1.bottom;
            p.thumb.bottom = p.button2.top;
        } else {
            const int length = std::max<int>(SatMulDiv(h, track, int64_t{h} + range), t);
            p.thumb.top = SatAdd(SatMulDiv(int64_t{track} - length, pos, range), p.button1.bottom);
            p.thumb.bottom = SatAdd(p.thumb.top, length);
            if (p.thumb.bottom > p.button2.top) {
                p.thumb.bottom = p.button2.top;
                p.thumb.top = SatSub(p.thumb.bottom, length);
            }
        }
    } else {
        const int half = std::min<int>(t, h / 2);
        p.button1 = show1 ? CUIRect{r.left, r.top, right, SatAdd(r.top, half)} : CUIRect{r.left, r.top, r.left, r.top};
        p.button2 = show2 ? CUIRect{r.left, SatSub(r.bottom, half), right, r.bottom}
                          : CUIRect{r.left, r.bottom, r.left, r.bottom};
    }
    return p;
}

} // namespace

ScrollBarParts LayoutScrollBar(const CUIRect& bar, int thickness, bool horizontal, bool showButton1, bool showButton2,
                               int range, int pos)
{
    if (!horizontal)
        return LayoutVerticalBar(bar, thickness, showButton1, showButton2, range, pos);
    ScrollBarParts p = LayoutVerticalBar(Transposed(bar), thickness, showButton1, showButton2, range, pos);
    return {Transposed(p.button1), Transposed(p.button2), Transposed(p.thumb)};
}

} // namespace SkinUI
