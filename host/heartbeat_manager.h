#pragma once

#include "host/native_message.h"

#include <windows.h>

#include <atomic>
#include <functional>

namespace log4cpp
{
class Category;
}
class ResponseHandler;

// Keeps the host alive only while the extension is: each "heatrate" is
// answered at once, and a checker thread that wakes every 10 seconds stops
// the host once more than 15000 ms have passed without one. Stopping the host
// is the owner's callback (the controller's stopHostListener), so the manager
// knows nothing of the controller that owns it.
class HeartbeatManager
{
public:
    explicit HeartbeatManager(std::function<void()> onTimeout);
    ~HeartbeatManager();
    HeartbeatManager(const HeartbeatManager&) = delete;
    HeartbeatManager& operator=(const HeartbeatManager&) = delete;

    void setResponseHandler(ResponseHandler* handler) { responseHandler = handler; }
    // 0 when the checker thread runs, -1 otherwise (also when its stop event
    // could not be made).
    int startHeartbeatCheck();
    // Ends the checker and waits for it, so the manager can be deleted.
    void stopHeartbeatCheck();
    void onHeartbeatMessage(const NativeMessage& request);
    int onExitCheckHeartbeatThread();

private:
    static DWORD WINAPI checkThreadProc(LPVOID parameter);
    void CheckHeartbeatThread();

    std::atomic<bool> stop{false};
    ResponseHandler* responseHandler = nullptr;
    std::atomic<DWORD> lastRecvTick;
    std::function<void()> stopHost; // called on the checker thread when the heartbeat times out
    log4cpp::Category* logger;

    // Wakes the checker from its 10-second wait when it is asked to stop.
    HANDLE stopEvent;
    DWORD stopEventError; // why stopEvent could not be made; the start fails then
    HANDLE checkThread = nullptr;
};
