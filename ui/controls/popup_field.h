// Fields whose text is edited in a native popup window over them (the edit
// box, the date-time picker) answer some events alike: the I-beam over an
// enabled field, the focus put back after a resize while the popup is open
// (so the popup follows the field), the wheel swallowed while it is open,
// and a repaint when an enabled field loses the focus.
#pragma once

#include "ui/core/control_tree/control.h"
#include "ui/core/paint_manager/paint_manager.h"

namespace SkinUI
{

// True when the event ends there; false hands it on to the caller's own cases
// and base class.
inline bool HandlePopupFieldEvent(CControlUI& field, const CEventMsg& event, bool popupOpen)
{
    switch (event.Type) {
    case EVENT_SETCURSOR:
        if (!field.IsEnabled())
            return false;
        ::SetCursor(::LoadCursorW(nullptr, IDC_IBEAM));
        return true;
    case EVENT_WINDOWSIZE:
        if (popupOpen && field.GetManager() != nullptr) {
            DeletionWatch watch(&field); // a "killfocus" handler of the refocus may delete the field
            field.GetManager()->SetFocusDeferred(&field);
            return watch.Deleted();
        }
        return false;
    case EVENT_SCROLLWHEEL: return popupOpen;
    case EVENT_KILLFOCUS:
        if (field.IsEnabled())
            field.Invalidate();
        return false;
    default: return false;
    }
}

} // namespace SkinUI
