// The selection plane and its shapes.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <iterator>
#include <vector>

#include "image/core/px_image.h"
#include "image/tests/px_geometry_test_support.h"
#include "image/tests/px_shape_model.h"

namespace
{

void ExpectBox(const PxImage& image, LONG left, LONG top, LONG right, LONG bottom)
{
    RECT box;
    image.GetSelectionBox(&box);
    EXPECT_EQ(box.left, left);
    EXPECT_EQ(box.top, top);
    EXPECT_EQ(box.right, right);
    EXPECT_EQ(box.bottom, bottom);
}

// The selected pixels as rows of '#' and '.', top row first.
std::string SelectionDrawing(const PxImage& image)
{
    std::string text;
    for (int32_t y = image.GetHeight() - 1; y >= 0; --y) {
        for (int32_t x = 0; x < image.GetWidth(); ++x)
            text += image.GetSelectionAt(x, y) != 0 ? '#' : '.';
        text += '\n';
    }
    return text;
}

// A polygon's selection on a fresh width x height picture, 1 where selected.
std::vector<uint8_t> PolygonSelection(int32_t width, int32_t height, const std::vector<POINT>& points,
                                      RECT* box = nullptr)
{
    return SelectionOfMovedShape(width, height, 0, [&](PxImage& image, int32_t) {
        const bool selected = image.SelectPolygon(points.data(), static_cast<int32_t>(points.size()), 255);
        EXPECT_TRUE(selected);
        if (box != nullptr)
            image.GetSelectionBox(box);
        return selected;
    });
}

#if defined(__i386__) || defined(__x86_64__)
// Runs `work` with the x87 at 53-bit precision (control word 0x027F), as
// Windows starts every thread it creates.
template <typename Work> void AtX87DoublePrecision(Work work)
{
    uint16_t saved = 0;
    const uint16_t doublePrecision = 0x027F;
    asm volatile("fnstcw %0" : "=m"(saved));
    asm volatile("fldcw %0" : : "m"(doublePrecision));
    work();
    asm volatile("fldcw %0" : : "m"(saved));
}
#endif

// The line through (a0, b0) and (a1, b1) at a (a0 != a1): the floor of its
// exact b, and whether b is whole. For the far polygons below: ends within
// +-2.1e9 and a near 0, so the product stays below 2^63.
struct LinePosition {
    int64_t floor;
    bool whole;
};

LinePosition PositionOnLine(int64_t a0, int64_t b0, int64_t a1, int64_t b1, int64_t a)
{
    const int64_t numerator = (b1 - b0) * (a - a0), run = a1 - a0;
    int64_t quotient = numerator / run;
    const int64_t remainder = numerator % run;
    if (remainder != 0 && (remainder < 0) != (run < 0))
        --quotient;
    return LinePosition{b0 + quotient, remainder == 0};
}

// A polygon whose first edge crosses the picture from far away, with the
// rest of it far from the picture, on one side of that edge.
struct FarPolygon {
    const char* name;
    int32_t width, height;
    std::vector<POINT> points;
    bool above; // the polygon lies above its first edge
};

// What such a polygon selects: the pixels on its side of the first edge, and
// those the edge's walks draw, at the floor of the exact position in each
// column and in each row.
std::vector<uint8_t> FarPolygonModel(const FarPolygon& c)
{
    const POINT p = c.points[0], q = c.points[1];
    std::vector<uint8_t> selected(static_cast<size_t>(c.width) * static_cast<size_t>(c.height));
    for (int32_t y = 0; y < c.height; ++y) {
        for (int32_t x = 0; x < c.width; ++x) {
            const LinePosition column = PositionOnLine(p.x, p.y, q.x, q.y, x);
            const bool side = c.above ? y > column.floor || (y == column.floor && column.whole) : y <= column.floor;
            const bool drawn = y == column.floor || (p.y != q.y && x == PositionOnLine(p.y, p.x, q.y, q.x, y).floor);
            selected[x + static_cast<size_t>(y) * c.width] = side || drawn;
        }
    }
    return selected;
}

// A walk in 80-bit floating point lost pixels of each at 53-bit precision:
// 488 of the first, 1 to 55 of the others.
const FarPolygon kFarPolygons[] = {
    {"a corner far right, 1e8", 38, 43, {{-97981619, -97981625}, {97981619, 97981613}, {97981619, -97981619}}, false},
    {"under 45 degrees, 1e8", 40, 40, {{-100000000, -99999999}, {100000000, 99999999}, {-100000000, 2000000000}}, true},
    {"over 45 degrees, 1e8", 40, 40, {{-99999999, -100000000}, {99999999, 100000000}, {100000000, -2000000000}}, false},
    {"falling, 2e9", 50, 30, {{-2000000000, 2000000002}, {2000000000, -2000000000}, {2000000000, 2100000000}}, true},
    {"rising, 2e9", 64, 64, {{-2000000000, -2000000012}, {2000000000, 1999999990}, {2000000000, -2100000000}}, false},
    {"steep, 2e9", 33, 47, {{-2000000012, -2000000000}, {1999999990, 2000000000}, {-2000000000, 2100000000}}, true},
};

} // namespace

