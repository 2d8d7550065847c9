/*
 * Logs timed steps of one capture on the thread that runs it. With DEBUG enabled, the constructor
 * makes itself the thread's active log and installs CBT, call-return and get-message hooks on that
 * thread. The static hook procedures reach the instance through the thread-local pointer and turn
 * creation, showing, hiding, first paints, clicks, Enter and Escape on the library's windows into
 * steps. The destructor removes the hooks and clears the pointer, so only one log per thread is
 * hooked at a time.
 */
#include "host/capture_road_log.h"

#include <log4cpp/Category.hh>

#include <cwchar>

namespace
{

// The log of the capture this thread runs.
thread_local CaptureRoadLog* active = nullptr;

// Posted behind a window's first WM_PAINT: its retrieval means the paint is done.
const UINT kPaintDone = RegisterWindowMessageW(L"TavrolinCaptureRoadPaintDone");

} // namespace

LONGLONG CaptureRoadLog::now()
{
    LARGE_INTEGER ticks;
    QueryPerformanceCounter(&ticks);
    return ticks.QuadPart;
}

CaptureRoadLog::CaptureRoadLog(log4cpp::Category& category, LONGLONG requestTicks)
    : logger(category), start(requestTicks), enabled(category.isPriorityEnabled(log4cpp::Priority::DEBUG))
{
    // A second log made while another is active on this thread hooks nothing. Its step() still
    // writes, but window events go to the first log.
    if (!enabled || active != nullptr)
        return;
    active = this;
    const DWORD thread = GetCurrentThreadId();
    hooks[0] = SetWindowsHookExW(WH_CBT, onCbt, nullptr, thread);
    hooks[1] = SetWindowsHookExW(WH_CALLWNDPROCRET, onCallReturn, nullptr, thread);
    hooks[2] = SetWindowsHookExW(WH_GETMESSAGE, onGetMessage, nullptr, thread);
}

CaptureRoadLog::~CaptureRoadLog()
{
    // Hooks stay null when the log is disabled or not active, so only the ones actually installed
    // are removed.
    for (HHOOK hook : hooks) {
        if (hook != nullptr)
            UnhookWindowsHookEx(hook);
    }
    if (active == this)
        active = nullptr;
}

void CaptureRoadLog::step(const char* what)
{
    step(what, nullptr);
}

void CaptureRoadLog::step(const char* what, const char* window)
{
    if (!enabled)
        return;
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    // Ticks to milliseconds: 123,000 ticks at a frequency of 10,000,000 per second give 12.3 ms.
    const double ms = static_cast<double>(now() - start) * 1000.0 / static_cast<double>(frequency.QuadPart);
    if (window != nullptr)
        logger.debug("[ScreenShotManager] road, +%.1f ms, %s %s", ms, window, what);
    else
        logger.debug("[ScreenShotManager] road, +%.1f ms, %s", ms, what);
}

const char* CaptureRoadLog::windowName(HWND window)
{
    // Class names of 64 characters or more are cut to 63 and match nothing. The names returned are
    // string literals that stay valid for the whole run.
    wchar_t name[64] = {};
    if (window == nullptr || GetClassNameW(window, name, 64) == 0)
        return nullptr;
    static const struct {
        const wchar_t* windowClass;
        const char* name;
    } kWindows[] = {{L"ScreenShot-ReadyFrame", "start window"},
                    {L"ScreenShot-Main", "selection window"},
                    {L"ScreenShot-EditFrame", "toolbar"},
                    {L"ScreenShot-GlobalUIInfo", "shared window"}};
    for (const auto& w : kWindows) {
        if (wcscmp(name, w.windowClass) == 0)
            return w.name;
    }
    return nullptr;
}

void CaptureRoadLog::painted(HWND window)
{
    // Remembers up to eight windows; windows past eight get no painted step. The thread message
    // posted here is retrieved only after the current WM_PAINT, already off the queue, has been
    // dispatched, which marks the paint as done.
    for (HWND& seen : paintedWindows) {
        if (seen == window)
            return;
        if (seen == nullptr) {
            seen = window;
            PostThreadMessageW(GetCurrentThreadId(), kPaintDone, reinterpret_cast<WPARAM>(window), 0);
            return;
        }
    }
}

// Hook procedures run inside the library's message handling: nothing may
// escape them.
LRESULT CALLBACK CaptureRoadLog::onCbt(int code, WPARAM wParam, LPARAM lParam)
{
    try {
        if (active != nullptr && (code == HCBT_CREATEWND || code == HCBT_DESTROYWND)) {
            if (const char* name = windowName(reinterpret_cast<HWND>(wParam)))
                active->step(code == HCBT_CREATEWND ? "being made" : "being destroyed", name);
        }
    } catch (...) {
    }
    // Passing the chain's result on lets the library's windows be made and destroyed just as they
    // would be without this hook.
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK CaptureRoadLog::onCallReturn(int code, WPARAM wParam, LPARAM lParam)
{
    try {
        const auto* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
        if (active != nullptr && code == HC_ACTION) {
            const char* name = nullptr;
            // WM_CREATE is seen here after the window procedure has returned, so the window is
            // fully made.
            if (call->message == WM_CREATE && (name = windowName(call->hwnd)) != nullptr) {
                active->step("made", name);
            } else if (call->message == WM_WINDOWPOSCHANGED && (name = windowName(call->hwnd)) != nullptr) {
                const UINT flags = reinterpret_cast<const WINDOWPOS*>(call->lParam)->flags;
                if (flags & SWP_SHOWWINDOW)
                    active->step("shown", name);
                else if (flags & SWP_HIDEWINDOW)
                    active->step("hidden", name);
            }
        }
    } catch (...) {
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK CaptureRoadLog::onGetMessage(int code, WPARAM wParam, LPARAM lParam)
{
    try {
        auto* msg = reinterpret_cast<MSG*>(lParam);
        // Only messages taken off the queue count, so a peek that leaves a message in place is not
        // logged twice.
        if (active != nullptr && code == HC_ACTION && wParam == PM_REMOVE) {
            const char* name = windowName(msg->hwnd);
            switch (msg->message) {
            case WM_PAINT:
                if (name != nullptr)
                    active->painted(msg->hwnd);
                break;
            case WM_LBUTTONUP:
                if (name != nullptr)
                    active->step("button released", name);
                break;
            case WM_LBUTTONDBLCLK:
                if (name != nullptr)
                    active->step("double click", name);
                break;
            case WM_RBUTTONUP:
                if (name != nullptr)
                    active->step("right button released", name);
                break;
            case WM_KEYDOWN:
                if (name != nullptr && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE))
                    active->step(msg->wParam == VK_RETURN ? "Enter" : "Escape", name);
                break;
            // WM_QUIT carries no window, so its step has no name.
            case WM_QUIT: active->step("message loop ends"); break;
            default:
                // The paint marker is a thread message, so it has no window of its own; the
                // painted window travels in wParam.
                if (msg->message == kPaintDone && msg->hwnd == nullptr) {
                    active->step("painted", windowName(reinterpret_cast<HWND>(msg->wParam)));
                    msg->message = WM_NULL; // ours alone: the library sees nothing
                }
                break;
            }
        }
    } catch (...) {
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
