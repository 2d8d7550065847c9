// The paint manager's input: window messages become CEventMsg records for the
// controls. Who gets what:
// - a press goes to the control under the mouse, which becomes the click
//   control: it holds the mouse capture, gets every move until the release, and
//   gets the release even when the mouse is off it;
// - the hover control gets enter and leave as the mouse crosses controls, and a
//   leave when the mouse leaves the window;
// - keys go to the focused control; Tab and Alt shortcuts move the focus before
//   translation; filters see each message first.
#include "ui/core/paint_manager/paint_manager.h"

#include "ui/core/control_tree/control.h"
#include "ui/core/paint_manager/pointer_lists.h"

#include <commctrl.h>
#include <windowsx.h>

#include <cwchar>
#include <cwctype>

namespace SkinUI
{

namespace
{

// State for FindCallbackTabOrder. target is the control to move from, and null means take the
// first tab stop. lastTabStop holds the latest tab stop visited. nextIsIt is set once target has
// been passed while searching forward.
struct TabSearch {
    CControlUI* target;
    CControlUI* lastTabStop;
    bool forward;
    bool nextIsIt;
};

// State for FindCallbackShortcut. upper is the typed character in upper case. found stays set once
// a control with that shortcut is met, so a later control in search order can be the one returned.
struct ShortcutSearch {
    wchar_t upper;
    bool found;
};

// GET_X_LPARAM and GET_Y_LPARAM sign-extend each 16-bit half, so a point left of or above the
// window comes out negative rather than near 65535.
POINT PointFromLParam(LPARAM lParam)
{
    return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

// Fills the event fields from the arguments; Timestamp is left for SendEvent to stamp at delivery.
CEventMsg MakeEvent(int type, CControlUI* sender, POINT pt, WPARAM wParam = 0, LPARAM lParam = 0, WORD keyState = 0)
{
    CEventMsg event;
    event.Type = type;
    event.Sender = sender;
    event.MousePos = pt;
    event.WParam = wParam;
    event.LParam = lParam;
    event.KeyState = keyState;
    return event;
}

} // namespace

// Registering in s_managers is what lets TranslateMessage route queued messages here. The DC
// fetched here is the reference for the compatible DCs and bitmaps that painting creates.
void CPaintManagerUI::Init(HWND hwnd)
{
    window = hwnd;
    paintDC = ::GetDC(hwnd);
    s_managers.Add(this);
}

HWND CPaintManagerUI::GetPaintWindow() const
{
    return window;
}

// Packs the button and modifier state into bits: 0x1 right button, 0x2 left button, 0x4 Shift, 0x8
// Ctrl, 0x20 Alt. GetKeyState is negative while a key is down, so holding Shift and the left
// button gives 0x6.
WORD CPaintManagerUI::GetModifierKeyState()
{
    WORD state = 0;
    if (::GetKeyState(VK_RBUTTON) < 0)
        state |= 0x1;
    if (::GetKeyState(VK_LBUTTON) < 0)
        state |= 0x2;
    if (::GetKeyState(VK_SHIFT) < 0)
        state |= 0x4;
    if (::GetKeyState(VK_CONTROL) < 0)
        state |= 0x8;
    if (::GetKeyState(VK_MENU) < 0)
        state |= 0x20;
    return state;
}

// Every event sent this way is stamped with the tick count just before the control's Event handler
// runs.
void CPaintManagerUI::SendEvent(CControlUI* control, CEventMsg& event)
{
    event.Timestamp = ::GetTickCount();
    control->Event(event);
}

// False for null, so callers can pass FindControlAt's result straight in. A control attached to
// another manager also fails.
bool CPaintManagerUI::OwnsControl(const CControlUI* control) const
{
    return control && control->GetManager() == this;
}

// Picks the manager for a queued message. A child window's message goes to the first manager, in
// registration order, whose window lies on the child's parent chain. A top-level window's message
// goes only to a manager on exactly that window. True means the message was consumed and must be
// neither translated nor dispatched.
bool CPaintManagerUI::TranslateMessage(const MSG* msg)
{
    const HWND target = msg->hwnd;
    CPaintManagerUI* taker = nullptr;
    if (::GetWindowLongPtrW(target, GWL_STYLE) & WS_CHILD) {
        // The message's own window or the nearest ancestor with a manager.
        for (int i = 0; i < s_managers.GetSize() && !taker; ++i) {
            CPaintManagerUI* m = static_cast<CPaintManagerUI*>(s_managers[i]);
            for (HWND p = target; p; p = ::GetParent(p)) {
                if (m->window == p) {
                    taker = m;
                    break;
                }
            }
        }
    } else {
        for (int i = 0; i < s_managers.GetSize() && !taker; ++i) {
            CPaintManagerUI* m = static_cast<CPaintManagerUI*>(s_managers[i]);
            if (m->window == target)
                taker = m;
        }
    }
    if (!taker)
        return false;
    // Accelerator translators get the message before any pre-message filter.
    if (taker->TranslateAccelerator(const_cast<MSG*>(msg)))
        return true;
    return taker->HandlePreMessage(msg->message, msg->wParam, msg->lParam);
}

// The loop ends when GetMessageW returns 0 for WM_QUIT or -1 on error. Messages a manager consumes
// skip the system translation and dispatch.
void CPaintManagerUI::MessageLoop()
{
    MSG msg = {};
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        try {
            if (CPaintManagerUI::TranslateMessage(&msg))
                continue;
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        } catch (...) {
            // A handler's failure must not end the window's thread.
        }
    }
}

// Translators are asked in the order they were added; the first to return S_OK consumes the
// message, and the rest are not asked.
bool CPaintManagerUI::TranslateAccelerator(MSG* msg)
{
    for (int i = 0; i < translateAccelerators.GetSize(); ++i) {
        if (static_cast<ITranslateAccelerator*>(translateAccelerators[i])->TranslateAccelerator(msg) == S_OK)
            return true;
    }
    return false;
}

// Pre-message filters run from HandlePreMessage on queued messages, before translation. Message
// filters run from HandleMessage on messages the window procedure passes in.
bool CPaintManagerUI::AddPreMessageFilter(IMessageFilterUI* filter)
{
    return preMessageFilters.Add(filter);
}
bool CPaintManagerUI::RemovePreMessageFilter(IMessageFilterUI* filter)
{
    return RemoveFirst(preMessageFilters, filter);
}
bool CPaintManagerUI::AddMessageFilter(IMessageFilterUI* filter)
{
    return messageFilters.Add(filter);
}
bool CPaintManagerUI::RemoveMessageFilter(IMessageFilterUI* filter)
{
    return RemoveFirst(messageFilters, filter);
}
bool CPaintManagerUI::AddTranslateAccelerator(ITranslateAccelerator* translator)
{
    return translateAccelerators.Add(translator);
}
bool CPaintManagerUI::RemoveTranslateAccelerator(ITranslateAccelerator* translator)
{
    return RemoveFirst(translateAccelerators, translator);
}

// The first pre-message filter that sets handled stops the message. Then Tab moves the focus
// (Shift+Tab goes backward), Alt plus a character looks for a control with that shortcut, and a
// system key press is reported to the focus without being consumed.
bool CPaintManagerUI::HandlePreMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    for (int i = 0; i < preMessageFilters.GetSize(); ++i) {
        bool handled = false;
        static_cast<IMessageFilterUI*>(preMessageFilters[i])->FilterMessage(message, wParam, lParam, handled);
        if (handled)
            return true;
    }
    switch (message) {
    case WM_KEYDOWN:
        if (wParam != VK_TAB)
            return false;
        // A rich edit that wants Tab answers the interface "WantTab" and keeps the key.
        if (focus && focus->IsVisible() && focus->IsEnabled() && wcsstr(focus->GetClass(), L"RichEditUI") &&
            focus->GetInterface(L"WantTab"))
            return false;
        // GetKeyState is negative while Shift is down, so a held Shift gives false and the focus
        // moves backward.
        FocusNextTabStop(::GetKeyState(VK_SHIFT) >= 0);
        return true;
    case WM_SYSCHAR: {
        if (!root)
            return false;
        // towupper makes Alt+s and Alt+S look for the same shortcut.
        ShortcutSearch search{static_cast<wchar_t>(towupper(static_cast<wint_t>(wParam))), false};
        CControlUI* found =
            root->FindControl(FindCallbackShortcut, &search, FIND_ME_FIRST | FIND_TOP_FIRST | FIND_ENABLED);
        // When no control has the shortcut, the message goes on to normal system handling.
        if (!found)
            return false;
        DeletionWatch watch(found); // a focus handler may delete it
        found->SetFocus();
        if (!watch.Deleted())
            found->Activate();
        return true;
    }
    case WM_SYSKEYDOWN:
        if (focus) {
            // The event has no sender, and KeyChar carries the virtual-key code. Returning false
            // lets the system handle the key as usual.
            CEventMsg event = MakeEvent(EVENT_SYSKEY, nullptr, lastMousePos, 0, 0, GetModifierKeyState());
            event.KeyChar = static_cast<wchar_t>(wParam);
            SendEvent(focus, event);
        }
        return false;
    default: return false;
    }
}

