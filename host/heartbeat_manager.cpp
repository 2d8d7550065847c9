#include "host/heartbeat_manager.h"

#include "host/response_handler.h"

#include <log4cpp/Category.hh>

#include <utility>

namespace
{

constexpr DWORD kCheckIntervalMs = 10000;
constexpr DWORD kTimeoutMs = 15000;

} // namespace

HeartbeatManager::HeartbeatManager(std::function<void()> onTimeout)
    : lastRecvTick(GetTickCount()), stopHost(std::move(onTimeout)),
      logger(&log4cpp::Category::getInstance("vondrel.chromeplugin.heartbeatmanager")),
      stopEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr)), stopEventError(stopEvent ? 0 : GetLastError())
{
}

HeartbeatManager::~HeartbeatManager()
{
    if (checkThread)
        stopHeartbeatCheck();
    if (stopEvent)
        CloseHandle(stopEvent);
}

int HeartbeatManager::startHeartbeatCheck()
{
    if (stop) {
        logger->error("[HeartbeatManager] startHeartbeatCheck, some error due to heartbeat check "
                      "stopped");
        return -1;
    }
    // Without its stop event the checker's wait would return at once, and it
    // would spin instead of sleeping.
    if (!stopEvent) {
        logger->error(L"[HeartbeatManager] startHeartbeatCheck, CreateEvent failed, error : %d",
                      static_cast<int>(stopEventError));
        return -1;
    }
    logger->info("[HeartbeatManager] startHeartbeatCheck, start heartbeat check thread");
    checkThread = CreateThread(nullptr, 0, checkThreadProc, this, 0, nullptr);
    if (!checkThread) {
        logger->error(L"[HeartbeatManager] startHeartbeatCheck, CreateThread failed, error : %d",
                      static_cast<int>(GetLastError()));
        return -1;
    }
    return 0;
}

void HeartbeatManager::stopHeartbeatCheck()
{
    logger->info(L"[HeartbeatManager] stopHeartbeatCheck, stop heartbeat check thread");
    stop = true;
    if (stopEvent)
        SetEvent(stopEvent);
    if (checkThread && GetThreadId(checkThread) != GetCurrentThreadId()) {
        WaitForSingleObject(checkThread, INFINITE);
        CloseHandle(checkThread);
        checkThread = nullptr;
    }
}

void HeartbeatManager::onHeartbeatMessage(const NativeMessage& request)
{
    const DWORD now = GetTickCount();
    lastRecvTick = now;
    logger->debug(L"[HeartbeatManager] onHeartbeatMessage, recvTime : %d", static_cast<int>(now));
    responseHandler->handleHeartbeat(request);
}

int HeartbeatManager::onExitCheckHeartbeatThread()
{
    logger->info(L"[HeartbeatManager] onExitCheckHeartbeatThread, begin to exit");
    stopHost();
    return 0;
}

DWORD WINAPI HeartbeatManager::checkThreadProc(LPVOID parameter)
{
    auto* self = static_cast<HeartbeatManager*>(parameter);
    // No exception may leave a thread entry (DWARF unwinding on i686).
    try {
        self->CheckHeartbeatThread();
    } catch (...) {
        self->logger->error("[HeartbeatManager] checkThreadProc, unexpected exception");
    }
    return 0;
}

void HeartbeatManager::CheckHeartbeatThread()
{
    while (!stop) {
        // A stop request ends the wait early; otherwise this is the 10-second sleep.
        if (WaitForSingleObject(stopEvent, kCheckIntervalMs) != WAIT_TIMEOUT)
            continue;
        // Unsigned arithmetic stays right across the tick count's wrap-around.
        if (GetTickCount() - lastRecvTick > kTimeoutMs) {
            logger->error("[HeartbeatManager] CheckHeartbeatThread, heartbeat timeout");
            onExitCheckHeartbeatThread();
            stop = true;
        }
    }
    logger->info("[HeartbeatManager] ExitCheckThreadLoop, check thread loop end");
}
