// The capture library's module and its one operational export.
//
// startScreenShot(module) runs one capture on the calling thread: the start
// window, then the selection window over the frozen desktop, until the user
// confirms or cancels. 0: the capture is over (a confirmed selection is on
// the clipboard as CF_BITMAP, a cancelled one leaves it empty); 1: a capture
// is already open (its start window comes to the front); -1: it cannot start.

#include "capture/capture_session.h"
#include "capture/global_ui_info_wnd.h"
#include "capture/i18n_manager.h"
#include "capture/ready_frame.h"
#include "capture/screen_pictures.h"
#include "foundation/module_path.h"
#include "ui/controls/control_tags.h"

#include <objbase.h>
#include <windows.h>

#include <new>

namespace
{

// Ends a capture that could not start: the hidden window and the claim go.
int refuseStart()
{
    if (g_pGlobalUIInfoWnd != nullptr && g_pGlobalUIInfoWnd->GetHWND() != nullptr)
        ::DestroyWindow(g_pGlobalUIInfoWnd->GetHWND()); // deletes it in its final message
    CaptureSession::release();
    return -1;
}

int runCapture(HMODULE module)
{
    // The claim comes first and is atomic: of two threads calling at once,
    // exactly one captures; the other only reads the start window's handle.
    if (!CaptureSession::tryClaim()) {
        HWND start = CaptureSession::startWindow();
        if (start != nullptr && ::IsWindow(start)) {
            ::SwitchToThisWindow(start, TRUE);
            ::SetActiveWindow(start);
        }
        // Starting or ending, the capture is still open: never 0, which would
        // make the host send whatever the clipboard holds.
        return 1;
    }
    InitGlobalCommonForModule(module);
    I18nManager::getInstance().init();
    SkinUI::RegisterControlTags();
    SkinUI::CPaintManagerUI::SetInstance(module);
    CaptureSession::begin();
    GlobalUIInfoWnd* global = CaptureSession::globalWindow();
    if (!global->create())
        return refuseStart();
    if (FAILED(::CoInitialize(nullptr)))
        return refuseStart();
    ReadyFrame* ready = new (std::nothrow) ReadyFrame;
    if (ready == nullptr || ready->GetHWND() == nullptr) {
        // No start window: nothing would ever end the message loop. A window
        // destroyed during its creation has already deleted its object.
        if (ready != nullptr && CaptureSession::windows().ready == ready) {
            CaptureSession::windows().ready = nullptr;
            delete ready;
        }
        ::CoUninitialize();
        return refuseStart();
    }
    g_pReadyFrame = ready;
    CaptureSession::setStartWindow(ready->GetHWND());
    // The frozen desktop's pictures, made while the user reads the start window.
    capture::prepareScreenPictures({GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)});
    SkinUI::CPaintManagerUI::MessageLoop();
    ::CoUninitialize();
    g_pReadyFrame = nullptr;
    CaptureSession::release();
    return 0;
}

} // namespace

// Exported by screenshot.def, undecorated, as ordinal 1.
extern "C" int startScreenShot(HMODULE module)
{
    // Nothing may unwind into the host's thread.
    try {
        return runCapture(module);
    } catch (...) {
        g_pReadyFrame = nullptr;
        CaptureSession::release();
        return -1;
    }
}

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}
