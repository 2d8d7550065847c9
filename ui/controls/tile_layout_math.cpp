#include "ui/controls/tile_layout_math.h"

#include "ui/core/saturating_int.h"

#include <algorithm>
#include <cstdint>

namespace SkinUI
{

RowLayoutResult LayoutHorizontal(const RowLayoutInput& in, const std::vector<RowItem>& items,
                                 const EstimateFn& estimate)
{
    // Widths, paddings and sizes come from the skin: sums are kept in 64 bits
    // and saturated where they become coordinates.
    RowLayoutResult out;
    out.children.resize(items.size());
    const CSize available{SatAdd(in.area.GetWidth(), in.extraWidth), in.area.GetHeight()};

    // First pass: what the sized children take, and how many share the rest.
    int adjustable = 0, count = 0;
    int64_t cxFixed = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const RowItem& it = items[i];
        if (!it.visible || it.floating)
            continue;
        CSize sz = estimate(static_cast<int>(i), available);
        if (sz.cx == 0)
            ++adjustable;
        else
            sz.cx = ClampInt(sz.cx, it.minWidth, it.maxWidth);
        cxFixed += int64_t{it.padding.left} + sz.cx + it.padding.right;
        ++count;
    }
    cxFixed += int64_t{count - 1} * in.childPadding;
    const int cxExpand = adjustable > 0 ? SatInt(std::max<int64_t>(0, (available.cx - cxFixed) / adjustable)) : 0;

    // Second pass: place them left to right. The fixed total still holds the
    // child paddings, so the last stretch child stops short by them, as the
    // vertical layout does.
    int64_t x = int64_t{in.area.left} - in.scrollOffset.cx;
    int64_t remaining = available.cx;
    int64_t cxNeeded = 0;
    int adjustableSeen = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const RowItem& it = items[i];
        VerticalPlacement& place = out.children[i];
        if (!it.visible)
            continue;
        if (it.floating) {
            place.kind = VerticalPlacement::Floating;
            continue;
        }
        remaining -= it.padding.left;
        CSize sz = estimate(static_cast<int>(i), {SatInt(remaining), available.cy});
        int width;
        if (sz.cx == 0) {
            ++adjustableSeen;
            width = cxExpand;
            if (adjustableSeen == adjustable)
                width = SatInt(std::max<int64_t>(0, remaining - it.padding.right - cxFixed));
            width = ClampInt(width, it.minWidth, it.maxWidth);
        } else {
            width = ClampInt(sz.cx, it.minWidth, it.maxWidth);
            cxFixed -= width;
        }
        int height = std::max<int>(0, it.fixedHeight);
        if (it.fixedHeight == 0)
            height = SatInt(std::max<int64_t>(0, int64_t{available.cy} - it.padding.top - it.padding.bottom));
        height = ClampInt(height, it.minHeight, it.maxHeight);

        place.kind = VerticalPlacement::Placed;
        const int64_t left = x + it.padding.left, top = int64_t{in.area.top} + it.padding.top;
        place.rect = {SatInt(left), SatInt(top), SatInt(left + width + it.padding.right), SatInt(top + height)};
        x += int64_t{it.padding.left} + width + it.padding.right + in.childPadding;
        cxNeeded += int64_t{it.padding.left} + width + it.padding.right;
        remaining -= int64_t{width} + it.padding.right + in.childPadding;
    }
    cxNeeded += int64_t{count - 1} * in.childPadding;
    out.cxNeeded = SatInt(cxNeeded);
    return out;
}

namespace
{

// The next child at or after `from` that takes part in the grid, or items.size().
size_t NextInGrid(const std::vector<RowItem>& items, size_t from)
{
    while (from < items.size() && (!items[from].visible || items[from].floating))
        ++from;
    return from;
}

} // namespace

