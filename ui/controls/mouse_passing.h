// Controls that take no mouse input (mouseenabled="false") hand mouse events
// to their parent, or to their base class's OnEvent when they have none.
#pragma once

#include "ui/core/control_tree/control.h"

namespace SkinUI
{

// A window message of the mouse (moves, buttons, the wheel).
inline bool IsMouseMessage(UINT message)
{
    return message >= WM_MOUSEFIRST && message <= WM_MOUSELAST;
}

// True when the event was handled that way; the caller's OnEvent then ends.
template <class Otherwise> bool PassMouseToParent(CControlUI& control, CEventMsg& event, Otherwise otherwise)
{
    if (control.IsMouseEnabled() || !IsMouseEvent(event.Type))
        return false;
    if (CControlUI* parent = control.GetParent())
        parent->OnEvent(event);
    else
        otherwise();
    return true;
}

} // namespace SkinUI
