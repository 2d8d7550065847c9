/*
 * Keeps the state one capture shares: an atomic claim taken by compare-and-swap, an atomic
 * start-window handle, and the open windows with a closing flag used on the capture's own thread.
 * closeAll closes the main, edit and ready windows, then the shared window, then quits the loop.
 */
#include "capture/capture_session.h"

#include "capture/edit_frame.h"
#include "capture/global_ui_info_wnd.h"
#include "capture/main_frame.h"
#include "capture/ready_frame.h"
#include "capture/screen_pictures.h"

#include <atomic>

ReadyFrame* g_pReadyFrame = nullptr;
GlobalUIInfoWnd* g_pGlobalUIInfoWnd = nullptr;

namespace CaptureSession
{

namespace
{

std::atomic<bool> claimed{false};
std::atomic<HWND> startHandle{nullptr};
bool closing = false;
Windows open;

} // namespace

bool tryClaim()
{
    bool expected = false;
    // Only one caller sees false become true; any other gets false until release().
    return claimed.compare_exchange_strong(expected, true);
}

void release()
{
    capture::dropScreenPictures();
    startHandle.store(nullptr);
    // Cleared last, so a new claim comes only after the pictures and handle are let go.
    claimed.store(false);
}

void setStartWindow(HWND window)
{
    startHandle.store(window);
}

HWND startWindow()
{
    return startHandle.load();
}

Windows& windows()
{
    return open;
}

void begin()
{
    closing = false;
}

bool ending()
{
    return closing;
}

void closeAll(bool emptyClipboard, HWND clipboardOwner)
{
    if (closing)
        return;
    // Set before any Close, so the close handler each window runs sees ending() and does not come
    // back here.
    closing = true;
    if (open.main != nullptr)
        open.main->Close(IDOK);
    if (open.edit != nullptr)
        open.edit->Close(IDOK);
    if (open.ready != nullptr)
        open.ready->Close(IDOK);
    globalWindow()->Close(IDOK);
    if (emptyClipboard && OpenClipboard(clipboardOwner)) {
        EmptyClipboard();
        CloseClipboard();
    }
    PostQuitMessage(0);
}

GlobalUIInfoWnd* globalWindow()
{
    if (g_pGlobalUIInfoWnd == nullptr)
        g_pGlobalUIInfoWnd = new GlobalUIInfoWnd;
    return g_pGlobalUIInfoWnd;
}

} // namespace CaptureSession
