/*
 * Connects the framework's windows to Win32. CWindowWnd registers a window class or a superclass
 * and creates the window with the object as its creation parameter. Dispatch maps each message
 * back to that object, through GWLP_USERDATA for its own class or a window property for a
 * superclass, and counts nested messages so OnFinalMessage waits until none is still running.
 * CNotifyPump sends control notifications through a chain of static maps, trying named virtual
 * windows first. WindowImplBase builds on both: OnCreate strips the caption and loads the
 * resources and skin into its paint manager. HandleMessage then tries its route table,
 * HandleOtherMessage, the paint manager and finally the previous procedure, in that order.
 */
#include "ui/core/window/window_base.h"

#include "ui/core/control_tree/control.h"
#include "ui/core/skin/dialog_builder.h"

#include <windowsx.h>

#include <cstdint>
#include <cwchar>
#include <cwctype>

namespace SkinUI
{

namespace
{

// The window property under which a superclassed window keeps its CWindowWnd.
const wchar_t kWindowProperty[] = L"WndX";

// Compares character by character through towlower. It answers true only when both strings end
// together, so L"Button" and L"ButtonUI" differ.
bool EqualNoCase(const wchar_t* a, const wchar_t* b)
{
    for (; *a && *b; ++a, ++b) {
        if (towlower(static_cast<wint_t>(*a)) != towlower(static_cast<wint_t>(*b)))
            return false;
    }
    return *a == *b;
}

// Appends label + the first `cut` characters of part + "]" when part is not empty.
void AppendCut(CUIString& text, const wchar_t* label, wchar_t* part, int cut)
{
    // Writes a terminator at cut, so part must hold at least cut + 1 characters; OnCreate passes
    // 100-character buffers with cuts of 31 and 63.
    part[cut] = L'\0';
    if (!part[0])
        return;
    text += label;
    text += part;
    text += L"]";
}

// MONITOR_DEFAULTTONEAREST gives a monitor even for a window lying off every screen; cbSize must
// be set before GetMonitorInfoW fills the structure.
MONITORINFO NearestMonitor(HWND hwnd)
{
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    ::GetMonitorInfoW(::MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &info);
    return info;
}

} // namespace

// ---- CWindowWnd

const wchar_t* CWindowWnd::GetSuperClassName() const
{
    // Null makes Create register a class of its own; a subclass that names an existing class makes
    // Create superclass it instead.
    return nullptr;
}

UINT CWindowWnd::GetClassStyle() const
{
    return 0;
}

LRESULT CWindowWnd::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Passes the message on to previousProc: the procedure RegisterSuperclass took from the
    // superclassed class, or DefWindowProcW after Unsubclass.
    return ::CallWindowProcW(previousProc, hwnd, message, wParam, lParam);
}

void CWindowWnd::OnFinalMessage(HWND) {}

