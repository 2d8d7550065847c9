#pragma once

#include "host/native_message.h"

#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>

namespace log4cpp
{
class Category;
}
class ResponseHandler;

// The clipboard actions: "setlocalclipboard" puts text on the clipboard;
// while monitoring, every change that leaves text on it is reported as
// "localclipboardchanged". Changes are seen by a message-only window in the
// clipboard-viewer chain, run by a thread of its own from the first
// "openclipboardmonitor" until clean-up.
class CopyManager
{
public:
    static CopyManager* getInstance();
    // Keeps the instance alive while its monitor thread still runs (false
    // then; that thread may still send through the ResponseHandler); the
    // process ends right after clean-up anyway.
    static bool deleteInstance();

    void setResponseHandler(ResponseHandler* handler) { responseHandler = handler; }
    void setClipboard(const NativeMessage& request);
    void StartMonitor(const NativeMessage& request);
    void CloseMonitor(const NativeMessage& request);
    // Destroys the monitor window and waits, for a bounded time, for its thread.
    void closeMonitorWindow();

    // Reads the clipboard text and reports it: 0 when done or when there is
    // no text, -1 when the clipboard cannot be opened, else the system's
    // error code for a clipboard without data.
    int onfire_clibordChange(HWND window);
    void sendClipboardText(std::string text);

    void setMonitoring(bool on) { monitoring = on; }
    bool isMonitoring() const { return monitoring; }
    void setMonitorWindow(HWND window) { monitorWindow = window; }
    log4cpp::Category* getLogger() const { return logger; }

private:
    CopyManager();
    ~CopyManager();
    CopyManager(const CopyManager&) = delete;
    CopyManager& operator=(const CopyManager&) = delete;

    bool monitorThreadRunning();
    bool startMonitorThread();
    HWND createMonitorWindow();
    static DWORD WINAPI monitorThreadProc(LPVOID parameter);
    static LRESULT CALLBACK monitorWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleMonitorMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    ResponseHandler* responseHandler = nullptr;
    CRITICAL_SECTION lock; // guards lastText
    std::atomic<bool> monitoring{false};
    std::atomic<HWND> monitorWindow{nullptr};
    std::string lastText;
    log4cpp::Category* logger;

    // Monitor thread; touched by the listener and, at clean-up, the main thread.
    std::mutex threadLock; // guards monitorThread
    HANDLE monitorThread = nullptr;
    std::atomic<bool> closing{false};
};
