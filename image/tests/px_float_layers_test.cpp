// Float points and rectangles; layers.
#include <gtest/gtest.h>

#include "image/core/px_image.h"
#include "image/geometry/px_float_geometry.h"
#include "image/tests/px_test_support.h"

TEST(PxFloatRect, Intersections)
{
    struct Case {
        PxFloatRect a, b, expected;
    };
    const Case cases[] = {
        {{0, 0, 2, 2}, {1, 1, 3, 3}, {1, 1, 2, 2}},
        {{0, 0, 1, 1}, {1, 0, 2, 1}, {1, 0, 1, 1}}, // touching: zero width
        {{0, 0, 1, 1}, {2, 2, 3, 3}, {0, 0, 0, 0}}, // apart: all zero
        {{-1.5f, -1.5f, 0.5f, 0.5f}, {-0.5f, -0.5f, 0.5f, 0.5f}, {-0.5f, -0.5f, 0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        // Rectangles are given as bottom-left x, y, then top-right x, y. Touching rectangles give
        // a zero-width result, and disjoint ones give all zeros.
        const PxFloatRect r = c.a.Intersect(c.b);
        EXPECT_FLOAT_EQ(r.bottomLeft.x, c.expected.bottomLeft.x);
        EXPECT_FLOAT_EQ(r.bottomLeft.y, c.expected.bottomLeft.y);
        EXPECT_FLOAT_EQ(r.topRight.x, c.expected.topRight.x);
        EXPECT_FLOAT_EQ(r.topRight.y, c.expected.topRight.y);
    }
    const PxFloatRect overlap = PxFloatRect(0, 0, 2, 2).Intersect(PxFloatRect(1, 1, 3, 3));
    // The overlap of (0,0)-(2,2) and (1,1)-(3,3) is the unit square from (1,1) to (2,2), so its
    // area is 1 and its centre is (1.5, 1.5).
    EXPECT_FLOAT_EQ(overlap.Area(), 1.0f);
    EXPECT_FLOAT_EQ(overlap.Center().x, 1.5f);
    EXPECT_FLOAT_EQ(overlap.Center().y, 1.5f);
    EXPECT_FLOAT_EQ(PxFloatRect(1, 2, 4, 7).Width(), 3.0f);
    EXPECT_FLOAT_EQ(PxFloatRect(1, 2, 4, 7).Height(), 5.0f);
    // A 3-4-5 right triangle, through both the point and the x, y overloads.
    EXPECT_FLOAT_EQ(PxFloatPoint(0, 0).DistanceTo(PxFloatPoint(3, 4)), 5.0f);
    EXPECT_FLOAT_EQ(PxFloatPoint(1, 1).DistanceTo(4, 5), 5.0f);
}

TEST(PxLayers, AddInsertAndLookUp)
{
    PxImage image;
    // An image without layers returns null for any index.
    EXPECT_EQ(image.GetLayer(0), nullptr);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(image.AddLayer(-1));
    ASSERT_EQ(image.GetLayerCount(), 3);
    PxImage* third = image.GetLayer(2);
    // Index -1 stands for the last layer, and an index equal to the count gives null.
    EXPECT_EQ(image.GetLayer(-1), third);
    EXPECT_EQ(image.GetLayer(3), nullptr);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(image.GetLayer(i)->GetParentImage(), &image);
    // New layers have a parent but no pixels.
    EXPECT_FALSE(image.GetLayer(0)->HasPixels());

    PxImage* formerFirst = image.GetLayer(0);
    // Inserting at 0 moves every existing layer up by one.
    ASSERT_TRUE(image.AddLayer(0));
    EXPECT_EQ(image.GetLayer(1), formerFirst);
    ASSERT_TRUE(image.AddLayer(99)); // past the end appends
    EXPECT_EQ(image.GetLayerCount(), 5);
    // After two inserts the former third layer sits at index 3 and the count is 5.
    EXPECT_EQ(image.GetLayer(3), third);
}

TEST(PxLayers, Delete)
{
    PxImage image;
    // Deleting from an empty list fails.
    EXPECT_FALSE(image.DeleteLayer(-1));
    image.AddLayer(-1);
    image.AddLayer(-1);
    PxImage* first = image.GetLayer(0);
    // With two layers, index 2 is out of range and is refused.
    EXPECT_FALSE(image.DeleteLayer(2));
    // -1 removes the last layer and leaves the first in place.
    ASSERT_TRUE(image.DeleteLayer(-1));
    EXPECT_EQ(image.GetLayerCount(), 1);
    EXPECT_EQ(image.GetLayer(0), first);
    ASSERT_TRUE(image.DeleteLayer(0));
    EXPECT_EQ(image.GetLayerCount(), 0);
    EXPECT_EQ(image.GetLayer(-1), nullptr);

    image.AddLayer(-1);
    image.GetLayer(0)->Create(4, 4, 24, 0);
    // A layer with pixels is freed along with its block.
    image.DeleteAllLayers(); // the sanitizers see the layer's block freed
    EXPECT_EQ(image.GetLayerCount(), 0);
    // Clearing again with no layers left must be harmless.
    image.DeleteAllLayers();
}

// A copy has no layers; a rotation or resize of the copy must not reach into
// an array it does not own.
TEST(PxLayers, CopiesCarryNoLayersAndMovesKeepTheirParent)
{
    PxImage image(3, 2, 24, 0);
    image.AddLayer(-1);
    image.AddLayer(-1);
    image.GetLayer(0)->Create(2, 2, 8, 0);

    // The copy constructor copies no layers.
    PxImage copy(image);
    EXPECT_EQ(copy.GetLayerCount(), 0);
    EXPECT_EQ(copy.GetLayer(0), nullptr);
    // Turning the copy must not touch the layer array it does not own.
    ASSERT_TRUE(copy.RotateQuarterClockwise());
    EXPECT_EQ(copy.GetLayerCount(), 0);
    PxImage assigned;
    assigned = image;
    EXPECT_EQ(assigned.GetLayerCount(), 0);

    PxImage mover;
    // TakeOver moves the layers and makes the new owner their parent.
    ASSERT_TRUE(mover.TakeOver(image, true));
    ASSERT_EQ(mover.GetLayerCount(), 2);
    EXPECT_EQ(mover.GetLayer(1)->GetParentImage(), &mover);

    // A turn builds a new image: the layers of the target are dropped.
    ASSERT_TRUE(mover.RotateHalfTurn());
    EXPECT_EQ(mover.GetLayerCount(), 0);
}