RowLayoutResult LayoutTile(const RowLayoutInput& in, const std::vector<RowItem>& items, int itemWidth, int columns,
                           const EstimateFn& estimate)
{
    RowLayoutResult out;
    out.children.resize(items.size());
    if (itemWidth > 0)
        columns = in.area.GetWidth() / itemWidth;
    if (columns <= 0)
        columns = 1;
    out.columns = columns;
    const int cellWidth = SatInt((int64_t{in.area.GetWidth()} + in.extraWidth) / columns);
    const int half = in.childPadding / 2;

    const int64_t rowStartX = int64_t{in.area.left} - in.scrollOffset.cx;
    int64_t x = rowStartX;
    int64_t y = int64_t{in.area.top} - in.scrollOffset.cy;
    int rowHeight = 0;
    int placed = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const RowItem& it = items[i];
        VerticalPlacement& place = out.children[i];
        if (!it.visible)
            continue;
        if (it.floating) {
            place.kind = VerticalPlacement::Floating;
            continue;
        }
        if (placed % columns == 0) {
            // A new row: as high as the tallest of its children asks to be.
            size_t k = i;
            for (int column = 0; column < columns && k < items.size(); ++column, k = NextInGrid(items, k + 1)) {
                const RowItem& c = items[k];
                int64_t cx = int64_t{cellWidth} - c.padding.left - c.padding.right;
                cx -= column == 0 || column == columns - 1 ? half : in.childPadding;
                CSize sz = estimate(static_cast<int>(k), {ClampInt(SatInt(cx), c.minWidth, c.maxWidth), 9999});
                sz.cy = ClampInt(sz.cy, c.minHeight, c.maxHeight);
                rowHeight = std::max<int>(rowHeight, SatInt(int64_t{sz.cy} + c.padding.top + c.padding.bottom));
            }
        }
        CUIRect cell{SatInt(x + it.padding.left + half), SatInt(y + it.padding.top),
                     SatInt(x + cellWidth - it.padding.right - half), SatInt(y + rowHeight)};
        if (placed % columns == 0)
            cell.left = SatSub(cell.left, half);
        ++placed;
        if (placed % columns == 0)
            cell.right = SatAdd(cell.right, half);

        CSize sz = estimate(static_cast<int>(i), {cell.GetWidth(), cell.GetHeight()});
        if (sz.cx == 0)
            sz.cx = cell.GetWidth();
        if (sz.cy == 0)
            sz.cy = cell.GetHeight();
        sz.cx = ClampInt(sz.cx, it.minWidth, it.maxWidth);
        sz.cy = ClampInt(sz.cy, it.minHeight, it.maxHeight);
        const int left = SatInt((int64_t{cell.left} + cell.right - sz.cx) / 2);
        const int top = SatInt((int64_t{cell.top} + cell.bottom - sz.cy) / 2);
        place.kind = VerticalPlacement::Placed;
        place.rect = {left, top, SatAdd(left, sz.cx), SatAdd(top, sz.cy)};

        if (placed % columns == 0) {
            x = rowStartX;
            y += int64_t{rowHeight} + in.childPadding;
            rowHeight = 0;
        } else {
            x += cellWidth;
        }
        out.cyNeeded = SatInt(int64_t{cell.bottom} - in.area.top + in.scrollOffset.cy);
    }
    return out;
}

CUIRect SeparatorRectX(const CUIRect& base, int sepWidth)
{
    if (sepWidth >= 0)
        return {SatSub(base.right, sepWidth), base.top, base.right, base.bottom};
    return {base.left, base.top, SatSub(base.left, sepWidth), base.bottom};
}

bool DragSeparatorX(CUIRect& newPos, int sepWidth, int dx, int mouseX, int minWidth, int maxWidth)
{
    CUIRect rc = newPos;
    const bool atRight = sepWidth >= 0;
    if (atRight) {
        if ((dx > 0 && mouseX < int64_t{newPos.right} - sepWidth) || (dx < 0 && mouseX > newPos.right))
            return false;
        rc.right = SatAdd(rc.right, dx);
    } else {
        if ((dx > 0 && mouseX < newPos.left) || (dx < 0 && mouseX > int64_t{newPos.left} - sepWidth))
            return false;
        rc.left = SatAdd(rc.left, dx);
    }
    // Hold the dragged edge at the limits.
    auto holdAt = [&](int limit) {
        if (atRight)
            rc.right = SatAdd(rc.left, limit);
        else
            rc.left = SatSub(rc.right, limit);
    };
    if (rc.GetWidth() <= minWidth) {
        if (newPos.GetWidth() <= minWidth)
            return false;
        holdAt(minWidth);
    }
    if (rc.GetWidth() >= maxWidth) {
        if (newPos.GetWidth() >= maxWidth)
            return false;
        holdAt(maxWidth);
    }
    newPos = rc;
    return true;
}

} // namespace SkinUI
