// The paint manager's painting, window attributes and timers. Layout is
// deferred: changes set flags and invalidate; the next WM_PAINT lays out what
// asked for it and paints only the update rectangle.
#include "ui/core/paint_manager/paint_manager.h"

#include "ui/core/control_tree/control.h"
#include "ui/core/drawing/gdi_handles.h"
#include "ui/core/paint_manager/pointer_lists.h"

#include <algorithm>
#include <bitset>

namespace SkinUI
{

namespace
{

// One entry per control timer. callerId is the id the control chose, and windowTimerId is the id
// passed to ::SetTimer on window. Killed entries are kept so SetTimer can arm them again under the
// same caller id.
struct CTimerInfo {
    CControlUI* control;
    UINT callerId;
    HWND window;
    UINT windowTimerId;
    bool killed;
};

// The window timer ids that entries of a window hold: running, and held at
// all (killed entries are kept, to be armed again).
struct HeldTimerIds {
    // Bit i stands for window timer id i in 0..254; entries with a larger id are not counted.
    std::bitset<255> running, any;

    HeldTimerIds(const CStdPtrArray& timers, HWND window)
    {
        for (int i = 0; i < timers.GetSize(); ++i) {
            const CTimerInfo* t = static_cast<const CTimerInfo*>(timers[i]);
            if (t->window == window && t->windowTimerId < 255) {
                any.set(t->windowTimerId);
                if (!t->killed)
                    running.set(t->windowTimerId);
            }
        }
    }
};

// The next window timer id, (last + 1) mod 255, passing over the held ones, so
// no timer replaces another. When every number is held, one held only by
// killed entries is taken: those are armed again under a free number later
// (SetTimer). False when all 255 are running.
bool NextWindowTimerId(const HeldTimerIds& held, UINT& last)
{
    // The first pass looks for a number that no entry holds. Only when all 255 are held does the
    // second pass accept a number held only by killed entries. With last at 254 and ids 0 and 1
    // held, steps give 0 and 1 (both taken), then 2, which is stored in last and used.
    for (const std::bitset<255>* taken : {&held.any, &held.running}) {
        for (UINT step = 1; step <= 255; ++step) {
            const UINT id = (last + step) % 255;
            if (!taken->test(id)) {
                last = id;
                return true;
            }
        }
    }
    return false;
}

} // namespace

HDC CPaintManagerUI::GetPaintDC() const
{
    return paintDC;
}

void CPaintManagerUI::Invalidate(const RECT& rc)
{
    // FALSE keeps the background from being erased; painting covers the area itself.
    if (window)
        ::InvalidateRect(window, &rc, FALSE);
}

void CPaintManagerUI::SetLayoutNeeded()
{
    layoutNeeded = true;
}

bool CPaintManagerUI::IsLayoutNeeded() const
{
    return layoutNeeded;
}

// These controls get PostPaint after the tree is painted into the offscreen buffer, and only on
// the double-buffered path.
bool CPaintManagerUI::AddPostPaint(CControlUI* control)
{
    return postPaintControls.Add(control);
}

bool CPaintManagerUI::RemovePostPaint(CControlUI* control)
{
    return RemoveFirst(postPaintControls, control);
}

SIZE CPaintManagerUI::GetInitSize() const
{
    return initialSize;
}
// The window is resized only while no root is attached; otherwise the size is just stored.
void CPaintManagerUI::SetInitialSize(int cx, int cy)
{
    initialSize = {cx, cy};
    if (!root && window)
        ::SetWindowPos(window, nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
}
RECT CPaintManagerUI::GetSizeBox() const
{
    return sizeBox;
}
void CPaintManagerUI::SetSizeBox(const RECT& rc)
{
    sizeBox = rc;
}
RECT CPaintManagerUI::GetCaptionRect() const
{
    return caption;
}
void CPaintManagerUI::SetCaptionRect(const RECT& rc)
{
    caption = rc;
}
SIZE CPaintManagerUI::GetRoundCorner() const
{
    return roundCorner;
}
void CPaintManagerUI::SetRoundCorner(int cx, int cy)
{
    roundCorner = {cx, cy};
}
SIZE CPaintManagerUI::GetMinInfo() const
{
    return minTrack;
}
void CPaintManagerUI::SetMinInfo(int cx, int cy)
{
    minTrack = {cx, cy};
}
SIZE CPaintManagerUI::GetMaxInfo() const
{
    return maxTrack;
}
void CPaintManagerUI::SetMaxInfo(int cx, int cy)
{
    maxTrack = {cx, cy};
}
void CPaintManagerUI::SetShowDirty(bool show)
{
    showDirty = show;
}
void CPaintManagerUI::SetBkTrans(bool layered)
{
    layeredBackground = layered;
}
bool CPaintManagerUI::IsBkTrans() const
{
    return layeredBackground;
}
int CPaintManagerUI::GetAlpha() const
{
    return opacity;
}

void CPaintManagerUI::SetAlpha(int value)
{
    // The stored opacity is clamped to 0..255. SetLayeredWindowAttributes is looked up at run
    // time, and nothing more is done when it cannot be found. SetAlpha(128) adds WS_EX_LAYERED if
    // the window lacks it and applies 128.
    opacity = std::max(0, std::min(value, 255));
    if (!window)
        return;
    using SetLayeredFn = BOOL(WINAPI*)(HWND, COLORREF, BYTE, DWORD);
    HMODULE user32 = ::GetModuleHandleW(L"User32.dll");
    auto setLayered = user32 ? reinterpret_cast<SetLayeredFn>(
                                   reinterpret_cast<void*>(::GetProcAddress(user32, "SetLayeredWindowAttributes")))
                             : nullptr;
    if (!setLayered)
        return;
    const LONG_PTR style = ::GetWindowLongPtrW(window, GWL_EXSTYLE);
    const LONG_PTR wanted = (value >= 0 && value <= 255) ? (style | WS_EX_LAYERED) : (style & ~WS_EX_LAYERED);
    if (wanted != style)
        ::SetWindowLongPtrW(window, GWL_EXSTYLE, wanted);
    setLayered(window, 0, static_cast<BYTE>(opacity), LWA_ALPHA);
}

// With the buffer released, the next double-buffered paint creates it again at the current client
// size.
void CPaintManagerUI::ReleaseOffscreen()
{
    if (offscreenDC)
        ::DeleteDC(offscreenDC);
    if (offscreenBitmap)
        ::DeleteObject(offscreenBitmap);
    offscreenDC = nullptr;
    offscreenBitmap = nullptr;
}

void CPaintManagerUI::ReleaseLayered()
{
    if (layeredDC)
        ::DeleteDC(layeredDC);
    if (layeredBitmap)
        ::DeleteObject(layeredBitmap);
    layeredDC = nullptr;
    layeredBitmap = nullptr;
}

// The layout flag is cleared even when the client area is empty, and then no layout runs. A root
// that needs update is placed over the whole client area, and the buffer for the active paint mode
// is freed because its size may no longer fit. "windowinit" is sent once, after the first
// non-empty layout. A pending focus request is served after layout.
void CPaintManagerUI::RunLayout(const RECT& client)
{
    if (layoutNeeded) {
        layoutNeeded = false;
        if (!::IsRectEmpty(&client)) {
            if (root->IsUpdateNeeded()) {
                root->SetPos(client);
                if (layeredBackground)
                    ReleaseLayered();
                else
                    ReleaseOffscreen();
            } else {
                // Only the controls that asked are placed again, where they are.
                while (CControlUI* control =
                           root->FindControl(FindCallbackNeedsUpdate, nullptr, FIND_ME_FIRST | FIND_VISIBLE))
                    control->SetPos(control->GetPos());
            }
            if (firstLayout) {
                firstLayout = false;
                SendNotify(root, L"windowinit");
            }
        }
    }
    if (focusNeeded)
        FocusNextTabStop(true);
}

// A layered window repaints the whole client area into a fresh 32-bit DIB on every paint. The DIB
// is released before layout, so it always matches the current client size.
void CPaintManagerUI::PaintLayered()
{
    RECT client;
    ::GetClientRect(window, &client);
    ReleaseLayered();
    RunLayout(client);
    const int width = client.right - client.left, height = client.bottom - client.top;
    if (offscreenPaint && !layeredBitmap) {
        layeredDC = ::CreateCompatibleDC(paintDC);
        void* bits = nullptr;
        layeredBitmap = CreateDibSection32(width, height, false, &bits);
    }
    PaintDc paintScope(window);
    if (layeredDC && layeredBitmap) {
        SelectedObject selected(layeredDC, layeredBitmap);
        root->Paint(layeredDC, client);
        RECT wr;
        ::GetWindowRect(window, &wr);
        // The layered content is placed at the window's screen position, sized to its window
        // rectangle, and read from the buffer's origin.
        POINT dest = {wr.left, wr.top};
        SIZE size = {wr.right - wr.left, wr.bottom - wr.top};
        POINT src = {0, 0};
        const LONG_PTR ex = ::GetWindowLongPtrW(window, GWL_EXSTYLE);
        if (!(ex & WS_EX_LAYERED))
            ::SetWindowLongPtrW(window, GWL_EXSTYLE, ex | WS_EX_LAYERED);
        // Constant alpha 255 with AC_SRC_ALPHA leaves transparency to each pixel's own alpha in
        // the bitmap.
        BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        ::UpdateLayeredWindow(window, nullptr, &dest, &size, layeredDC, &src, 0, &blend, ULW_ALPHA);
    }
}

// The root and the post-paint controls paint into a client-sized compatible bitmap, and only the
// update rectangle is copied to the screen. Without offscreenPaint, the tree paints directly to
// the window DC.
void CPaintManagerUI::PaintDoubleBuffered()
{
    RECT client;
    ::GetClientRect(window, &client);
    RunLayout(client);
    if (offscreenPaint && !offscreenBitmap) {
        offscreenDC = ::CreateCompatibleDC(paintDC);
        offscreenBitmap = ::CreateCompatibleBitmap(paintDC, client.right - client.left, client.bottom - client.top);
    }
    {
        PaintDc paintScope(window);
        const RECT& rc = paintScope.paintRect();
        if (offscreenPaint && offscreenDC && offscreenBitmap) {
            {
                SelectedObject selected(offscreenDC, offscreenBitmap);
                {
                    SavedDc saved(offscreenDC);
                    root->Paint(offscreenDC, rc);
                    for (int i = 0; i < postPaintControls.GetSize(); ++i)
                        static_cast<CControlUI*>(postPaintControls[i])->PostPaint(offscreenDC);
                }
                ::BitBlt(paintScope.get(), rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, offscreenDC,
                         rc.left, rc.top, SRCCOPY);
            }
            // With showDirty set, each repainted rectangle is outlined with s_borderPen over a
            // hollow brush.
            if (showDirty) {
                SelectedObject pen(paintScope.get(), s_borderPen);
                SelectedObject brush(paintScope.get(), ::GetStockObject(NULL_BRUSH));
                ::Rectangle(paintScope.get(), rc.left, rc.top, rc.right, rc.bottom);
            }
        } else {
            SavedDc saved(paintScope.get());
            root->Paint(paintScope.get(), rc);
        }
    }
    // A control that asked for layout while painting gets it on the next paint.
    if (layoutNeeded)
        ::InvalidateRect(window, nullptr, FALSE);
}

bool CPaintManagerUI::HandlePaintMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT&)
{
    switch (message) {
    case WM_PAINT: {
        if (!root) {
            // A paint scope is still opened so the pending update region is validated and Windows
            // stops repeating WM_PAINT.
            PaintDc nothingToPaint(window);
            return true;
        }
        if (layeredBackground) {
            PaintLayered();
            return true;
        }
        RECT update;
        // With no update region there is nothing to paint, yet the message still counts as
        // handled.
        if (!::GetUpdateRect(window, &update, FALSE))
            return true;
        PaintDoubleBuffered();
        return true;
    }
    // Paints the tree into the caller's DC. With PRF_CHILDREN, each child window is then printed
    // with the DC origin moved to the child's position in client coordinates. Returns false, so
    // default processing continues.
    case WM_PRINTCLIENT: {
        if (!root)
            return false;
        HDC dc = reinterpret_cast<HDC>(wParam);
        RECT client;
        ::GetClientRect(window, &client);
        SavedDc saved(dc);
        root->Paint(dc, client);
        if (lParam & PRF_CHILDREN) {
            for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
                RECT rc;
                ::GetWindowRect(child, &rc);
                ::MapWindowPoints(HWND_DESKTOP, window, reinterpret_cast<POINT*>(&rc), 2);
                ::SetWindowOrgEx(dc, -rc.left, -rc.top, nullptr);
                ::SendMessageW(child, WM_PRINT, wParam, lParam | PRF_NONCLIENT);
            }
        }
        return false;
    }
    case WM_SHOWWINDOW:
        // While the window is not visible, a layered window posts itself WM_PAINT, since its
        // content reaches the screen only through PaintLayered.
        if (!::IsWindowVisible(window) && layeredBackground)
            ::PostMessageW(window, WM_PAINT, 0, 0);
        return false;
    case WM_GETMINMAXINFO: {
        MINMAXINFO* info = reinterpret_cast<MINMAXINFO*>(lParam);
        // Limits of zero or less leave the system's values in place.
        if (minTrack.cx > 0)
            info->ptMinTrackSize.x = minTrack.cx;
        if (minTrack.cy > 0)
            info->ptMinTrackSize.y = minTrack.cy;
        if (maxTrack.cx > 0)
            info->ptMaxTrackSize.x = maxTrack.cx;
        if (maxTrack.cy > 0)
            info->ptMaxTrackSize.y = maxTrack.cy;
        return false;
    }
    case WM_TIMER:
        // Only the first live entry on this window with the fired id gets EVENT_TIMER, carrying
        // its caller id in WParam.
        for (int i = 0; i < timers.GetSize(); ++i) {
            CTimerInfo* t = static_cast<CTimerInfo*>(timers[i]);
            if (t->window == window && t->windowTimerId == wParam && !t->killed) {
                CEventMsg event;
                event.Type = EVENT_TIMER;
                event.Sender = t->control;
                event.WParam = t->callerId;
                event.Timestamp = ::GetTickCount();
                t->control->Event(event);
                break;
            }
        }
        return false;
    default: return false;
    }
}

