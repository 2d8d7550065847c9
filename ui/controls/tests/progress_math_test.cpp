#include "ui/controls/progress_math.h"

#include <gtest/gtest.h>

#include <climits>

using namespace SkinUI;

namespace
{

std::string Str(const CUIRect& r)
{
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

TEST(ProgressRange, RepairAndForePart)
{
    struct Case {
        const char* what;
        ProgressRange range;
        ProgressRange repaired;
        bool horizontal;
        std::string part; // over 200 x 12
    };
    const Case cases[] = {
        {"half of 200", {0, 100, 50}, {0, 100, 50}, true, "(0,0,100,12)"},
        {"min equal to max paints as max = min + 1", {5, 5, 5}, {5, 6, 5}, true, "(0,0,0,12)"},
        {"a value above the maximum is clamped down", {0, 40, 90}, {0, 40, 40}, true, "(0,0,200,12)"},
        {"a value below the minimum is clamped up", {10, 20, 0}, {10, 20, 10}, true, "(0,0,0,12)"},
        {"vertical grows from the bottom, rounding toward zero", {0, 3, 1}, {0, 3, 1}, false, "(0,8,200,12)"},
        {"the widest range does not overflow", {INT_MIN, INT_MAX, 0}, {INT_MIN, INT_MAX, 0}, true, "(0,0,100,12)"},
        {"min at the top of int", {INT_MAX, INT_MAX, INT_MAX}, {INT_MAX - 1, INT_MAX, INT_MAX}, true, "(0,0,200,12)"},
    };
    for (const Case& c : cases) {
        const ProgressRange r = RepairRange(c.range);
        EXPECT_EQ(r.minValue, c.repaired.minValue) << c.what;
        EXPECT_EQ(r.maxValue, c.repaired.maxValue) << c.what;
        EXPECT_EQ(r.value, c.repaired.value) << c.what;
        EXPECT_EQ(Str(ProgressForePart(r, 200, 12, c.horizontal)), c.part) << c.what;
    }
}

TEST(Slider, ThumbAndValueAtPoint)
{
    const CUIRect track{10, 0, 210, 20}; // 200 wide, thumb 10: 190 of travel
    const CSize thumb{10, 10};
    const ProgressRange r{0, 100, 50};
    EXPECT_EQ(Str(SliderThumbRect(r, track, thumb, true)), "(105,5,115,15)");
    EXPECT_EQ(Str(SliderThumbRect({0, 100, 100}, track, thumb, true)), "(200,5,210,15)");
    // An unpainted slider whose range has no span divides by 1, not by 0.
    EXPECT_EQ(Str(SliderThumbRect({7, 7, 7}, track, thumb, true)), "(10,5,20,15)");

    struct At {
        int x;
        int value;
    };
    for (At a : {At{10, 0}, At{15, 0}, At{16, 0}, At{17, 1}, At{110, 50}, At{205, 100}, At{204, 99}, At{500, 100},
                 At{-3, 0}}) {
        EXPECT_EQ(SliderValueAt(r, track, thumb, true, {a.x, 10}), a.value) << "x " << a.x;
    }

    // Vertical: the minimum at the bottom.
    const CUIRect column{0, 0, 20, 110}; // 100 of travel
    EXPECT_EQ(Str(SliderThumbRect({0, 100, 0}, column, thumb, false)), "(5,100,15,110)");
    EXPECT_EQ(Str(SliderThumbRect({0, 100, 100}, column, thumb, false)), "(5,0,15,10)");
    EXPECT_EQ(SliderValueAt(r, column, thumb, false, {10, 108}), 0);
    EXPECT_EQ(SliderValueAt(r, column, thumb, false, {10, 2}), 100);
    EXPECT_EQ(SliderValueAt(r, column, thumb, false, {10, 55}), 50);

    // A range as wide as int: values stay inside it.
    const ProgressRange wide{INT_MIN, INT_MAX, 0};
    EXPECT_EQ(SliderValueAt(wide, track, thumb, true, {110, 10}), -1);
    EXPECT_EQ(SliderValueAt(wide, track, thumb, true, {209, 10}), INT_MAX);
    // A track narrower than its thumb never answers outside the range.
    const int v = SliderValueAt(r, {0, 0, 6, 20}, {11, 10}, true, {3, 10});
    EXPECT_TRUE(v >= 0 && v <= 100);
}

// Thumb sizes and tracks at the ends of int, with the widest range: the thumb
// is an ordered rectangle and the value stays in the range (UBSan checks the
// arithmetic natively).
TEST(Slider, ThumbSizesAndTracksAtTheEndsOfInt)
{
    const ProgressRange wide{INT_MIN, INT_MAX, INT_MAX};
    const CUIRect tracks[] = {{10, 0, 210, 20},
                              {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
                              {INT_MAX, 0, INT_MAX, 20},
                              {0, INT_MIN, 20, INT_MIN + 5}};
    const CSize thumbs[] = {{INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}, {INT_MAX, INT_MIN}, {10, 10}};
    const CPoint points[] = {{0, 0}, {110, 10}, {INT_MAX, INT_MIN}, {INT_MIN, INT_MAX}};
    for (const bool horizontal : {true, false}) {
        for (const CUIRect& track : tracks) {
            for (const CSize& thumb : thumbs) {
                const CUIRect t = SliderThumbRect(wide, track, thumb, horizontal);
                EXPECT_TRUE(t.left <= t.right && t.top <= t.bottom) << Str(t);
                for (const CPoint& p : points)
                    SliderValueAt(wide, track, thumb, horizontal, p); // in range by its type; UBSan sees the rest
            }
        }
    }
    // A negative thumb size counts as 0.
    EXPECT_EQ(Str(SliderThumbRect({0, 100, 100}, {0, 0, 100, 20}, {INT_MIN, 10}, true)), "(100,5,100,15)");
    EXPECT_EQ(SliderValueAt({0, 100, 0}, {0, 0, 100, 20}, {INT_MIN, 10}, true, {50, 10}), 50);
}

} // namespace
