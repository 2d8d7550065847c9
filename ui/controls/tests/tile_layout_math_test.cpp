/*
 * Table tests of the tile grid arithmetic with no window involved. Each case gives the children's
 * asked sizes, the area width, item width, column count and child padding, then checks the column
 * count used, the placed rectangles as one string and the height the grid needs. A second test
 * feeds values at the ends of the 32-bit range and expects the needed height to saturate at
 * INT_MAX.
 */
#include "ui/controls/tile_layout_math.h"

#include <gtest/gtest.h>

#include <climits>

using namespace SkinUI;

namespace
{

// A child that asks for (width, height); 0 means "fill the cell".
struct Child {
    int width = 0;
    int height = 0;
    LayoutItem item;
};

// A child asking 0 in either direction gets the cell's size there, since LayoutTile replaces a 0
// estimate with the cell's extent.
Child Sized(int w, int h = 0)
{
    Child c;
    c.width = w;
    c.height = h;
    return c;
}

std::vector<LayoutItem> ItemsOf(const std::vector<Child>& kids)
{
    std::vector<LayoutItem> items;
    for (const Child& k : kids)
        items.push_back(k.item);
    return items;
}

// Only Placed entries are kept, so hidden children leave no trace in the compared string.
std::vector<CUIRect> Placed(const TileLayoutResult& r)
{
    std::vector<CUIRect> out;
    for (const LayoutPlacement& p : r.children)
        if (p.kind == LayoutPlacement::Placed)
            out.push_back(p.rect);
    return out;
}

// Each rect becomes "(left,top,right,bottom)", concatenated with no separator, matching the
// expected strings.
std::string Str(const std::vector<CUIRect>& rects)
{
    std::string s;
    for (const CUIRect& r : rects)
        s += "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
             std::to_string(r.bottom) + ")";
    return s;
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
    // Padding 4, 2, 4, 2 shrinks the cell to (4, 2, 96, 24): the row is 20 + 2 + 2 = 24 high, and
    // the 20-pixel child centres at top (2 + 24 - 20) / 2 = 3.
    Child padded = Sized(0, 20);
    padded.item.padding = {4, 2, 4, 2};
    // Worked case two: 200 wide in 2 columns gives 100-pixel cells; the first row is 40 high (its
    // tallest child), so the 50 x 20 child centres at ((0 + 100 - 50) / 2, (0 + 40 - 20) / 2) =
    // (25, 10). With child padding 10, half is 5: the first cell runs 0 to 95, the second 105 to
    // 200, and the second row starts at 10 + 10 = 20.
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
        LayoutInput in;
        // The area is 500 high, taller than any case, so height never limits placement.
        in.area = {0, 0, c.width, 500};
        in.childPadding = c.childPadding;
        // The estimate ignores the offered size and returns what the child asks, so each case's
        // expected rectangles follow from the table alone.
        const TileLayoutResult r = LayoutTile(in, ItemsOf(c.kids), c.itemWidth, c.columns, [&](int i, CSize) {
            return CSize{c.kids[i].width, c.kids[i].height};
        });
        EXPECT_EQ(r.columns, c.expectedColumns) << c.what;
        EXPECT_EQ(Str(Placed(r)), c.expected) << c.what;
        EXPECT_EQ(r.cyNeeded, c.cyNeeded) << c.what;
    }
}

// Widths, paddings and child padding as large as 32 bits hold: the grid
// saturates instead of overflowing.
TEST(TileLayout, HugeSkinNumbersSaturate)
{
    // INT_MAX width and height with INT_MAX limits, so clamping cannot pull the asked size down.
    Child wide = Sized(INT_MAX, INT_MAX);
    wide.item.maxWidth = wide.item.maxHeight = INT_MAX;
    wide.item.padding = {INT_MIN, INT_MAX, INT_MAX, INT_MIN};
    LayoutInput in;
    in.area = {0, 0, 100, 50};
    // Child padding, extra width and the mixed INT_MIN/INT_MAX paddings push every 64-bit sum
    // beyond int range before it is saturated.
    in.childPadding = INT_MAX;
    in.extraWidth = INT_MAX;
    const std::vector<Child> kids = {wide, wide, Sized(0)};
    const auto estimate = [&](int i, CSize) { return CSize{kids[i].width, kids[i].height}; };
    const TileLayoutResult grid = LayoutTile(in, ItemsOf(kids), 0, 2, estimate);
    EXPECT_EQ(grid.cyNeeded, INT_MAX);
}

} // namespace
