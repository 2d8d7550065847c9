/*
 * Holds the plain-rectangle arithmetic for floating placement, the vertical box layout, its resize
 * separator and the scroll bar's parts. LayoutVertical takes per-child items and an estimate
 * callback and returns one placement per item plus the height the content needs. SeparatorRect and
 * DragSeparator work on a layout's rectangle while the user drags its edge. LayoutScrollBar
 * computes only the vertical case and derives the horizontal one by transposing.
 */
#include "ui/core/layout_math.h"

#include <algorithm>

namespace SkinUI
{

int ClampInt(int value, int low, int high)
{
    // The lower limit wins over a smaller upper one, as the min/max setters allow it.
    return std::max(low, std::min(value, high));
}

CUIRect PlaceFloating(const CUIRect& container, CSize fixedXY, int width, int height, CRelativePosUI& rel)
{
    CUIRect r;
    // A negative x is measured from the right edge: with right 200, width 50 and x -10, the child
    // spans 140 to 190.
    r.left = fixedXY.cx >= 0 ? container.left + fixedXY.cx : container.right - width + fixedXY.cx;
    r.right = r.left + width;
    r.top = fixedXY.cy >= 0 ? container.top + fixedXY.cy : container.bottom - height + fixedXY.cy;
    r.bottom = r.top + height;
    if (rel.relative) {
        const int w = container.GetWidth(), h = container.GetHeight();
        // While the recorded width is 0, nothing moves; the call only records the container size.
        if (rel.parentSize.cx != 0) {
            const int dw = w - rel.parentSize.cx, dh = h - rel.parentSize.cy;
            // Growing from 300 to 400 wide with movePercent 50 shifts the child 50 right, and a
            // zoomPercent of 100 adds the whole 100 to its width.
            r.left += dw * rel.movePercent.cx / 100;
            r.top += dh * rel.movePercent.cy / 100;
            r.right = r.left + dw * rel.zoomPercent.cx / 100 + width;
            r.bottom = r.top + dh * rel.zoomPercent.cy / 100 + height;
        }
        // Recording the size makes the next call move the child by the growth since this call.
        rel.parentSize = {w, h};
    }
    return r;
}

VerticalLayoutResult LayoutVertical(const VerticalLayoutInput& in, const std::vector<VerticalItem>& items,
                                    const EstimateFn& estimate)
{
    VerticalLayoutResult out;
    out.children.resize(items.size());
    // The horizontal bar's range widens the room that children are measured and stretched in.
    const CSize available{in.area.GetWidth() + in.extraWidth, in.area.GetHeight()};

    // First pass: what the fixed items take, and how many share the rest.
    int adjustable = 0, cyFixed = 0, count = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const VerticalItem& it = items[i];
        if (!it.visible || it.floating)
            continue;
        // An estimated height of 0 marks an item that shares the free height; any other height
        // counts at its clamped value.
        CSize sz = estimate(static_cast<int>(i), available);
        if (sz.cy == 0)
            ++adjustable;
        else
            sz.cy = ClampInt(sz.cy, it.minHeight, it.maxHeight);
        cyFixed += it.padding.top + sz.cy + it.padding.bottom;
        ++count;
    }
    // Gaps go only between items, so three in-flow items add two child paddings.
    cyFixed += (count - 1) * in.childPadding;
    // Example: 300 available, 100 taken, two sharing items gives each 100; a share is never
    // negative.
    const int cyExpand = adjustable > 0 ? std::max<int>(0, (available.cy - cyFixed) / adjustable) : 0;

    // Second pass: place them one under the other.
    int y = in.area.top - in.scrollOffset.cy;
    const int x = in.area.left - in.scrollOffset.cx;
    int remaining = available.cy;
    int cyFixedRemaining = cyFixed;
    int adjustableSeen = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const VerticalItem& it = items[i];
        VerticalPlacement& place = out.children[i];
        if (!it.visible)
            continue;
        if (it.floating) {
            place.kind = VerticalPlacement::Floating;
            continue;
        }
        remaining -= it.padding.top;
        // The item is asked again, this time with the height still left, so its answer may differ
        // from the first pass.
        CSize sz = estimate(static_cast<int>(i), {available.cx, remaining});
        int height;
        if (sz.cy == 0) {
            ++adjustableSeen;
            height = cyExpand;
            // The last sharing item takes what remains less cyFixedRemaining, which still holds
            // every item's paddings and the child paddings; it also absorbs the remainder of
            // cyExpand's division.
            if (adjustableSeen == adjustable)
                height = std::max<int>(0, remaining - it.padding.bottom - cyFixedRemaining);
            height = ClampInt(height, it.minHeight, it.maxHeight);
        } else {
            height = ClampInt(sz.cy, it.minHeight, it.maxHeight);
            // Only fixed heights are taken out of cyFixedRemaining; the paddings stay in it.
            cyFixedRemaining -= height;
        }
        int width = it.fixedWidth;
        // A width of 0 stretches the item across the full available width less its side paddings.
        if (width == 0)
            width = available.cx - it.padding.left - it.padding.right;
        width = ClampInt(std::max<int>(0, width), it.minWidth, it.maxWidth);

