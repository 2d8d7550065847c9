#include "capture/main_frame.h"

#include "capture/capture_resource.h"
#include "capture/capture_session.h"
#include "capture/i18n_manager.h"
#include "capture/ready_frame.h"

#include <gdiplus.h>
#include <windowsx.h>

using namespace capture;

namespace
{

ULONG_PTR g_gdiplusToken = 0;

// The selection window's own timers (the paint manager numbers its timers from 4096).
const UINT_PTR kToolbarTimer = 1;
const UINT_PTR kCoverScreenTimer = 2;

// How often the selection window puts itself back over the screen before it
// lets a window manager that insists have its way.
const int kScreenRestores = 5;

// The readout's line for a translation key, as a format of two integers.
void formatReadoutLine(wchar_t (&out)[256], const wchar_t* key, const wchar_t* fallback, int a, int b)
{
    const std::wstring format = TwoIntegerFormat(I18nManager::getInstance().getString(key), fallback);
    wsprintfW(out, format.c_str(), a, b);
}

} // namespace

Main::Main(ReadyFrame* readyFrame) : m_pReadyFrame(readyFrame)
{
    CaptureSession::windows().main = this;
    if (Create(nullptr, L"\u622A\u56FE\u5DE5\u5177", 0x96C80000, 0x20088, 0, 0, 340, 180) == nullptr) {
        CaptureSession::closeAll(true, nullptr);
        return;
    }
    if (m_bCaptured)
        ShowWindow(true, true);
}

void Main::InitWindow()
{
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&g_gdiplusToken, &input, nullptr);
    m_ptOrigin = {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN)};
    m_nScreenWidth = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    m_nScreenHeight = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    m_nDragMode = DRAG_NEW;
    m_bDragging = false;
    m_bCaptured = captureScreen();
    m_hFont = CreateFontW(16, 6, 0, 0, 300, FALSE, FALSE, FALSE, 0, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                          DEFAULT_QUALITY, 0x20, L"\u5FAE\u8F6F\u96C5\u9ED1");
    if (OpenClipboard(hwnd)) {
        EmptyClipboard();
        CloseClipboard();
    }
    // No picture (a screen too large for memory, a failing screen DC): end
    // the capture with an empty clipboard rather than show a black one.
    if (!m_bCaptured)
        CaptureSession::closeAll(true, hwnd);
}

bool Main::captureScreen()
{
    ::SetWindowPos(hwnd, nullptr, m_ptOrigin.x, m_ptOrigin.y, m_nScreenWidth, m_nScreenHeight, 0);
    m_nScreenRestoresLeft = kScreenRestores;
    setCursor(IDC_SELECT_ARROW);
    HWND desktop = ::GetDesktopWindow();
    HDC screen = ::GetDC(desktop);
    if (screen == nullptr)
        return false;
    const bool taken = m_canvas.capture(screen, m_ptOrigin.x, m_ptOrigin.y, m_nScreenWidth, m_nScreenHeight);
    ::ReleaseDC(desktop, screen);
    return taken;
}

void Main::checkCoversTheScreen()
{
    // Wine under a window manager takes a managed window's place and size
    // from what the manager reports, and a report from before this window
    // covered the screen can make it small again while it shows. Held at
    // that size, Wine also tells the manager it is the only size the window
    // takes (a window without a sizing border), and the manager keeps it
    // there, full screen or not: the frozen desktop shows in that corner
    // only. So the window puts itself back over the virtual screen, from a
    // timer (within a report's handling Wine passes no change on to the
    // manager), a few times at most.
    RECT rect = {};
    if (m_bScreenRestorePending || m_nScreenRestoresLeft == 0 || !::IsWindowVisible(hwnd) ||
        !::GetWindowRect(hwnd, &rect))
        return;
    if (rect.left != m_ptOrigin.x || rect.top != m_ptOrigin.y || rect.right - rect.left != m_nScreenWidth ||
        rect.bottom - rect.top != m_nScreenHeight) {
        --m_nScreenRestoresLeft;
        m_bScreenRestorePending = true;
        ::SetTimer(hwnd, kCoverScreenTimer, USER_TIMER_MINIMUM, nullptr);
    }
}

void Main::makeToolbar()
{
    ::KillTimer(hwnd, kToolbarTimer);
    if (m_pEditFrame != nullptr || CaptureSession::ending())
        return;
    m_pEditFrame = new EditFrame(this);
    RECT toolbar = {};
    if (m_pEditFrame->GetHWND() != nullptr)
        ::GetWindowRect(m_pEditFrame->GetHWND(), &toolbar);
    m_nToolbarWidth = toolbar.right - toolbar.left;
    m_nToolbarHeight = toolbar.bottom - toolbar.top;
}

void Main::setCursor(int resourceId)
{
    m_hCursor = ::LoadCursorW(SkinUI::CPaintManagerUI::GetInstance(), MAKEINTRESOURCEW(resourceId));
}

void Main::onPaint()
{
    PAINTSTRUCT ps = {};
    HDC dc = ::BeginPaint(hwnd, &ps);
    m_canvas.paint(dc, SelRect{ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right, ps.rcPaint.bottom});
    ::EndPaint(hwnd, &ps);
    // The toolbar is made once the frozen desktop shows (the timer comes when
    // the thread idles), not before: the user waits for the desktop, not for it.
    if (m_pEditFrame == nullptr)
        ::SetTimer(hwnd, kToolbarTimer, USER_TIMER_MINIMUM, nullptr);
}

LRESULT Main::OnDefaultKey(WPARAM key)
{
    // Enter and Escape do nothing over the selection: the toolbar and a right click end it.
    return key == VK_RETURN || key == VK_ESCAPE ? TRUE : FALSE;
}

