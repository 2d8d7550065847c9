// Mirrors, quarter turns and half turns: every pixel, plane value and box
// lands where the mapping says, at every depth and at the sizes that stress
// the tiles and the bit packing.
#include <gtest/gtest.h>

#include "image/core/px_image.h"
#include "image/tests/px_geometry_test_support.h"

namespace
{

struct Shape {
    int32_t width, height;
    uint32_t bpp;
};

// Single rows and columns are included, along with widths past 64 (65, 70 and 130). At 1 and 4
// bits, widths of 9, 33, 3 and 17 leave partly filled bytes at the row ends.
const Shape kShapes[] = {{1, 1, 24}, {1, 7, 24}, {7, 1, 8}, {3, 2, 24},  {70, 3, 24}, {65, 130, 8},
                         {9, 17, 1}, {33, 5, 1}, {3, 5, 4}, {17, 66, 4}, {1, 9, 1},   {130, 1, 24}};

} // namespace

TEST(PxTurns, QuarterTurnsMoveEveryPixelAndPlaneValue)
{
    for (const Shape& s : kShapes) {
        for (bool clockwise : {true, false}) {
            PxImage source(s.width, s.height, s.bpp, PXIMAGE_FORMAT_PNG);
            FillPattern(source, true, true);
            // Setting the DPI and the format id lets the test check that a turn carries them over.
            source.SetHorizontalDpi(150);
            PxImage turned;
            ASSERT_TRUE(clockwise ? source.RotateQuarterClockwise(&turned)
                                  : source.RotateQuarterCounterclockwise(&turned));
            ASSERT_EQ(turned.GetWidth(), s.height);
            ASSERT_EQ(turned.GetHeight(), s.width);
            EXPECT_EQ(turned.GetBitsPerPixel(), source.GetBitsPerPixel());
            EXPECT_EQ(turned.GetHorizontalDpi(), 150);
            EXPECT_EQ(turned.GetFormatId(), PXIMAGE_FORMAT_PNG);
            for (int32_t ny = 0; ny < turned.GetHeight(); ++ny) {
                for (int32_t nx = 0; nx < turned.GetWidth(); ++nx) {
                    // A clockwise turn takes new (nx, ny) from old (width - 1 - ny, nx). For a 3 x
                    // 2 source, new (0, 0) comes from (2, 0).
                    const int32_t ox = clockwise ? s.width - 1 - ny : ny;
                    // A counterclockwise turn takes it from (ny, height - 1 - nx), so new (1, 2)
                    // of a 3 x 2 source comes from (2, 0).
                    const int32_t oy = clockwise ? nx : s.height - 1 - nx;
                    ASSERT_EQ(PixelValue(turned, nx, ny), PixelValue(source, ox, oy))
                        << s.width << "x" << s.height << "@" << s.bpp << " cw " << clockwise << " at " << nx << ","
                        << ny;
                    // Alpha and selection values must move with their pixels.
                    ASSERT_EQ(turned.GetAlphaAt(nx, ny), source.GetAlphaAt(ox, oy));
                    ASSERT_EQ(turned.GetSelectionAt(nx, ny), source.GetSelectionAt(ox, oy));
                }
            }
            // The mapped box is the box of the mapped selection.
            RECT mapped, recomputed;
            turned.GetSelectionBox(&mapped);
            // Recomputing the box from the turned selection must give the box the turn computed
            // itself.
            turned.UpdateSelectionBox();
            turned.GetSelectionBox(&recomputed);
            EXPECT_EQ(mapped.left, recomputed.left);
            EXPECT_EQ(mapped.top, recomputed.top);
            EXPECT_EQ(mapped.right, recomputed.right);
            EXPECT_EQ(mapped.bottom, recomputed.bottom);
        }
    }
}