// Handles messages from the window procedure. Queued notifications are delivered both before and
// after, and a message filter can claim a message with its own result. Anything not matched here
// falls to HandleMouseMessage. The return value says whether result replaces default processing.
bool CPaintManagerUI::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (!window)
        return false;
    DeliverQueuedNotifications();
    for (int i = 0; i < messageFilters.GetSize(); ++i) {
        bool handled = false;
        LRESULT filtered =
            static_cast<IMessageFilterUI*>(messageFilters[i])->FilterMessage(message, wParam, lParam, handled);
        if (handled) {
            result = filtered;
            return true;
        }
    }
    bool handled = false;
    switch (message) {
    // WM_APP + 1 triggers deletion of the queued controls; the message itself is not marked
    // handled.
    case WM_APP + 1: DeleteQueuedControls(); break;
    // Closing the window ends any hover and any press as if the mouse had left and been released.
    // It then drops the control focus and gives keyboard focus to the owner window, if there is
    // one. The close itself is left unhandled.
    case WM_CLOSE: {
        if (hover) {
            CEventMsg event = MakeEvent(EVENT_MOUSELEAVE, hover, lastMousePos);
            SendEvent(hover, event);
        }
        if (click) {
            CEventMsg event = MakeEvent(EVENT_BUTTONUP, click, lastMousePos);
            SendEvent(click, event);
        }
        SetFocus(nullptr);
        if (HWND owner = ::GetWindow(window, GW_OWNER))
            ::SetFocus(owner);
        break;
    }
    case WM_ERASEBKGND:
        // Returning 1 reports the background as erased, so Windows draws no class background under
        // the painted content.
        result = 1;
        handled = true;
        break;
    case WM_PAINT:
    case WM_PRINTCLIENT:
    case WM_SHOWWINDOW:
    case WM_GETMINMAXINFO:
    case WM_TIMER: handled = HandlePaintMessage(message, wParam, lParam, result); break;
    // The window-size event is sent only to a focused control. The root is always asked to update
    // afterwards, if one remains.
    case WM_SIZE:
        if (focus) {
            // A handler may delete the focused control, or the root and the whole tree with it.
            CControlUI* const tree = root;
            DeletionWatch treeWatch(tree);
            CEventMsg event = MakeEvent(EVENT_WINDOWSIZE, focus, {0, 0});
            SendEvent(focus, event);
            // root is cleared only while it still points at the deleted tree, so a root attached
            // by the handler is kept.
            if (treeWatch.Deleted() && root == tree)
                root = nullptr; // nothing to lay out or paint until a root is attached
        }
        if (root)
            root->RequestUpdate();
        handled = true;
        break;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR: {
        // A key release goes to the control that received the press, kept in keyPress, so the
        // press and release stay paired even if the focus moves in between. Presses and characters
        // go to the current focus.
        CControlUI* target = message == WM_KEYUP ? keyPress : focus;
        if (!target)
            break;
        CEventMsg event = MakeEvent(message == WM_KEYDOWN ? EVENT_KEYDOWN
                                    : message == WM_KEYUP ? EVENT_KEYUP
                                                          : EVENT_CHAR,
                                    nullptr, lastMousePos, 0, 0, GetModifierKeyState());
        // For WM_KEYDOWN and WM_KEYUP this is the virtual-key code; for WM_CHAR it is the
        // character.
        event.KeyChar = static_cast<wchar_t>(LOWORD(wParam));
        SendEvent(target, event);
        if (message == WM_KEYDOWN)
            keyPress = focus;
        else if (message == WM_KEYUP)
            keyPress = nullptr;
        break;
    }
    case WM_NOTIFY: {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header)
            result = ::SendMessageW(header->hwndFrom, 0x2000 + WM_NOTIFY, wParam, lParam);
        handled = true;
        break;
    }
    case WM_COMMAND:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
        // lParam carries the child control's window. When it is zero, as for menu and accelerator
        // commands, the message is left unhandled.
        if (lParam != 0) {
            result = ::SendMessageW(reinterpret_cast<HWND>(lParam), 0x2000 + message, wParam, lParam);
            handled = true;
        }
        break;
    default: handled = HandleMouseMessage(message, wParam, lParam, result); break;
    }
    DeliverQueuedNotifications();
    return handled;
}

