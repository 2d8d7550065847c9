/*
 * Table-driven checks of the selection geometry: hit testing against a 200 x 200 selection at
 * 100,200 gives the drag mode, its anchor and the cursor; dragSelection turns a mode, the previous
 * pointer point, the anchor and a new point into the next selection and pointer point on a 1920 x
 * 1080 screen; and the toolbar, readout and handle positions are checked against worked numbers.
 * The drag cases take their anchor from hitTestSelection on the starting point, so hit testing and
 * dragging must agree for every corner and edge.
 */
#include "capture/capture_resource.h"
#include "capture/selection_geometry.h"

#include <gtest/gtest.h>

using namespace capture;

namespace
{

const SelRect kSel{100, 200, 300, 400};
const SelSize kScreen{1920, 1080};

struct HitCase {
    SelPoint p;
    DragMode mode;
    SelPoint anchor;
    int cursor;
};

TEST(SelectionHitTest, CornersEdgesInsideAndOutside)
{
    // A corner's anchor is the opposite corner; an edge's anchor is a corner on the opposite side,
    // so dragging the left edge keeps 300,400 fixed.
    const HitCase cases[] = {
        {{100, 200}, DRAG_TOPLEFT, {300, 400}, IDC_SELECT_NWSE},
        {{102, 198}, DRAG_TOPLEFT, {300, 400}, IDC_SELECT_NWSE}, // 2 px away still grabs
        {{300, 400}, DRAG_BOTTOMRIGHT, {100, 200}, IDC_SELECT_NWSE},
        {{99, 401}, DRAG_BOTTOMLEFT, {300, 200}, IDC_SELECT_NESW},
        {{301, 199}, DRAG_TOPRIGHT, {100, 400}, IDC_SELECT_NESW},
        {{98, 300}, DRAG_LEFT, {300, 400}, IDC_SELECT_WE},
        {{302, 300}, DRAG_RIGHT, {100, 200}, IDC_SELECT_WE},
        {{200, 202}, DRAG_TOP, {300, 400}, IDC_SELECT_NS},
        {{200, 398}, DRAG_BOTTOM, {100, 200}, IDC_SELECT_NS},
        {{200, 300}, DRAG_MOVE, {}, IDC_SELECT_MOVE},
        {{103, 300}, DRAG_MOVE, {}, IDC_SELECT_MOVE}, // 3 px inside is no longer the edge
        {{97, 300}, DRAG_NEW, {}, IDC_SELECT_ARROW},  // 3 px outside neither
        {{200, 403}, DRAG_NEW, {}, IDC_SELECT_ARROW},
        {{500, 500}, DRAG_NEW, {}, IDC_SELECT_ARROW},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "point " << c.p.x << "," << c.p.y);
        const HitResult hit = hitTestSelection(kSel, c.p);
        EXPECT_EQ(hit.mode, c.mode);
        // Only the resizing modes carry an anchor; this relies on DRAG_NEW and DRAG_MOVE coming
        // before DRAG_TOPLEFT in the enum.
        if (c.mode >= DRAG_TOPLEFT) {
            EXPECT_EQ(hit.anchor, c.anchor);
        }
        EXPECT_EQ(hoverCursor(kSel, c.p), c.cursor);
        // Starting a new selection has no drag cursor here, so its arrow is checked through
        // hoverCursor alone.
        if (c.mode != DRAG_NEW) {
            EXPECT_EQ(dragCursor(c.mode), c.cursor);
        }
    }
}

TEST(SelectionHitTest, TinySelectionPrefersCornersInTheirOrder)
{
    // A 2 x 2 selection: every point near the top-left is also near the bottom-right.
    const SelRect tiny{10, 10, 12, 12};
    // 11,11 is 1 px from both corners and the top-left wins; 14,14 is 2 px from the bottom-right
    // but 4 px from the top-left, so only the bottom-right grabs.
    EXPECT_EQ(hitTestSelection(tiny, {11, 11}).mode, DRAG_TOPLEFT);
    EXPECT_EQ(hitTestSelection(tiny, {14, 14}).mode, DRAG_BOTTOMRIGHT);
}

