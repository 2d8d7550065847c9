#pragma once

#include "host/native_message.h"

#include <mutex>
#include <string>

namespace log4cpp
{
class Category;
}

// Builds every message the host sends to the extension and writes it as one
// frame. Called from the listener, the clipboard monitor and capture threads;
// besides its log category it keeps only the buffer of picture replies.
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
    // The picture's reply, when it fits the channel; false when it does not.
    bool sendPicture(const NativeMessage& record);
    void send(const std::string& reply);

    log4cpp::Category* logger;
    // A picture's reply is up to a megabyte: a fresh one would cost a page
    // fault per 4 KiB on every capture, so one buffer serves them all.
    std::mutex pictureReplyLock;
    std::string pictureReply;
};
