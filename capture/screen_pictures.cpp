#include "capture/screen_pictures.h"

namespace capture
{

namespace
{

// One capture at a time, on one thread.
ScreenPicture prepared[2];
SelSize preparing;
UINT_PTR preparation = 0; // the thread timer

// Writes every page of picture once, so its first real use faults in none.
void fault(const ScreenPicture& picture)
{
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    const size_t step = system.dwPageSize / sizeof(uint32_t);
    const size_t count = static_cast<size_t>(picture.size.cx) * static_cast<size_t>(picture.size.cy);
    for (size_t i = 0; i < count; i += step)
        picture.bits[i] = 0;
}

void stopPreparing()
{
    if (preparation != 0)
        KillTimer(nullptr, preparation);
    preparation = 0;
}

void CALLBACK prepareNow(HWND, UINT, UINT_PTR, DWORD)
{
    stopPreparing();
    for (ScreenPicture& p : prepared) {
        if (p.bitmap != nullptr)
            continue;
        p = newScreenPicture(preparing);
        if (p.bitmap != nullptr)
            fault(p);
    }
}

} // namespace

void prepareScreenPictures(SelSize size)
{
    if (size.cx <= 0 || size.cy <= 0 || preparation != 0)
        return;
    preparing = size;
    preparation = SetTimer(nullptr, 0, USER_TIMER_MINIMUM, prepareNow);
}

ScreenPicture takeScreenPicture(SelSize size)
{
    // From here the capture has its pictures: a preparation still to come
    // would only add two more, and prepared ones of another size (the screen
    // changed since the start window came) will not be used.
    stopPreparing();
    for (ScreenPicture& p : prepared) {
        if (p.size != size)
            giveBackScreenPicture(p);
    }
    return takeHeldOrNew(prepared, size);
}

void giveBackScreenPicture(ScreenPicture& picture)
{
    if (picture.bitmap != nullptr)
        DeleteObject(picture.bitmap);
    picture = {};
}

void dropScreenPictures()
{
    stopPreparing();
    for (ScreenPicture& p : prepared)
        giveBackScreenPicture(p);
}

} // namespace capture
