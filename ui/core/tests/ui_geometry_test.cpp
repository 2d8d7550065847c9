#include "ui/core/types/ui_geometry.h"

#include <gtest/gtest.h>

using SkinUI::CPoint;
using SkinUI::CSize;
using SkinUI::CUIRect;

namespace
{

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
