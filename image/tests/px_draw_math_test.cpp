// The arithmetic behind device drawing and text boxes.
#include <gtest/gtest.h>

#include "image/windows/px_draw_math.h"

TEST(PxDrawMath, VisibleTargetIsTheClippedRectangle)
{
    const RECT clip{0, 0, 100, 50};
    const RECT inside = PxVisibleTarget(clip, 10, 5, 20, 10);
    EXPECT_EQ(inside.left, 10);
    EXPECT_EQ(inside.bottom, 15);
    const RECT cut = PxVisibleTarget(clip, -10, 40, 30, 30);
    EXPECT_EQ(cut.left, 0);
    EXPECT_EQ(cut.right, 20);
    EXPECT_EQ(cut.top, 40);
    EXPECT_EQ(cut.bottom, 50);
    const RECT outside = PxVisibleTarget(clip, 200, 0, 10, 10);
    EXPECT_EQ(outside.right - outside.left, 0);
}

TEST(PxDrawMath, BlendAndAlphaScale)
{
    EXPECT_EQ(PxBlendChannel(255, 0, PxScaleAlpha(255, 127)), 127);
    EXPECT_EQ(PxBlendChannel(200, 10, 255), 200);
    EXPECT_EQ(PxBlendChannel(200, 10, 0), 10);
    EXPECT_EQ(PxScaleAlpha(255, 255), 255u);
    EXPECT_EQ(PxScaleAlpha(100, 0), 0u);
}

TEST(PxDrawMath, RoundedCornerInsets)
{
    // A radius of 8: the outermost column leaves out most rows, the inset
    // shrinks towards the radius and is 0 from it on.
    EXPECT_EQ(PxRoundedCornerInset(8, 0), 8);
    EXPECT_GT(PxRoundedCornerInset(8, 1), PxRoundedCornerInset(8, 4));
    EXPECT_EQ(PxRoundedCornerInset(8, 8), 0);
    EXPECT_EQ(PxRoundedCornerInset(0, 0), 0);
}
