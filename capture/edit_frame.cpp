#include "capture/edit_frame.h"

#include "capture/capture_session.h"
#include "capture/main_frame.h"

EditFrame::EditFrame(Main* main) : m_pMain(main)
{
    CaptureSession::windows().edit = this;
    // Made hidden rather than shown and hidden at once: under Wine without a
    // window manager that flip leaves the X window mapped and the selection
    // window's unmapped (no input reaches it).
    if (Create(nullptr, L"\u4FDD\u5B58\u5DE5\u5177", 0x10CF0000 & ~WS_VISIBLE, 0x20088, 0, 0, 83, 35) == nullptr)
        return;
    ShowWindow(false);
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
        m_pMain->m_pEditFrame = nullptr;
    if (CaptureSession::windows().edit == this)
        CaptureSession::windows().edit = nullptr;
}
