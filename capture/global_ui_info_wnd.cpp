/*
 * Hidden window that gives the shared CGlobalInfo its paint manager and settles the skin language:
 * create() reads the settings and system languages, keeps the settings one only when it is a known
 * code, stores the folder derived from it, and then makes the window, whose skin path GetSkinFile
 * builds from that folder.
 */
#include "capture/global_ui_info_wnd.h"

#include "capture/capture_session.h"
#include "capture/i18n_manager.h"
#include "capture/ini_file_settings_manager.h"
#include "foundation/module_path.h"

using SkinUI::CGlobalInfo;
using SkinUI::CUIString;

GlobalUIInfoWnd::GlobalUIInfoWnd() : m_pGlobalInfo(CGlobalInfo::GetInstance())
{
    m_pGlobalInfo->SetPaintManager(&paintManager);
}

GlobalUIInfoWnd::~GlobalUIInfoWnd()
{
    // Deletes the object GetInstance returns, and clears the global pointer only while it still
    // names this window, so a newer window's registration survives.
    delete CGlobalInfo::GetInstance();
    if (g_pGlobalUIInfoWnd == this)
        g_pGlobalUIInfoWnd = nullptr;
}

void GlobalUIInfoWnd::loadLanguage()
{
    m_strSystemLanguage = GetSystemLanguage();
    wchar_t dir[MAX_PATH] = {};
    GetAppDirW(dir);
    const std::wstring path = std::wstring(dir) + L"\\data\\UserSettings.ini";
    IniFileSettingsManager settings(L"Dowlance", path.c_str());
    // Cleared first, so a later call with the key gone falls back to the system language.
    m_strSettingsLanguage.clear();
    if (settings.keyExists(L"language")) {
        StringStorage value;
        settings.readString(L"language", &value, nullptr);
        m_strSettingsLanguage = value.getString();
    }
}

std::wstring GlobalUIInfoWnd::getLanguage() const
{
    // Only a language the library has skins for: a missing skin would end the host's process.
    for (const wchar_t* known : {L"chs", L"cht", L"en"}) {
        // E.g. a settings value "de" falls through to the system language; "cht" is returned as
        // is.
        if (m_strSettingsLanguage == known)
            return m_strSettingsLanguage;
    }
    return m_strSystemLanguage;
}

bool GlobalUIInfoWnd::create()
{
    loadLanguage();
    m_strLanguageFolder = getLanguage().c_str();
    m_strLanguageFolder += L"\\";
    if (hwnd != nullptr)
        return true; // one window per object
    return Create(nullptr, L"GlobalUIInfo", 0, 0, 0, 0, 0, 0) != nullptr;
}

CUIString GlobalUIInfoWnd::GetSkinFile()
{
    CUIString path = m_strLanguageFolder;
    path += L"screenshot\\GlobalUIInfoConfig.xml";
    return path;
}
