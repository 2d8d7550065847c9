#pragma once

// The hidden window whose skin declares the fonts every capture window
// shares (font indexes 1000 and up), and which decides the skin language:
// the settings file's "language" first, the system language second.

#include "capture/capture_window.h"

#include <string>

class GlobalUIInfoWnd : public CaptureWindow
{
public:
    GlobalUIInfoWnd();
    ~GlobalUIInfoWnd() override;

    // Reads the language and makes the hidden window; false when it cannot be made.
    bool create();
    // "chs\", "cht\" or "en\": the skins' folder under the skin folder.
    SkinUI::CUIString getLanguageFolder() const { return m_strLanguageFolder; }
    std::wstring getLanguage() const;

protected:
    const wchar_t* GetWindowClassName() const override { return L"ScreenShot-GlobalUIInfo"; }
    SkinUI::CUIString GetSkinFile() override;
    void I18nXMLProc(SkinUI::CControlUI*) override {}

private:
    void loadLanguage();

    SkinUI::CGlobalInfo* m_pGlobalInfo;
    SkinUI::CUIString m_strLanguageFolder;
    std::wstring m_strSettingsLanguage;
    std::wstring m_strSystemLanguage;
};
