#include "ui/controls/tile_layout_math.h"

#include <gtest/gtest.h>

#include <climits>

using namespace SkinUI;

namespace
{

// A child that asks for (width, height); 0 means "stretch" / "fill".
struct Child {
    int width = 0;
    int height = 0;
    RowItem item;
};

Child Sized(int w, int h = 0)
{
    Child c;
    c.width = w;
    c.height = h;
    return c;
}

std::vector<RowItem> ItemsOf(const std::vector<Child>& kids)
{
    std::vector<RowItem> items;
    for (const Child& k : kids)
        items.push_back(k.item);
    return items;
}

std::vector<CUIRect> Placed(const RowLayoutResult& r)
{
    std::vector<CUIRect> out;
    for (const VerticalPlacement& p : r.children)
        if (p.kind == VerticalPlacement::Placed)
            out.push_back(p.rect);
    return out;
}

std::string Str(const std::vector<CUIRect>& rects)
{
    std::string s;
    for (const CUIRect& r : rects)
        s += "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
             std::to_string(r.bottom) + ")";
    return s;
}

struct HorizontalCase {
    const char* what;
    std::vector<Child> kids;
    int width;
    int childPadding;
    std::string expected;
    int cxNeeded;
};

TEST(HorizontalLayout, Table)
{
    Child fixedHeight = Sized(50);
    fixedHeight.item.fixedHeight = 20;
    Child negativeHeight = Sized(50);
    negativeHeight.item.fixedHeight = -5;
    Child padded = Sized(40);
    padded.item.padding = {5, 3, 7, 2};
    Child minWide;
    minWide.item.minWidth = 200;
    Child maxNarrow;
    maxNarrow.item.maxWidth = 30;
    Child hidden = Sized(80);
    hidden.item.visible = false;
    Child floating = Sized(80);
    floating.item.floating = true;
    Child tooWide = Sized(500);
    tooWide.item.maxWidth = 120;

    const std::vector<HorizontalCase> cases = {
        {"a fixed child, a stretch child and child padding: the stretch child ends short by the padding",
         {Sized(100), Child{}},
         300,
         10,
         "(0,0,100,40)(110,0,290,40)",
         290},
        {"two stretch children in 301: the last takes the odd pixel",
         {Child{}, Child{}},
         301,
         0,
         "(0,0,150,40)(150,0,301,40)",
         301},
        {"a fixed height, a negative one (0)", {fixedHeight, negativeHeight}, 300, 0, "(0,0,50,20)(50,0,100,0)", 100},
        {"paddings: the right edge includes the right padding, the height loses top and bottom",
         {padded},
         300,
         0,
         "(5,3,52,38)",
         52},
        {"a stretch child's minimum wins", {minWide, Child{}}, 300, 0, "(0,0,200,40)(200,0,300,40)", 300},
        {"a stretch child's maximum holds", {maxNarrow, Child{}}, 300, 0, "(0,0,30,40)(30,0,300,40)", 300},
        {"a fixed width is clamped", {tooWide, Child{}}, 300, 0, "(0,0,120,40)(120,0,300,40)", 300},
        {"hidden and floating children take no room", {hidden, floating, Sized(60)}, 300, 5, "(0,0,60,40)", 60},
        {"no room left: the stretch child gets 0",
         {Sized(200), Sized(200), Child{}},
         300,
         0,
         "(0,0,200,40)(200,0,400,40)(400,0,400,40)",
         400},
    };
    for (const HorizontalCase& c : cases) {
        RowLayoutInput in;
        in.area = {0, 0, c.width, 40};
        in.childPadding = c.childPadding;
        const RowLayoutResult r = LayoutHorizontal(in, ItemsOf(c.kids), [&](int i, CSize) {
            return CSize{c.kids[i].width, c.kids[i].height};
        });
        EXPECT_EQ(Str(Placed(r)), c.expected) << c.what;
        EXPECT_EQ(r.cxNeeded, c.cxNeeded) << c.what;
    }
}

TEST(HorizontalLayout, FloatingChildIsReportedAndScrollOffsetsMoveTheRow)
{
    Child floating = Sized(80);
    floating.item.floating = true;
    std::vector<Child> kids = {floating, Sized(50)};
    RowLayoutInput in;
    in.area = {10, 20, 110, 60};
    in.scrollOffset = {30, 7};
    in.extraWidth = 100;
    CSize seen;
    const RowLayoutResult r = LayoutHorizontal(in, ItemsOf(kids), [&](int i, CSize available) {
        if (i == 1 && seen.cx == 0)
            seen = available;
        return CSize{kids[i].width, 0};
    });
    EXPECT_EQ(r.children[0].kind, VerticalPlacement::Floating);
    EXPECT_EQ(seen.cx, 200);                     // the horizontal bar's range widens the available room
    EXPECT_EQ(Str(Placed(r)), "(-20,20,30,60)"); // x moves by the bar, y does not
}

struct TileCase {
    const char* what;
    std::vector<Child> kids;
    int width;
    int itemWidth;
    int columns;
    int childPadding;
    int expectedColumns;
    std::string expected;
    int cyNeeded;
};

TEST(TileLayout, Table)
{
    Child hidden = Sized(10, 10);
    hidden.item.visible = false;
    Child padded = Sized(0, 20);
    padded.item.padding = {4, 2, 4, 2};
    const std::vector<TileCase> cases = {
        {"400 wide, item width 100: 4 columns; a child asking nothing fills its cell",
         {Sized(0, 30)},
         400,
         100,
         1,
         0,
         4,
         "(0,0,100,30)",
         30},
        {"smaller children are centred; rows as high as their tallest",
         {Sized(50, 20), Sized(60, 40), Sized(20, 10)},
         200,
         0,
         2,
         0,
         2,
         "(25,10,75,30)(120,0,180,40)(40,40,60,50)",
         50},
        {"columns 0 stays 1", {Sized(0, 10), Sized(0, 10)}, 100, 0, 0, 0, 1, "(0,0,100,10)(0,10,100,20)", 20},
        {"an item wider than the area: still one column", {Sized(0, 10)}, 50, 100, 3, 0, 1, "(0,0,50,10)", 10},
        {"child padding: half of it on each inner side; rows apart by all of it",
         {Sized(0, 10), Sized(0, 10), Sized(0, 10)},
         200,
         0,
         2,
         10,
         2,
         "(0,0,95,10)(105,0,200,10)(0,20,95,30)",
         30},
        {"hidden children take no cell",
         {hidden, Sized(0, 10), Sized(0, 10)},
         200,
         0,
         2,
         0,
         2,
         "(0,0,100,10)(100,0,200,10)",
         10},
        {"paddings shrink the cell; the row keeps the bottom one, the child is centred",
         {padded},
         100,
         0,
         1,
         0,
         1,
         "(4,3,96,23)",
         24},
    };
    for (const TileCase& c : cases) {
        RowLayoutInput in;
        in.area = {0, 0, c.width, 500};
        in.childPadding = c.childPadding;
        const RowLayoutResult r = LayoutTile(in, ItemsOf(c.kids), c.itemWidth, c.columns, [&](int i, CSize) {
            return CSize{c.kids[i].width, c.kids[i].height};
        });
        EXPECT_EQ(r.columns, c.expectedColumns) << c.what;
        EXPECT_EQ(Str(Placed(r)), c.expected) << c.what;
        EXPECT_EQ(r.cyNeeded, c.cyNeeded) << c.what;
    }
}

// Widths, paddings and child padding as large as 32 bits hold: the rows and
// the grid saturate instead of overflowing.
TEST(RowLayouts, HugeSkinNumbersSaturate)
{
    Child wide = Sized(INT_MAX, INT_MAX);
    wide.item.maxWidth = wide.item.maxHeight = INT_MAX;
    wide.item.padding = {INT_MIN, INT_MAX, INT_MAX, INT_MIN};
    RowLayoutInput in;
    in.area = {0, 0, 100, 50};
    in.childPadding = INT_MAX;
    in.scrollOffset = {INT_MIN, INT_MIN};
    in.extraWidth = INT_MAX;
    const std::vector<Child> kids = {wide, wide, Sized(0)};
    const auto estimate = [&](int i, CSize) { return CSize{kids[i].width, kids[i].height}; };
    const RowLayoutResult row = LayoutHorizontal(in, ItemsOf(kids), estimate);
    EXPECT_EQ(row.cxNeeded, INT_MAX);
    EXPECT_EQ(Placed(row).back().left, INT_MAX);
    in.scrollOffset = {0, 0};
    const RowLayoutResult grid = LayoutTile(in, ItemsOf(kids), 0, 2, estimate);
    EXPECT_EQ(grid.cyNeeded, INT_MAX);
    EXPECT_EQ(Str({SeparatorRectX({INT_MIN, 0, INT_MIN + 5, 10}, INT_MAX)}),
              Str({CUIRect{INT_MIN, 0, INT_MIN + 5, 10}}));
    CUIRect r{0, 0, INT_MAX, 10}; // the left edge dragged to the far end is held at the minimum width, 0
    EXPECT_TRUE(DragSeparatorX(r, -INT_MAX, INT_MAX, INT_MAX, 0, INT_MAX));
    EXPECT_EQ(r.left, INT_MAX);
}

TEST(HorizontalSeparator, RectangleAndDragSteps)
{
    const CUIRect base{100, 0, 300, 50};
    EXPECT_EQ(Str({SeparatorRectX(base, 4)}), "(296,0,300,50)");
    EXPECT_EQ(Str({SeparatorRectX(base, -4)}), "(100,0,104,50)");

    struct Step {
        const char* what;
        int sepWidth, dx, mouseX, minWidth, maxWidth;
        bool moved;
        std::string after;
    };
    const Step steps[] = {
        {"right edge dragged right", 4, 20, 318, 0, 9999, true, "(100,0,320,50)"},
        {"moving right while the mouse is left of the strip is ignored", 4, 5, 280, 0, 9999, false, "(100,0,300,50)"},
        {"moving left while the mouse is right of the edge is ignored", 4, -5, 310, 0, 9999, false, "(100,0,300,50)"},
        {"held at the maximum", 4, 50, 350, 0, 220, true, "(100,0,320,50)"},
        {"held at the minimum", 4, -150, 150, 180, 9999, true, "(100,0,280,50)"},
        {"left edge dragged left", -4, -20, 80, 0, 9999, true, "(80,0,300,50)"},
        {"left edge: moving left while right of the strip is ignored", -4, -5, 120, 0, 9999, false, "(100,0,300,50)"},
    };
    for (const Step& s : steps) {
        CUIRect r = base;
        EXPECT_EQ(DragSeparatorX(r, s.sepWidth, s.dx, s.mouseX, s.minWidth, s.maxWidth), s.moved) << s.what;
        EXPECT_EQ(Str({r}), s.after) << s.what;
    }
    CUIRect atMin{100, 0, 280, 50};
    EXPECT_FALSE(DragSeparatorX(atMin, 4, -10, 270, 180, 9999)) << "already at the minimum";
}

} // namespace
