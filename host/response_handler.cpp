#include "host/response_handler.h"

#include "foundation/base64.h"
#include "foundation/text_convert.h"
#include "host/frame_writer.h"
#include "host/reply_json.h"

#include <log4cpp/Category.hh>

namespace
{

const char kScreenShotAction[] = "screenshotfinished";

} // namespace

ResponseHandler::ResponseHandler() : logger(&log4cpp::Category::getInstance("vondrel.chromeplugin.responsehandler")) {}

int ResponseHandler::handleClipboardChange(std::string text)
{
    logger->info("[ResponseHandler] native clipboard changed");
    logger->debug("[ResponseHandler] handleClipboardChange, text : %s", text.c_str());
    if (text.size() > kClipboardTextLimit) {
        logger->error("[ResponseHandler] handleClipboardChange, clipboard text too big");
        text.resize(utf8PrefixLength(text, kClipboardTextLimit));
    }
    const std::string reply =
        buildReplyJson("localclipboardchanged", "100", Base64Encode(text), "native clipboard change", true);
    logger->debug("[ResponseHandler] handleClipboardChange, length : %d, response : %s", static_cast<int>(reply.size()),
                  reply.c_str());
    send(reply);
    return 0;
}

int ResponseHandler::handleSetClipboardText(const NativeMessage& record)
{
    logger->info("[ResponseHandler] set clipboard message return");
    if (logger->isDebugEnabled())
        logger->debug(L"[ResponseHandler] handleSetClipboardText, client text : %s",
                      StringToWString(record.data, 65001).c_str());
    send(buildReplyJson(record.actionType, record.id, "", "", record.result));
    return 0;
}

int ResponseHandler::handleHeartbeat(const NativeMessage& record)
{
    logger->debug("[ResponseHandler] heartbeat message return");
    send(buildReplyJson(record.actionType, record.id, "", "", true));
    return 0;
}

int ResponseHandler::handleStartMonitor(const NativeMessage& record)
{
    logger->info("[ResponseHandler] start monitor message return");
    send(buildReplyJson(record.actionType, record.id, "", "", record.result));
    return 0;
}

int ResponseHandler::handleCloseMonitor(const NativeMessage& record)
{
    logger->info("[ResponseHandler] close monitor message return");
    send(buildReplyJson(record.actionType, record.id, "", "", record.result));
    return 0;
}

int ResponseHandler::handleGetVersion(const NativeMessage& record)
{
    logger->info("[ResponseHandler] get version message return");
    send(buildReplyJson(record.actionType, record.id, record.data, "", record.result));
    return 0;
}

int ResponseHandler::handleScreenShotImg(const NativeMessage& record)
{
    if (!record.result) {
        logger->error("[ResponseHandler] handleScreenShotImg, screen shot failed.");
        send(buildReplyJson(kScreenShotAction, record.id, "", "", false));
        return 0;
    }
    if (record.data.size() <= kScreenShotDataLimit) {
        logger->info("[ResponseHandler] handleScreenShotImg, image data length : %d",
                     static_cast<int>(record.data.size()));
        if (sendPicture(record))
            return 0;
    }
    logger->error("[ResponseHandler] handleScreenShotImg, screen shot image too big");
    send(buildReplyJson(kScreenShotAction, record.id, "", "screen shot image too big", false));
    return 0;
}

bool ResponseHandler::sendPicture(const NativeMessage& record)
{
    std::lock_guard<std::mutex> hold(pictureReplyLock);
    buildReplyJsonInto(pictureReply, kScreenShotAction, record.id, record.data, "screen shot success", true);
    // A long "id" can push a picture that fits over the channel's limit.
    if (pictureReply.size() > kReplyLimit)
        return false;
    send(pictureReply);
    return true;
}

void ResponseHandler::send(const std::string& reply)
{
    // The browser would drop the whole channel for it; only an oversized
    // request text echoed back ("id", "data") can get here.
    if (reply.size() > kReplyLimit) {
        logger->error("[ResponseHandler] send, reply of %d bytes exceeds the channel limit, not sent",
                      static_cast<int>(reply.size()));
        return;
    }
    writeFrame(reply);
}
