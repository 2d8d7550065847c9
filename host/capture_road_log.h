#pragma once

// The road of one capture in the DEBUG log of the screenshot manager's
// category, each step with its time since the request, so a slow step can be
// found on a user's machine:
//
//   [ScreenShotManager] road, +12.3 ms, start window painted
//
// The capture library logs nothing of its own; its steps are seen from the
// capture thread that runs it: window hooks on that thread report its windows
// being made, shown, painted, clicked and destroyed, and the end of its
// message loop. The host's own steps follow (clipboard read, JPEG, reply).
// With DEBUG off (the shipped setting) nothing is hooked and step() does
// nothing.

#include <windows.h>

namespace log4cpp
{
class Category;
}

class CaptureRoadLog
{
public:
    // requestTicks: the performance counter when the request arrived. Hooks
    // the calling thread (the capture thread) until destruction.
    CaptureRoadLog(log4cpp::Category& logger, LONGLONG requestTicks);
    ~CaptureRoadLog();
    CaptureRoadLog(const CaptureRoadLog&) = delete;
    CaptureRoadLog& operator=(const CaptureRoadLog&) = delete;

    void step(const char* what);
    void step(const char* what, const char* window);

    // The performance counter now, for requestTicks.
    static LONGLONG now();

private:
    static LRESULT CALLBACK onCbt(int code, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK onCallReturn(int code, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK onGetMessage(int code, WPARAM wParam, LPARAM lParam);
    // The library's name of one of its windows, or null for any other window.
    static const char* windowName(HWND window);
    void painted(HWND window);

    log4cpp::Category& logger;
    LONGLONG start;
    bool enabled;
    HHOOK hooks[3] = {};
    HWND paintedWindows[8] = {}; // each window's first paint only
};