LRESULT Main::OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled)
{
    if (m_hFont != nullptr)
        ::DeleteObject(m_hFont);
    m_hFont = nullptr;
    m_canvas.release();
    Gdiplus::GdiplusShutdown(g_gdiplusToken);
    handled = TRUE;
    return 0;
}

LRESULT Main::OnLButtonDown(UINT, WPARAM, LPARAM lParam, BOOL& handled)
{
    // The press has activated this window already (the system activates a
    // clicked window), so the toolbar hides without handing the keys on.
    if (m_pEditFrame != nullptr && ::IsWindowVisible(m_pEditFrame->GetHWND()))
        m_pEditFrame->ShowWindow(false);
    if (m_bDragging) {
        handled = FALSE;
        return 0;
    }
    m_bDragging = true;
    const SelPoint p{LOWORD(lParam), HIWORD(lParam)};
    m_ptReference = m_ptPrevious = p;
    const HitResult hit = hitTestSelection(m_rcSelection, p);
    m_nDragMode = hit.mode;
    if (hit.mode >= DRAG_TOPLEFT)
        m_ptAnchor = hit.anchor;
    handled = TRUE;
    return 0;
}

void Main::drawSelection(SelPoint p)
{
    const DragStep step =
        dragSelection(m_nDragMode, m_rcSelection, m_ptReference, m_ptAnchor, p, {m_nScreenWidth, m_nScreenHeight});
    m_rcSelection = step.selection;
    m_ptReference = step.reference;
    const SelRect& s = m_rcSelection;
    wchar_t lines[3][256];
    formatReadoutLine(lines[0], L"readout.start", L"\u8D77\u70B9\uFF1A%d, %d", s.left, s.top);
    formatReadoutLine(lines[1], L"readout.end", L"\u7EC8\u70B9\uFF1A%d, %d", s.right, s.bottom);
    formatReadoutLine(lines[2], L"readout.size", L"\u5927\u5C0F\uFF1A%d * %d", s.width(), s.height());
    const wchar_t* const texts[3] = {lines[0], lines[1], lines[2]};
    const SelectionCanvas::Changes changes = m_canvas.compose(s, m_hFont, texts);
    HDC dc = ::GetDC(hwnd);
    m_canvas.paint(dc, changes);
    ::ReleaseDC(hwnd, dc);
}

LRESULT Main::OnMouseMove(UINT, WPARAM, LPARAM lParam, BOOL& handled)
{
    const SelPoint p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (m_bDragging) {
        drawSelection(p);
        m_ptPrevious = p;
        setCursor(dragCursor(m_nDragMode));
    } else {
        setCursor(hoverCursor(m_rcSelection, p));
    }
    handled = TRUE;
    return 0;
}

LRESULT Main::OnLButtonUp(UINT, WPARAM, LPARAM, BOOL& handled)
{
    m_bDragging = false;
    m_nDragMode = DRAG_MOVE;
    setCursor(IDC_SELECT_MOVE);
    if (m_rcSelection.empty())
        return 0;
    makeToolbar();
    if (m_pEditFrame == nullptr)
        return 0;
    const SelPoint at =
        toolbarPosition(m_rcSelection, {m_nToolbarWidth, m_nToolbarHeight}, {m_nScreenWidth, m_nScreenHeight});
    m_pEditFrame->showAt({at.x + m_ptOrigin.x, at.y + m_ptOrigin.y});
    handled = TRUE;
    return 0;
}

LRESULT Main::HandleOtherMessage(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    handled = FALSE;
    switch (message) {
    case WM_PAINT:
        onPaint();
        handled = TRUE;
        break;
    case WM_SETCURSOR:
        ::SetCursor(m_hCursor);
        handled = TRUE;
        break;
    case WM_LBUTTONDBLCLK:
        if (m_rcSelection.contains({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)})) {
            copySelectionToClipboard();
            closeAll();
            handled = TRUE;
        }
        break;
    case WM_RBUTTONUP:
        closeAll();
        handled = TRUE;
        break;
    case WM_WINDOWPOSCHANGED: checkCoversTheScreen(); break;
    case WM_TIMER:
        if (wParam == kToolbarTimer) {
            makeToolbar();
            handled = TRUE;
        } else if (wParam == kCoverScreenTimer) {
            ::KillTimer(hwnd, kCoverScreenTimer);
            m_bScreenRestorePending = false;
            ::SetWindowPos(hwnd, nullptr, m_ptOrigin.x, m_ptOrigin.y, m_nScreenWidth, m_nScreenHeight,
                           SWP_NOZORDER | SWP_NOACTIVATE);
            handled = TRUE;
        }
        break;
    default: break;
    }
    return 0;
}

void Main::copySelectionToClipboard()
{
    HBITMAP bitmap = m_canvas.copyRegion(m_rcSelection);
    if (bitmap == nullptr)
        return;
    if (!OpenClipboard(hwnd)) {
        ::DeleteObject(bitmap);
        return;
    }
    EmptyClipboard();
    // The clipboard owns the bitmap only when it took it.
    if (SetClipboardData(CF_BITMAP, bitmap) == nullptr)
        ::DeleteObject(bitmap);
    CloseClipboard();
}

void Main::closeAll()
{
    CaptureSession::closeAll(false, hwnd);
}

void Main::ForgetWindow()
{
    if (m_pReadyFrame != nullptr)
        m_pReadyFrame->m_pMain = nullptr;
    if (m_pEditFrame != nullptr)
        m_pEditFrame->m_pMain = nullptr;
    if (CaptureSession::windows().main == this)
        CaptureSession::windows().main = nullptr;
}
