#include "capture/ready_frame.h"

#include "capture/capture_session.h"
#include "capture/main_frame.h"

ReadyFrame::ReadyFrame()
{
    CaptureSession::windows().ready = this;
    if (Create(nullptr, L"Quennel\u63D2\u4EF6-\u622A\u56FE\u5DE5\u5177", 0x10CF0000, 0x20088, 0, 0, 340, 180) ==
        nullptr)
        return;
    CenterWindow();
    ShowWindow(true, true);
}

void ReadyFrame::startCapture()
{
    ShowWindow(false);
    if (m_pMain == nullptr)
        m_pMain = new Main(this);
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