        place.kind = VerticalPlacement::Placed;
        // The rectangle includes the bottom padding but not the right padding.
        place.rect = {x + it.padding.left, y + it.padding.top, x + it.padding.left + width,
                      y + it.padding.top + height + it.padding.bottom};
        y += height + in.childPadding + it.padding.top + it.padding.bottom;
        out.cyNeeded += height + it.padding.top + it.padding.bottom;
        remaining -= height + in.childPadding + it.padding.bottom;
    }
    // Adds the gaps, so cyNeeded is the full height the in-flow items occupy.
    out.cyNeeded += (count - 1) * in.childPadding;
    return out;
}

CUIRect SeparatorRect(const CUIRect& base, int sepHeight)
{
    if (sepHeight >= 0)
        return {base.left, std::max<LONG>(base.top, base.bottom - sepHeight), base.right, base.bottom};
    // A negative height puts the strip at the top, reaching down by its magnitude but never past
    // the bottom.
    return {base.left, base.top, base.right, std::min<LONG>(base.top - sepHeight, base.bottom)};
}

bool DragSeparator(CUIRect& newPos, int sepHeight, int dy, int mouseY, int minHeight, int maxHeight)
{
    CUIRect rc = newPos;
    // A height of 0 drags the top edge.
    const bool atBottom = sepHeight > 0;
    if (atBottom) {
        // Growing waits until the mouse is a separator height below the edge; shrinking waits
        // until the mouse is back above the edge.
        if ((dy > 0 && mouseY < newPos.bottom + sepHeight) || (dy < 0 && mouseY > newPos.bottom))
            return false;
        rc.bottom += dy;
    } else {
        // With a negative height, top + sepHeight lies above the edge by the strip's size.
        if ((dy > 0 && mouseY < newPos.top) || (dy < 0 && mouseY > newPos.top + sepHeight))
            return false;
        rc.top += dy;
    }
    // Hold the dragged edge at the limits.
    auto holdAt = [&](int limit) {
        if (atBottom)
            rc.bottom = rc.top + limit;
        else
            rc.top = rc.bottom - limit;
    };
    // Already at the minimum, the move is refused; otherwise the edge stops at the limit. Example:
    // min 50, height 60, dy -20 gives 40, so the height is held at 50.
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

namespace
{

// Swaps x and y; applying it twice gives back the original rectangle.
CUIRect Transposed(const CUIRect& r)
{
    return {r.top, r.left, r.bottom, r.right};
}

ScrollBarParts LayoutVerticalBar(const CUIRect& r, int t, bool show1, bool show2, int range, int pos)
{
    ScrollBarParts p;
    const int h = r.GetHeight();
    // The track is the height left after the shown buttons; a thumb is laid out only when the
    // track is longer than the thickness.
    const int track = h - (show1 ? t : 0) - (show2 ? t : 0);
    if (t < track) {
        p.button1 = show1 ? CUIRect{r.left, r.top, r.left + t, r.top + t} : CUIRect{r.left, r.top, r.left, r.top};
        p.button2 =
            show2 ? CUIRect{r.left, r.bottom - t, r.left + t, r.bottom} : CUIRect{r.left, r.bottom, r.left, r.bottom};
        p.thumb.left = r.left;
        p.thumb.right = r.left + t;
        // With no range, the thumb fills the whole track between the buttons.
        if (range < 1) {
            p.thumb.top = p.button1.bottom;
            p.thumb.bottom = p.button2.top;
        } else {
            // The thumb length is the track scaled by the visible share, and at least t. Example:
            // h 100, no buttons, range 300 gives length 25, and pos 150 puts its top 75*150/300 =
            // 37 below the bar's top.
            const int length = std::max<int>(h * track / (h + range), t);
            p.thumb.top = (track - length) * pos / range + p.button1.bottom;
            p.thumb.bottom = p.thumb.top + length;
            // A position beyond the range would push the thumb past the lower button, so the thumb
            // is pulled back to end there.
            if (p.thumb.bottom > p.button2.top) {
                p.thumb.bottom = p.button2.top;
                p.thumb.top = p.thumb.bottom - length;
            }
        }
    } else {
        // With no room for a thumb, each button takes at most half the height and the thumb stays
        // at its default.
        const int half = std::min<int>(t, h / 2);
        p.button1 = show1 ? CUIRect{r.left, r.top, r.left + t, r.top + half} : CUIRect{r.left, r.top, r.left, r.top};
        p.button2 = show2 ? CUIRect{r.left, r.bottom - half, r.left + t, r.bottom}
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
    // A horizontal bar is the vertical case with x and y swapped: the thickness becomes its height
    // and the buttons land at its left and right.
    ScrollBarParts p = LayoutVerticalBar(Transposed(bar), thickness, showButton1, showButton2, range, pos);
    return {Transposed(p.button1), Transposed(p.button2), Transposed(p.thumb)};
}

} // namespace SkinUI