TEST(PxSelection, PlaneManagementAndSingleValues)
{
    PxImage image(10, 10, 24, 0);
    EXPECT_TRUE(image.IsSelected(0, 0)); // no plane: everything
    EXPECT_FALSE(image.IsSelected(-1, 0));
    EXPECT_EQ(image.GetSelectionAt(3, 3), 0);
    EXPECT_FALSE(image.FillSelection(255));
    EXPECT_FALSE(image.InvertSelection());

    ASSERT_TRUE(image.CreateSelection());
    EXPECT_FALSE(image.IsSelected(0, 0));
    ASSERT_TRUE(image.FillSelection(255));
    ExpectBox(image, 0, 10, 10, 0);
    ASSERT_TRUE(image.InvertSelection());
    EXPECT_EQ(image.GetSelectionAt(4, 4), 0);
    ExpectBox(image, 10, 0, 0, 10); // empty

    image.SetSelectionAt(4, 6, 9);
    ExpectBox(image, 10, 0, 0, 10); // setting a value leaves the box alone
    EXPECT_EQ(*image.GetSelectionPointer(4, 6), 9);
    EXPECT_EQ(image.GetSelectionPointer(10, 6), nullptr);
    EXPECT_FALSE(image.SelectPixel(10, 0, 1));
    ASSERT_TRUE(image.SelectPixel(2, 3, 200));
    ExpectBox(image, 2, 4, 3, 3);
    image.UpdateSelectionBox();
    ExpectBox(image, 2, 7, 5, 3);

    ASSERT_TRUE(image.FlipSelection());
    ExpectBox(image, 2, 7, 5, 3); // 10 - 3, 10 - 7
    EXPECT_EQ(image.GetSelectionAt(4, 3), 9);
    ASSERT_TRUE(image.MirrorSelection());
    ExpectBox(image, 5, 7, 8, 3);
    EXPECT_EQ(image.GetSelectionAt(5, 3), 9);

    PxImage other(10, 10, 8, 0);
    ASSERT_TRUE(other.CopySelectionFrom(image));
    EXPECT_EQ(other.GetSelectionAt(5, 3), 9);
    ExpectBox(other, 5, 7, 8, 3);
    ASSERT_TRUE(image.DeleteSelection());
    ExpectBox(image, 10, 0, 0, 10);
    EXPECT_FALSE(other.CopySelectionFrom(image));
}

TEST(PxSelection, Rectangles)
{
    PxImage image(10, 10, 24, 0);
    ASSERT_TRUE(image.SelectRectangle(2, 2, 0, 0, 255));
    ExpectBox(image, 0, 3, 3, 0);
    int selected = 0;
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 10; ++x)
            selected += image.IsSelected(x, y) ? 1 : 0;
    EXPECT_EQ(selected, 9);
    EXPECT_TRUE(image.IsSelected(2, 2));

    ASSERT_TRUE(image.SelectRectangle(1, 1, 5, 5, 0)); // deselects, still widens
    EXPECT_FALSE(image.IsSelected(2, 2));
    EXPECT_TRUE(image.IsSelected(0, 0));
    ExpectBox(image, 0, 6, 6, 0);

    // Far outside: clamped, no overflow.
    ASSERT_TRUE(image.SelectRectangle(INT_MIN, INT_MAX, INT_MAX, INT_MIN, 7));
    ExpectBox(image, 0, 10, 10, 0);
    EXPECT_EQ(image.GetSelectionAt(9, 9), 7);
}

