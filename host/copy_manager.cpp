#include "host/copy_manager.h"

#include "foundation/text_convert.h"
#include "host/clipboard_guards.h"
#include "host/clipboard_text.h"
#include "host/response_handler.h"

#include <log4cpp/Category.hh>

#include <exception>

namespace
{

CopyManager* instance = nullptr;
// The window after ours in the clipboard-viewer chain; monitor thread only.
HWND nextViewer = nullptr;

const wchar_t kMonitorClass[] = L"VondrelMonitorClipboard";
const wchar_t kMonitorTitle[] = L"VondrelCopyPlugin";

// A viewer that no longer answers must not stop our thread, nor clean-up.
constexpr UINT kForwardTimeoutMs = 1000;
constexpr UINT kCloseTimeoutMs = 2000;
constexpr DWORD kThreadEndTimeoutMs = 5000;

void forwardToNextViewer(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (nextViewer)
        SendMessageTimeoutW(nextViewer, message, wParam, lParam, SMTO_NORMAL | SMTO_ABORTIFHUNG, kForwardTimeoutMs,
                            nullptr);
}

int lastErrorCode()
{
    return static_cast<int>(GetLastError());
}

// Holds a critical section for a scope.
class CriticalSectionLock
{
public:
    explicit CriticalSectionLock(CRITICAL_SECTION& section) : section(section) { EnterCriticalSection(&section); }
    ~CriticalSectionLock() { LeaveCriticalSection(&section); }
    CriticalSectionLock(const CriticalSectionLock&) = delete;
    CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

private:
    CRITICAL_SECTION& section;
};

} // namespace

CopyManager* CopyManager::getInstance()
{
    if (!instance)
        instance = new CopyManager();
    return instance;
}

bool CopyManager::deleteInstance()
{
    if (!instance)
        return true;
    if (instance->monitorThreadRunning())
        return false;
    delete instance;
    instance = nullptr;
    return true;
}

CopyManager::CopyManager() : logger(&log4cpp::Category::getInstance("vondrel.chromeplugin.copy"))
{
    InitializeCriticalSectionAndSpinCount(&lock, 4000);
}

CopyManager::~CopyManager()
{
    if (monitorThread)
        CloseHandle(monitorThread);
    DeleteCriticalSection(&lock);
}

void CopyManager::setClipboard(const NativeMessage& request)
{
    NativeMessage record = request;
    record.result = true;
    try {
        const std::wstring text = StringToWString(record.data, 65001);
        logger->debug(L"[CopyManager] start setclipboard: %s", text.c_str());
        ClipboardOpen clipboard(nullptr);
        if (clipboard.isOpen()) {
            ClipboardWriteError error;
            if (!putClipboardUnicodeText(text, error)) {
                record.result = false;
                logger->error(L"[CopyManager] setclipboard faild: %s error(%d).", error.call,
                              static_cast<int>(error.code));
            }
        } else {
            record.result = false;
            logger->error(L"[CopyManager] setclipboard faild: OpenClipboard error(%d).",
                          static_cast<int>(clipboard.error()));
        }
    } catch (const std::exception& e) {
        // No memory for a very large text: answered as failed, the clipboard already closed.
        record.result = false;
        logger->error("[CopyManager] setclipboard faild: %s", e.what());
    }
    responseHandler->handleSetClipboardText(record);
}

void CopyManager::StartMonitor(const NativeMessage& request)
{
    NativeMessage record = request;
    record.result = true;
    logger->info(L"[CopyManager] start open monitor.");
    if (monitoring) {
        std::string text;
        {
            CriticalSectionLock hold(lock);
            text = lastText;
        }
        sendClipboardText(text);
        logger->info(L"[CopyManager] a new monitor has set, will send clipboard text to this monitor");
    } else if (HWND window = monitorWindow) {
        monitoring = true;
        onfire_clibordChange(window);
        logger->info(L"[CopyManager] monitor window had set, just change monitor status and "
                     L"onfire_clibordChange .");
    } else if (monitorThreadRunning()) {
        // Its window is still being made; joining the chain reports the text.
        monitoring = true;
    } else if (!startMonitorThread()) {
        record.result = false;
    }
    responseHandler->handleStartMonitor(record);
}

void CopyManager::CloseMonitor(const NativeMessage& request)
{
    NativeMessage record = request;
    record.result = true;
    monitoring = false;
    responseHandler->handleCloseMonitor(record);
}

void CopyManager::closeMonitorWindow()
{
    closing = true;
    if (HWND window = monitorWindow)
        SendMessageTimeoutW(window, WM_CLOSE, 0, 0, SMTO_NORMAL, kCloseTimeoutMs, nullptr);
    // A listener still running may look at the thread meanwhile.
    std::lock_guard<std::mutex> hold(threadLock);
    if (!monitorThread)
        return;
    if (WaitForSingleObject(monitorThread, kThreadEndTimeoutMs) != WAIT_OBJECT_0) {
        logger->error(L"[CopyManager] closeMonitorWindow, monitor thread has not ended");
        return;
    }
    CloseHandle(monitorThread);
    monitorThread = nullptr;
}

