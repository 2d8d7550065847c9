#pragma once

// What a capture shares between its windows, and the one-capture-at-a-time
// rule. A capture runs on the thread that called startScreenShot; a second
// call may come from another thread while it runs, and only touches the
// claim and the start window's handle here, both atomic, never a window
// object (which may be deleting itself at that moment).

#include <windows.h>

class ReadyFrame;
class Main;
class EditFrame;
class GlobalUIInfoWnd;

extern ReadyFrame* g_pReadyFrame;
extern GlobalUIInfoWnd* g_pGlobalUIInfoWnd;

namespace CaptureSession
{

// True for the one caller that may run a capture until release(), which
// also lets go of the capture's screen pictures.
bool tryClaim();
void release();

// The start window's handle, readable from any thread.
void setStartWindow(HWND window);
HWND startWindow();

// The capture's windows, each set by its window and cleared in its final message.
struct Windows {
    ReadyFrame* ready = nullptr;
    Main* main = nullptr;
    EditFrame* edit = nullptr;
};
Windows& windows();

// Begins a capture: no closing path has run yet.
void begin();
// Whether a closing path is ending the capture (then a close is part of it).
bool ending();
// The one closing path: closes every window of the capture, the hidden shared
// window too, optionally empties the clipboard (owner: a window of the
// capture), and ends the message loop. Runs once per capture.
void closeAll(bool emptyClipboard, HWND clipboardOwner);

// The hidden shared window, made (not created) when missing.
GlobalUIInfoWnd* globalWindow();

} // namespace CaptureSession