TEST(PxSelection, Ellipses)
{
    PxImage image(12, 8, 24, 0);
    EXPECT_FALSE(image.SelectEllipse(0, 0, 1, 1, 255)); // radii 0
    ASSERT_TRUE(image.SelectEllipse(0, 0, 10, 6, 255));
    ExpectBox(image, 0, 7, 11, 0);
    EXPECT_EQ(SelectionDrawing(image), "............\n"
                                       "............\n"
                                       ".....#......\n"
                                       "..#######...\n"
                                       ".#########..\n"
                                       ".#########..\n"
                                       "..#######...\n"
                                       "............\n");

    // A centre far below the image writes only rows inside it.
    PxImage low(6, 6, 24, 0);
    ASSERT_TRUE(low.SelectEllipse(-3, -40, 9, 4, 255));
    EXPECT_TRUE(low.IsSelected(3, 0));
    ASSERT_TRUE(low.SelectEllipse(INT_MIN, INT_MIN, INT_MAX, INT_MAX, 255));
}

// An ellipse selects the pixels it selects when moved whole into a larger
// picture: its centre and the rows it reaches are floored, not truncated
// toward zero (which lost row 0 of any ellipse reaching below it).
TEST(PxSelection, EllipsesSelectTheSamePixelsWhereverTheyLie)
{
    struct Case {
        int32_t width, height, left, top, right, bottom;
    };
    std::vector<Case> cases = {
        {1, 1, -20, -1, 25, 9}, {8, 6, -20, -1, 25, 9}, {8, 6, -3, -7, 9, 4}, {8, 6, -9, 2, 2, -9}};
    uint32_t state = 777;
    auto next = [&](int32_t lo, int32_t hi) {
        state = state * 1664525u + 1013904223u;
        return lo + static_cast<int32_t>((state >> 8) % static_cast<uint32_t>(hi - lo + 1));
    };
    for (int i = 0; i < 800; ++i)
        cases.push_back(Case{8, 6, next(-20, 28), next(-20, 26), next(-20, 28), next(-20, 26)});
    for (const Case& c : cases) {
        const std::vector<uint8_t> expected =
            SelectionOfMovedShape(c.width, c.height, 40, [&](PxImage& larger, int32_t s) {
                return larger.SelectEllipse(c.left + s, c.top + s, c.right + s, c.bottom + s, 255);
            });
        PxImage image(c.width, c.height, 8, PXIMAGE_FORMAT_NONE);
        const bool drawn = image.SelectEllipse(c.left, c.top, c.right, c.bottom, 255);
        ASSERT_EQ(drawn, !expected.empty());
        for (int32_t y = 0; drawn && y < c.height; ++y)
            for (int32_t x = 0; x < c.width; ++x)
                ASSERT_EQ(image.IsSelected(x, y), expected[x + y * c.width] != 0)
                    << c.left << "," << c.top << "," << c.right << "," << c.bottom << " at " << x << "," << y;
    }
}