bool CWindowWnd::RegisterWindowClass()
{
    WNDCLASSW wc = {};
    wc.style = GetClassStyle();
    wc.lpfnWndProc = WndProc;
    wc.hInstance = CPaintManagerUI::GetInstance();
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = GetWindowClassName();
    // A class already registered under this name counts as success, so every Create may call this
    // again.
    return ::RegisterClassW(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

bool CWindowWnd::RegisterSuperclass()
{
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    // Looks among the system classes first (null instance), then among this module's own.
    if (!::GetClassInfoExW(nullptr, GetSuperClassName(), &wc) &&
        !::GetClassInfoExW(CPaintManagerUI::GetInstance(), GetSuperClassName(), &wc))
        return false;
    // The class's own procedure is kept as previousProc for HandleMessage and WM_NCDESTROY, and
    // SuperclassProc takes its place under the new class name.
    previousProc = wc.lpfnWndProc;
    wc.lpfnWndProc = SuperclassProc;
    wc.hInstance = CPaintManagerUI::GetInstance();
    wc.lpszClassName = GetWindowClassName();
    return ::RegisterClassExW(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

HWND CWindowWnd::Create(HWND parent, const wchar_t* name, DWORD style, DWORD exStyle, const RECT& rc, HMENU menu)
{
    // CUIRect's saturated width and height keep right - left from overflowing when an edge lies at
    // a far end of the LONG range.
    const CUIRect box(rc); // a popup's rectangle can come from the skin's numbers
    return Create(parent, name, style, exStyle, box.left, box.top, box.GetWidth(), box.GetHeight(), menu);
}

HWND CWindowWnd::Create(HWND parent, const wchar_t* name, DWORD style, DWORD exStyle, int x, int y, int cx, int cy,
                        HMENU menu)
{
    // this goes in as lpCreateParams; Dispatch picks it up at WM_NCCREATE and sets hwnd before
    // CreateWindowExW returns.
    const bool registered = GetSuperClassName() ? RegisterSuperclass() : RegisterWindowClass();
    if (!registered)
        return nullptr;
    hwnd = ::CreateWindowExW(exStyle, GetWindowClassName(), name, style, x, y, cx, cy, parent, menu,
                             CPaintManagerUI::GetInstance(), this);
    return hwnd;
}

void CWindowWnd::Unsubclass()
{
    // Puts previousProc back as the window's procedure, then resets it to DefWindowProcW so later
    // calls through it no longer reach the old procedure.
    if (!hwnd || !subclassed)
        return;
    ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previousProc));
    subclassed = false;
    previousProc = ::DefWindowProcW;
}

void CWindowWnd::ShowWindow(bool show, bool takeFocus)
{
    // Hiding ignores takeFocus; showing activates the window only when takeFocus is true.
    if (hwnd)
        ::ShowWindow(hwnd, !show ? SW_HIDE : takeFocus ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE);
}

void CWindowWnd::DestroySoon()
{
    if (!hwnd)
        return;
    // With no message of this window under way it is destroyed at once. Otherwise it is only
    // hidden and WM_CLOSE is posted, so destruction does not run under a handler that is still on
    // the stack.
    if (messagesUnderWay == 0) {
        ::DestroyWindow(hwnd);
        return;
    }
    ::ShowWindow(hwnd, SW_HIDE);
    ::PostMessageW(hwnd, WM_CLOSE, 0, 0);
}

void CWindowWnd::Close(UINT code)
{
    // The code travels in WM_CLOSE's wParam.
    if (hwnd)
        ::PostMessageW(hwnd, WM_CLOSE, code, 0);
}

void CWindowWnd::CenterWindow()
{
    RECT rc;
    ::GetWindowRect(hwnd, &rc);
    const int width = rc.right - rc.left, height = rc.bottom - rc.top;
    const RECT area = NearestMonitor(hwnd).rcWork;
    RECT center = area;
    if (HWND owner = ::GetWindow(hwnd, GW_OWNER))
        ::GetWindowRect(owner, &center);
    // Centres on the owner's window rectangle, or on the work area when there is no owner, then
    // clamps into the work area. For example, with a work area of 0..1920, an owner at 1700..1900
    // and a width of 400, x = 1800 - 200 = 1600; since 1600 + 400 > 1920, x becomes 1520.
    int x = (center.left + center.right) / 2 - width / 2;
    int y = (center.top + center.bottom) / 2 - height / 2;
    if (x < area.left)
        x = area.left;
    else if (x + width > area.right)
        x = area.right - width;
    if (y < area.top)
        y = area.top;
    else if (y + height > area.bottom)
        y = area.bottom - height;
    ::SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CWindowWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::SendMessageW(hwnd, message, wParam, lParam);
}

LRESULT CWindowWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::PostMessageW(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK CWindowWnd::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return Dispatch(hwnd, message, wParam, lParam, false);
}

LRESULT CALLBACK CWindowWnd::SuperclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return Dispatch(hwnd, message, wParam, lParam, true);
}

LRESULT CWindowWnd::Dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool superclass)
{
    // Nothing may cross DispatchMessageW: a handler's exception is swallowed here and answered 0.
    try {
        CWindowWnd* self = nullptr;
        // WM_NCCREATE binds the object to the window: a superclassed window through the property,
        // an own-class window through GWLP_USERDATA. Messages that arrive earlier find no object
        // and go to DefWindowProcW.
        if (message == WM_NCCREATE) {
            const CREATESTRUCTW* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
            self = static_cast<CWindowWnd*>(cs->lpCreateParams);
            if (superclass) {
                ::SetPropW(hwnd, kWindowProperty, self);
                self->hwnd = hwnd;
            } else {
                self->hwnd = hwnd;
                ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
            }
        } else if (superclass) {
            self = static_cast<CWindowWnd*>(::GetPropW(hwnd, kWindowProperty));
        } else {
            self = reinterpret_cast<CWindowWnd*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        }
        // WM_NCDESTROY is the window's last message. The previous procedure runs first, then the
        // object is unbound and hwnd cleared. OnFinalMessage runs now, or, when handlers are still
        // under way, is deferred through finalMessagePending to the outermost dispatch.
        if (message == WM_NCDESTROY && self) {
            const LRESULT result = ::CallWindowProcW(self->previousProc, hwnd, message, wParam, lParam);
            if (!superclass)
                ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
            if (self->subclassed)
                self->Unsubclass();
            if (superclass)
                ::SetPropW(hwnd, kWindowProperty, nullptr);
            self->hwnd = nullptr;
            if (self->messagesUnderWay > 0)
                self->finalMessagePending = true;
            else
                self->OnFinalMessage(hwnd);
            return result;
        }
        if (!self)
            return ::DefWindowProcW(hwnd, message, wParam, lParam);
        // Counts nested dispatches for this object, such as a SendMessage from inside a handler.
        // The last one to finish runs a deferred OnFinalMessage, so it never runs while a handler
        // of this object is on the stack.
        ++self->messagesUnderWay;
        LRESULT result = 0;
        // The inner catch keeps the decrement below running when a handler throws; the message
        // then answers 0.
        try {
            result = self->HandleMessage(message, wParam, lParam);
        } catch (...) {
        }
        if (--self->messagesUnderWay == 0 && self->finalMessagePending) {
            self->finalMessagePending = false;
            self->OnFinalMessage(hwnd);
        }
        return result;
    } catch (...) {
        return 0;
    }
}