bool CPaintManagerUI::HandleMouseMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case WM_MOUSEHOVER: {
        // Windows stops tracking once it posts WM_MOUSEHOVER, so the next move must arm tracking
        // again.
        mouseTracking = false;
        const POINT pt = PointFromLParam(lParam);
        CControlUI* control = FindControlAt(pt);
        if (!control)
            return false;
        DeletionWatch watch(control); // a hover handler may delete it
        if (hover) {
            // The hover event goes to the hover control recorded by earlier moves, while the
            // tooltip below is for the control found at the hover point.
            CEventMsg event = MakeEvent(EVENT_MOUSEHOVER, hover, pt);
            SendEvent(hover, event);
        }
        if (!watch.Deleted() && !control->GetToolTip().IsEmpty())
            ShowToolTip(control);
        return true;
    }
    case WM_MOUSELEAVE:
        // Leaving the window hides the tooltip. A move to (-1, -1) is then replayed, where no
        // control is found, so the hover control receives its leave through the WM_MOUSEMOVE path.
        if (toolTipWindow)
            ::SendMessageW(toolTipWindow, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&toolTip));
        // Also after a hover message ended the tracking: the hover control is owed its leave.
        if (mouseTracking || hover) {
            mouseTracking = true; // the synthetic move must not start tracking again
            ::SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(-1, -1));
        }
        // Windows cancels tracking after WM_MOUSELEAVE, so the next real move arms it again.
        mouseTracking = false;
        return false;
    case WM_MOUSEMOVE: {
        if (!mouseTracking) {
            TRACKMOUSEEVENT track = {};
            track.cbSize = sizeof track;
            track.dwFlags = TME_HOVER | TME_LEAVE;
            track.hwndTrack = window;
            // The hover message fires after the tooltip's initial delay when a tooltip window
            // exists, and after 400 ms otherwise.
            track.dwHoverTime =
                toolTipWindow ? static_cast<DWORD>(::SendMessageW(toolTipWindow, TTM_GETDELAYTIME, TTDT_INITIAL, 0))
                              : 400;
            ::TrackMouseEvent(&track);
            mouseTracking = true;
        }
        const POINT pt = PointFromLParam(lParam);
        lastMousePos = pt;
        CControlUI* control = FindControlAt(pt);
        // A control found at the point but attached to another manager stops routing: hover is not
        // changed and no move is sent.
        if (control && !OwnsControl(control))
            return false;
        // A handler of the leave or of the enter may delete the control under the mouse.
        DeletionWatch under(control);
        if (control != hover && hover) {
            CEventMsg event = MakeEvent(EVENT_MOUSELEAVE, hover, pt);
            CControlUI* old = hover;
            // hover is cleared before the leave is sent, so a handler that re-enters finds no
            // hover control.
            hover = nullptr;
            SendEvent(old, event);
            if (toolTipWindow)
                ::SendMessageW(toolTipWindow, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&toolTip));
        }
        if (under.Deleted())
            control = nullptr;
        if (control != hover && control) {
            hover = control;
            CEventMsg event = MakeEvent(EVENT_MOUSEENTER, control, pt);
            SendEvent(control, event);
            if (under.Deleted())
                control = nullptr;
        }
        // While a press is held, the click control gets every move wherever the mouse is.
        // Otherwise the move goes to the control under the mouse, if any.
        CControlUI* target = click ? click : control;
        if (target) {
            CEventMsg event = MakeEvent(EVENT_MOUSEMOVE, target, pt);
            SendEvent(target, event);
        }
        return false;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: {
        ::SetFocus(window);
        const POINT pt = PointFromLParam(lParam);
        lastMousePos = pt;
        CControlUI* control = FindControlAt(pt);
        if (!OwnsControl(control))
            return false;
        // A handler of the focus change or of the press may delete the control:
        // it then gets nothing more, and it does not become the click control.
        DeletionWatch pressed(control);
        CEventMsg event = MakeEvent(0, control, pt, 0, 0, LOWORD(wParam));
        // A double-click takes the capture and sends EVENT_DBLCLICK without moving the control
        // focus. A surviving control becomes the click control, so the release that follows
        // reaches it.
        if (message == WM_LBUTTONDBLCLK) {
            SetCapture();
            event.Type = EVENT_DBLCLICK;
            SendEvent(control, event);
            if (!pressed.Deleted())
                click = control;
            return false;
        }
        // Only the press events carry the raw wParam and lParam. KeyState holds the button and
        // modifier flags from the low word of wParam.
        event.WParam = wParam;
        event.LParam = lParam;
        // A left press makes the control the click control before its focus change. A right press
        // does so only after its press event, and only if the control survived.
        if (message == WM_LBUTTONDOWN)
            click = control;
        control->SetFocus();
        // If the focus change deleted the control, no capture is taken and no press is sent.
        if (pressed.Deleted())
            return false;
        SetCapture();
        event.Type = message == WM_LBUTTONDOWN ? EVENT_BUTTONDOWN : EVENT_RBUTTONDOWN;
        SendEvent(control, event);
        if (message == WM_RBUTTONDOWN && !pressed.Deleted())
            click = control;
        return false;
    }
    case WM_LBUTTONUP:
    case WM_CONTEXTMENU: {
        // The release (or the menu key) ends the click: the capture goes, the click control gets it.
        POINT pt = PointFromLParam(lParam);
        // WM_CONTEXTMENU carries screen coordinates, while WM_LBUTTONUP already carries client
        // coordinates.
        if (message == WM_CONTEXTMENU)
            ::ScreenToClient(window, &pt);
        lastMousePos = pt;
        if (!click) {
            // The pressed control went during the press: the capture still ends.
            if (captured)
                ReleaseCapture();
            return false;
        }
        ReleaseCapture();
        CControlUI* target = click;
        // click is cleared before the event is sent, so a message that re-enters during the
        // handler finds no click control.
        click = nullptr;
        CEventMsg event =
            message == WM_LBUTTONUP
                ? MakeEvent(EVENT_BUTTONUP, target, pt, wParam, lParam, LOWORD(wParam))
                : MakeEvent(EVENT_CONTEXTMENU, target, pt, 0, reinterpret_cast<LPARAM>(target), LOWORD(wParam));
        SendEvent(target, event);
        return false;
    }
    case WM_MOUSEWHEEL: {
        POINT pt = PointFromLParam(lParam);
        ::ScreenToClient(window, &pt);
        lastMousePos = pt;
        CControlUI* control = FindControlAt(pt);
        if (!OwnsControl(control))
            return false;
        // Wheel positions arrive in screen coordinates. WParam is 1 when the wheel turns toward
        // the user (negative delta) and 0 otherwise.
        CEventMsg event = MakeEvent(EVENT_SCROLLWHEEL, control, pt, GET_WHEEL_DELTA_WPARAM(wParam) < 0 ? 1 : 0, lParam,
                                    GetModifierKeyState());
        SendEvent(control, event);
        // Hover follows the scrolled content.
        ::SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(lastMousePos.x, lastMousePos.y));
        return false;
    }
    case WM_SETCURSOR: {
        // Only the client area is handled here. While the mouse is captured, TRUE keeps the cursor
        // as it is.
        if (LOWORD(lParam) != HTCLIENT)
            return false;
        if (captured) {
            result = TRUE;
            return true;
        }
        POINT pt;
        ::GetCursorPos(&pt);
        ::ScreenToClient(window, &pt);
        CControlUI* control = FindControlAt(pt);
        // Only controls flagged CONTROLFLAG_SETCURSOR choose a cursor. For the others, default
        // processing sets the class cursor.
        if (!control || !(control->GetControlFlags() & CONTROLFLAG_SETCURSOR))
            return false;
        CEventMsg event = MakeEvent(EVENT_SETCURSOR, nullptr, pt, wParam, lParam, GetModifierKeyState());
        SendEvent(control, event);
        result = TRUE;
        return true;
    }
    default: return false;
    }
}

