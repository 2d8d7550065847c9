// The arithmetic of the containers, the vertical layout, its separator and the
// scroll bar's parts, free of Windows calls so it is tested natively in tables.
// The classes (container.cpp, vertical_layout.cpp, scroll_bar.cpp) call these
// and apply the results to their children.
#pragma once

#include "ui/core/ui_geometry.h"

#include <functional>
#include <vector>

namespace SkinUI
{

// The relative-move record of a floating control: percentages of the parent's
// growth since the previous placement, and the parent size it was last seen at.
struct CRelativePosUI {
    bool relative = false;
    CSize parentSize;
    CSize movePercent;
    CSize zoomPercent;
};

inline bool IsAllZero(const RECT& r)
{
    return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0;
}

int ClampInt(int value, int low, int high);

// The rectangle less an inset on each side (saturated: insets come from skins).
CUIRect DeflatedBy(const RECT& rect, const RECT& inset);

// Where a floating child goes inside its container's rectangle. A negative
// fixed x (y) anchors the child to the right (bottom) edge. With a relative
// record the child moves and grows by its percentages of the container's change
// since the last placement; the record's parent size is updated either way.
CUIRect PlaceFloating(const CUIRect& container, CSize fixedXY, int width, int height, CRelativePosUI& rel);

// One child as the vertical layout sees it; the estimate is asked separately
// because the layout asks it twice with different available sizes.
struct VerticalItem {
    bool visible = true;
    bool floating = false;
    CUIRect padding;
    int fixedWidth = 0;
    int minWidth = 0, maxWidth = 9999;
    int minHeight = 0, maxHeight = 9999;
};

struct VerticalPlacement {
    enum Kind { Skipped, Floating, Placed } kind = Skipped;
    CUIRect rect; // Placed only
};

struct VerticalLayoutInput {
    CUIRect area;       // the item rectangle less inset and visible bars
    int extraWidth = 0; // the horizontal bar's range when that bar is visible
    CSize scrollOffset; // the bars' positions (0 for a missing or hidden bar)
    int childPadding = 0;
};

struct VerticalLayoutResult {
    std::vector<VerticalPlacement> children; // one per item, in order
    int cyNeeded = 0;
};

using EstimateFn = std::function<CSize(int index, CSize available)>;

// Stacks the non-floating visible items from the top: fixed heights first, the
// rest of the height shared among the items whose estimate has no height (the
// last of them takes what is left), every height clamped to the item's limits.
VerticalLayoutResult LayoutVertical(const VerticalLayoutInput& in, const std::vector<VerticalItem>& items,
                                    const EstimateFn& estimate);

// The separator strip of a vertical layout: at the bottom edge for a positive
// height, at the top edge for a negative one.
CUIRect SeparatorRect(const CUIRect& base, int sepHeight);

// One mouse move of a separator drag. Answers false when the move is ignored
// (the mouse has not yet come back over the edge, or the limits hold the edge
// where it is); otherwise newPos is moved.
bool DragSeparator(CUIRect& newPos, int sepHeight, int dy, int mouseY, int minHeight, int maxHeight);

// The parts of a scroll bar over R with thickness t (fixed width of a vertical
// bar, fixed height of a horizontal one).
struct ScrollBarParts {
    CUIRect button1, button2, thumb;
};
ScrollBarParts LayoutScrollBar(const CUIRect& bar, int thickness, bool horizontal, bool showButton1, bool showButton2,
                               int range, int pos);

} // namespace SkinUI