// ---- CNotifyPump

CNotifyPump::CNotifyPump() {}
CNotifyPump::CNotifyPump(const CNotifyPump& other) = default;
CNotifyPump& CNotifyPump::operator=(const CNotifyPump& other) = default;

const CNotifyMap* CNotifyPump::GetThisNotifyMap()
{
    // Holds only the end marker and has no base map, so the map chain in DispatchByMap stops here.
    static const CNotifyMapEntry entries[] = {{L"", L"", NOTIFYSIG_END, nullptr, nullptr}};
    static const CNotifyMap map = {nullptr, entries};
    return &map;
}

const CNotifyMap* CNotifyPump::GetNotifyMap() const
{
    return GetThisNotifyMap();
}

bool CNotifyPump::AddVirtualWindow(const wchar_t* name, CNotifyPump* pump)
{
    // As CStdStringPtrMap::Insert: false for a name that already holds a non-null pump.
    return virtualWindows.Insert(name, pump);
}

bool CNotifyPump::RemoveVirtualWindow(const wchar_t* name)
{
    return virtualWindows.Remove(name);
}

const CNotifyMapEntry* CNotifyPump::FindMapEntry(const CNotifyMapEntry* entries, const CNotifyMsg& msg)
{
    // A null sender (one deleted while its notification was queued) has an empty
    // name: only entries for any sender can match it.
    const CUIString sender = msg.Sender ? msg.Sender->GetName() : CUIString();
    const CNotifyMapEntry* anySender = nullptr;
    // Walks to the NOTIFYSIG_END marker. An entry naming the sender wins at once; otherwise the
    // last matching entry with an empty control name is answered.
    for (const CNotifyMapEntry* e = entries; e->signature != NOTIFYSIG_END; ++e) {
        if (e->type != msg.Type)
            continue;
        if (e->controlName.IsEmpty())
            anySender = e;
        else if (!sender.IsEmpty() && e->controlName == sender)
            return e;
    }
    return anySender;
}