// The tooltip window holds a single tool keyed to the main window (TTF_IDISHWND with uId set to
// the window). The tooltip window is created and the tool added on the first call only; later
// calls refresh the tool's text, rectangle and width, then activate it. The toolTip member is what
// the hide calls in HandleMouseMessage pass.
void CPaintManagerUI::ShowToolTip(CControlUI* control)
{
    static CUIString text; // the tool reads the text while it shows; one tip shows at a time
    text = control->GetToolTip();
    ::ZeroMemory(&toolTip, sizeof toolTip);
    // The V2 size leaves out the last reserved field of TTTOOLINFOW, so common-controls versions
    // that do not know that field still accept the structure.
    toolTip.cbSize = TTTOOLINFOW_V2_SIZE;
    toolTip.uFlags = TTF_IDISHWND;
    toolTip.hwnd = window;
    toolTip.uId = reinterpret_cast<UINT_PTR>(window);
    toolTip.hinst = GetInstance();
    toolTip.lpszText = const_cast<wchar_t*>(text.GetData());
    toolTip.rect = control->GetPos();
    if (!toolTipWindow) {
        toolTipWindow =
            ::CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window, nullptr, GetInstance(), nullptr);
        ::SendMessageW(toolTipWindow, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&toolTip));
    }
    ::SendMessageW(toolTipWindow, TTM_SETMAXTIPWIDTH, 0, control->GetToolTipWidth());
    ::SendMessageW(toolTipWindow, TTM_SETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&toolTip));
    ::SendMessageW(toolTipWindow, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&toolTip));
}

