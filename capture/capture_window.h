#pragma once

// What the capture's four windows share: skins read from files under the
// language folder, one close handler, deletion in the final message, and the
// translation of each skin's texts while it is attached.

#include "ui/core/control_tree/control.h"
#include "ui/core/window/window_base.h"

class CaptureWindow : public SkinUI::WindowImplBase
{
public:
    // The folder under which the skins lie, relative to the library's folder:
    // "skin" beside it when there is one (the backslash in front doubles
    // harmlessly with the folder's own), else the source tree's assets.
    static SkinUI::CUIString SharedSkinFolder();

protected:
    SkinUI::CUIString GetSkinFolder() override { return SharedSkinFolder(); }
    UINT GetResourceType() const override { return SkinUI::UIRES_FILE; }
    const wchar_t* GetZipResourceId() const override { return MAKEINTRESOURCEW(101); }
    // Destroys the window. A close that no closing path asked for (Alt+F4,
    // the system's close) cancels the whole capture first, so the message
    // loop always ends.
    LRESULT OnClose(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled) override;
    void OnFinalMessage(HWND hwnd) override;
    // Runs after the base's final work; then the object is deleted.
    virtual void ForgetWindow() {}
    // The language folder of the shared window followed by file.
    static SkinUI::CUIString LanguageSkinFile(const wchar_t* file);
    // Replaces the placeholders in every control's text and tool tip.
    void I18nXMLProc(SkinUI::CControlUI* root) override;
};
