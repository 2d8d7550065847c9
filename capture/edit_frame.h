#pragma once

// The toolbar beside a finished selection: "btnOK" (or Enter) copies the
// selection to the clipboard and ends the capture, "btnCancel" (or Escape)
// ends it without copying.

#include "capture/capture_window.h"

// What the toolbar needs of the selection window it stands beside: the
// window that owns it, the copy its OK makes, and word that the toolbar is
// gone. The selection window implements it, so the toolbar never needs it whole.
class EditFrameOwner
{
public:
    virtual HWND ownerWindow() const = 0;
    virtual void copySelectionToClipboard() = 0;
    virtual void forgetEditFrame() = 0;

protected:
    ~EditFrameOwner() = default;
};

class EditFrame : public CaptureWindow
{
public:
    // Creates the window hidden, owned by main's window (check GetHWND for failure).
    explicit EditFrame(EditFrameOwner* main);

    // Shows the toolbar with its top-left at `at` (screen coordinates), activated.
    void showAt(POINT at);
    void closeAll();
    EditFrameOwner* m_pMain;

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