CControlUI* CPaintManagerUI::GetFocus() const
{
    return focus;
}

// Expects focus to be non-null. The losing control gets EVENT_KILLFOCUS with the gaining control
// as sender, then the "killfocus" notification if it survived. focus is cleared only at the end,
// so those handlers still see the losing control as the focus.
void CPaintManagerUI::DropFocus(CControlUI* gaining)
{
    CControlUI* losing = focus;
    DeletionWatch watch(losing); // an event handler may delete it: no notification then
    CEventMsg event = MakeEvent(EVENT_KILLFOCUS, gaining, {0, 0});
    SendEvent(losing, event);
    if (!watch.Deleted())
        SendNotify(losing, L"killfocus");
    focus = nullptr;
}

// Null just clears the focus. The old focus is dropped first. A new control takes focus only if it
// belongs to this manager and is visible and enabled; otherwise no control is left focused.
void CPaintManagerUI::SetFocus(CControlUI* control)
{
    if (window && ::GetFocus() != window && control != focus)
        ::SetFocus(window);
    if (control == focus)
        return;
    if (focus) {
        DeletionWatch gaining(control); // a "killfocus" handler may delete it
        DropFocus(control);
        if (control && gaining.Deleted())
            return;
    }
    if (!control || control->GetManager() != this || !control->IsVisible() || !control->IsEnabled())
        return;
    // focus is set before the event, so the control's own handler already sees itself as focused.
    focus = control;
    DeletionWatch watch(control); // an event handler may delete it: no notification then
    CEventMsg event = MakeEvent(EVENT_SETFOCUS, control, {0, 0});
    SendEvent(control, event);
    if (!watch.Deleted())
        SendNotify(control, L"setfocus");
}

