#pragma once

#include <log4cpp/Category.hh>
#include <windows.h>

#include <atomic>
#include <mutex>

class CopyManager;
class ScreenShotManager;
class HeartbeatManager;
class ConfigManager;
class ResponseHandler;
struct NativeMessage;

// Owns the managers and the listener thread that reads requests from standard
// input and hands each to the manager of its action.
class HostController
{
public:
    static HostController& getInstance();

    int initSystem();
    int startHostListener();
    int startMainLoop();
    void stopHostListener();
    int cleanSystem();

private:
    HostController();
    HostController(const HostController&) = delete;
    HostController& operator=(const HostController&) = delete;

    static DWORD WINAPI listenerThreadProc(LPVOID controller);
    void listenerLoop();
    void finishListener();
    void dispatch(const NativeMessage& request);
    void freeMessageBuffer();

    std::atomic<bool> mainLoopStop;
    std::atomic<bool> listenerStopped;
    std::atomic<bool> listenerDone; // the listener has left its loop and no longer touches messageBuffer
    CopyManager* copyManager;
    ScreenShotManager* screenShotManager;
    HeartbeatManager* heartbeatManager;
    ConfigManager* configManager;
    ResponseHandler* responseHandler;
    std::mutex listenerThreadLock; // guards listenerThread: stored by the main thread, closed by the listener
    HANDLE listenerThread;
    char* messageBuffer;
    log4cpp::Category* logger;
};
