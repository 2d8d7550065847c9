#include "capture/screen_pictures.h"

namespace capture
{

ScreenPicture takeScreenPicture(SelSize size)
{
    return newScreenPicture(size);
}

void giveBackScreenPicture(ScreenPicture& picture)
{
    if (picture.bitmap != nullptr)
        DeleteObject(picture.bitmap);
    picture = {};
}

} // namespace capture