// A timer is keyed by control, window and caller id. A running one is left alone and false is
// returned. A killed one is armed again, under a new number if another timer now runs its old one.
// A new one takes the next free number, and its entry is added only if ::SetTimer succeeds.
bool CPaintManagerUI::SetTimer(CControlUI* control, UINT timerId, UINT elapse)
{
    for (int i = 0; i < timers.GetSize(); ++i) {
        CTimerInfo* t = static_cast<CTimerInfo*>(timers[i]);
        if (t->control == control && t->window == window && t->callerId == timerId) {
            if (!t->killed)
                return false;
            // Its number may have gone to another timer while it was stopped.
            UINT id = t->windowTimerId;
            const HeldTimerIds held(timers, window);
            if (held.running.test(id)) {
                if (!NextWindowTimerId(held, lastTimerId))
                    return false;
                id = lastTimerId;
            }
            if (::SetTimer(window, id, elapse, nullptr) == 0)
                return false;
            t->windowTimerId = id;
            t->killed = false;
            return true;
        }
    }
    if (!NextWindowTimerId(HeldTimerIds(timers, window), lastTimerId) ||
        ::SetTimer(window, lastTimerId, elapse, nullptr) == 0)
        return false;
    timers.Add(new CTimerInfo{control, timerId, window, lastTimerId, false});
    return true;
}