TEST(PxTurns, WorkedCasesAndRoundTrips)
{
    PxImage small(3, 2, 24, 0);
    FillPattern(small);
    PxImage ccw;
    ASSERT_TRUE(small.RotateQuarterCounterclockwise(&ccw));
    EXPECT_TRUE(SameQuad(ccw.GetPixelColor(0, 0), PatternColor(0, 1)));
    // This uses the counterclockwise mapping: ox = 2 and oy = 2 - 1 - 1 = 0.
    EXPECT_TRUE(SameQuad(ccw.GetPixelColor(1, 2), PatternColor(2, 0)));
    EXPECT_EQ(small.GetWidth(), 3); // a destination leaves the source alone

    for (const Shape& s : kShapes) {
        PxImage image(s.width, s.height, s.bpp, 0);
        FillPattern(image, true, true);
        const PixelDump before = Dump(image);
        // A clockwise turn followed by a counterclockwise one, and two mirrors, must each restore
        // the whole dump.
        ASSERT_TRUE(image.RotateQuarterClockwise());
        ASSERT_TRUE(image.RotateQuarterCounterclockwise());
        EXPECT_TRUE(Dump(image) == before) << s.width << "x" << s.height << "@" << s.bpp;
        ASSERT_TRUE(image.MirrorHorizontal());
        ASSERT_TRUE(image.MirrorHorizontal());
        EXPECT_TRUE(Dump(image) == before);
        ASSERT_TRUE(image.RotateHalfTurn());
        EXPECT_FALSE(image.HasSelection()); // a half turn drops the selection
        ASSERT_TRUE(image.RotateHalfTurn());
        PixelDump after = Dump(image);
        // The half turn dropped the selection, so only the pixels and alpha can be compared. The
        // selection is copied from before to let the rest of the dump match.
        after.selection = before.selection;
        EXPECT_TRUE(after == before);
    }
}

TEST(PxTurns, HalfTurnAndMirrorMapping)
{
    for (const Shape& s : kShapes) {
        PxImage source(s.width, s.height, s.bpp, 0);
        FillPattern(source, true, true);
        PxImage half, mirrored(source);
        ASSERT_TRUE(source.RotateHalfTurn(&half));
        ASSERT_TRUE(mirrored.MirrorHorizontal(true, true));
        for (int32_t y = 0; y < s.height; ++y) {
            for (int32_t x = 0; x < s.width; ++x) {
                const int32_t mx = s.width - 1 - x;
                // A half turn sends (x, y) to (width - 1 - x, height - 1 - y). Its selection is
                // not checked, because the half turn drops it.
                ASSERT_EQ(PixelValue(half, mx, s.height - 1 - y), PixelValue(source, x, y));
                ASSERT_EQ(half.GetAlphaAt(mx, s.height - 1 - y), source.GetAlphaAt(x, y));
                // Mirroring with both planes sends (x, y) to (width - 1 - x, y), together with
                // alpha and selection.
                ASSERT_EQ(PixelValue(mirrored, mx, y), PixelValue(source, x, y));
                ASSERT_EQ(mirrored.GetAlphaAt(mx, y), source.GetAlphaAt(x, y));
                ASSERT_EQ(mirrored.GetSelectionAt(mx, y), source.GetSelectionAt(x, y));
            }
        }
    }

    // Mirroring without its planes leaves them where they were.
    PxImage keep(3, 1, 8, 0);
    FillPattern(keep, true);
    ASSERT_TRUE(keep.MirrorHorizontal(false, false));
    EXPECT_EQ(keep.GetAlphaAt(0, 0), 0);
    // The index at (0, 0) now comes from the mirrored column, while the alpha at (0, 0) stays as
    // it was.
    EXPECT_EQ(keep.GetPixelIndex(0, 0), 2);
}

TEST(PxTurns, RefusalsLeaveTheTargetAlone)
{
    PxImage empty;
    PxImage target(2, 2, 24, 0);
    // Turning an empty source into a destination fails without touching the destination's pixels.
    EXPECT_FALSE(empty.RotateQuarterClockwise(&target));
    // The error text is read from the destination, not from the empty source.
    EXPECT_STREQ(target.GetErrorText(), "PxImage::RotateQuarterClockwise : no pixels");
    EXPECT_EQ(target.GetWidth(), 2);
    EXPECT_FALSE(empty.RotateQuarterCounterclockwise());
    EXPECT_FALSE(empty.RotateHalfTurn());
    EXPECT_FALSE(empty.MirrorHorizontal());
    EXPECT_STREQ(empty.GetErrorText(), "PxImage::MirrorHorizontal : no pixels");
    EXPECT_FALSE(empty.FlipVertical());
}
