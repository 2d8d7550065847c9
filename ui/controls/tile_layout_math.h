// The arithmetic of the horizontal and tile layouts and of the horizontal
// layout's separator, free of Windows calls so it is tested natively in
// tables. The layout classes gather their children's figures, call these and
// apply the rectangles.
#pragma once

#include "ui/core/layout_math.h"

namespace SkinUI
{

// One child as the horizontal and tile layouts see it.
struct RowItem {
    bool visible = true;
    bool floating = false;
    CUIRect padding;
    int fixedHeight = 0; // horizontal layout only
    int minWidth = 0, maxWidth = 9999;
    int minHeight = 0, maxHeight = 9999;
};

// The placements reuse the vertical layout's record: Skipped, Floating or Placed.
struct RowLayoutResult {
    std::vector<VerticalPlacement> children; // one per item, in order
    int cxNeeded = 0;                        // horizontal layout
    int cyNeeded = 0;                        // tile layout
    int columns = 1;                         // tile layout: the count it used (and stores)
};

struct RowLayoutInput {
    CUIRect area;       // the item rectangle less inset and visible bars
    int extraWidth = 0; // the horizontal bar's range when that bar is visible
    CSize scrollOffset; // the bars' positions (0 for a missing or hidden bar)
    int childPadding = 0;
};

// Side by side from the left: the width left over by children with a width is
// shared among those whose estimate has none, the last of them taking what is
// left after the fixed widths and the paddings; every width and height clamped
// to the child's limits. A child without a fixed height fills the height.
RowLayoutResult LayoutHorizontal(const RowLayoutInput& in, const std::vector<RowItem>& items,
                                 const EstimateFn& estimate);

// A grid of equal cells: `columns` per row (area width / itemWidth when
// itemWidth > 0; never fewer than 1); each row as high as its tallest child
// asks; each child centred in its cell at the size it asks (the cell's where
// it asks 0).
RowLayoutResult LayoutTile(const RowLayoutInput& in, const std::vector<RowItem>& items, int itemWidth, int columns,
                           const EstimateFn& estimate);

// The separator strip of a horizontal layout: at the right edge for a
// positive width, at the left edge for a negative one.
CUIRect SeparatorRectX(const CUIRect& base, int sepWidth);

// One mouse move of a separator drag. Answers false when the move is ignored
// (the mouse is not over the dragged edge's side, or the limits hold the edge
// where it is); otherwise newPos is moved.
bool DragSeparatorX(CUIRect& newPos, int sepWidth, int dx, int mouseX, int minWidth, int maxWidth);

} // namespace SkinUI
