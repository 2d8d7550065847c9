#pragma once

// Where the selection window's two screen-sized pictures come from and where
// they go: each capture makes its own and deletes them when it ends, so the
// host holds no picture between captures (two of 8 MB at 1920 x 1080, of
// 33 MB at 3840 x 2160). Fresh memory costs a page fault per 4 KiB the first
// time it is written, under Wine more than copying the screen, so the two are
// made and written once while the start window waits for the user, and the
// freeze takes them ready. The road benchmark links a variant that keeps them
// for the next capture instead (capture/bench/kept_screen_pictures.cpp), to
// weigh the two.

#include "capture/selection_geometry.h"
#include "ui/core/drawing/gdi_handles.h"

#include <windows.h>

#include <cstdint>

namespace capture
{

// A 32-bit top-down DIB section and its pixels (top row first, size.cx a row).
struct ScreenPicture {
    HBITMAP bitmap = nullptr;
    uint32_t* bits = nullptr;
    SelSize size;
};

// A new picture of size, its pixels undefined; a null bitmap when there is no memory.
inline ScreenPicture newScreenPicture(SelSize size)
{
    void* bits = nullptr;
    HBITMAP bitmap = SkinUI::CreateDibSection32(size.cx, size.cy, true, &bits);
    return {bitmap, static_cast<uint32_t*>(bits), size};
}

// The picture of size among held (its place emptied), or a new one.
inline ScreenPicture takeHeldOrNew(ScreenPicture (&held)[2], SelSize size)
{
    for (ScreenPicture& h : held) {
        if (h.bitmap != nullptr && h.size == size) {
            const ScreenPicture taken = h;
            h = {};
            return taken;
        }
    }
    return newScreenPicture(size);
}

// Makes the capture's two pictures of size once the calling thread's message
// loop is idle (a thread timer: after the start window has painted).
void prepareScreenPictures(SelSize size);
// A picture for the capture: a prepared one of that size, or a new one. The
// preparation ends here: one still to come is called off, and prepared
// pictures of another size go at once.
ScreenPicture takeScreenPicture(SelSize size);
// Gives picture up (deletes it) and empties it; an empty one is left alone.
void giveBackScreenPicture(ScreenPicture& picture);
// The end of a capture: prepared pictures it did not take go, and so does a
// preparation still to come.
void dropScreenPictures();

} // namespace capture
