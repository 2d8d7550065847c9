#include "host/response_handler.h"
#include "host/screenshot_manager.h"

#include "foundation/base64.h"
#include "foundation/module_path.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <io.h>
#include <string>
#include <vector>

namespace
{

// Runs send with standard output going to a file and returns the frames written.
template <typename Send> std::vector<std::string> framesOf(Send send)
{
    std::FILE* file = std::tmpfile();
    std::fflush(stdout);
    const int saved = _dup(_fileno(stdout));
    _dup2(_fileno(file), _fileno(stdout));
    _setmode(_fileno(stdout), _O_BINARY);
    send();
    std::fflush(stdout);
    _dup2(saved, _fileno(stdout));
    _close(saved);

    std::string bytes;
    std::rewind(file);
    for (int c; (c = std::fgetc(file)) != EOF;)
        bytes += static_cast<char>(c);
    std::fclose(file);

    std::vector<std::string> frames;
    for (std::size_t at = 0; at + 4 <= bytes.size();) {
        const auto* header = reinterpret_cast<const unsigned char*>(bytes.data() + at);
        const std::size_t n = header[0] | header[1] << 8 | header[2] << 16 | std::size_t{header[3]} << 24;
        frames.push_back(bytes.substr(at + 4, n));
        at += 4 + n;
    }
    return frames;
}

Json::Value parsed(const std::string& text)
{
    Json::Value root;
    EXPECT_TRUE(Json::Reader().parse(text, root)) << text.substr(0, 200);
    return root;
}

NativeMessage record(std::string id, bool result, std::string data = {})
{
    NativeMessage message;
    message.actionType = "screenshot";
    message.id = std::move(id);
    message.result = result;
    message.data = std::move(data);
    message.msg = "never sent";
    return message;
}

TEST(ResponseHandler, ScreenShotReplyByOutcomeAndSize)
{
    const std::size_t limit = 1047552;
    const struct {
        const char* name;
        NativeMessage record;
        std::size_t dataSize;
        const char* msg;
        const char* result;
    } cases[] = {
        {"failed", record("1", false, "ignored"), 0, "", "false"},
        {"at the limit", record("2", true, std::string(limit, 'A')), limit, "screen shot success", "true"},
        {"one byte over", record("3", true, std::string(limit + 1, 'A')), 0, "screen shot image too big", "false"},
        // The picture fits, but with this "id" the message would pass the browser's 1 MB.
        {"long id", record(std::string(2000, 'i'), true, std::string(limit, 'A')), 0, "screen shot image too big",
         "false"},
    };
    ResponseHandler handler;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto frames = framesOf([&] { handler.handleScreenShotImg(c.record); });
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_LE(frames[0].size(), 1024u * 1024u);
        const Json::Value reply = parsed(frames[0]);
        EXPECT_EQ(reply["actionType"].asString(), "screenshotfinished");
        EXPECT_EQ(reply["id"].asString(), c.record.id);
        EXPECT_EQ(reply["data"].asString().size(), c.dataSize);
        EXPECT_EQ(reply["msg"].asString(), c.msg);
        EXPECT_EQ(reply["result"].asString(), c.result);
    }
}

// No capture library lies beside this program: the request is answered at
// once with a failed reply, and an error text sent later answers the same request.
TEST(ScreenShotManager, FailuresAnswerTheLatestRequest)
{
    ASSERT_TRUE(InitGlobalCommon());
    ResponseHandler handler;
    ScreenShotManager manager;
    manager.setResponseHandler(&handler);
    NativeMessage request;
    request.actionType = "screenshot";
    request.id = "7";
    for (const auto& send : std::vector<std::function<void()>>{
             [&] { EXPECT_FALSE(manager.StartScreenShot(request)); },
             [&] { manager.SendScreenShotError("no picture"); },
         }) {
        const auto frames = framesOf(send);
        ASSERT_EQ(frames.size(), 1u);
        const Json::Value reply = parsed(frames[0]);
        EXPECT_EQ(reply["actionType"].asString(), "screenshotfinished");
        EXPECT_EQ(reply["id"].asString(), "7");
        EXPECT_EQ(reply["msg"].asString(), "");
        EXPECT_EQ(reply["result"].asString(), "false");
    }
}

TEST(ResponseHandler, ClipboardChangeIsCutOnACharacterBoundary)
{
    const std::string chinese = "\xe4\xb8\xad";
    const struct {
        std::string text, sent;
    } cases[] = {
        {"h\xc3\xa9llo", "h\xc3\xa9llo"},
        {"", ""},
        {std::string(102400, 'a'), std::string(102400, 'a')},
        {std::string(102399, 'b') + chinese, std::string(102399, 'b')},
    };
    ResponseHandler handler;
    for (const auto& c : cases) {
        const auto frames = framesOf([&] { handler.handleClipboardChange(c.text); });
        ASSERT_EQ(frames.size(), 1u);
        const std::string expected = R"({"actionType":"localclipboardchanged","id":"100","data":")" +
                                     Base64Encode(c.sent) + R"(","msg":"native clipboard change","result":"true"})";
        EXPECT_EQ(frames[0], expected);
    }
}

TEST(ResponseHandler, RequestRepliesEchoActionAndIdNeverMsg)
{
    NativeMessage request;
    request.actionType = "HeatRate";
    request.id = "a\"b";
    request.data = "d";
    request.msg = "m";
    request.result = false;
    ResponseHandler handler;
    const auto frames = framesOf([&] {
        handler.handleHeartbeat(request);
        handler.handleSetClipboardText(request);
        handler.handleGetVersion(request);
    });
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0], R"({"actionType":"HeatRate","id":"a\"b","data":"","msg":"","result":"true"})");
    EXPECT_EQ(frames[1], R"({"actionType":"HeatRate","id":"a\"b","data":"","msg":"","result":"false"})");
    EXPECT_EQ(frames[2], R"({"actionType":"HeatRate","id":"a\"b","data":"d","msg":"","result":"false"})");
}

TEST(ResponseHandler, ReplyAboveTheBrowsersLimitIsNotSent)
{
    NativeMessage request;
    request.actionType = "heatrate";
    request.id = std::string(1024 * 1024, 'x');
    ResponseHandler handler;
    EXPECT_TRUE(framesOf([&] { handler.handleHeartbeat(request); }).empty());
}

} // namespace