TEST(SelectionHitTest, AnEmptySelectionStartsANewOneEverywhere)
{
    for (SelPoint p : {SelPoint{0, 0}, SelPoint{1, 2}, SelPoint{500, 500}}) {
        // Even 0,0, a corner of the empty rectangle, starts a new selection.
        EXPECT_EQ(hitTestSelection(SelRect{}, p).mode, DRAG_NEW);
        EXPECT_EQ(hoverCursor(SelRect{}, p), IDC_SELECT_ARROW);
    }
}

struct DragCase {
    const char* what;
    int mode;
    SelPoint reference;
    SelPoint p;
    SelRect expected;
    SelPoint expectedReference;
};

TEST(SelectionDrag, NewMovesResizesAndFlips)
{
    // For example, moving from 200,300 to 0,0 would shift the selection by -200,-300 and put its
    // left at -100, so it stops at 0,0 with its size kept, while the returned point still follows
    // the pointer; an unknown mode returns the selection and point unchanged.
    const DragCase cases[] = {
        {"new, down-right", DRAG_NEW, {50, 60}, {150, 160}, {50, 60, 150, 160}, {50, 60}},
        {"new, up-left is ordered", DRAG_NEW, {150, 160}, {50, 60}, {50, 60, 150, 160}, {150, 160}},
        {"new, off the picture is cut", DRAG_NEW, {1900, 1000}, {2500, -40}, {1900, 0, 1920, 1000}, {1900, 1000}},
        {"move", DRAG_MOVE, {200, 300}, {210, 290}, {110, 190, 310, 390}, {210, 290}},
        {"move against the left and top", DRAG_MOVE, {200, 300}, {0, 0}, {0, 0, 200, 200}, {0, 0}},
        {"move against the right and bottom",
         DRAG_MOVE,
         {200, 300},
         {5000, 5000},
         {1720, 880, 1920, 1080},
         {5000, 5000}},
        {"top-left corner", DRAG_TOPLEFT, {100, 200}, {90, 150}, {90, 150, 300, 400}, {90, 150}},
        {"top-left across the anchor flips", DRAG_TOPLEFT, {100, 200}, {350, 450}, {300, 400, 350, 450}, {350, 450}},
        {"bottom-right across the anchor", DRAG_BOTTOMRIGHT, {300, 400}, {50, 100}, {50, 100, 100, 200}, {50, 100}},
        {"left edge keeps the height", DRAG_LEFT, {100, 300}, {120, 10}, {120, 200, 300, 400}, {120, 10}},
        {"left edge past the right flips", DRAG_LEFT, {100, 300}, {400, 300}, {300, 200, 400, 400}, {400, 300}},
        {"right edge", DRAG_RIGHT, {300, 300}, {280, 999}, {100, 200, 280, 400}, {280, 999}},
        {"top edge past the bottom", DRAG_TOP, {200, 200}, {0, 500}, {100, 400, 300, 500}, {0, 500}},
        {"bottom edge", DRAG_BOTTOM, {200, 400}, {0, 420}, {100, 200, 300, 420}, {0, 420}},
        {"unknown mode keeps everything", 42, {1, 2}, {3, 4}, kSel, {1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Resizing modes run from DRAG_TOPLEFT to DRAG_BOTTOM; the other modes need no anchor and
        // get an empty one.
        const SelPoint anchor =
            c.mode >= DRAG_TOPLEFT && c.mode <= DRAG_BOTTOM ? hitTestSelection(kSel, c.reference).anchor : SelPoint{};
        if (c.mode >= DRAG_TOPLEFT && c.mode <= DRAG_BOTTOM) {
            // Makes sure each table entry really starts on the handle its mode names, so a wrong
            // anchor cannot pass unseen.
            ASSERT_EQ(hitTestSelection(kSel, c.reference).mode, c.mode);
        }
        const DragStep step = dragSelection(c.mode, kSel, c.reference, anchor, c.p, kScreen);
        EXPECT_EQ(step.selection, c.expected);
        EXPECT_EQ(step.reference, c.expectedReference);
    }
}

TEST(SelectionDrag, MovingNeverChangesTheSize)
{
    SelRect s = kSel;
    SelPoint reference{200, 300};
    // Each move starts from the previous result, so clamping at one edge must not shrink the
    // selection for the next move.
    for (SelPoint p : {SelPoint{-900, 40}, SelPoint{3000, 2000}, SelPoint{10, 3000}, SelPoint{700, 500}}) {
        const DragStep step = dragSelection(DRAG_MOVE, s, reference, {}, p, kScreen);
        EXPECT_EQ(step.selection.width(), 200);
        EXPECT_EQ(step.selection.height(), 200);
        EXPECT_GE(step.selection.left, 0);
        EXPECT_LE(step.selection.right, kScreen.cx);
        s = step.selection;
        reference = step.reference;
    }
}

struct ToolbarCase {
    const char* what;
    SelRect selection;
    SelPoint expected;
};

TEST(SelectionToolbar, PlacedBesideTheSelectionAndOnTheScreen)
{
    const SelSize toolbar{83, 35};
    // Worked numbers: right 500 minus width 83 gives x 417 and bottom 400 plus 3 gives y 403;
    // above is 900 - 35 - 3 = 862; at the right edge x is 1920 - 83 = 1837 and y drops by 35 + 15
    // = 50, so 403 becomes 353 and 862 becomes 812, and a y that would fall below 0 is held at 0.
    const ToolbarCase cases[] = {
        {"below, right-aligned", {100, 200, 500, 400}, {417, 403}},
        {"narrow selection: 100 px in from its left", {100, 200, 250, 400}, {200, 403}},
        {"no room below: above", {100, 900, 500, 1040}, {417, 862}},
        {"no room above or below: inside the top", {100, 30, 500, 1070}, {417, 33}},
        {"at the right edge: lifted by H + 15", {1750, 200, 1920, 400}, {1837, 353}},
        {"at the right edge and the top: lifted, but kept on the screen", {1880, 0, 1920, 1075}, {1837, 0}},
        {"right edge, no room below: above, lifted", {1850, 900, 1920, 1060}, {1837, 812}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SelPoint at = toolbarPosition(c.selection, toolbar, kScreen);
        EXPECT_EQ(at, c.expected);
        EXPECT_GE(at.x, 0);
        EXPECT_GE(at.y, 0);
        EXPECT_LE(at.x + toolbar.cx, kScreen.cx);
        EXPECT_LE(at.y + toolbar.cy, kScreen.cy);
    }
}

struct ReadoutCase {
    const char* what;
    SelRect selection;
    int boxTop;
    int boxLeft;
};

TEST(SelectionReadout, BelowAboveOrInside)
{
    // Worked numbers: bottom 400 puts the box at 402; bottom 1030 is not below 1080 - 50, so it
    // goes to 500 - 55 + 2 = 447; with top 55 also under 56 it goes inside at 55 + 1 + 2 = 58;
    // left 1900 is held at 1824 so the box fits within 1920.
    const ReadoutCase cases[] = {
        {"below the bottom edge", {100, 200, 300, 400}, 402, 100},
        {"near the screen's bottom: 55 px above the top", {100, 500, 300, 1030}, 447, 100},
        {"near the bottom and the top: inside the top", {100, 55, 300, 1040}, 58, 100},
        {"at the right edge: kept readable", {1900, 200, 1920, 400}, 402, 1824},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ReadoutPlacement r = readoutPlacement(c.selection, kScreen);
        EXPECT_EQ(r.box, (SelRect{c.boxLeft, c.boxTop, c.boxLeft + kReadoutWidth, c.boxTop + kReadoutHeight}));
        // Text lines sit 5 px in and 3, 18 and 33 px down from the box's top, 15 px apart.
        EXPECT_EQ(r.lines[0], (SelPoint{c.boxLeft + 5, c.boxTop + 3}));
        EXPECT_EQ(r.lines[2], (SelPoint{c.boxLeft + 5, c.boxTop + 33}));
    }
}

TEST(SelectionHandles, CornersThenEdgeMiddles)
{
    SelPoint h[8];
    // The middles use integer halves: (10 + 31) / 2 = 20 and (20 + 41) / 2 = 30.
    handleCentres(SelRect{10, 20, 31, 41}, h);
    const SelPoint expected[8] = {{10, 20}, {10, 41}, {31, 20}, {31, 41}, {20, 20}, {10, 30}, {20, 41}, {31, 30}};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(h[i], expected[i]) << i;
}

} // namespace
