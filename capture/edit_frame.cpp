#include "capture/edit_frame.h"

#include "capture/capture_session.h"

EditFrame::EditFrame(EditFrameOwner* main) : m_pMain(main)
{
    CaptureSession::windows().edit = this;
    // Owned by the selection window, so it stays above it: Windows promises
    // an owned window above its owner, and window managers keep a transient
    // above its parent, also when that is full-screen and focused (no z-order
    // request of an unowned window does that). Made hidden rather than shown
    // and hidden at once: under Wine without a window manager that flip
    // leaves the X window mapped and the selection window's unmapped (no
    // input reaches it). Made without the activation (the window base takes
    // none), so the keys stay with the selection window until it shows.
    if (Create(main != nullptr ? main->ownerWindow() : nullptr, L"\u4FDD\u5B58\u5DE5\u5177", 0x10CF0000 & ~WS_VISIBLE,
               0x20088, 0, 0, 83, 35) == nullptr)
        return;
    ShowWindow(false);
}

void EditFrame::showAt(POINT at)
{
    m_ptShownAt = at;
    m_bHeldInPlace = true;
    // Activated, so that Enter and Escape reach it. The next press in the
    // selection window activates that window (the system activates a clicked
    // window) before it hides the toolbar, so the keys go back to it.
    ::SetWindowPos(hwnd, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
}

LRESULT EditFrame::HandleOtherMessage(UINT message, WPARAM, LPARAM lParam, BOOL& handled)
{
    handled = FALSE;
    // Wine under a window manager may take the position of a toolbar it has
    // just shown from the frame the manager is still setting up (the screen's
    // top-left), while the screen shows it where it belongs; clicks on it then
    // go to the window below. Put it back, once per showing (a manager that
    // insists on another place keeps it).
    if (message == WM_WINDOWPOSCHANGED && m_bHeldInPlace) {
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (pos->flags & SWP_HIDEWINDOW) {
            m_bHeldInPlace = false;
        } else if (!(pos->flags & SWP_NOMOVE) && (pos->x != m_ptShownAt.x || pos->y != m_ptShownAt.y) &&
                   ::IsWindowVisible(hwnd)) {
            m_bHeldInPlace = false;
            ::SetWindowPos(hwnd, nullptr, m_ptShownAt.x, m_ptShownAt.y, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    return 0;
}

void EditFrame::closeAll()
{
    CaptureSession::closeAll(false, hwnd);
}

void EditFrame::confirm()
{
    if (m_pMain != nullptr)
        m_pMain->copySelectionToClipboard();
    closeAll();
}

void EditFrame::OnClick(SkinUI::CNotifyMsg& msg)
{
    const SkinUI::CUIString name = msg.Sender != nullptr ? msg.Sender->GetName() : SkinUI::CUIString();
    if (_wcsicmp(name, L"btnOK") == 0)
        confirm();
    else if (_wcsicmp(name, L"btnCancel") == 0)
        closeAll();
}

LRESULT EditFrame::OnDefaultKey(WPARAM key)
{
    if (key == VK_RETURN) {
        confirm();
        return TRUE;
    }
    if (key == VK_ESCAPE) {
        closeAll();
        return TRUE;
    }
    return FALSE;
}

void EditFrame::ForgetWindow()
{
    if (m_pMain != nullptr)
        m_pMain->forgetEditFrame();
    if (CaptureSession::windows().edit == this)
        CaptureSession::windows().edit = nullptr;
}
