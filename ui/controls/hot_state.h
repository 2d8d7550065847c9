// The hot (mouse-over) state of controls that paint one: an enabled control
// turns it on when the mouse enters and off when it leaves, and repaints; a
// disabled one keeps its look.
#pragma once

#include "ui/core/control.h"

namespace SkinUI
{

inline void SetHotState(CControlUI& control, UINT& buttonState, bool hot)
{
    if (!control.IsEnabled())
        return;
    if (hot)
        buttonState |= BUTTONSTATE_HOT;
    else
        buttonState &= ~BUTTONSTATE_HOT;
    control.Invalidate();
}

} // namespace SkinUI