TEST(PxSelection, PolygonsIncludeTheirEdges)
{
    PxImage image(10, 10, 24, 0);
    const POINT square[] = {{2, 2}, {7, 2}, {7, 7}, {2, 7}};
    EXPECT_FALSE(image.SelectPolygon(square, 2, 255));
    EXPECT_FALSE(image.SelectPolygon(nullptr, 4, 255));
    ASSERT_TRUE(image.SelectPolygon(square, 4, 255));
    ExpectBox(image, 1, 9, 9, 1);
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 10; ++x)
            EXPECT_EQ(image.IsSelected(x, y), x >= 2 && x <= 7 && y >= 2 && y <= 7) << x << "," << y;

    PxImage two(12, 6, 24, 0);
    const POINT squares[] = {{1, 1}, {3, 1}, {3, 3}, {1, 3}, {-1, -1}, {6, 1}, {9, 1}, {9, 4}, {6, 4}};
    ASSERT_TRUE(two.SelectPolygon(squares, 9, 255));
    EXPECT_EQ(SelectionDrawing(two), "............\n"
                                     "......####..\n"
                                     ".###..####..\n"
                                     ".###..####..\n"
                                     ".###..####..\n"
                                     "............\n");
    RECT box;
    two.GetSelectionBox(&box);
    EXPECT_EQ(box.left, 0); // the separator reaches column 0 and row 0
    EXPECT_EQ(box.bottom, 0);
}

// A comb of 8 teeth: the outside flood visits many pixels more than once, more
// than the fill area holds; every pixel must still come out right.
TEST(PxSelection, LargeCombPolygonSelectsExactlyItsArea)
{
    std::vector<POINT> outline = {{2, 2}, {61, 2}};
    for (int32_t k = 7; k >= 0; --k) {
        const LONG a = 2 + 8 * k;
        outline.push_back({a + 3, 60});
        outline.push_back({a, 60});
        if (k > 0) {
            outline.push_back({a, 6});
            outline.push_back({a - 5, 6});
        }
    }
    outline.insert(outline.begin() + 2, POINT{61, 60});
    outline.erase(outline.begin() + 3); // (61, 60) once
    PxImage image(64, 64, 8, 0);
    ASSERT_TRUE(image.SelectPolygon(outline.data(), static_cast<int32_t>(outline.size()), 255));
    for (int32_t y = 0; y < 64; ++y) {
        for (int32_t x = 0; x < 64; ++x) {
            const bool base = x >= 2 && x <= 61 && y >= 2 && y <= 6;
            const bool tooth = (x - 2) % 8 <= 3 && x >= 2 && x <= 61 && y >= 2 && y <= 60;
            ASSERT_EQ(image.IsSelected(x, y), base || tooth) << x << "," << y;
        }
    }
}

TEST(PxSelection, PolygonEdgesFarOutsideAreClipped)
{
    PxImage image(20, 20, 24, 0);
    const POINT huge[] = {{-2000000000, 10}, {2000000000, 10}, {2000000000, 2000000000}, {-2000000000, 2000000000}};
    ASSERT_TRUE(image.SelectPolygon(huge, 4, 255));
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 20; ++x)
            ASSERT_EQ(image.IsSelected(x, y), y >= 10) << x << "," << y;
    const POINT extremes[] = {{INT_MIN, INT_MIN}, {INT_MAX, INT_MIN}, {INT_MAX, INT_MAX}};
    EXPECT_TRUE(image.SelectPolygon(extremes, 3, 1));
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 20; ++x)
            ASSERT_EQ(image.GetSelectionAt(x, y), x >= y ? 1 : y >= 10 ? 255 : 0) << x << "," << y;
}

