/*
 * Opens a topmost popup window at the screen's top-left, sends its messages to a paint manager
 * holding the given root control, and records each notification the manager sends as
 * "type:sender". The window procedure finds the object through the pointer passed at creation and
 * kept in the window's user data. The destructor clears that data before destroying the window.
 * Tests drive the window with mouse(), paint() and pixel().
 */
#include "control_test_window.h"

#include <gdiplus.h>

namespace
{

// It has no destructor, so GDI+ stays started for the life of the process.
struct GdiplusSession {
    GdiplusSession()
    {
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&token, &input, nullptr);
    }
    ULONG_PTR token = 0;
};

} // namespace

ControlTestWindow::ControlTestWindow(SkinUI::CControlUI* root, int width, int height)
{
    // Both statics are set up on the first construction only: GDI+ starts and the class is
    // registered once, and later windows reuse the class name.
    static GdiplusSession gdiplus;
    // The lambda returns the class name literal, which has static storage, so the pointer stays
    // valid.
    static const wchar_t* className = [] {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = L"ControlTestWindow";
        RegisterClassW(&wc);
        return wc.lpszClassName;
    }();
    // Shown without activation: under Wine without a window manager an
    // activated window takes two seconds to go.
    window = CreateWindowExW(WS_EX_TOPMOST, className, L"", WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                             GetModuleHandleW(nullptr), this);
    ShowWindow(window, SW_SHOWNOACTIVATE);
    // Init runs after CreateWindowExW, so messages sent during creation find a manager not yet
    // tied to this hwnd and go to DefWindowProcW.
    paintManager.Init(window);
    paintManager.AttachRoot(root);
    paintManager.AddNotifier(this);
}

ControlTestWindow::~ControlTestWindow()
{
    paintManager.RemoveNotifier(this);
    // Clearing the user data first gives proc a null self for the messages DestroyWindow sends, so
    // they never reach the object being destroyed.
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    DestroyWindow(window);
}

void ControlTestWindow::Notify(SkinUI::CNotifyMsg& msg)
{
    // A null sender gives an empty name, so the entry reads "type:".
    std::wstring sender = msg.Sender != nullptr ? std::wstring(msg.Sender->GetName().GetData()) : L"";
    notifications.push_back(std::wstring(msg.Type.GetData()) + L":" + sender);
}

std::vector<std::wstring> ControlTestWindow::clicks() const
{
    std::vector<std::wstring> found;
    for (const std::wstring& n : notifications)
        if (n.rfind(L"click:", 0) == 0)
            found.push_back(n);
    return found;
}

void ControlTestWindow::paint()
{
    // FALSE leaves the background unerased; UpdateWindow then sends WM_PAINT directly, so painting
    // is done on return.
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
}

void ControlTestWindow::mouse(UINT message, int x, int y)
{
    // Only button-down carries MK_LBUTTON. MAKELPARAM puts x in the low word and y in the high
    // word.
    SendMessageW(window, message, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MAKELPARAM(x, y));
}

COLORREF ControlTestWindow::pixel(int x, int y)
{
    HDC dc = GetDC(window);
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return c;
}

LRESULT CALLBACK ControlTestWindow::proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // lpCreateParams is the this passed to CreateWindowExW; it is stored before the lookup below,
    // so the same call already finds it.
    if (message == WM_NCCREATE)
        SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    auto* self = reinterpret_cast<ControlTestWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // Exceptions are swallowed so they never propagate into the system's message dispatch; the
    // message then falls through to the default procedure.
    try {
        LRESULT result = 0;
        // Messages are handled only once the manager is attached to this hwnd; if HandleMessage
        // returns false, the default procedure runs.
        if (self != nullptr && self->paintManager.GetPaintWindow() == hwnd &&
            self->paintManager.HandleMessage(message, wParam, lParam, result))
            return result;
    } catch (...) {
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
