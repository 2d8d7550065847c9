/*
 * Tests the Windows-rectangle wrapper, the point and size types and the skin number helpers: plain
 * arithmetic, saturation at the ends of 32-bit int, conversion from doubles and the clamps for
 * font sizes, markup numbers and text coordinates.
 */
#include "ui/core/types/skin_ranges.h"
#include "ui/core/types/ui_geometry.h"

#include <gtest/gtest.h>

#include <limits>

using SkinUI::CPoint;
using SkinUI::CSize;
using SkinUI::CUIRect;

namespace
{

// Checks each side separately, so a failure names the wrong edge.
void expectRect(const RECT& rc, LONG l, LONG t, LONG r, LONG b)
{
    EXPECT_EQ(rc.left, l);
    EXPECT_EQ(rc.top, t);
    EXPECT_EQ(rc.right, r);
    EXPECT_EQ(rc.bottom, b);
}

} // namespace

TEST(CUIRect, ArithmeticOverTheWindowsRectangle)
{
    expectRect(CUIRect(), 0, 0, 0, 0);
    RECT plain = {1, 2, 3, 4};
    CUIRect rc(plain);
    expectRect(rc, 1, 2, 3, 4);

    CUIRect r(10, 20, 50, 80);
    EXPECT_EQ(r.GetWidth(), 40);
    EXPECT_EQ(r.GetHeight(), 60);
    r.Offset(-5, 5);
    expectRect(r, 5, 25, 45, 85);
    // Deflate adds to left and top and subtracts from right and bottom: 5,25,45,85 becomes
    // 7,28,43,82. Negative amounts grow the rectangle back.
    r.Deflate(2, 3);
    expectRect(r, 7, 28, 43, 82);
    r.Deflate(-2, -3);
    r.MoveToOrigin();
    expectRect(r, 0, 0, 40, 60);
    // An empty rectangle still widens the box.
    r.Union(CUIRect(100, -5, 100, -5));
    expectRect(r, 0, -5, 100, 60);

    CPoint p(3, -4);
    EXPECT_EQ(p.x, 3);
    EXPECT_EQ(p.y, -4);
    CSize s(7, 8);
    EXPECT_EQ(s.cx, 7);
    EXPECT_EQ(s.cy, 8);
    EXPECT_EQ(CSize().cx, 0);
    EXPECT_EQ(CPoint().y, 0);
}

// Results that overflow stick at the int limit. Here width INT32_MAX - INT32_MIN gives right =
// INT32_MAX. Deflate(INT32_MIN, INT32_MAX) gives left = MAX + MIN = -1 and top = MIN + MAX = -1,
// while right and bottom saturate.
TEST(CUIRect, MovesAtTheEndsOfIntSaturate)
{
    CUIRect r(INT32_MIN, -5, INT32_MAX, 5);
    r.MoveToOrigin();
    expectRect(r, 0, 0, INT32_MAX, 10);
    r.Offset(INT32_MAX, INT32_MIN);
    expectRect(r, INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN + 10);
    r.Deflate(INT32_MIN, INT32_MAX);
    expectRect(r, -1, -1, INT32_MAX, INT32_MIN);
}

TEST(SkinNumbers, RealsAndRangesAreHeldAtTheirLimits)
{
    using namespace SkinUI;
    // Doubles are truncated toward zero (-7.9 gives -7), values beyond the int range saturate, and
    // NaN gives 0.
    EXPECT_EQ(SatFromReal(1e300), INT32_MAX);
    EXPECT_EQ(SatFromReal(-1e300), INT32_MIN);
    EXPECT_EQ(SatFromReal(-7.9), -7);
    EXPECT_EQ(SatFromReal(std::numeric_limits<double>::quiet_NaN()), 0);
    struct Case {
        int value, font, markup, coordinate;
    } cases[] = {
        {INT32_MAX, kMaxFontSize, kMaxMarkupNumber, kMaxTextCoordinate},
        {INT32_MIN, -kMaxFontSize, -kMaxMarkupNumber, -kMaxTextCoordinate},
        {-12, -12, -12, -12},
        {1001, 1000, 1001, 1001},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClampFontSize(c.value), c.font) << c.value;
        EXPECT_EQ(ClampMarkupNumber(c.value), c.markup) << c.value;
        EXPECT_EQ(TextCoordinate(c.value), c.coordinate) << c.value;
    }
    // Only the out-of-range left and right are clamped; a bottom above the top is kept as is.
    const RECT cut = TextLayoutRect({INT32_MIN, 3, INT32_MAX, -4});
    expectRect(cut, -kMaxTextCoordinate, 3, kMaxTextCoordinate, -4);
}
