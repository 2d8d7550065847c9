/*
 * Tests, with gtest, the pure helpers behind the combo box arrow. ArrowStateSource cuts a strip
 * into five equal slices, one per state, using arithmetic that does not overflow at the ends of
 * int. FindArrowSource finds the source item in an image description, and ArrowModifier rewrites
 * it.
 */
#include "ui/controls/combo_arrow.h"

#include <gtest/gtest.h>

#include <climits>

using namespace SkinUI;

TEST(ComboArrow, TheStripIsCutIntoFifthsByState)
{
    int width = 0;
    const RECT strip = {0, 0, 100, 16};
    struct Case {
        int state;
        LONG left;
    } cases[] = {{0, 0}, {1, 20}, {2, 40}, {3, 60}, {4, 80}};
    for (const Case& c : cases) {
        // A 100-wide strip gives slices of 20, and state n starts at 20n.
        const RECT rc = ArrowStateSource(strip, c.state, width);
        EXPECT_EQ(rc.left, c.left);
        EXPECT_EQ(rc.right, c.left + 20);
        EXPECT_EQ(width, 20);
    }
}

TEST(ComboArrow, AStripAtTheEndsOfIntIsCutWithoutOverflow)
{
    int width = 0;
    RECT rc = ArrowStateSource({INT_MIN, 0, INT_MAX, 16}, 4, width);
    // The width spans 2^32 - 1 = 4294967295, and divided by 5 that is 858993459. State 4 starts at
    // INT_MIN + 4 x 858993459 = 1288490188.
    EXPECT_EQ(width, 858993459); // (2^32 - 1) / 5
    EXPECT_EQ(rc.left, 1288490188);
    EXPECT_EQ(rc.right, INT_MAX);
    rc = ArrowStateSource({INT_MAX - 100, 0, INT_MAX, 16}, 4, width);
    EXPECT_EQ(rc.left, INT_MAX - 20);
    EXPECT_EQ(rc.right, INT_MAX);
    // A reversed strip gives a negative width. State 4 starts at INT_MAX - 3435973836 =
    // -1288490189.
    rc = ArrowStateSource({INT_MAX, 0, INT_MIN, 16}, 4, width);
    EXPECT_EQ(width, -858993459);
    EXPECT_EQ(rc.left, -1288490189);
    EXPECT_EQ(rc.right, INT_MIN);
}

TEST(ComboArrow, TheSourceItemIsFoundOnlyWithBothApostrophesAndReplacedWhole)
{
    ArrowSource found;
    const CUIString image = L"file='arrow.png' source='0,0,100,16' fade='200'";
    ASSERT_TRUE(FindArrowSource(image, found));
    EXPECT_EQ(found.source.right, 100);
    EXPECT_EQ(found.source.bottom, 16);
    // The source item is replaced whole, dest is inserted right after it, and fade is kept.
    const CUIString modified = ArrowModifier(image, found, {20, 0, 40, 16}, {80, 0, 100, 20});
    EXPECT_EQ(modified, CUIString(L"file='arrow.png' source='20,0,40,16' dest='80,0,100,20' fade='200'"));

    const wchar_t* broken[] = {L"arrow.png", L"file='a.png' source='0,0,100,16", L"file='a.png' source=", L"source",
                               L"x source"};
    for (const wchar_t* text : broken)
        EXPECT_FALSE(FindArrowSource(text, found)) << static_cast<const void*>(text);
}
