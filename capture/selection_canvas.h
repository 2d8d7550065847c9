#pragma once

// The pictures behind the selection window: the frozen desktop as taken
// (pristine) and the frame shown (display): the desktop dimmed, with the
// selection undimmed, its border, eight handles and the size readout. Both
// are DIB sections (capture/screen_pictures.h), so the dimming is computed in
// memory (DimPixels), never kept as a third picture; both go when the canvas
// is released, at the end of each capture.
//
// A drag redraws only what changed. Deep inside both the old and the new
// selection the frame stays pristine, and away from both it stays dimmed, so
// a move touches a band around the two selections' edges and the two
// readouts: those pixels are set back to what lies under the new frame (the
// pristine picture inside the new selection, the dimmed one outside) and the
// border, handles and readout are drawn on them. The frames are pixel for
// pixel those of restoring, dimming (through GDI+) and drawing the whole
// picture on every move, at a cost that follows the edges' length, not the
// picture's area.
//
// GDI+ must be started by the caller.

#include "capture/screen_pictures.h"
#include "capture/selection_geometry.h"

#include <windows.h>

namespace capture
{

const DWORD kDimColour = 0x78000000;     // ARGB over the whole picture (DimPixels)
const DWORD kHandleColour = 0xFF6BADF6;  // ARGB of the handles and the border
const DWORD kReadoutColour = 0xC8000000; // ARGB behind the readout text

class SelectionCanvas
{
public:
    SelectionCanvas() = default;
    ~SelectionCanvas();
    SelectionCanvas(const SelectionCanvas&) = delete;
    SelectionCanvas& operator=(const SelectionCanvas&) = delete;

    // Takes width x height pixels at (x, y) of source and makes the first
    // frame (all dimmed). False, keeping nothing, when a bitmap cannot be made
    // or the copy fails (a screen too large for memory gives no picture rather
    // than a black one).
    bool capture(HDC source, int x, int y, int width, int height);
    bool ready() const { return display.bitmap != nullptr; }
    SelSize size() const { return picture; }

    // The areas of the picture one frame changed (some may overlap).
    struct Changes {
        SelRect areas[6];
        int count = 0;
        void add(const SelRect& r);
    };
    // Draws the frame for selection with the readout's three lines in font.
    Changes compose(const SelRect& selection, HFONT font, const wchar_t* const lines[3]);
    // The frame's pixels in area (or in each changed area), to target at the same place.
    bool paint(HDC target, const SelRect& area) const;
    bool paint(HDC target, const Changes& changes) const;
    // A new device-dependent bitmap (compatible with the screen) holding the
    // pristine pixels of selection, the caller's to own, as the clipboard
    // wants it; null when the selection is empty or GDI fails.
    HBITMAP copyRegion(const SelRect& selection) const;

    HBITMAP displayBitmap() const { return display.bitmap; }
    // Gives the pictures up now (the destructor does it too).
    void release();

private:
    // Sets area of the frame back to what lies under it: the pristine pixels
    // inside selection, dimmed ones outside.
    void restore(const SelRect& area, const SelRect& selection);

    SelSize picture;
    ScreenPicture pristine;
    ScreenPicture display;
    SelRect lastSelection; // the selection of the last frame
    SelRect lastReadout;   // where the last frame's readout box and text lie
    bool framed = false;   // a frame was drawn since the picture was taken
};

// Fills rect of dc with an ARGB colour through GDI+ (blended when translucent).
bool fillArgb(HDC dc, const SelRect& rect, DWORD argb);

} // namespace capture
