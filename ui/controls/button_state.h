// The state bits (BUTTONSTATE_*) and state images of controls that paint by
// state: buttons, edits and sliders keep them the same way.
#pragma once

#include "ui/core/control_tree/control.h"

namespace SkinUI
{

// The hot (mouse-over) state: an enabled control turns it on when the mouse
// enters and off when it leaves, and repaints; a disabled one keeps its look.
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

// Brings the focused and disabled bits up to date before painting by them.
inline void RefreshFocusAndEnabledBits(const CControlUI& control, UINT& buttonState)
{
    if (control.IsFocused())
        buttonState |= BUTTONSTATE_FOCUSED;
    else
        buttonState &= ~BUTTONSTATE_FOCUSED;
    if (!control.IsEnabled())
        buttonState |= BUTTONSTATE_DISABLED;
    else
        buttonState &= ~BUTTONSTATE_DISABLED;
}

// Draws a state image; one that fails to draw is emptied, so it is tried once.
inline bool DrawStateImageOnce(CControlUI& control, HDC dc, CUIString& image)
{
    if (image.IsEmpty())
        return false;
    if (control.DrawImage(dc, image))
        return true;
    image.Empty();
    return false;
}

} // namespace SkinUI
