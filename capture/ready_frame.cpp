#include "capture/ready_frame.h"

#include "capture/capture_session.h"
#include "capture/main_frame.h"
#include "ui/core/drawing/gdi_handles.h"

#include <cstring>

namespace
{

// How long the start window may take to leave the screen before the picture
// is taken anyway.
const DWORD kLeaveScreenLimitMs = 500;

// The screen's pixels in rect, into a memory DC holding a 32-bit DIB section of its size.
bool readScreen(const RECT& rect, HDC into)
{
    SkinUI::WindowDc screen(nullptr);
    return BitBlt(into, 0, 0, rect.right - rect.left, rect.bottom - rect.top, screen.get(), rect.left, rect.top,
                  SRCCOPY) &&
           GdiFlush();
}

} // namespace

ReadyFrame::ReadyFrame()
{
    CaptureSession::windows().ready = this;
    // Made visible at the screen's top-left, then centred. (Made hidden and
    // shown once centred, under a window manager Wine may take it for standing
    // at the top-left while the screen shows it centred: see the toolbar.)
    if (Create(nullptr, L"Quennel\u63D2\u4EF6-\u622A\u56FE\u5DE5\u5177", 0x10CF0000, 0x20088, 0, 0, 340, 180) ==
        nullptr)
        return;
    CenterWindow();
    ShowWindow(true, true);
}

void ReadyFrame::startCapture()
{
    leaveScreen();
    if (m_pMain == nullptr)
        m_pMain = new Main(this);
}

void ReadyFrame::leaveScreen()
{
    // A hidden window leaves the screen when the system next draws it (the
    // compositor's next frame, a window manager's unmapping of its frame, the
    // windows below repainting), not at once: a picture taken right away may
    // still show it. So the pixels where it stood are read before and after,
    // until they change.
    if (!::IsWindowVisible(hwnd))
        return; // already gone (a second start)
    RECT rect = {};
    ::GetWindowRect(hwnd, &rect);
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    void* bits[2] = {};
    SkinUI::GdiObject<HBITMAP> shown(SkinUI::CreateDibSection32(w, h, true, &bits[0]));
    SkinUI::GdiObject<HBITMAP> now(SkinUI::CreateDibSection32(w, h, true, &bits[1]));
    SkinUI::MemoryDc shownDc(nullptr), nowDc(nullptr);
    SkinUI::SelectedObject keepShown(shownDc.get(), shown.get()), keepNow(nowDc.get(), now.get());
    const bool readable = w > 0 && h > 0 && keepShown.ok() && keepNow.ok() && readScreen(rect, shownDc.get());
    // Hidden without handing the activation on: ShowWindow's hide activates
    // the window below (often the one about to be captured, which had the
    // focus before the start window came), and that window then repaints
    // (its frame, a text box taking the focus redraws whole) just while the
    // picture is taken. Kept active while hidden, this window passes the
    // activation straight to the selection window.
    ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    if (!readable)
        return;
    const size_t size = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    const DWORD start = ::GetTickCount();
    while (readScreen(rect, nowDc.get()) && std::memcmp(bits[0], bits[1], size) == 0 &&
           ::GetTickCount() - start < kLeaveScreenLimitMs)
        ::Sleep(1);
}

void ReadyFrame::cancelCapture()
{
    CaptureSession::closeAll(true, hwnd);
}

void ReadyFrame::OnClick(SkinUI::CNotifyMsg& msg)
{
    const SkinUI::CUIString name = msg.Sender != nullptr ? msg.Sender->GetName() : SkinUI::CUIString();
    if (_wcsicmp(name, L"btnOK") == 0)
        startCapture();
    else if (_wcsicmp(name, L"btnCancel") == 0)
        cancelCapture();
}

LRESULT ReadyFrame::OnDefaultKey(WPARAM key)
{
    if (key == VK_RETURN) {
        startCapture();
        return TRUE;
    }
    if (key == VK_ESCAPE) {
        cancelCapture();
        return TRUE;
    }
    return FALSE;
}

void ReadyFrame::ForgetWindow()
{
    if (m_pMain != nullptr)
        m_pMain->m_pReadyFrame = nullptr;
    if (CaptureSession::windows().ready == this)
        CaptureSession::windows().ready = nullptr;
}
