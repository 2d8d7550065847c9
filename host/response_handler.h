#pragma once

#include "host/native_message.h"

#include <string>

namespace log4cpp
{
class Category;
}

// Builds every message the host sends to the extension and writes it as one
// frame. Called from the listener, the clipboard monitor and capture threads;
// it keeps no state besides its log category.
class ResponseHandler
{
public:
    ResponseHandler();

    // Unasked notification of a new clipboard text (UTF-8).
    int handleClipboardChange(std::string text);
    int handleSetClipboardText(const NativeMessage& record);
    int handleHeartbeat(const NativeMessage& record);
    int handleStartMonitor(const NativeMessage& record);
    int handleCloseMonitor(const NativeMessage& record);
    int handleGetVersion(const NativeMessage& record);
    int handleScreenShotImg(const NativeMessage& record);

private:
    void send(const std::string& reply);

    log4cpp::Category* logger;
};
