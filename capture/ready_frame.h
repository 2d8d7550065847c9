#pragma once

// The start window: "btnOK" (or Enter) hides it and opens the selection
// window over the frozen desktop; "btnCancel" (or Escape) ends the capture
// with an empty clipboard.

#include "capture/capture_window.h"

class Main;

class ReadyFrame : public CaptureWindow
{
public:
    // Creates, centres and shows the window (check GetHWND for failure).
    ReadyFrame();

    void cancelCapture();
    Main* m_pMain = nullptr;

protected:
    const wchar_t* GetWindowClassName() const override { return L"ScreenShot-ReadyFrame"; }
    SkinUI::CUIString GetSkinFile() override { return LanguageSkinFile(L"screenshot\\ReadyFrame.xml"); }
    void OnClick(SkinUI::CNotifyMsg& msg) override;
    LRESULT OnDefaultKey(WPARAM key) override;
    void ForgetWindow() override;

private:
    void startCapture();
    // Hides the window and waits (a little) until the screen no longer shows it.
    void leaveScreen();
};
