// The arithmetic of the containers, of the box layout (the vertical and the
// horizontal layouts, the list body) with its separator, and of the scroll
// bar's parts, free of Windows calls so it is tested natively in tables. The
// containers, the layouts and the scroll bar call these and apply the results
// to their children.
#pragma once

#include "ui/core/types/ui_geometry.h"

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
// The rectangle in coordinates whose origin is the top-left of `frame`, as a
// control's image destinations are written (saturated).
CUIRect RelativeTo(const RECT& rect, const RECT& frame);

// Where a floating child goes inside its container's rectangle. A negative
// fixed x (y) anchors the child to the right (bottom) edge. With a relative
// record the child moves and grows by its percentages of the container's change
// since the last placement; the record's parent size is updated either way.
CUIRect PlaceFloating(const CUIRect& container, CSize fixedXY, int width, int height, CRelativePosUI& rel);

// One child as a layout sees it; its estimate is asked separately because a
// layout asks it more than once, with different available sizes.
struct LayoutItem {
    bool visible = true;
    bool floating = false;
    CUIRect padding;
    int fixedWidth = 0, fixedHeight = 0; // a box takes the one across its axis
    int minWidth = 0, maxWidth = 9999;
    int minHeight = 0, maxHeight = 9999;
};

struct LayoutPlacement {
    enum Kind { Skipped, Floating, Placed } kind = Skipped;
    CUIRect rect; // Placed only
};

// The room a layout flows its children in.
struct LayoutInput {
    CUIRect area;       // the item rectangle less inset and visible bars
    int extraWidth = 0; // the horizontal bar's range when that bar is visible
    CSize scrollOffset; // the bars' positions (0 for a missing or hidden bar)
    int childPadding = 0;
};

using EstimateFn = std::function<CSize(int index, CSize available)>;

// Whether a layout lines the item up with the others: a hidden item is
// skipped, a floating one is marked for its container to place by its own
// position.
bool InFlow(const LayoutItem& item, LayoutPlacement& place);

// The axis a box layout lines its children up along: a column (the vertical
// layout, the list body) or a row (the horizontal layout). Besides the
// direction, the two keep three rules of their own:
// - a column's children move with both bars; a row's only with the
//   horizontal bar, never with the vertical one;
// - a column's separator strip is cut to the layout's rectangle; a row's is
//   not;
// - an outward separator drag waits, in a column, until the mouse is the
//   strip's size past the edge; in a row, until the mouse is over the strip.
enum class BoxAxis { Vertical, Horizontal };

struct BoxLayoutResult {
    std::vector<LayoutPlacement> children; // one per item, in order
    CSize needed;                          // along the axis (cy of a column, cx of a row); 0 across
};

// Lines the visible, non-floating items up along the axis from its start.
// Along the axis: the sizes the estimates ask first, clamped to the item's
// limits; the rest shared among the items that ask none, the last of them
// taking what is left after the asked sizes and every child padding (so with
// child padding it stops short of the end); every share clamped too. Across:
// the item's fixed size, or the whole breadth less its padding, at least 0,
// clamped. An item's rectangle ends after its trailing padding along the axis
// and before it across.
BoxLayoutResult LayoutBox(BoxAxis axis, const LayoutInput& in, const std::vector<LayoutItem>& items,
                          const EstimateFn& estimate);

// The separator strip of a box layout: at the far edge along the axis (bottom
// of a column, right of a row) for a size >= 0, at the near edge for a
// negative one.
CUIRect BoxSeparatorRect(BoxAxis axis, const CUIRect& base, int size);

// One mouse move of a separator drag; delta and mouse are taken along the
// axis, and so are the limits. Answers false when the move is ignored (the
// mouse has not yet come back over the edge, or the limits hold the edge where
// it is); otherwise newPos is moved.
bool DragBoxSeparator(BoxAxis axis, CUIRect& newPos, int size, int delta, int mouse, int minLength, int maxLength);

// The parts of a scroll bar over R with thickness t (fixed width of a vertical
// bar, fixed height of a horizontal one).
struct ScrollBarParts {
    CUIRect button1, button2, thumb;
};
ScrollBarParts LayoutScrollBar(const CUIRect& bar, int thickness, bool horizontal, bool showButton1, bool showButton2,
                               int range, int pos);

} // namespace SkinUI
