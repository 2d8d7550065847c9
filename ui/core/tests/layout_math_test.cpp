/*
 * Tests the layout arithmetic: box layout along both axes, placement of floating children,
 * separator strips and drags, scroll bar parts, and saturation at 32-bit limits. Cases are written
 * for a column, and Along transposes rectangles and sizes so the same table also checks a row.
 * LayOut turns the test's Child records into LayoutItems plus a size callback and calls LayoutBox.
 * The equality and stream operators let gtest compare and print CUIRect and CSize.
 */
#include <gtest/gtest.h>

#include "ui/core/layout/layout_math.h"

#include <ostream>
#include <vector>

using namespace SkinUI;

namespace SkinUI
{
// Defined in SkinUI so that lookup finds them for EXPECT_EQ on SkinUI types.
bool operator==(const CUIRect& a, const CUIRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
bool operator==(const CSize& a, const CSize& b)
{
    return a.cx == b.cx && a.cy == b.cy;
}
std::ostream& operator<<(std::ostream& os, const CUIRect& r)
{
    return os << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}
std::ostream& operator<<(std::ostream& os, const CSize& s)
{
    return os << "(" << s.cx << "," << s.cy << ")";
}
} // namespace SkinUI

namespace
{

// A figure of a column as a box along the axis sees it: a row sees every
// rectangle and size transposed.
CUIRect Along(BoxAxis axis, const CUIRect& r)
{
    // Transposing swaps x with y: {1, 2, 3, 4} becomes {2, 1, 4, 3}.
    return axis == BoxAxis::Vertical ? r : CUIRect{r.top, r.left, r.bottom, r.right};
}
CSize Along(BoxAxis axis, CSize s)
{
    return axis == BoxAxis::Vertical ? s : CSize{s.cy, s.cx};
}

// A child of the tables, written for a column: it asks its height whatever
// is offered (0: a share of the rest), and takes its fixed width across.
struct Child {
    int height = 0;
    CUIRect padding;
    // The default 9999 is above every size these tables use, so it acts as no maximum.
    int minHeight = 0, maxHeight = 9999;
    bool floating = false, visible = true;
    int fixedWidth = 0;
};

// Lays the column out along the axis, turned for a row. The bars' figures
// (scroll, extraWidth) are taken as they stand, not turned.
BoxLayoutResult LayOut(BoxAxis axis, const std::vector<Child>& kids, CUIRect area, int childPadding = 0,
                       CSize scroll = {}, int extraWidth = 0)
{
    std::vector<LayoutItem> items;
    for (const Child& c : kids) {
        LayoutItem it;
        it.visible = c.visible;
        it.floating = c.floating;
        // Padding turns like a rectangle. A column's height limits become a row's width limits,
        // and the fixed breadth becomes a row's fixed height.
        it.padding = Along(axis, c.padding);
        (axis == BoxAxis::Vertical ? it.minHeight : it.minWidth) = c.minHeight;
        (axis == BoxAxis::Vertical ? it.maxHeight : it.maxWidth) = c.maxHeight;
        (axis == BoxAxis::Vertical ? it.fixedWidth : it.fixedHeight) = c.fixedWidth;
        items.push_back(it);
    }
    LayoutInput in;
    in.area = Along(axis, area);
    in.childPadding = childPadding;
    in.scrollOffset = scroll;
    in.extraWidth = extraWidth;
    // The offered size is ignored. Each child answers (fixedWidth, height), transposed for a row.
    return LayoutBox(axis, in, items, [&](int i, CSize) {
        return Along(axis, CSize{kids[i].fixedWidth, kids[i].height});
    });
}

struct BoxCase {
    const char* what;
    std::vector<Child> kids;
    CSize room; // the column's width and height
    int childPadding;
    std::vector<CUIRect> expected; // placed children only, in order, as a column
    int needed;                    // along the axis
};

// One table for both axes: each case is written for a column, and a row must
// give the same rectangles transposed.
TEST(BoxLayout, TableForBothAxes)
{
    // row300 is 40 wide and 300 tall as a column, so as a row it is 300 wide and 40 tall.
    const CSize column{200, 300};
    const CSize row300{40, 300};
    // A Child left at its defaults is a stretch child. In the first case 300 - 50 leaves 250,
    // which splits 125 each, so the bottoms are 175 and 300.
    Child stretch;
    Child fixed50;
    fixed50.height = 50;
    Child padded;
    padded.height = 20;
    // The padding is 5 above and 5 below: the child starts at 5, and 5 + 20 + 5 = 30 gives both
    // its bottom and the needed size.
    padded.padding = {0, 5, 0, 5};
    Child paddedAround; // in a row: padding 5, 3, 7, 2 around a width of 40
    paddedAround.height = 40;
    // Left 3, top 5, right 2, bottom 7: the breadth 40 loses 3 and 2, giving 3..38, and the end 5
    // + 40 + 7 = 52 counts the trailing padding.
    paddedAround.padding = {3, 5, 2, 7};
    Child clampedMin; // stretch child that may not go below 200
    // An even share would be 150, but the minimum 200 wins and the other stretch child gets 300 -
    // 200 = 100.
    clampedMin.minHeight = 200;
    Child clampedMax;
    // Held at 40, and the other stretch child takes the remaining 260.
    clampedMax.maxHeight = 40;
    Child maxNarrow;
    maxNarrow.maxHeight = 30;
    Child tooTall;
    // The asked 500 is clamped to 100. Four of them use 400 of 300, so a following stretch child
    // gets 400..400 and needed is 400.
    tooTall.height = 500;
    tooTall.maxHeight = 100;
    Child tooWide;
    tooWide.height = 500;
    tooWide.maxHeight = 120;
    Child hidden;
    hidden.visible = false;
    hidden.height = 80;
    Child floating;
    floating.floating = true;
    // A floating child is not Placed, so the filter below leaves it out of the compared
    // rectangles.
    floating.height = 80;
    Child narrow;
    narrow.height = 10;
    narrow.fixedWidth = 30;
    // Leading padding 7 and breadth 30 give 7..37 across.
    narrow.padding = {7, 0, 0, 0};
    Child fixed100;
    fixed100.height = 100;
    Child fixed200;
    fixed200.height = 200;
    Child fixed60;
    fixed60.height = 60;
    Child crossFixed20; // across: a fixed size, and a negative one (0)
    crossFixed20.height = 50;
    // The fixed 20 gives right 20, and the negative -5 in the next child gives a breadth of 0,
    // right 0.
    crossFixed20.fixedWidth = 20;
    Child crossNegative;
    crossNegative.height = 50;
    crossNegative.fixedWidth = -5;

    const std::vector<BoxCase> cases = {
        {"fixed then two stretch share the rest",
         {fixed50, stretch, stretch},
         column,
         0,
         {{0, 0, 200, 50}, {0, 50, 200, 175}, {0, 175, 200, 300}},
         300},
        {"child padding counted in the fixed part; the last stretch takes what is left",
         {fixed50, stretch, stretch},
         column,
         10,
         {{0, 0, 200, 50}, {0, 60, 200, 175}, {0, 185, 200, 280}},
         280},
        {"a fixed child, a stretch child and child padding: the stretch child ends short by the padding",
         {fixed100, stretch},
         row300,
         10,
         {{0, 0, 40, 100}, {0, 110, 40, 290}},
         290},
        {"two stretch children in 301: the last takes the odd pixel",
         {stretch, stretch},
         {40, 301},
         0,
         {{0, 0, 40, 150}, {0, 150, 40, 301}},
         301},
        {"paddings: the rectangle ends after the trailing padding", {padded}, column, 0, {{0, 5, 200, 30}}, 30},
        {"paddings: the end includes the trailing padding, the breadth loses both sides",
         {paddedAround},
         row300,
         0,
         {{3, 5, 38, 52}},
         52},
        {"a stretch child's minimum wins",
         {clampedMin, stretch},
         column,
         0,
         {{0, 0, 200, 200}, {0, 200, 200, 300}},
         300},
        {"a stretch child's maximum holds",
         {clampedMax, stretch},
         column,
         0,
         {{0, 0, 200, 40}, {0, 40, 200, 300}},
         300},
        {"a stretch child's maximum holds in a short breadth",
         {maxNarrow, stretch},
         row300,
         0,
         {{0, 0, 40, 30}, {0, 30, 40, 300}},
         300},
        {"a fixed size is clamped to the maximum",
         {tooTall, stretch},
         column,
         0,
         {{0, 0, 200, 100}, {0, 100, 200, 300}},
         300},
        {"a fixed size is clamped", {tooWide, stretch}, row300, 0, {{0, 0, 40, 120}, {0, 120, 40, 300}}, 300},
        {"hidden children take no room", {hidden, fixed50}, column, 0, {{0, 0, 200, 50}}, 50},
        {"hidden and floating children take no room", {hidden, floating, fixed60}, row300, 5, {{0, 0, 40, 60}}, 60},
        {"fixed breadth and leading padding across", {narrow}, column, 0, {{7, 0, 37, 10}}, 10},
        {"a fixed breadth, a negative one (0)",
         {crossFixed20, crossNegative},
         row300,
         0,
         {{0, 0, 20, 50}, {0, 50, 0, 100}},
         100},
        {"no room left: stretch children get 0",
         {tooTall, tooTall, tooTall, tooTall, stretch},
         column,
         0,
         {{0, 0, 200, 100}, {0, 100, 200, 200}, {0, 200, 200, 300}, {0, 300, 200, 400}, {0, 400, 200, 400}},
         400},
        {"no room left: the stretch child gets 0",
         {fixed200, fixed200, stretch},
         row300,
         0,
         {{0, 0, 40, 200}, {0, 200, 40, 400}, {0, 400, 40, 400}},
         400},
    };
    // Each case runs once as a column and once as a row, and the row's results are compared with
    // the transposed expectations.
    for (const BoxAxis axis : {BoxAxis::Vertical, BoxAxis::Horizontal}) {
        const char* axisName = axis == BoxAxis::Vertical ? "column" : "row";
        for (const BoxCase& c : cases) {
            const BoxLayoutResult r = LayOut(axis, c.kids, {0, 0, c.room.cx, c.room.cy}, c.childPadding);
            std::vector<CUIRect> placed;
            for (const LayoutPlacement& p : r.children) {
                if (p.kind == LayoutPlacement::Placed)
                    placed.push_back(p.rect);
            }
            ASSERT_EQ(placed.size(), c.expected.size()) << axisName << ": " << c.what;
            for (size_t i = 0; i < placed.size(); ++i)
                EXPECT_EQ(placed[i], Along(axis, c.expected[i])) << axisName << ": " << c.what << ", child " << i;
            // needed is checked only along the axis. Across it is expected to be 0.
            EXPECT_EQ(r.needed, Along(axis, CSize{0, c.needed})) << axisName << ": " << c.what;
        }
    }
}

TEST(BoxLayout, ColumnFloatingChildrenAreLeftToTheContainerAndScrollingShiftsTheRest)
{
    Child floater;
    floater.floating = true;
    Child fixed50;
    fixed50.height = 50;
    // Area {10, 20, 110, 220} scrolled by {5, 40}: the fixed child runs from 10 - 5 = 5 to 105
    // across, and from 20 - 40 = -20 to -20 + 50 = 30.
    BoxLayoutResult r = LayOut(BoxAxis::Vertical, {floater, fixed50}, {10, 20, 110, 220}, 0, {5, 40});
    EXPECT_EQ(r.children[0].kind, LayoutPlacement::Floating);
    EXPECT_EQ(r.children[1].rect, (CUIRect{5, -20, 105, 30}));
}

TEST(BoxLayout, RowFloatingChildIsReportedAndScrollOffsetsMoveTheRow)
{
    std::vector<LayoutItem> items(2);
    items[0].floating = true;
    LayoutInput in;
    in.area = {10, 20, 110, 60};
    in.scrollOffset = {30, 7};
    in.extraWidth = 100;
    CSize seen;
    // Child 1 records the first size it is offered. The area is 100 wide, and extraWidth 100
    // raises that to 200.
    const BoxLayoutResult r = LayoutBox(BoxAxis::Horizontal, in, items, [&](int i, CSize available) {
        if (i == 1 && seen.cx == 0)
            seen = available;
        return CSize{i == 0 ? 80 : 50, 0};
    });
    // Child 1 is 50 wide and starts at 10 - 30 = -20, so it ends at 30, while its top and bottom
    // stay 20 and 60.
    EXPECT_EQ(r.children[0].kind, LayoutPlacement::Floating);
    EXPECT_EQ(seen.cx, 200);                                   // the horizontal bar's range widens the available room
    EXPECT_EQ(r.children[1].rect, (CUIRect{-20, 20, 30, 60})); // x moves by the bar, y does not
}

TEST(FloatPlacement, AnchorsAndRelativeMoves)
{
    CRelativePosUI none;
    // Positive offsets count from the top-left: 100 + 10 = 110 to 210. Negative ones count from
    // the bottom-right: 400 - 10 = 390 is the right edge, so the left is 290, and 300 - 5 = 295 is
    // the bottom.
    EXPECT_EQ(PlaceFloating({100, 100, 400, 300}, {10, 10}, 100, 50, none), (CUIRect{110, 110, 210, 160}));
    EXPECT_EQ(PlaceFloating({100, 100, 400, 300}, {-10, -5}, 100, 50, none), (CUIRect{290, 245, 390, 295}));

    // The first placement only records the parent size; the next moves by half of the growth.
    CRelativePosUI rel;
    rel.relative = true;
    rel.movePercent = {50, 0};
    EXPECT_EQ(PlaceFloating({0, 0, 200, 100}, {10, 10}, 20, 20, rel), (CUIRect{10, 10, 30, 30}));
    EXPECT_EQ(rel.parentSize, (CSize{200, 100}));
    // The parent grew from 200 to 300 wide, and 50 percent of 100 moves the child from 10 to 60.
    EXPECT_EQ(PlaceFloating({0, 0, 300, 100}, {10, 10}, 20, 20, rel), (CUIRect{60, 10, 80, 30}));

    CRelativePosUI zoom;
    zoom.relative = true;
    zoom.zoomPercent = {100, 50};
    zoom.parentSize = {200, 100};
    // Growth is 100 across and 40 down. A 100 percent zoom widens 20 to 120, and a 50 percent zoom
    // heightens 20 to 40.
    EXPECT_EQ(PlaceFloating({0, 0, 300, 140}, {0, 0}, 20, 20, zoom), (CUIRect{0, 0, 120, 40}));
}

// Sizes, paddings and percentages come from skins and may be as large as 32
// bits hold: the arithmetic saturates instead of overflowing.
TEST(LayoutArithmetic, HugeSkinNumbersSaturate)
{
    CRelativePosUI rel;
    rel.relative = true;
    rel.movePercent = {INT32_MAX, INT32_MIN};
    rel.zoomPercent = {INT32_MAX, INT32_MAX};
    rel.parentSize = {1, 1};
    // INT32_MAX plus an offset of INT32_MAX cannot be held, so left and right stop at INT32_MAX.
    const CUIRect placed = PlaceFloating({0, 0, INT32_MAX, 100}, {INT32_MAX, -5}, INT32_MAX, INT32_MAX, rel);
    EXPECT_EQ(placed.left, INT32_MAX);
    EXPECT_EQ(placed.right, INT32_MAX);
    EXPECT_LE(placed.top, placed.bottom);
    // -10 - 2147483647 lies below INT32_MIN and is held there.
    EXPECT_EQ(PlaceFloating({-10, 0, 0, 0}, {-INT32_MAX, 0}, INT32_MAX, 0, rel).left, INT32_MIN);

    for (const BoxAxis axis : {BoxAxis::Vertical, BoxAxis::Horizontal}) {
        // Each Child lists height, padding, minHeight and maxHeight. With INT32_MAX heights,
        // paddings and child padding, positions and needed stop at INT32_MAX.
        const BoxLayoutResult tall = LayOut(
            axis, {{INT32_MAX, {0, INT32_MAX, 0, INT32_MAX}, 0, INT32_MAX}, {INT32_MAX, {}, 0, INT32_MAX}, Child{}},
            {0, 0, 100, 100}, INT32_MAX, {INT32_MIN, INT32_MIN});
        EXPECT_EQ(tall.needed, Along(axis, CSize{0, INT32_MAX}));
        EXPECT_EQ(Along(axis, tall.children[0].rect).top, INT32_MAX);
        EXPECT_EQ(Along(axis, tall.children[2].rect).bottom, INT32_MAX);
    }

    // A row whose bar range, paddings and child padding are as large as 32 bits hold.
    std::vector<LayoutItem> wide(3);
    // Only the first two items get extreme figures. The third asks 0 and lands at the saturated
    // end.
    for (size_t i = 0; i < 2; ++i) {
        wide[i].maxWidth = wide[i].maxHeight = INT32_MAX;
        wide[i].padding = {INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN};
    }
    LayoutInput in;
    in.area = {0, 0, 100, 50};
    in.childPadding = INT32_MAX;
    in.scrollOffset = {INT32_MIN, INT32_MIN};
    in.extraWidth = INT32_MAX;
    const BoxLayoutResult row = LayoutBox(BoxAxis::Horizontal, in, wide, [](int i, CSize) {
        return i < 2 ? CSize{INT32_MAX, INT32_MAX} : CSize{0, 0};
    });
    EXPECT_EQ(row.needed.cx, INT32_MAX);
    EXPECT_EQ(row.children[2].rect.left, INT32_MAX);

    // A strip thicker than the rectangle comes back as the rectangle itself, even with a width of
    // INT32_MIN or INT32_MAX.
    EXPECT_EQ(BoxSeparatorRect(BoxAxis::Vertical, {0, INT32_MAX - 5, 100, INT32_MAX}, INT32_MIN),
              (CUIRect{0, INT32_MAX - 5, 100, INT32_MAX}));
    EXPECT_EQ(BoxSeparatorRect(BoxAxis::Vertical, {0, INT32_MIN, 100, INT32_MIN + 5}, INT32_MAX),
              (CUIRect{0, INT32_MIN, 100, INT32_MIN + 5}));
    EXPECT_EQ(BoxSeparatorRect(BoxAxis::Horizontal, {INT32_MIN, 0, INT32_MIN + 5, 10}, INT32_MAX),
              (CUIRect{INT32_MIN, 0, INT32_MIN + 5, 10}));
    // The second rectangle's left and top are subtracted: INT32_MAX - INT32_MIN saturates to
    // INT32_MAX, 0 - 5 = -5 and 10 - 5 = 5.
    EXPECT_EQ(RelativeTo({INT32_MAX, 0, INT32_MAX, 10}, {INT32_MIN, 5, 0, 0}), (CUIRect{INT32_MAX, -5, INT32_MAX, 5}));
    EXPECT_EQ(RelativeTo({-10, INT32_MIN, 10, 0}, {INT32_MAX, INT32_MAX, 0, 0}),
              (CUIRect{INT32_MIN, INT32_MIN, 10 - INT32_MAX, -INT32_MAX}));
    // left 10 + INT32_MAX and right 20 - INT32_MIN both saturate to INT32_MAX, top is INT32_MIN +
    // 10, and bottom 20 - 1 = 19.
    EXPECT_EQ(DeflatedBy({10, 10, 20, 20}, {INT32_MAX, INT32_MIN, INT32_MIN, 1}),
              (CUIRect{INT32_MAX, INT32_MIN + 10, INT32_MAX, 19}));

    CUIRect pos{0, 0, 100, INT32_MAX};
    // The height already equals the maximum INT32_MAX, so a further drag down is refused.
    EXPECT_FALSE(DragBoxSeparator(BoxAxis::Vertical, pos, INT32_MAX, INT32_MAX, INT32_MAX, 0, INT32_MAX));
    CUIRect r{0, 0, INT32_MAX, 10}; // the left edge dragged to the far end is held at the minimum width, 0
    EXPECT_TRUE(DragBoxSeparator(BoxAxis::Horizontal, r, -INT32_MAX, INT32_MAX, INT32_MAX, 0, INT32_MAX));
    EXPECT_EQ(r.left, INT32_MAX);
}

// A bar whose height and range add up to 0 (a negative height from the
// layout, a range from the skin) has no thumb to divide for.
TEST(ScrollBarParts, NoThumbWithoutRoomWhateverTheNumbers)
{
    // Here the rectangle's height is 10 above its bottom, -10, and the thumb stays all zero
    // however the flags are set.
    EXPECT_TRUE(IsAllZero(LayoutScrollBar({0, 10, 8, 0}, -5, false, true, true, 10, 3).thumb));
    EXPECT_TRUE(IsAllZero(LayoutScrollBar({0, 10, 8, 0}, 0, false, false, false, 10, 3).thumb));
    // With range and position both INT32_MAX the thumb lies at the end of the track, ending at
    // button2's top, 92.
    const ScrollBarParts atEnd = LayoutScrollBar({0, 0, 8, 100}, 8, false, true, true, INT32_MAX, INT32_MAX);
    EXPECT_EQ(atEnd.thumb.bottom, 92);
    EXPECT_EQ(atEnd.thumb.top, 84);
    const ScrollBarParts wide =
        LayoutScrollBar({0, INT32_MIN, INT32_MAX, INT32_MAX}, INT32_MAX, true, true, true, 1, 1);
    EXPECT_LE(wide.button1.left, wide.button1.right);
}

TEST(BoxSeparator, ColumnRectAndDrag)
{
    const BoxAxis column = BoxAxis::Vertical;
    // A positive width puts the strip at the bottom, 46..50, and a negative one at the top, 0..4.
    // A rectangle only 2 high is returned whole.
    EXPECT_EQ(BoxSeparatorRect(column, {0, 0, 100, 50}, 4), (CUIRect{0, 46, 100, 50}));
    EXPECT_EQ(BoxSeparatorRect(column, {0, 0, 100, 50}, -4), (CUIRect{0, 0, 100, 4}));
    EXPECT_EQ(BoxSeparatorRect(column, {0, 0, 100, 2}, 4), (CUIRect{0, 0, 100, 2}));

    // Bottom separator of height 4: moves only once the mouse is 4 pixels below the bottom.
    CUIRect pos{0, 0, 100, 50};
    EXPECT_FALSE(DragBoxSeparator(column, pos, 4, 3, 53, 0, 9999));
    // Mouse at 54 is 50 + 4, so the drag of 5 applies and the bottom goes to 55, where a mouse at
    // 53 did not.
    EXPECT_TRUE(DragBoxSeparator(column, pos, 4, 5, 54, 0, 9999));
    EXPECT_EQ(pos.bottom, 55);
    // Upward while the mouse is still below the bottom: ignored.
    EXPECT_FALSE(DragBoxSeparator(column, pos, 4, -2, 57, 0, 9999));
    EXPECT_TRUE(DragBoxSeparator(column, pos, 4, -10, 45, 0, 9999));
    EXPECT_EQ(pos.bottom, 45);

    // Limits hold the dragged edge, and a move past a reached limit is ignored.
    CUIRect lim{0, 0, 100, 50};
    // 50 - 30 would give 20, held at the minimum 30. A further upward move is refused, and +50 is
    // held at the maximum 60.
    EXPECT_TRUE(DragBoxSeparator(column, lim, 4, -30, 20, 30, 60));
    EXPECT_EQ(lim, (CUIRect{0, 0, 100, 30}));
    EXPECT_FALSE(DragBoxSeparator(column, lim, 4, -5, 25, 30, 60));
    EXPECT_TRUE(DragBoxSeparator(column, lim, 4, 50, 90, 30, 60));
    EXPECT_EQ(lim.bottom, 60);

    // Top separator moves the top edge.
    CUIRect top{0, 100, 100, 200};
    // A negative width drags the top edge: 100 - 10 = 90.
    EXPECT_TRUE(DragBoxSeparator(column, top, -4, -10, 90, 0, 9999));
    EXPECT_EQ(top.top, 90);
}

TEST(BoxSeparator, RowRectangleAndDragSteps)
{
    const CUIRect base{100, 0, 300, 50};
    // The strip is 4 wide at the right, 296..300, or at the left, 100..104, for -4.
    EXPECT_EQ(BoxSeparatorRect(BoxAxis::Horizontal, base, 4), (CUIRect{296, 0, 300, 50}));
    EXPECT_EQ(BoxSeparatorRect(BoxAxis::Horizontal, base, -4), (CUIRect{100, 0, 104, 50}));
    // Unlike a column's, a row's strip is not cut to the layout.
    EXPECT_EQ(BoxSeparatorRect(BoxAxis::Horizontal, {0, 0, 2, 50}, 4), (CUIRect{-2, 0, 2, 50}));

    struct Step {
        const char* what;
        // In the held cases, 200 + 50 = 250 exceeds 220, so the right stops at 100 + 220 = 320,
        // and 200 - 150 = 50 is below 180, so it stops at 280.
        int sepWidth, dx, mouseX, minWidth, maxWidth;
        bool moved;
        CUIRect after;
    };
    const Step steps[] = {
        {"right edge dragged right", 4, 20, 318, 0, 9999, true, {100, 0, 320, 50}},
        {"moving right while the mouse is left of the strip is ignored", 4, 5, 280, 0, 9999, false, base},
        {"moving left while the mouse is right of the edge is ignored", 4, -5, 310, 0, 9999, false, base},
        {"held at the maximum", 4, 50, 350, 0, 220, true, {100, 0, 320, 50}},
        {"held at the minimum", 4, -150, 150, 180, 9999, true, {100, 0, 280, 50}},
        {"left edge dragged left", -4, -20, 80, 0, 9999, true, {80, 0, 300, 50}},
        {"left edge: moving left while right of the strip is ignored", -4, -5, 120, 0, 9999, false, base},
    };
    for (const Step& s : steps) {
        CUIRect r = base;
        EXPECT_EQ(DragBoxSeparator(BoxAxis::Horizontal, r, s.sepWidth, s.dx, s.mouseX, s.minWidth, s.maxWidth), s.moved)
            << s.what;
        EXPECT_EQ(r, s.after) << s.what;
    }
    CUIRect atMin{100, 0, 280, 50};
    // The width already equals the minimum 180, so shrinking further reports no move.
    EXPECT_FALSE(DragBoxSeparator(BoxAxis::Horizontal, atMin, 4, -10, 270, 180, 9999)) << "already at the minimum";
}

TEST(ScrollBarParts, VerticalAndHorizontal)
{
    // An 8-wide bar 100 tall has 8-pixel buttons at both ends. At position 0 the thumb starts just
    // after button1, at 8.
    ScrollBarParts p = LayoutScrollBar({0, 0, 8, 100}, 8, false, true, true, 100, 0);
    EXPECT_EQ(p.button1, (CUIRect{0, 0, 8, 8}));
    EXPECT_EQ(p.button2, (CUIRect{0, 92, 8, 100}));
    EXPECT_EQ(p.thumb, (CUIRect{0, 8, 8, 50}));
    // At position 100 the thumb moves to the track's end, 92. With range 0 it fills the whole
    // track, 8..92.
    EXPECT_EQ(LayoutScrollBar({0, 0, 8, 100}, 8, false, true, true, 100, 100).thumb, (CUIRect{0, 50, 8, 92}));
    EXPECT_EQ(LayoutScrollBar({0, 0, 8, 100}, 8, false, true, true, 0, 0).thumb, (CUIRect{0, 8, 8, 92}));

    // A 12-pixel bar cannot fit two 8-pixel buttons: each gets half, 6, and there is no thumb.
    ScrollBarParts small = LayoutScrollBar({0, 0, 8, 12}, 8, false, true, true, 100, 0);
    EXPECT_EQ(small.button1, (CUIRect{0, 0, 8, 6}));
    EXPECT_EQ(small.button2, (CUIRect{0, 6, 8, 12}));
    EXPECT_TRUE(IsAllZero(small.thumb));

    // With the third flag false, button2 collapses to an empty rectangle at the right edge, and
    // the thumb starts after button1 at 8.
    ScrollBarParts h = LayoutScrollBar({0, 0, 100, 8}, 8, true, true, false, 100, 0);
    EXPECT_EQ(h.button1, (CUIRect{0, 0, 8, 8}));
    EXPECT_EQ(h.button2, (CUIRect{100, 0, 100, 0}));
    EXPECT_EQ(h.thumb.top, 0);
    EXPECT_EQ(h.thumb.bottom, 8);
    EXPECT_EQ(h.thumb.left, 8);
}

} // namespace