// Focus for a control requested before layout. The tab-order search runs backward, so focus lands
// on the tab stop just before control, or on null when none precedes it, and no events are sent.
// At the next paint, RunLayout calls FocusNextTabStop(true), which steps forward onto control when
// it is a tab stop and sends the focus events.
void CPaintManagerUI::SetFocusDeferred(CControlUI* control)
{
    if (window)
        ::SetFocus(window);
    if (!control)
        return;
    if (focus) {
        DeletionWatch target(control); // a "killfocus" handler may delete it
        DropFocus(control);
        if (target.Deleted())
            return;
    }
    if (root) {
        TabSearch search{control, nullptr, false, false};
        focus = root->FindControl(FindCallbackTabOrder, &search, FIND_VISIBLE | FIND_ENABLED | FIND_ME_FIRST);
        focusNeeded = true;
        root->RequestUpdate();
    }
}

// With tab stops A, B, C and the focus on B, forward gives C. Forward from C finds nothing and
// wraps to A. Backward from A finds nothing and takes lastTabStop, which is C after the full pass.
// While a layout is pending, a forward move waits for the next paint, where RunLayout repeats it.
bool CPaintManagerUI::FocusNextTabStop(bool forward)
{
    if (layoutNeeded && forward) {
        focusNeeded = true;
        if (window)
            ::InvalidateRect(window, nullptr, FALSE);
        return true;
    }
    if (root) {
        TabSearch search{focus, nullptr, forward, false};
        const UINT flags = FIND_VISIBLE | FIND_ENABLED | FIND_ME_FIRST;
        CControlUI* next = root->FindControl(FindCallbackTabOrder, &search, flags);
        if (!next) {
            if (forward) {
                search = {nullptr, nullptr, true, false};
                next = root->FindControl(FindCallbackTabOrder, &search, flags);
            } else {
                next = search.lastTabStop;
            }
        }
        if (next)
            SetFocus(next);
    }
    // The deferred request is cleared whether or not a control took the focus.
    focusNeeded = false;
    return true;
}

