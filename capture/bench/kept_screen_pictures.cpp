// The road benchmark's variant of capture/screen_pictures.cpp: the two
// pictures of a capture are kept for the next capture of the same screen
// size, until the process ends, as the library once did. Linked into the
// variant library before capture_support, these definitions stand in for the
// library's own, so road_bench can weigh the freeze with kept pictures
// against fresh ones (a fresh screen-sized block faults in every 4 KiB page
// the first time it is written).

#include "capture/screen_pictures.h"

namespace capture
{

namespace
{

ScreenPicture kept[2]; // one capture at a time, on one thread

} // namespace

// Kept pictures need no preparation, and stay.
void prepareScreenPictures(SelSize) {}
void dropScreenPictures() {}

ScreenPicture takeScreenPicture(SelSize size)
{
    return takeHeldOrNew(kept, size);
}

void giveBackScreenPicture(ScreenPicture& picture)
{
    if (picture.bitmap == nullptr)
        return;
    for (ScreenPicture& k : kept) {
        if (k.bitmap != nullptr && k.size != picture.size) {
            DeleteObject(k.bitmap);
            k = {};
        }
    }
    for (ScreenPicture& k : kept) {
        if (k.bitmap == nullptr) {
            k = picture;
            picture = {};
            return;
        }
    }
    DeleteObject(picture.bitmap);
    picture = {};
}

} // namespace capture
