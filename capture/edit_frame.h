#pragma once

// The toolbar beside a finished selection: "btnOK" (or Enter) copies the
// selection to the clipboard and ends the capture, "btnCancel" (or Escape)
// ends it without copying.

#include "capture/capture_window.h"

class Main;

class EditFrame : public CaptureWindow
{
public:
    // Creates the window hidden, owned by main's window (check GetHWND for failure).
    explicit EditFrame(Main* main);

    // Shows the toolbar with its top-left at `at` (screen coordinates), not activated.
    void showAt(POINT at);
    void closeAll();
    Main* m_pMain;

protected:
    const wchar_t* GetWindowClassName() const override { return L"ScreenShot-EditFrame"; }
    SkinUI::CUIString GetSkinFile() override { return LanguageSkinFile(L"screenshot\\EditFrame.xml"); }
    void OnClick(SkinUI::CNotifyMsg& msg) override;
    LRESULT OnDefaultKey(WPARAM key) override;
    LRESULT HandleOtherMessage(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled) override;
    void ForgetWindow() override;

private:
    void confirm();

    POINT m_ptShownAt = {0, 0};
    bool m_bHeldInPlace = false; // shown, and not yet put back where it belongs
};