bool CNotifyPump::DispatchByMap(CNotifyMsg& msg)
{
    // Goes from the most derived map up through baseMap. The first map with a matching entry
    // decides, and an entry of another signature answers false without trying the base maps.
    for (const CNotifyMap* map = GetNotifyMap(); map; map = map->baseMap ? map->baseMap() : nullptr) {
        const CNotifyMapEntry* entry = FindMapEntry(map->entries, msg);
        if (!entry)
            continue;
        switch (entry->signature) {
        case NOTIFYSIG_PARAMS: (this->*entry->paramsHandler)(msg.WParam, msg.LParam); return true;
        case NOTIFYSIG_MSG: (this->*entry->msgHandler)(msg); return true;
        default: return false;
        }
    }
    return false;
}

bool CNotifyPump::RouteNotify(CNotifyMsg& msg)
{
    if (!msg.VirtualWindow.IsEmpty()) {
        // Names are matched without case, so the map's exact Find cannot look them up directly:
        // each key is walked and its own stored text used for the lookup. Find runs with optimize
        // false so the chains keep their order, which GetAt's index relies on in this loop.
        for (int i = 0; i < virtualWindows.GetSize(); ++i) {
            const wchar_t* key = virtualWindows.GetAt(i);
            if (!key || !EqualNoCase(key, msg.VirtualWindow))
                continue;
            CNotifyPump* pump = static_cast<CNotifyPump*>(virtualWindows.Find(key, false));
            if (pump && pump->DispatchByMap(msg))
                return true;
        }
    }
    // Reached when no virtual window was named or none handled the message.
    return DispatchByMap(msg);
}

// ---- WindowImplBase

BYTE* WindowImplBase::s_zipResourceBuffer = nullptr;
// s_zipResourceBuffer is shared by the whole process and filled at most once, by the first
// OnCreate that loads a zip resource.
WindowImplBase::FatalHandler WindowImplBase::s_fatalHandler = nullptr;

// A click from any sender goes to ClickHandler; other types fall through to CNotifyPump's empty
// map.
SKINUI_BEGIN_NOTIFY_MAP(WindowImplBase, CNotifyPump)
SKINUI_NOTIFY_TYPE(L"click", ClickHandler)
SKINUI_END_NOTIFY_MAP()

void WindowImplBase::SetFatalHandler(FatalHandler handler)
{
    s_fatalHandler = handler;
}

WindowImplBase::WindowImplBase() = default;
WindowImplBase::~WindowImplBase() = default;

void WindowImplBase::InitWindow() {}
void WindowImplBase::I18nXMLProc(CControlUI*) {}

void WindowImplBase::ClickHandler(CNotifyMsg& msg)
{
    OnClick(msg);
}

void WindowImplBase::OnClick(CNotifyMsg& msg)
{
    if (!msg.Sender)
        return;
    const CUIString name = msg.Sender->GetName();
    // closebtn posts WM_CLOSE with IDOK; the other buttons are sent at once as system commands.
    if (name == L"closebtn")
        Close(IDOK);
    else if (name == L"minbtn")
        SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    else if (name == L"maxbtn")
        SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    else if (name == L"restorebtn")
        SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
}

void WindowImplBase::Notify(CNotifyMsg& msg)
{
    RouteNotify(msg);
}

LRESULT WindowImplBase::FilterMessage(UINT message, WPARAM wParam, LPARAM, bool&)
{
    // Runs as the paint manager's pre-message filter, registered in OnCreate; only Return and
    // Escape key-downs reach OnDefaultKey, and handled is left as it came.
    if (message == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE))
        return OnDefaultKey(wParam);
    return 0;
}