// A polygon selects the pixels it selects when moved whole into a larger
// picture, wherever its points lie: across a side, round a corner, past every
// side, concave, self-crossing, several at once. The frame round the picture
// carries the outline where it leaves (the flood once started inside such a
// polygon and took it for the outside).
TEST(PxSelection, PolygonsSelectTheirAreaWhereverTheyLie)
{
    const struct {
        const char* name;
        std::vector<POINT> points;
    } cases[] = {
        {"past every side", {{-10, -10}, {100, -10}, {100, 100}, {-10, 100}}},
        {"across the left side", {{-10, -10}, {5, -10}, {5, 100}, {-10, 100}}},
        {"round a corner", {{-6, -6}, {4, -6}, {-6, 4}}},
        {"a corner cut off", {{7, 3}, {14, 3}, {14, 12}, {7, 12}, {3, 8}}},
        {"open to the left", {{-10, 0}, {8, 0}, {8, 9}, {-10, 9}, {-10, 6}, {4, 6}, {4, 3}, {-10, 3}}},
        {"two bars joined below", {{0, 20}, {0, -10}, {8, -10}, {8, 20}, {6, 20}, {6, -5}, {2, -5}, {2, 20}}},
        {"a bar's gap open above", {{0, 9}, {0, -10}, {8, -10}, {8, 9}, {6, 9}, {6, -5}, {2, -5}, {2, 9}}},
        {"a star across a side", {{4, -8}, {8, 14}, {-6, 0}, {14, 0}, {0, 14}}},
        {"two, one outside", {{-9, -9}, {3, -9}, {3, 3}, {-9, 3}, {-1, -1}, {6, 6}, {20, 6}, {20, 20}}},
        {"a thin wedge", {{-30, 4}, {30, 5}, {-30, 6}}},
        {"inside, touching", {{0, 0}, {9, 0}, {9, 9}, {0, 9}}},
    };
    for (const auto& c : cases) {
        const int32_t margin = MarginHolding(c.points, 10, 10, 200);
        ASSERT_GT(margin, 0) << c.name;
        const std::vector<uint8_t> expected = SelectionOfMovedShape(10, 10, margin, [&](PxImage& larger, int32_t s) {
            const std::vector<POINT> moved = MovedPoints(c.points, s);
            return larger.SelectPolygon(moved.data(), static_cast<int32_t>(moved.size()), 255);
        });
        ASSERT_FALSE(expected.empty()) << c.name;
        PxImage image(10, 10, 8, PXIMAGE_FORMAT_NONE);
        ASSERT_TRUE(image.SelectPolygon(c.points.data(), static_cast<int32_t>(c.points.size()), 255)) << c.name;
        for (int32_t y = 0; y < 10; ++y)
            for (int32_t x = 0; x < 10; ++x)
                EXPECT_EQ(image.IsSelected(x, y), expected[x + y * 10] != 0) << c.name << " at " << x << "," << y;
    }
}

// Random polygons of 3 to 8 points around a 10 x 7 picture, most crossing
// its sides, against the same polygon moved into a larger picture: every one
// whose edges cross nowhere (where they cross, see the test above) and keep
// 3 pixels apart, but for pixels within 1.5 of an edge, where a float step of
// an edge inside the picture may round otherwise once moved.
TEST(PxSelection, RandomPolygonsAgainstTheMovedShape)
{
    uint32_t state = 12345;
    auto next = [&](int32_t lo, int32_t hi) {
        state = state * 1664525u + 1013904223u;
        return lo + static_cast<int32_t>((state >> 8) % static_cast<uint32_t>(hi - lo + 1));
    };
    int compared = 0;
    for (int round = 0; round < 3000; ++round) {
        std::vector<POINT> points(static_cast<size_t>(next(3, 8)));
        for (POINT& p : points)
            p = POINT{next(-12, 21), next(-12, 18)};
        if (!PolygonsCrossNowhere(points) || !EdgesKeepApart(points, 3.0))
            continue;
        const int32_t margin = MarginHolding(points, 10, 7, 100);
        const std::vector<uint8_t> expected = SelectionOfMovedShape(10, 7, margin, [&](PxImage& larger, int32_t s) {
            const std::vector<POINT> moved = MovedPoints(points, s);
            return larger.SelectPolygon(moved.data(), static_cast<int32_t>(moved.size()), 255);
        });
        PxImage image(10, 7, 8, PXIMAGE_FORMAT_NONE);
        ASSERT_TRUE(image.SelectPolygon(points.data(), static_cast<int32_t>(points.size()), 255));
        ++compared;
        for (int32_t y = 0; y < 7; ++y)
            for (int32_t x = 0; x < 10; ++x)
                ASSERT_TRUE(image.IsSelected(x, y) == (expected[x + y * 10] != 0) || NearAnEdge(points, x, y))
                    << "round " << round << " at " << x << "," << y;
    }
    EXPECT_GT(compared, 400);
}

