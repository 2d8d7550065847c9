/*
 * Computes the tile grid: the column count, one equal cell width, and per row the tallest child's
 * height, measured before any child of that row is placed. Each child then gets its cell, shrunk
 * by its padding and by child padding on inner sides, and is centred in it at the size it asks
 * for. Sums run in 64 bits and are saturated back to int, so skin numbers at either end of the int
 * range cannot overflow. The result holds one placement per item, the columns used and the height
 * needed.
 */
#include "ui/controls/tile_layout_math.h"

#include "ui/core/types/saturating_int.h"

#include <algorithm>
#include <cstdint>

namespace SkinUI
{

namespace
{

// The next child at or after `from` that takes part in the grid, or items.size().
size_t NextInGrid(const std::vector<LayoutItem>& items, size_t from)
{
    // Skips items that are hidden or floating.
    while (from < items.size() && (!items[from].visible || items[from].floating))
        ++from;
    return from;
}

} // namespace

TileLayoutResult LayoutTile(const LayoutInput& in, const std::vector<LayoutItem>& items, int itemWidth, int columns,
                            const EstimateFn& estimate)
{
    TileLayoutResult out;
    out.children.resize(items.size());
    if (itemWidth > 0)
        columns = in.area.GetWidth() / itemWidth;
    if (columns <= 0)
        columns = 1;
    out.columns = columns;
    // Extra width is added before dividing, and the quotient is saturated; 200 wide in 2 columns
    // gives 100.
    const int cellWidth = SatInt((int64_t{in.area.GetWidth()} + in.extraWidth) / columns);
    // Integer half, so a child padding of 10 puts 5 on each inner side of a cell and 11 would put
    // 5.
    const int half = in.childPadding / 2;

    // The scroll offset shifts every cell up and left; cyNeeded adds it back.
    const int64_t rowStartX = int64_t{in.area.left} - in.scrollOffset.cx;
    int64_t x = rowStartX;
    int64_t y = int64_t{in.area.top} - in.scrollOffset.cy;
    int rowHeight = 0;
    int placed = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const LayoutItem& it = items[i];
        LayoutPlacement& place = out.children[i];
        if (!InFlow(it, place))
            continue;
        // At the first child of a row, the row height pass runs before this child is placed.
        if (placed % columns == 0) {
            // A new row: as high as the tallest of its children asks to be.
            size_t k = i;
            // Visits at most one item per column, starting at this child and skipping to the next
            // grid child each time.
            for (int column = 0; column < columns && k < items.size(); ++column, k = NextInGrid(items, k + 1)) {
                const LayoutItem& c = items[k];
                int64_t cx = int64_t{cellWidth} - c.padding.left - c.padding.right;
                // Edge columns lose half the child padding, inner columns all of it, matching the
                // cells built below.
                cx -= column == 0 || column == columns - 1 ? half : in.childPadding;
                // The offered width is the cell's inner width clamped to the child's limits; the
                // height offered is an unbounded 9999.
                CSize sz = estimate(static_cast<int>(k), {ClampInt(SatInt(cx), c.minWidth, c.maxWidth), 9999});
                sz.cy = ClampInt(sz.cy, c.minHeight, c.maxHeight);
                // The row's height includes each child's top and bottom padding.
                rowHeight = std::max<int>(rowHeight, SatInt(int64_t{sz.cy} + c.padding.top + c.padding.bottom));
            }
        }
        CUIRect cell{SatInt(x + it.padding.left + half), SatInt(y + it.padding.top),
                     SatInt(x + cellWidth - it.padding.right - half), SatInt(y + rowHeight)};
        // The first cell of a row gives back its left half, so it starts at the row's left edge;
        // the last cell likewise reaches the right edge. With padding 10 and 100-pixel cells: (0,
        // 95) and (105, 200).
        if (placed % columns == 0)
            cell.left = SatSub(cell.left, half);
        ++placed;
        if (placed % columns == 0)
            cell.right = SatAdd(cell.right, half);

        CSize sz = estimate(static_cast<int>(i), {cell.GetWidth(), cell.GetHeight()});
        // An answer of 0 means fill the cell in that direction.
        if (sz.cx == 0)
            sz.cx = cell.GetWidth();
        if (sz.cy == 0)
            sz.cy = cell.GetHeight();
        sz.cx = ClampInt(sz.cx, it.minWidth, it.maxWidth);
        sz.cy = ClampInt(sz.cy, it.minHeight, it.maxHeight);
        // Centres in 64 bits: cell (0, 100) and width 50 gives (0 + 100 - 50) / 2 = 25.
        const int left = SatInt((int64_t{cell.left} + cell.right - sz.cx) / 2);
        const int top = SatInt((int64_t{cell.top} + cell.bottom - sz.cy) / 2);
        place.kind = LayoutPlacement::Placed;
        place.rect = {left, top, SatAdd(left, sz.cx), SatAdd(top, sz.cy)};

        if (placed % columns == 0) {
            x = rowStartX;
            // After the last column the next row starts below this one by its height plus the
            // whole child padding.
            y += int64_t{rowHeight} + in.childPadding;
            rowHeight = 0;
        } else {
            x += cellWidth;
        }
        // Taken from each placed cell, so the last placed child sets the height the grid needs,
        // measured from the area's top.
        out.cyNeeded = SatInt(int64_t{cell.bottom} - in.area.top + in.scrollOffset.cy);
    }
    return out;
}

} // namespace SkinUI
