#pragma once

#include "host/native_message.h"
#include "host/screenshot_encoder.h"

#include <windows.h>

#include <mutex>
#include <string>
#include <vector>

namespace log4cpp
{
class Category;
}

class CaptureRoadLog;
class ResponseHandler;

// Answers "screenshot": loads the capture library beside the program once,
// runs each capture on a thread of its own, and sends the clipboard bitmap it
// leaves as a JPEG data URL ("screenshotfinished").
class ScreenShotManager
{
public:
    ScreenShotManager();
    ~ScreenShotManager();
    ScreenShotManager(const ScreenShotManager&) = delete;
    ScreenShotManager& operator=(const ScreenShotManager&) = delete;

    void setResponseHandler(ResponseHandler* handler) { responseHandler = handler; }
    // On the listener thread; true when a capture thread was started. The
    // reply comes from that thread (or, on failure, from here).
    bool StartScreenShot(const NativeMessage& request);

    // The load step alone: 0 when the library is loaded, else the system's error code.
    int InitScreenShot();
    // The capture library's result: 0 the capture is over, 1 one is already
    // open, -1 it cannot start (also: library or export missing).
    int callStartScreenShot();
    // The capture thread's work: 0 when a picture was sent, -1 otherwise.
    int ThreadStartCapture();
    // Completes the latest request as a success carrying the data URL, and sends it.
    void SendScreenShotImg(const std::string& dataUrl);
    // Completes the latest request as a failure with the text as its "msg",
    // and sends it (the failed reply carries no text to the browser).
    void SendScreenShotError(const std::string& text);
    // Waits, for at most timeoutMs, until no capture thread runs any more;
    // false when one still does (it then still uses this manager).
    bool waitForCaptures(DWORD timeoutMs);

private:
    static DWORD WINAPI captureThreadProc(LPVOID manager);
    void keepCaptureThread(HANDLE thread);
    // The clipboard's capture into encoder.dataUrl(); false (logged) when
    // there is no picture to send.
    bool encodeClipboardBitmap(CaptureRoadLog& road);
    // The failed reply; with a text, the request's "msg" becomes it first.
    void sendFailed(const std::string* text = nullptr);

    HMODULE module; // the capture library; loaded once, never freed
    std::wstring libraryPath;
    ResponseHandler* responseHandler = nullptr;
    std::mutex pendingLock;    // guards pending: the listener replaces it, capture threads complete it
    NativeMessage pending;     // the latest "screenshot" request
    LONGLONG pendingTicks = 0; // when it arrived (performance counter), for the road's DEBUG log
    std::mutex captureLock;    // one picture at a time through the kept buffers below
    ScreenShotEncoder encoder;
    NativeMessage reply; // the reply record of a finished capture, kept with its buffer
    log4cpp::Category* logger;
    std::mutex threadsLock;             // guards captureThreads
    std::vector<HANDLE> captureThreads; // started ones; closed once they have ended
};