// captured records that this manager took the capture; the release path and WM_SETCURSOR read it.
void CPaintManagerUI::SetCapture()
{
    ::SetCapture(window);
    captured = true;
}

void CPaintManagerUI::ReleaseCapture()
{
    ::ReleaseCapture();
    captured = false;
}

bool CPaintManagerUI::IsCaptured() const
{
    return captured;
}

POINT CPaintManagerUI::GetMousePos() const
{
    return lastMousePos;
}

CControlUI* CPaintManagerUI::FindControlAt(POINT pt) const
{
    if (!root)
        return nullptr;
    // Null without a root. Otherwise returns a visible, hit-testable control whose rectangle
    // contains pt, in the order the flags ask for.
    return root->FindControl(FindCallbackAtPoint, &pt, FIND_VISIBLE | FIND_HITTEST | FIND_TOP_FIRST);
}

CControlUI* CPaintManagerUI::FindCallbackAtPoint(CControlUI* control, void* data)
{
    const RECT& pos = control->GetPos();
    return ::PtInRect(&pos, *static_cast<POINT*>(data)) ? control : nullptr;
}

// A non-null return ends the search. Forward, the result is the first tab stop after target, or
// the first tab stop at all when target is null. Backward, the result is the tab stop seen just
// before target. When target is the first tab stop, null is returned and the search runs on.
CControlUI* CPaintManagerUI::FindCallbackTabOrder(CControlUI* control, void* data)
{
    TabSearch* search = static_cast<TabSearch*>(data);
    if (control == search->target) {
        if (search->forward) {
            search->nextIsIt = true;
            return nullptr;
        }
        return search->lastTabStop;
    }
    if (!(control->GetControlFlags() & CONTROLFLAG_TABSTOP))
        return nullptr;
    search->lastTabStop = control;
    if (search->nextIsIt || !search->target)
        return control;
    return nullptr;
}

// The control with the matching shortcut sets found. From there, the first visible control whose
// class name lacks "LabelUI" is returned, so a label's shortcut goes to a control that follows it
// in search order.
CControlUI* CPaintManagerUI::FindCallbackShortcut(CControlUI* control, void* data)
{
    ShortcutSearch* search = static_cast<ShortcutSearch*>(data);
    if (!control->IsVisible())
        return nullptr;
    if (control->GetShortcut() != 0 && towupper(static_cast<wint_t>(control->GetShortcut())) == search->upper)
        search->found = true;
    if (search->found && !wcsstr(control->GetClass(), L"LabelUI"))
        return control;
    return nullptr;
}

} // namespace SkinUI