// A polygon past the picture walks its edges at the floor of their exact
// position: the same pixels at the x87's full precision and at the 53-bit
// precision Windows gives the threads it creates (an 80-bit walk then lost
// the floor; the first case kept 40 of its 528 pixels).
TEST(PxSelection, FarEdgesWalkAtTheirExactFloor)
{
    for (const FarPolygon& c : kFarPolygons) {
        const std::vector<uint8_t> expected = FarPolygonModel(c);
        EXPECT_EQ(PolygonSelection(c.width, c.height, c.points), expected) << c.name;
#if defined(__i386__) || defined(__x86_64__)
        std::vector<uint8_t> atDoublePrecision;
        AtX87DoublePrecision([&] { atDoublePrecision = PolygonSelection(c.width, c.height, c.points); });
        EXPECT_EQ(atDoublePrecision, expected) << c.name << " at 53-bit precision";
#endif
    }
    // The first case is the pixels on or below y = x - 6: the model agrees.
    const std::vector<uint8_t> first = FarPolygonModel(kFarPolygons[0]);
    EXPECT_EQ(std::count(first.begin(), first.end(), 1), 528);
}

// A polygon within the picture selects nothing beyond its points' bounds,
// and nothing beyond the box it widens: each step of an edge's float walk
// stays within the edge's span (the edge (19, 22) -> (6, 8) stepped to
// 7.999999 at x = 6 and drew pixel (6, 7)).
TEST(PxSelection, PolygonsSelectWithinTheirPointsAndBox)
{
    struct Case {
        int32_t width, height;
        std::vector<POINT> points;
    };
    std::vector<Case> cases = {{24, 24, {{19, 22}, {6, 8}, {19, 8}}}};
    uint32_t state = 2024;
    auto next = [&](int32_t lo, int32_t hi) {
        state = state * 1664525u + 1013904223u;
        return lo + static_cast<int32_t>((state >> 8) % static_cast<uint32_t>(hi - lo + 1));
    };
    for (int round = 0; round < 5000; ++round) {
        Case c{next(2, 40), next(2, 40), std::vector<POINT>(static_cast<size_t>(next(3, 8)))};
        for (POINT& p : c.points)
            p = POINT{next(0, c.width - 1), next(0, c.height - 1)};
        cases.push_back(c);
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const PointBounds bounds = BoundsOfPoints(c.points);
        RECT box;
        const std::vector<uint8_t> selected = PolygonSelection(c.width, c.height, c.points, &box);
        for (int32_t y = 0; y < c.height; ++y) {
            for (int32_t x = 0; x < c.width; ++x) {
                if (!selected[x + static_cast<size_t>(y) * c.width])
                    continue;
                ASSERT_TRUE(bounds.Contains(x, y)) << "case " << i << " at " << x << "," << y;
                ASSERT_TRUE(x >= box.left && x < box.right && y >= box.bottom && y < box.top)
                    << "case " << i << " at " << x << "," << y;
            }
        }
    }
}

// Every point right of or above the picture: the fill area never entered it
// and the flood read the row or column past its plane.
TEST(PxSelection, PolygonsThatMissSelectNothing)
{
    const std::vector<POINT> misses[] = {
        {{10, 0}, {12, 0}, {11, 1}}, {{0, 5}, {3, 5}, {2, 6}}, {{4, 0}, {9, 0}, {4, 9}}, {{0, 1}, {3, 1}, {3, 4}}};
    for (uint32_t bpp : {1u, 4u, 8u, 24u}) {
        for (const auto& polygon : misses) {
            PxImage image(4, 1, bpp, PXIMAGE_FORMAT_NONE);
            ASSERT_TRUE(image.SelectPolygon(polygon.data(), 3, 255)) << bpp;
            EXPECT_EQ(SelectionDrawing(image), "....\n") << bpp << " " << polygon[0].x << "," << polygon[0].y;
            ExpectBox(image, 4, 0, 0, 1);
        }
    }
    // One corner on the picture still selects it.
    PxImage image(4, 1, 24, PXIMAGE_FORMAT_NONE);
    const POINT corner[] = {{3, 0}, {9, 0}, {9, 5}};
    ASSERT_TRUE(image.SelectPolygon(corner, 3, 255));
    EXPECT_EQ(SelectionDrawing(image), "...#\n");
}