int CopyManager::onfire_clibordChange(HWND window)
{
    UINT textFormat = CF_UNICODETEXT;
    if (GetPriorityClipboardFormat(&textFormat, 1) != CF_UNICODETEXT)
        return 0;
    std::string text;
    {
        ClipboardOpen clipboard(window);
        if (!clipboard.isOpen()) {
            logger->error(L"[CopyManager] clipboard changed, but openclipboard faild: %d",
                          static_cast<int>(clipboard.error()));
            return -1;
        }
        HANDLE data = GetClipboardData(CF_UNICODETEXT);
        if (!data)
            return lastErrorCode();
        text = unicodeTextOfBlock(data);
    }
    {
        CriticalSectionLock hold(lock);
        lastText = text;
    }
    sendClipboardText(text);
    logger->info("[CopyManager] clipboard changed");
    // Whole clipboard texts (passwords too) reach the log only at DEBUG.
    if (logger->isDebugEnabled())
        logger->debug(L"[CopyManager] clipboard changed, context has send to js: %s",
                      StringToWString(text, 65001).c_str());
    return 0;
}

void CopyManager::sendClipboardText(std::string text)
{
    responseHandler->handleClipboardChange(std::move(text));
}

bool CopyManager::monitorThreadRunning()
{
    std::lock_guard<std::mutex> hold(threadLock);
    if (!monitorThread)
        return false;
    if (WaitForSingleObject(monitorThread, 0) == WAIT_TIMEOUT)
        return true;
    CloseHandle(monitorThread);
    monitorThread = nullptr;
    return false;
}

bool CopyManager::startMonitorThread()
{
    // Set before the thread exists, so a second request cannot start another.
    monitoring = true;
    std::lock_guard<std::mutex> hold(threadLock);
    monitorThread = CreateThread(nullptr, 0, monitorThreadProc, this, 0, nullptr);
    if (!monitorThread) {
        monitoring = false;
        logger->error(L"[CopyManager] create monitor thread faild: %d", lastErrorCode());
        return false;
    }
    logger->info(L"[CopyManager] create monitor thread successed, start monitor clipboard.");
    return true;
}

HWND CopyManager::createMonitorWindow()
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = monitorWndProc;
    windowClass.lpszClassName = kMonitorClass;
    if (!RegisterClassW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        logger->error(L"[CopyManager] register msgproc window faild: %d", lastErrorCode());
        return nullptr;
    }
    HWND window =
        CreateWindowExW(0, kMonitorClass, kMonitorTitle, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    if (!window)
        logger->error(L"[CopyManager] create msgproc window faild: %d", lastErrorCode());
    return window;
}

DWORD WINAPI CopyManager::monitorThreadProc(LPVOID parameter)
{
    auto* self = static_cast<CopyManager*>(parameter);
    // No exception may leave a thread entry (DWARF unwinding on i686).
    try {
        if (HWND window = self->createMonitorWindow()) {
            self->monitorWindow = window;
            // Clean-up may have looked for the window before it existed.
            if (self->closing)
                DestroyWindow(window);
            MSG message;
            while (GetMessageW(&message, nullptr, 0, 0) > 0) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        }
    } catch (...) {
        self->logger->error("[CopyManager] monitorThreadProc, unexpected exception");
    }
    self->monitoring = false;
    self->monitorWindow = nullptr;
    return 0;
}

LRESULT CALLBACK CopyManager::monitorWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // No exception may cross DispatchMessageW (DWARF unwinding on i686).
    try {
        return getInstance()->handleMonitorMessage(window, message, wParam, lParam);
    } catch (...) {
        return 0;
    }
}

LRESULT CopyManager::handleMonitorMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        if (!nextViewer) {
            nextViewer = SetClipboardViewer(window);
            logger->info(L"[CopyManager] window create and set this wind to clipboard viewer.");
        }
        return 0;
    case WM_DESTROY:
        ChangeClipboardChain(window, nextViewer);
        nextViewer = nullptr;
        logger->info(L"[CopyManager] window destroy and remove wind from clipboard viewer.");
        PostQuitMessage(0);
        return 0;
    case WM_DRAWCLIPBOARD:
        // The next viewer hears of the change whatever happens here.
        try {
            if (monitoring)
                onfire_clibordChange(window);
        } catch (const std::exception& e) {
            logger->error("[CopyManager] clipboard changed, but reading it failed: %s", e.what());
        } catch (...) {
            logger->error("[CopyManager] clipboard changed, but reading it failed");
        }
        forwardToNextViewer(message, wParam, lParam);
        return 0;
    case WM_CHANGECBCHAIN:
        if (reinterpret_cast<HWND>(wParam) == nextViewer)
            nextViewer = reinterpret_cast<HWND>(lParam);
        else
            forwardToNextViewer(message, wParam, lParam);
        return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
}
