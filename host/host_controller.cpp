#include "host_controller.h"

#include "action.h"
#include "config_manager.h"
#include "copy_manager.h"
#include "frame_reader.h"
#include "heartbeat_manager.h"
#include "native_message.h"
#include "response_handler.h"
#include "screenshot_manager.h"

#include <exception>

namespace
{

// A capture that is encoding or sending when the host ends gets this long to
// finish; one still inside the capture library (the user still selecting) is
// ended with the process.
constexpr DWORD kCaptureEndTimeoutMs = 3000;

} // namespace

HostController& HostController::getInstance()
{
    static HostController instance;
    return instance;
}

HostController::HostController()
    : mainLoopStop(false), listenerStopped(false), listenerDone(false), copyManager(nullptr),
      screenShotManager(nullptr), heartbeatManager(nullptr), configManager(nullptr), responseHandler(nullptr),
      listenerThread(nullptr), messageBuffer(nullptr),
      logger(&log4cpp::Category::getInstance("vondrel.chromeplugin.hostcontroller"))
{
}

int HostController::initSystem()
{
    logger->info(L"[HostController] initSystem, begin to init system.");
    responseHandler = new ResponseHandler();
    screenShotManager = new ScreenShotManager();
    screenShotManager->setResponseHandler(responseHandler);
    copyManager = CopyManager::getInstance();
    copyManager->setResponseHandler(responseHandler);
    configManager = new ConfigManager();
    configManager->setResponseHandler(responseHandler);
    heartbeatManager = new HeartbeatManager([this] { stopHostListener(); });
    heartbeatManager->setResponseHandler(responseHandler);

    if (heartbeatManager->startHeartbeatCheck() == 0)
        return startHostListener();
    logger->error("[HostController] initSystem, start heartbeat check failed");
    return -1;
}

int HostController::startHostListener()
{
    if (listenerStopped) {
        logger->error("[HostController] startHostListener, some error due to listener has stopped");
        return -1;
    }
    logger->info("[HostController] startHostListener, start listener thread");
    // Held until the handle is stored: a listener that ends at once closes it.
    std::lock_guard<std::mutex> hold(listenerThreadLock);
    listenerThread = CreateThread(nullptr, 0, &HostController::listenerThreadProc, this, 0, nullptr);
    if (!listenerThread) {
        logger->error("[HostController] startHostListener, CreateThread failed, error : %d",
                      static_cast<int>(GetLastError()));
        return -1;
    }
    return 0;
}

DWORD WINAPI HostController::listenerThreadProc(LPVOID controller)
{
    // No exception may cross the thread entry (it cannot unwind there on i686).
    HostController* self = static_cast<HostController*>(controller);
    try {
        self->listenerLoop();
    } catch (const std::exception& e) {
        self->logger->error("[HostController] startHostListener, listener failed: %s", e.what());
    } catch (...) {
        self->logger->error("[HostController] startHostListener, listener failed");
    }
    self->finishListener();
    return 0;
}

void HostController::listenerLoop()
{
    FileByteSource input(stdin);
    while (!listenerStopped) {
        Json::Value root;
        uint32_t length = 0;
        FrameStatus status = readFrame(input, messageBuffer, root, &length);
        if (status != FrameStatus::Ok) {
            if (int byte = missingHeaderByte(status))
                logger->error(L"[HostController] startHostListener, %d read input stream, error: %d", byte,
                              static_cast<int>(GetLastError()));
            else if (status == FrameStatus::NoBuffer)
                logger->error(L"[HostController] startHostListener, no buffer for a message of %u bytes", length);
            else
                logger->error(L"[HostController] startHostListener Loop, parse json failed.");
            break;
        }
        try {
            dispatch(NativeMessage(root));
        } catch (const std::exception& e) {
            logger->error("[HostController] startHostListener, request failed: %s", e.what());
        } catch (...) {
            logger->error("[HostController] startHostListener, request failed");
        }
        freeMessageBuffer();
    }
}

// The listener's last steps, however its loop ended.
void HostController::finishListener()
{
    freeMessageBuffer();
    listenerStopped = true;
    listenerDone = true;
    {
        std::lock_guard<std::mutex> hold(listenerThreadLock);
        if (listenerThread)
            CloseHandle(listenerThread);
        listenerThread = nullptr;
    }
    mainLoopStop = true;
}

void HostController::dispatch(const NativeMessage& request)
{
    switch (actionFromName(request.actionType)) {
    case Action::SetLocalClipboard: copyManager->setClipboard(request); break;
    case Action::ScreenShot: screenShotManager->StartScreenShot(request); break;
    case Action::Heatrate: heartbeatManager->onHeartbeatMessage(request); break;
    case Action::OpenClipboardMonitor: copyManager->StartMonitor(request); break;
    case Action::CloseClipboardMonitor: copyManager->CloseMonitor(request); break;
    case Action::GetPluginHostVersion: configManager->getVersion(request); break;
    case Action::Unknown: break; // no reply, no log line
    }
}

void HostController::freeMessageBuffer()
{
    delete[] messageBuffer;
    messageBuffer = nullptr;
}

int HostController::startMainLoop()
{
    if (listenerStopped) {
        logger->error("[HostController] startMainLoop, some error due to main loop stopped");
        return -1;
    }
    while (!mainLoopStop)
        Sleep(100);
    return 0;
}

void HostController::stopHostListener()
{
    logger->info(L"[HostController] stopHostListener, stop listener loop.");
    mainLoopStop = true;
    listenerStopped = true;
}

int HostController::cleanSystem()
{
    logger->info(L"[HostController] cleanSystem, begin to clean system.");
    // The process ends right after clean-up. A listener that the heartbeat
    // stopped may still be blocked in a read and would hand its next request to
    // the managers, and a capture thread may still be encoding or sending: what
    // they use is deleted only when they have ended.
    const bool listenerIdle = listenerDone;
    bool monitorEnded = true;
    if (copyManager) {
        copyManager->closeMonitorWindow();
        monitorEnded = listenerIdle && CopyManager::deleteInstance();
    }
    if (heartbeatManager)
        heartbeatManager->stopHeartbeatCheck();
    const bool capturesEnded = !screenShotManager || screenShotManager->waitForCaptures(kCaptureEndTimeoutMs);
    if (listenerIdle) {
        copyManager = nullptr;
        delete heartbeatManager;
        heartbeatManager = nullptr;
        delete configManager;
        configManager = nullptr;
        freeMessageBuffer();
    }
    if (listenerIdle && capturesEnded) {
        delete screenShotManager;
        screenShotManager = nullptr;
        if (monitorEnded) {
            delete responseHandler;
            responseHandler = nullptr;
        }
    }
    logger->info("[HostController] cleanSystem, cleanSystem end");
    return 0;
}
