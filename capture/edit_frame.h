#pragma once

// The toolbar beside a finished selection: "btnOK" (or Enter) copies the
// selection to the clipboard and ends the capture, "btnCancel" (or Escape)
// ends it without copying.

#include "capture/capture_window.h"

class Main;

class EditFrame : public CaptureWindow
{
public:
    // Creates the window hidden (check GetHWND for failure).
    explicit EditFrame(Main* main);

    void closeAll();
    Main* m_pMain;

protected:
    const wchar_t* GetWindowClassName() const override { return L"ScreenShot-EditFrame"; }
    SkinUI::CUIString GetSkinFile() override { return LanguageSkinFile(L"screenshot\\EditFrame.xml"); }
    void OnClick(SkinUI::CNotifyMsg& msg) override;
    LRESULT OnDefaultKey(WPARAM key) override;
    void ForgetWindow() override;

private:
    void confirm();
};