// The entry is only marked killed, so a later SetTimer can reuse it. ::KillTimer is skipped once
// the window no longer exists.
bool CPaintManagerUI::KillTimer(CControlUI* control, UINT timerId)
{
    for (int i = 0; i < timers.GetSize(); ++i) {
        CTimerInfo* t = static_cast<CTimerInfo*>(timers[i]);
        if (t->control == control && t->window == window && t->callerId == timerId && !t->killed) {
            if (::IsWindow(window))
                ::KillTimer(t->window, t->windowTimerId);
            t->killed = true;
            return true;
        }
    }
    return false;
}

// Deletes every entry of the control on this window, killed or not, walking backward so each
// removal leaves the indexes still to visit unchanged.
void CPaintManagerUI::KillTimers(CControlUI* control)
{
    for (int i = timers.GetSize() - 1; i >= 0; --i) {
        CTimerInfo* t = static_cast<CTimerInfo*>(timers[i]);
        if (t->control == control && t->window == window) {
            if (!t->killed)
                ::KillTimer(t->window, t->windowTimerId);
            delete t;
            timers.Remove(i);
        }
    }
}

// Stops and frees the entries of this window, then empties the whole list.
void CPaintManagerUI::RemoveAllTimers()
{
    for (int i = 0; i < timers.GetSize(); ++i) {
        CTimerInfo* t = static_cast<CTimerInfo*>(timers[i]);
        if (t->window == window) {
            if (!t->killed && ::IsWindow(window))
                ::KillTimer(t->window, t->windowTimerId);
            delete t;
        }
    }
    timers.Empty();
}

} // namespace SkinUI