CControlUI* WindowImplBase::CreateControl(const wchar_t*)
{
    return nullptr;
}

const wchar_t* WindowImplBase::GetSuperClassName() const
{
    return nullptr;
}

UINT WindowImplBase::GetClassStyle() const
{
    return CS_DBLCLKS;
}

LRESULT WindowImplBase::OnDefaultKey(WPARAM key)
{
    // Escape posts a close with IDOK and answers 1; Return answers 0.
    if (key == VK_ESCAPE) {
        Close(IDOK);
        return 1;
    }
    return 0;
}

void WindowImplBase::OnLoadResourceFailed(const wchar_t* text)
{
    wchar_t message[1024];
    ::wsprintfW(message, L"Load ui resource failed: %s", text);
    // The handler gets the bare text. Whatever it does, FatalAppExitW then shows the formatted
    // message and ends the process, so this never returns.
    if (s_fatalHandler) {
        try {
            s_fatalHandler(text);
        } catch (...) {
            // The process ends below whatever the handler did.
        }
    }
    ::FatalAppExitW(0, message);
    ::ExitProcess(1);
}

UINT WindowImplBase::GetResourceType() const
{
    return UIRES_FILE;
}

CUIString WindowImplBase::GetZipFileName() const
{
    return CUIString();
}

const wchar_t* WindowImplBase::GetZipResourceId() const
{
    return L"";
}

LRESULT WindowImplBase::NotHandled(BOOL& handled)
{
    // Clearing handled lets HandleMessage go on to HandleOtherMessage, the paint manager and the
    // previous procedure.
    handled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnClose(UINT, WPARAM, LPARAM, BOOL& handled)
{
    return NotHandled(handled);
}
LRESULT WindowImplBase::OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled)
{
    return NotHandled(handled);
}
LRESULT WindowImplBase::OnMouseWheel(UINT, WPARAM, LPARAM, BOOL& handled)
{
    return NotHandled(handled);
}
LRESULT WindowImplBase::OnMouseHover(UINT, WPARAM, LPARAM, BOOL& handled)
{
    return NotHandled(handled);
}
LRESULT WindowImplBase::OnChar(UINT, WPARAM, LPARAM, BOOL& handled)
{
    return NotHandled(handled);
}
LRESULT WindowImplBase::OnKeyDown(UINT, WPARAM, LPARAM, BOOL& handled)
{
    return NotHandled(handled);
}
LRESULT WindowImplBase::OnKillFocus(UINT, WPARAM, LPARAM, BOOL& handled)
{
    return NotHandled(handled);
}
LRESULT WindowImplBase::OnSetFocus(UINT, WPARAM, LPARAM, BOOL& handled)
{
    return NotHandled(handled);
}
LRESULT WindowImplBase::OnLButtonDown(UINT, WPARAM, LPARAM, BOOL& handled)
{
    return NotHandled(handled);
}
LRESULT WindowImplBase::OnLButtonUp(UINT, WPARAM, LPARAM, BOOL& handled)
{
    return NotHandled(handled);
}
LRESULT WindowImplBase::OnMouseMove(UINT, WPARAM, LPARAM, BOOL& handled)
{
    return NotHandled(handled);
}
LRESULT WindowImplBase::HandleOtherMessage(UINT, WPARAM, LPARAM, BOOL& handled)
{
    return NotHandled(handled);
}

LRESULT WindowImplBase::OnNcPaint(UINT, WPARAM, LPARAM, BOOL&)
{
    // Answers 0 with handled left TRUE, so the default non-client painting never runs.
    return 0;
}

LRESULT WindowImplBase::OnNcActivate(UINT, WPARAM wParam, LPARAM, BOOL& handled)
{
    // A minimized window clears handled and goes to the default chain. Otherwise the answer is
    // TRUE when deactivating (wParam 0) and FALSE when activating.
    if (::IsIconic(hwnd))
        handled = FALSE;
    return wParam == 0 ? TRUE : FALSE;
}

