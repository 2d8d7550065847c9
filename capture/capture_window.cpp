/*
 * Implements what the capture's windows share: the skin folder choice, the one close path,
 * self-deletion after the final message, and translation of skin texts.
 */
#include "capture/capture_window.h"

#include "capture/capture_session.h"
#include "capture/global_ui_info_wnd.h"
#include "capture/i18n_translate.h"
#include "capture/system_utils.h"

using SkinUI::CPaintManagerUI;
using SkinUI::CUIString;

CUIString CaptureWindow::SharedSkinFolder()
{
    return HasSkinFolder(CPaintManagerUI::GetInstance()) ? CUIString(L"\\skin") : CUIString(L"..\\..\\assets\\skin\\");
}

LRESULT CaptureWindow::OnClose(UINT, WPARAM, LPARAM, BOOL& handled)
{
    // A handle already gone leaves the message to default handling.
    if (hwnd == nullptr || !::IsWindow(hwnd)) {
        handled = FALSE;
        return 0;
    }
    // Starts the closing path only for a close outside one; a close from closeAll finds ending()
    // true.
    if (!CaptureSession::ending())
        CaptureSession::closeAll(true, hwnd);
    ::DestroyWindow(hwnd);
    handled = TRUE;
    return 0;
}

void CaptureWindow::OnFinalMessage(HWND window)
{
    WindowImplBase::OnFinalMessage(window);
    ForgetWindow();
    // No member may be touched after this.
    delete this;
}

CUIString CaptureWindow::LanguageSkinFile(const wchar_t* file)
{
    CUIString path = CaptureSession::globalWindow()->getLanguageFolder();
    path += file;
    return path;
}

void CaptureWindow::I18nXMLProc(SkinUI::CControlUI* root)
{
    // Makes the shared window if missing before any text is translated.
    CaptureSession::globalWindow();
    translateControlTree(root);
}
