#pragma once

// The selection window's arithmetic, free of Windows types: which part of the
// selection a point grabs, how a drag reshapes the selection, and where the
// toolbar and the size readout go. Coordinates are those of the selection
// window, whose (0, 0) is the virtual screen's top-left corner; rectangles
// exclude their right and bottom edges as Windows rectangles do.

namespace capture
{

struct SelPoint {
    int x = 0;
    int y = 0;
};

struct SelSize {
    int cx = 0;
    int cy = 0;
};

struct SelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool empty() const { return right <= left || bottom <= top; }
    bool contains(SelPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
};

bool operator==(const SelPoint& a, const SelPoint& b);
bool operator==(const SelSize& a, const SelSize& b);
inline bool operator!=(const SelSize& a, const SelSize& b)
{
    return !(a == b);
}
bool operator==(const SelRect& a, const SelRect& b);

// What a button-down starts (the values are the window's drag-mode numbers).
enum DragMode {
    DRAG_NEW = 0,     // a new selection
    DRAG_MOVE = 1,    // moving the selection; also the mode after every button-up
    DRAG_TOPLEFT = 2, // corners: the opposite corner is the anchor
    DRAG_BOTTOMRIGHT = 3,
    DRAG_TOPRIGHT = 4,
    DRAG_BOTTOMLEFT = 5,
    DRAG_LEFT = 6, // edges: the opposite edge's far corner is the anchor
    DRAG_RIGHT = 7,
    DRAG_TOP = 8,
    DRAG_BOTTOM = 9,
};

// A point grabs an edge or a corner within this many pixels.
const int kGrabDistance = 2;

struct HitResult {
    DragMode mode = DRAG_NEW;
    SelPoint anchor; // the fixed point of a resize; unset for DRAG_NEW and DRAG_MOVE
};

// The drag a button-down at p starts. Corners win over edges; an empty
// selection always starts a new one.
HitResult hitTestSelection(const SelRect& selection, SelPoint p);

// The cursor resource (capture_resource.h) for a hover at p, no button held.
int hoverCursor(const SelRect& selection, SelPoint p);

// The cursor resource shown while a drag of this mode goes on.
int dragCursor(int mode);

// One drag step: the selection after the mouse moved to p, and the new
// reference point. New and resized selections are ordered (dragging across
// the anchor flips them) and kept on the picture; a moved selection stops at
// the picture's edges without changing size.
struct DragStep {
    SelRect selection;
    SelPoint reference;
};
DragStep dragSelection(int mode, const SelRect& selection, SelPoint reference, SelPoint anchor, SelPoint p,
                       SelSize picture);

// Top-left of the toolbar beside a finished selection: at its bottom-right,
// above it when there is no room below, inside its top when there is none
// above either; always wholly on the screen.
SelPoint toolbarPosition(const SelRect& selection, SelSize toolbar, SelSize screen);

// The size readout: a box below the selection's bottom edge, above the
// selection near the screen's bottom, inside it near the top too.
const int kReadoutWidth = 96;
const int kReadoutHeight = 50;
struct ReadoutPlacement {
    SelRect box;       // the dark box behind the text
    SelPoint lines[3]; // top-left of the three lines: start, end, size
};
ReadoutPlacement readoutPlacement(const SelRect& selection, SelSize screen);

// The eight handle centres: corners, then the middles of the edges.
void handleCentres(const SelRect& selection, SelPoint out[8]);
const int kHandleSize = 6;

} // namespace capture