LRESULT WindowImplBase::OnNcCalcSize(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    // When not maximized, answering 0 leaves the proposed rectangle as the client area, so the
    // window has no frame. When maximized, the rectangle keeps its top-left corner and takes the
    // work area's size.
    if (!::IsZoomed(hwnd))
        return 0;
    NCCALCSIZE_PARAMS* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam);
    const RECT work = NearestMonitor(hwnd).rcWork;
    RECT& r = params->rgrc[0];
    r.right = r.left + (work.right - work.left);
    r.bottom = r.top + (work.bottom - work.top);
    return WVR_REDRAW;
}

LRESULT WindowImplBase::OnNcHitTest(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    // GET_X_LPARAM and GET_Y_LPARAM keep the sign, which matters on monitors left of or above the
    // primary one.
    POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ::ScreenToClient(hwnd, &pt);
    RECT client;
    ::GetClientRect(hwnd, &client);
    // Corners are tested before edges. With a client area of 0..800 and a box of 4 on each side, x
    // = 2 at y = 100 gives HTLEFT, and x = 799 at y = 2 gives HTTOPRIGHT.
    if (!::IsZoomed(hwnd)) {
        // In 64 bits: the size box and the caption are the skin's numbers.
        const RECT box = paintManager.GetSizeBox();
        const bool left = pt.x < int64_t{client.left} + box.left;
        const bool right = pt.x > int64_t{client.right} - box.right;
        if (pt.y < int64_t{client.top} + box.top)
            return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
        if (pt.y > int64_t{client.bottom} - box.bottom)
            return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
        if (left)
            return HTLEFT;
        if (right)
            return HTRIGHT;
    }
    // caption.left and caption.right are insets from the client sides; top and bottom are client
    // coordinates. A point inside drags the window unless it lies on a button, option, text or
    // edit control, or on no control at all.
    const RECT caption = paintManager.GetCaptionRect();
    if (pt.x >= int64_t{client.left} + caption.left && pt.x < int64_t{client.right} - caption.right &&
        pt.y >= caption.top && pt.y < caption.bottom) {
        CControlUI* control = paintManager.FindControlAt(pt);
        if (control) {
            const wchar_t* cls = control->GetClass();
            if (!EqualNoCase(cls, L"ButtonUI") && !EqualNoCase(cls, L"OptionUI") && !EqualNoCase(cls, L"TextUI") &&
                !EqualNoCase(cls, L"EditUI"))
                return HTCAPTION;
        }
    }
    return HTCLIENT;
}

