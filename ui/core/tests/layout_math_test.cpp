#include <gtest/gtest.h>

#include "ui/core/layout_math.h"

#include <ostream>
#include <vector>

using namespace SkinUI;

namespace SkinUI
{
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

// A child of the table: its fixed size is its estimate whatever is offered.
struct Child {
    int height = 0;
    CUIRect padding;
    int minHeight = 0, maxHeight = 9999;
    bool floating = false, visible = true;
    int fixedWidth = 0;
};

VerticalLayoutResult LayOut(const std::vector<Child>& kids, CUIRect area, int childPadding = 0, CSize scroll = {},
                            int extraWidth = 0)
{
    std::vector<VerticalItem> items;
    for (const Child& c : kids) {
        VerticalItem it;
        it.visible = c.visible;
        it.floating = c.floating;
        it.padding = c.padding;
        it.minHeight = c.minHeight;
        it.maxHeight = c.maxHeight;
        it.fixedWidth = c.fixedWidth;
        items.push_back(it);
    }
    VerticalLayoutInput in;
    in.area = area;
    in.childPadding = childPadding;
    in.scrollOffset = scroll;
    in.extraWidth = extraWidth;
    return LayoutVertical(in, items, [&](int i, CSize) { return CSize{kids[i].fixedWidth, kids[i].height}; });
}

struct VerticalCase {
    const char* what;
    std::vector<Child> kids;
    int childPadding;
    std::vector<CUIRect> expected; // placed children only, in order
    int cyNeeded;
};

TEST(VerticalLayout, Table)
{
    const CUIRect area{0, 0, 200, 300};
    Child stretch;
    Child fixed50;
    fixed50.height = 50;
    Child padded;
    padded.height = 20;
    padded.padding = {0, 5, 0, 5};
    Child clampedMin; // stretch child that may not go below 200
    clampedMin.minHeight = 200;
    Child clampedMax;
    clampedMax.maxHeight = 40;
    Child tooTall;
    tooTall.height = 500;
    tooTall.maxHeight = 100;
    Child hidden;
    hidden.visible = false;
    hidden.height = 80;
    Child narrow;
    narrow.height = 10;
    narrow.fixedWidth = 30;
    narrow.padding = {7, 0, 0, 0};

    const std::vector<VerticalCase> cases = {
        {"fixed then two stretch share the rest",
         {fixed50, stretch, stretch},
         0,
         {{0, 0, 200, 50}, {0, 50, 200, 175}, {0, 175, 200, 300}},
         300},
        {"child padding counted in the fixed part; the last stretch takes what is left",
         {fixed50, stretch, stretch},
         10,
         {{0, 0, 200, 50}, {0, 60, 200, 175}, {0, 185, 200, 280}},
         280},
        {"paddings: the rectangle ends after the bottom padding", {padded}, 0, {{0, 5, 200, 30}}, 30},
        {"a stretch child's minimum wins", {clampedMin, stretch}, 0, {{0, 0, 200, 200}, {0, 200, 200, 300}}, 300},
        {"a stretch child's maximum holds", {clampedMax, stretch}, 0, {{0, 0, 200, 40}, {0, 40, 200, 300}}, 300},
        {"a fixed height is clamped to the maximum",
         {tooTall, stretch},
         0,
         {{0, 0, 200, 100}, {0, 100, 200, 300}},
         300},
        {"hidden children take no room", {hidden, fixed50}, 0, {{0, 0, 200, 50}}, 50},
        {"fixed width and left padding", {narrow}, 0, {{7, 0, 37, 10}}, 10},
        {"no room left: stretch children get 0",
         {tooTall, tooTall, tooTall, tooTall, stretch},
         0,
         {{0, 0, 200, 100}, {0, 100, 200, 200}, {0, 200, 200, 300}, {0, 300, 200, 400}, {0, 400, 200, 400}},
         400},
    };
    for (const VerticalCase& c : cases) {
        VerticalLayoutResult r = LayOut(c.kids, area, c.childPadding);
        std::vector<CUIRect> placed;
        for (const VerticalPlacement& p : r.children) {
            if (p.kind == VerticalPlacement::Placed)
                placed.push_back(p.rect);
        }
        ASSERT_EQ(placed.size(), c.expected.size()) << c.what;
        for (size_t i = 0; i < placed.size(); ++i) {
            EXPECT_EQ(placed[i], c.expected[i]) << c.what << ", child " << i << ": " << placed[i].left << ","
                                                << placed[i].top << "," << placed[i].right << "," << placed[i].bottom;
        }
        EXPECT_EQ(r.cyNeeded, c.cyNeeded) << c.what;
    }
}

TEST(VerticalLayout, FloatingChildrenAreLeftToTheContainerAndScrollingShiftsTheRest)
{
    Child floater;
    floater.floating = true;
    Child fixed50;
    fixed50.height = 50;
    VerticalLayoutResult r = LayOut({floater, fixed50}, {10, 20, 110, 220}, 0, {5, 40});
    EXPECT_EQ(r.children[0].kind, VerticalPlacement::Floating);
    EXPECT_EQ(r.children[1].rect, (CUIRect{5, -20, 105, 30}));
}

TEST(FloatPlacement, AnchorsAndRelativeMoves)
{
    CRelativePosUI none;
    EXPECT_EQ(PlaceFloating({100, 100, 400, 300}, {10, 10}, 100, 50, none), (CUIRect{110, 110, 210, 160}));
    EXPECT_EQ(PlaceFloating({100, 100, 400, 300}, {-10, -5}, 100, 50, none), (CUIRect{290, 245, 390, 295}));

    // The first placement only records the parent size; the next moves by half of the growth.
    CRelativePosUI rel;
    rel.relative = true;
    rel.movePercent = {50, 0};
    EXPECT_EQ(PlaceFloating({0, 0, 200, 100}, {10, 10}, 20, 20, rel), (CUIRect{10, 10, 30, 30}));
    EXPECT_EQ(rel.parentSize, (CSize{200, 100}));
    EXPECT_EQ(PlaceFloating({0, 0, 300, 100}, {10, 10}, 20, 20, rel), (CUIRect{60, 10, 80, 30}));

    CRelativePosUI zoom;
    zoom.relative = true;
    zoom.zoomPercent = {100, 50};
    zoom.parentSize = {200, 100};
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
    const CUIRect placed = PlaceFloating({0, 0, INT32_MAX, 100}, {INT32_MAX, -5}, INT32_MAX, INT32_MAX, rel);
    EXPECT_EQ(placed.left, INT32_MAX);
    EXPECT_EQ(placed.right, INT32_MAX);
    EXPECT_LE(placed.top, placed.bottom);
    EXPECT_EQ(PlaceFloating({-10, 0, 0, 0}, {-INT32_MAX, 0}, INT32_MAX, 0, rel).left, INT32_MIN);

    const VerticalLayoutResult tall =
        LayOut({{INT32_MAX, {0, INT32_MAX, 0, INT32_MAX}, 0, INT32_MAX}, {INT32_MAX, {}, 0, INT32_MAX}, Child{}},
               {0, 0, 100, 100}, INT32_MAX, {INT32_MIN, INT32_MIN});
    EXPECT_EQ(tall.cyNeeded, INT32_MAX);
    EXPECT_EQ(tall.children[0].rect.top, INT32_MAX);
    EXPECT_EQ(tall.children[2].rect.bottom, INT32_MAX);

    EXPECT_EQ(SeparatorRect({0, INT32_MAX - 5, 100, INT32_MAX}, INT32_MIN), (CUIRect{0, INT32_MAX - 5, 100, INT32_MAX}));
    EXPECT_EQ(SeparatorRect({0, INT32_MIN, 100, INT32_MIN + 5}, INT32_MAX), (CUIRect{0, INT32_MIN, 100, INT32_MIN + 5}));
    EXPECT_EQ(DeflatedBy({10, 10, 20, 20}, {INT32_MAX, INT32_MIN, INT32_MIN, 1}),
              (CUIRect{INT32_MAX, INT32_MIN + 10, INT32_MAX, 19}));

    CUIRect pos{0, 0, 100, INT32_MAX};
    EXPECT_FALSE(DragSeparator(pos, INT32_MAX, INT32_MAX, INT32_MAX, 0, INT32_MAX));
}

// A bar whose height and range add up to 0 (a negative height from the
// layout, a range from the skin) has no thumb to divide for.
TEST(ScrollBarParts, NoThumbWithoutRoomWhateverTheNumbers)
{
    EXPECT_TRUE(IsAllZero(LayoutScrollBar({0, 10, 8, 0}, -5, false, true, true, 10, 3).thumb));
    EXPECT_TRUE(IsAllZero(LayoutScrollBar({0, 10, 8, 0}, 0, false, false, false, 10, 3).thumb));
    const ScrollBarParts atEnd = LayoutScrollBar({0, 0, 8, 100}, 8, false, true, true, INT32_MAX, INT32_MAX);
    EXPECT_EQ(atEnd.thumb.bottom, 92);
    EXPECT_EQ(atEnd.thumb.top, 84);
    const ScrollBarParts wide = LayoutScrollBar({0, INT32_MIN, INT32_MAX, INT32_MAX}, INT32_MAX, true, true, true, 1, 1);
    EXPECT_LE(wide.button1.left, wide.button1.right);
}

TEST(Separator, RectAndDrag)
{
    EXPECT_EQ(SeparatorRect({0, 0, 100, 50}, 4), (CUIRect{0, 46, 100, 50}));
    EXPECT_EQ(SeparatorRect({0, 0, 100, 50}, -4), (CUIRect{0, 0, 100, 4}));
    EXPECT_EQ(SeparatorRect({0, 0, 100, 2}, 4), (CUIRect{0, 0, 100, 2}));

    // Bottom separator of height 4: moves only once the mouse is 4 pixels below the bottom.
    CUIRect pos{0, 0, 100, 50};
    EXPECT_FALSE(DragSeparator(pos, 4, 3, 53, 0, 9999));
    EXPECT_TRUE(DragSeparator(pos, 4, 5, 54, 0, 9999));
    EXPECT_EQ(pos.bottom, 55);
    // Upward while the mouse is still below the bottom: ignored.
    EXPECT_FALSE(DragSeparator(pos, 4, -2, 57, 0, 9999));
    EXPECT_TRUE(DragSeparator(pos, 4, -10, 45, 0, 9999));
    EXPECT_EQ(pos.bottom, 45);

    // Limits hold the dragged edge, and a move past a reached limit is ignored.
    CUIRect lim{0, 0, 100, 50};
    EXPECT_TRUE(DragSeparator(lim, 4, -30, 20, 30, 60));
    EXPECT_EQ(lim, (CUIRect{0, 0, 100, 30}));
    EXPECT_FALSE(DragSeparator(lim, 4, -5, 25, 30, 60));
    EXPECT_TRUE(DragSeparator(lim, 4, 50, 90, 30, 60));
    EXPECT_EQ(lim.bottom, 60);

    // Top separator moves the top edge.
    CUIRect top{0, 100, 100, 200};
    EXPECT_TRUE(DragSeparator(top, -4, -10, 90, 0, 9999));
    EXPECT_EQ(top.top, 90);
}

TEST(ScrollBarParts, VerticalAndHorizontal)
{
    ScrollBarParts p = LayoutScrollBar({0, 0, 8, 100}, 8, false, true, true, 100, 0);
    EXPECT_EQ(p.button1, (CUIRect{0, 0, 8, 8}));
    EXPECT_EQ(p.button2, (CUIRect{0, 92, 8, 100}));
    EXPECT_EQ(p.thumb, (CUIRect{0, 8, 8, 50}));
    EXPECT_EQ(LayoutScrollBar({0, 0, 8, 100}, 8, false, true, true, 100, 100).thumb, (CUIRect{0, 50, 8, 92}));
    EXPECT_EQ(LayoutScrollBar({0, 0, 8, 100}, 8, false, true, true, 0, 0).thumb, (CUIRect{0, 8, 8, 92}));

    ScrollBarParts small = LayoutScrollBar({0, 0, 8, 12}, 8, false, true, true, 100, 0);
    EXPECT_EQ(small.button1, (CUIRect{0, 0, 8, 6}));
    EXPECT_EQ(small.button2, (CUIRect{0, 6, 8, 12}));
    EXPECT_TRUE(IsAllZero(small.thumb));

    ScrollBarParts h = LayoutScrollBar({0, 0, 100, 8}, 8, true, true, false, 100, 0);
    EXPECT_EQ(h.button1, (CUIRect{0, 0, 8, 8}));
    EXPECT_EQ(h.button2, (CUIRect{100, 0, 100, 0}));
    EXPECT_EQ(h.thumb.top, 0);
    EXPECT_EQ(h.thumb.bottom, 8);
    EXPECT_EQ(h.thumb.left, 8);
}

} // namespace
