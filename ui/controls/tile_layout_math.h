// The arithmetic of the tile layout, free of Windows calls so it is tested
// natively in tables. The layout gathers its children's figures, calls it and
// applies the rectangles. (The horizontal layout is a box layout: its
// arithmetic is LayoutBox in ui/core/layout/layout_math.h.)
#pragma once

#include "ui/core/layout/layout_math.h"

namespace SkinUI
{

struct TileLayoutResult {
    std::vector<LayoutPlacement> children; // one per item, in order
    int cyNeeded = 0;
    int columns = 1; // the count it used (and the layout stores)
};

// A grid of equal cells: `columns` per row (area width / itemWidth when
// itemWidth > 0; never fewer than 1); each row as high as its tallest child
// asks; each child centred in its cell at the size it asks (the cell's where
// it asks 0).
TileLayoutResult LayoutTile(const LayoutInput& in, const std::vector<LayoutItem>& items, int itemWidth, int columns,
                            const EstimateFn& estimate);

} // namespace SkinUI