LRESULT WindowImplBase::OnGetMinMaxInfo(UINT, WPARAM, LPARAM lParam, BOOL& handled)
{
    MINMAXINFO* info = reinterpret_cast<MINMAXINFO*>(lParam);
    const MONITORINFO monitor = NearestMonitor(hwnd);
    // ptMaxPosition is relative to the monitor, so a maximized window fills the work area. handled
    // is cleared so the message goes on down the chain with these values already filled in.
    info->ptMaxPosition.x = monitor.rcWork.left - monitor.rcMonitor.left;
    info->ptMaxPosition.y = monitor.rcWork.top - monitor.rcMonitor.top;
    info->ptMaxTrackSize.x = monitor.rcWork.right - monitor.rcWork.left;
    info->ptMaxTrackSize.y = monitor.rcWork.bottom - monitor.rcWork.top;
    const SIZE minimum = paintManager.GetMinInfo();
    info->ptMinTrackSize.x = minimum.cx;
    info->ptMinTrackSize.y = minimum.cy;
    handled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnSize(UINT, WPARAM, LPARAM, BOOL& handled)
{
    // The region is built from 0,0 and made one pixel larger each way, because CreateRoundRectRgn
    // leaves out the right and bottom edges.
    const SIZE corner = paintManager.GetRoundCorner();
    if (!::IsIconic(hwnd) && (corner.cx != 0 || corner.cy != 0)) {
        RECT rc;
        ::GetWindowRect(hwnd, &rc);
        ::OffsetRect(&rc, -rc.left, -rc.top);
        rc.right++;
        rc.bottom++;
        HRGN region = ::CreateRoundRectRgn(rc.left, rc.top, rc.right, rc.bottom, corner.cx, corner.cy);
        ::SetWindowRgn(hwnd, region, TRUE); // the window owns the region now
    }
    handled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnSysCommand(UINT message, WPARAM wParam, LPARAM lParam, BOOL&)
{
    // SC_CLOSE becomes a WM_CLOSE through this window's own handlers; every other command goes
    // straight to the previous procedure.
    if (wParam == SC_CLOSE) {
        SendMessage(WM_CLOSE);
        return 0;
    }
    return CWindowWnd::HandleMessage(message, wParam, lParam);
}

LRESULT WindowImplBase::OnCreate(UINT, WPARAM, LPARAM, BOOL&)
{
    // Removes the caption; SWP_FRAMECHANGED makes WM_NCCALCSIZE run again with the new style.
    const LONG_PTR style = ::GetWindowLongPtrW(hwnd, GWL_STYLE);
    ::SetWindowLongPtrW(hwnd, GWL_STYLE,
                        (style & ~static_cast<LONG_PTR>(WS_CAPTION)) | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    RECT client;
    ::GetClientRect(hwnd, &client);
    // Not activated: Wine activates even a window made hidden here (a toolbar
    // shown later, a hidden helper window), which then takes the keys while
    // nobody sees it. A window made visible is activated as it shows.
    ::SetWindowPos(hwnd, nullptr, client.left, client.top, client.right - client.left, client.bottom - client.top,
                   SWP_FRAMECHANGED | SWP_NOACTIVATE);

    paintManager.Init(hwnd);
    paintManager.AddPreMessageFilter(this);

    // Set only while still empty, so a path chosen earlier, by the application or by another
    // window, stays in place.
    if (CPaintManagerUI::GetResourcePath().IsEmpty()) {
        CUIString path = CPaintManagerUI::GetInstanceDir();
        path += GetSkinFolder();
        CPaintManagerUI::SetResourcePath(path);
    }
    switch (GetResourceType()) {
    case UIRES_ZIP: CPaintManagerUI::SetResourceZip(GetZipFileName(), true); break;
    case UIRES_ZIPRESOURCE: {
        HMODULE module = CPaintManagerUI::GetResourceModule();
        HRSRC resource = ::FindResourceW(module, GetZipResourceId(), L"ZIPRES");
        // A missing, unloadable or empty resource ends WM_CREATE here with 0, before any skin is
        // built.
        if (!resource)
            return 0;
        HGLOBAL loaded = ::LoadResource(module, resource);
        if (!loaded)
            return 0;
        const DWORD size = ::SizeofResource(module, resource);
        if (size == 0) {
            ::FreeResource(loaded);
            return 0;
        }
        // One copy for the process: the zip reader keeps reading it, and a
        // second window's copy would be ignored anyway.
        if (!s_zipResourceBuffer) {
            s_zipResourceBuffer = new BYTE[size];
            ::CopyMemory(s_zipResourceBuffer, ::LockResource(loaded), size);
        }
        ::FreeResource(loaded);
        CPaintManagerUI::SetResourceZipFromMemory(s_zipResourceBuffer, size);
        break;
    }
    default: break;
    }

    CDialogBuilder builder;
    CControlUI* root = nullptr;
    const CUIString skin = GetSkinFile();
    if (GetResourceType() == UIRES_RESOURCE) {
        // Under UIRES_RESOURCE the skin name is a decimal resource id: L"133" loads XML resource
        // 133, and text without digits gives 0.
        const WORD id = static_cast<WORD>(wcstol(skin, nullptr, 10));
        root = builder.Create(MAKEINTRESOURCEW(id), L"xml", this, &paintManager);
    } else {
        root = builder.Create(skin, nullptr, this, &paintManager);
    }
    // The failure text is the skin name, then up to 31 characters of the builder's message and 63
    // of its location, each added in brackets only when not empty.
    if (!root) {
        CUIString text = skin;
        wchar_t message[100] = {}, location[100] = {};
        builder.GetLastErrorMessage(message, 99);
        builder.GetLastErrorLocation(location, 99);
        AppendCut(text, L" [Msg: ", message, 31);
        AppendCut(text, L" [Location: ", location, 63);
        OnLoadResourceFailed(text);
    }
    // The root is attached before this window becomes a notifier; I18nXMLProc and InitWindow run
    // last, once the control tree is complete.
    paintManager.AttachRoot(root);
    paintManager.AddNotifier(this);
    I18nXMLProc(root);
    InitWindow();
    return 0;
}

LONG WindowImplBase::GetStyle()
{
    // The mask clears 0x00C00000, the two WS_CAPTION bits.
    return static_cast<LONG>(::GetWindowLongPtrW(hwnd, GWL_STYLE) & 0xFF3FFFFF);
}

LRESULT WindowImplBase::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    using Handler = LRESULT (WindowImplBase::*)(UINT, WPARAM, LPARAM, BOOL&);
    struct Route {
        UINT message;
        Handler handler;
    };
    // Searched in order, and the first match wins. handled is preset to TRUE, so a handler that
    // leaves it alone consumes the message.
    static const Route kRoutes[] = {
        {WM_CREATE, &WindowImplBase::OnCreate},
        {WM_DESTROY, &WindowImplBase::OnDestroy},
        {WM_SIZE, &WindowImplBase::OnSize},
        {WM_SETFOCUS, &WindowImplBase::OnSetFocus},
        {WM_KILLFOCUS, &WindowImplBase::OnKillFocus},
        {WM_CLOSE, &WindowImplBase::OnClose},
        {WM_GETMINMAXINFO, &WindowImplBase::OnGetMinMaxInfo},
        {WM_NCCALCSIZE, &WindowImplBase::OnNcCalcSize},
        {WM_NCHITTEST, &WindowImplBase::OnNcHitTest},
        {WM_NCPAINT, &WindowImplBase::OnNcPaint},
        {WM_NCACTIVATE, &WindowImplBase::OnNcActivate},
        {WM_KEYDOWN, &WindowImplBase::OnKeyDown},
        {WM_CHAR, &WindowImplBase::OnChar},
        {WM_SYSCOMMAND, &WindowImplBase::OnSysCommand},
        {WM_MOUSEMOVE, &WindowImplBase::OnMouseMove},
        {WM_LBUTTONDOWN, &WindowImplBase::OnLButtonDown},
        {WM_LBUTTONUP, &WindowImplBase::OnLButtonUp},
        {WM_MOUSEWHEEL, &WindowImplBase::OnMouseWheel},
        {WM_MOUSEHOVER, &WindowImplBase::OnMouseHover},
    };
    BOOL handled = FALSE;
    LRESULT result = 0;
    for (const Route& route : kRoutes) {
        if (route.message == message) {
            handled = TRUE;
            result = (this->*route.handler)(message, wParam, lParam, handled);
            break;
        }
    }
    if (handled)
        return result;
    result = HandleOtherMessage(message, wParam, lParam, handled);
    if (handled)
        return result;
    // The paint manager sees only messages that no route and no HandleOtherMessage kept; whatever
    // it does not take goes to the previous procedure.
    if (paintManager.HandleMessage(message, wParam, lParam, result))
        return result;
    return CWindowWnd::HandleMessage(message, wParam, lParam);
}

void WindowImplBase::OnFinalMessage(HWND)
{
    // Runs after Dispatch has cleared hwnd: it drops this window as pre-filter and notifier and
    // has the paint manager forget the root control.
    paintManager.RemovePreMessageFilter(this);
    paintManager.RemoveNotifier(this);
    if (CControlUI* root = paintManager.GetRoot())
        paintManager.ForgetControl(root);
}

} // namespace SkinUI
