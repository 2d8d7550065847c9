// What the horizontal and tile layouts ask of their children, gathered once
// per SetPos for the arithmetic in ui/core/layout_math.h and
// tile_layout_math.h.
#pragma once

#include "ui/core/container.h"

namespace SkinUI
{

std::vector<LayoutItem> RowItemsOf(const IContainerUI& container);

// The flow area of a container (inner: its rectangle less inset and visible
// bars) with the horizontal bar's range and position, and the vertical bar's
// position when the layout scrolls vertically too.
LayoutInput RowInputOf(const CContainerUI& container, const RECT& inner, bool verticalScroll);

// The container's estimate callback: the child's EstimateSize.
EstimateFn EstimateOf(const IContainerUI& container);

// Applies the placements: floating children to SetFloatPos, the others to SetPos.
void ApplyPlacements(CContainerUI& container, const std::vector<LayoutPlacement>& placements);

} // namespace SkinUI