TEST(PxSelection, ByColourAndFromGray)
{
    PxImage image(4, 3, 24, 0);
    image.FillPixels(0);
    image.SetPixelColor(1, 1, Bgr(1, 2, 3));
    image.SetPixelColor(3, 2, Bgr(1, 2, 3));
    image.CreateAlpha();
    image.SetAlphaAt(3, 2, 0); // alpha is not compared
    ASSERT_TRUE(image.SelectByColor(Bgr(1, 2, 3, 77), 255));
    EXPECT_TRUE(image.IsSelected(1, 1));
    EXPECT_TRUE(image.IsSelected(3, 2));
    EXPECT_FALSE(image.IsSelected(0, 0));
    ExpectBox(image, 1, 3, 4, 1);

    PxImage gray;
    ASSERT_TRUE(image.ExtractSelection(&gray));
    EXPECT_EQ(gray.GetPixelIndex(3, 2), 255);
    EXPECT_EQ(gray.GetPixelIndex(0, 2), 0);
    gray.SetPixelIndex(0, 0, 5);
    PxImage other(4, 3, 24, 0);
    ASSERT_TRUE(other.SelectionSet(gray));
    EXPECT_EQ(other.GetSelectionAt(0, 0), 5);
    ExpectBox(other, 0, 3, 4, 0);

    EXPECT_FALSE(other.SelectionSet(image));
    EXPECT_STREQ(other.GetErrorText(), "PxImage::SelectionSet: wrong width or height, or image is not gray scale");
    PxImage none;
    EXPECT_FALSE(none.ExtractSelection(&gray));
}

#ifdef _WIN32
// One rectangle per run of selected values, one row high, in stored-row
// coordinates.
TEST(PxSelection, RegionOfTheSelectedRuns)
{
    PxImage image(8, 3, 24, 0);
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    EXPECT_FALSE(image.SelectionToRegion(&region)); // no plane
    image.SelectRectangle(1, 0, 3, 0, 255);
    image.SelectRectangle(6, 0, 6, 0, 255);
    image.SelectRectangle(2, 2, 5, 2, 9);
    ASSERT_TRUE(image.SelectionToRegion(&region));
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 8; ++x)
            EXPECT_EQ(PtInRegion(region, x, y) != FALSE, image.IsSelected(x, y)) << x << "," << y;
    RECT box;
    EXPECT_EQ(GetRgnBox(region, &box), COMPLEXREGION);
    EXPECT_EQ(box.left, 1);
    EXPECT_EQ(box.bottom, 3);
    DeleteObject(region);
    HRGN* none = nullptr;
    EXPECT_FALSE(image.SelectionToRegion(none));
}

// The far polygons on a thread of CreateThread, which Windows starts with the
// x87 at 53-bit precision, select what the model gives, as on the main thread.
namespace
{

struct FarPolygonJob {
    std::vector<std::vector<uint8_t>> selections;
    bool failed = false;
};

DWORD WINAPI SelectFarPolygons(LPVOID parameter)
{
    FarPolygonJob& job = *static_cast<FarPolygonJob*>(parameter);
    try {
        for (const FarPolygon& c : kFarPolygons)
            job.selections.push_back(PolygonSelection(c.width, c.height, c.points));
    } catch (...) {
        job.failed = true;
    }
    return 0;
}

} // namespace

TEST(PxSelection, FarEdgesOnACreatedThread)
{
    FarPolygonJob job;
    HANDLE thread = CreateThread(nullptr, 0, SelectFarPolygons, &job, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    ASSERT_FALSE(job.failed);
    ASSERT_EQ(job.selections.size(), std::size(kFarPolygons));
    for (size_t i = 0; i < job.selections.size(); ++i)
        EXPECT_EQ(job.selections[i], FarPolygonModel(kFarPolygons[i])) << kFarPolygons[i].name;
}
#endif
