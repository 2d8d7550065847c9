#pragma once

// The selection window's frame drawn the plain way, for comparison with
// SelectionCanvas: on every move the whole picture is restored from the
// pristine copy, dimmed through GDI+, and the selection, border, handles
// (GDI+ fills) and readout drawn on it.

#include "capture/selection_canvas.h"

#include <cstdint>
#include <vector>

namespace capture
{

void drawReferenceFrame(HBITMAP display, HBITMAP pristine, SelSize picture, const SelRect& selection, HFONT font,
                        const wchar_t* const lines[3]);

// The readout's three lines for a selection, in the Chinese of the fallback formats.
struct ReadoutLines {
    wchar_t text[3][64];
    const wchar_t* ptr[3];
    explicit ReadoutLines(const SelRect& s);
};

// A screen-compatible bitmap holding a desktop-like pattern.
HBITMAP makePatternBitmap(int width, int height);
// The bitmap's pixels as 32-bit BGRX, top row first.
std::vector<uint32_t> bitmapPixels(HBITMAP bitmap, int width, int height);
// The readout's font, as the selection window makes it.
HFONT makeReadoutFont();

} // namespace capture
