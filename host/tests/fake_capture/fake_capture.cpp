// A stand-in for the capture library, for the host's tests: the export
// `startScreenShot` does what TAV_FAKE_CAPTURE asks, a comma-separated list of
//   pattern[=WxH]  the test pattern on the clipboard as a screen bitmap, then 0 (the default)
//   noise[=WxH]    incompressible noise instead
//   empty          an empty clipboard (a cancelled capture), then 0
//   unrendered     CF_BITMAP announced but never rendered (no handle), then 0
//   busy | fail    answer 1 or -1
//   delay=MS       wait first, as a user would
//   hold=MS        have another program (TAV_CLIPBOARD_HOLDER) hold the
//                  clipboard open for MS milliseconds from then on
// Like the real library it runs one capture at a time and answers 1 to a call
// while one is open. With TAV_FAKE_CAPTURE_LOG set, it appends "attach" when
// loaded and "call" (or "call with a foreign handle") per call to that file.
#include "testing/capture_pattern.h"
#include "testing/screen_bitmap.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

HMODULE self;
std::atomic<bool> capturing{false};

std::string environment(const char* name)
{
    char value[512];
    DWORD n = GetEnvironmentVariableA(name, value, sizeof(value));
    return n > 0 && n < sizeof(value) ? std::string(value, n) : std::string();
}

void note(const char* line)
{
    const std::string path = environment("TAV_FAKE_CAPTURE_LOG");
    if (path.empty())
        return;
    if (FILE* log = std::fopen(path.c_str(), "a")) {
        std::fprintf(log, "%s\n", line);
        std::fclose(log);
    }
}

// A screen-compatible bitmap (32 bits under Wine), as a real capture makes.
HBITMAP makeBitmap(int width, int height, bool noise)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            PatternRgb c = noise ? noisePatternAt(x, y) : capturePatternAt(x, y, width, height);
            pixels[static_cast<size_t>(y) * width + x] = uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b;
        }
    }
    return screenBitmapOf(pixels.data(), width, height);
}

// Replaces the clipboard's content through a window of our own (a clipboard
// opened without an owner refuses SetClipboardData). `bitmap` null with
// `announce` declares CF_BITMAP for delayed rendering that never happens: the
// owner stays alive (the system would drop the format with it) and ignores
// WM_RENDERFORMAT, so GetClipboardData gives no handle.
void setClipboard(HBITMAP bitmap, bool announce)
{
    HWND owner = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    for (int attempt = 0; attempt < 50 && !OpenClipboard(owner); ++attempt)
        Sleep(20);
    EmptyClipboard();
    if (bitmap != nullptr || announce)
        SetClipboardData(CF_BITMAP, bitmap);
    CloseClipboard();
    if (!announce)
        DestroyWindow(owner);
}

// Starts the clipboard holder and returns once it has the clipboard open.
void holdClipboardElsewhere(const std::string& milliseconds)
{
    const std::string holder = environment("TAV_CLIPBOARD_HOLDER");
    SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (holder.empty() || !CreatePipe(&readEnd, &writeEnd, &inherit, 0))
        return;
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    PROCESS_INFORMATION process = {};
    std::string command = "\"" + holder + "\" " + milliseconds;
    if (CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
        CloseHandle(writeEnd);
        writeEnd = nullptr;
        char buffer[16];
        DWORD read = 0;
        ReadFile(readEnd, buffer, sizeof(buffer), &read, nullptr); // "held"
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    if (writeEnd)
        CloseHandle(writeEnd);
    CloseHandle(readEnd);
}

void parseSize(const std::string& item, int& width, int& height)
{
    size_t equals = item.find('=');
    if (equals != std::string::npos)
        std::sscanf(item.c_str() + equals + 1, "%dx%d", &width, &height);
}

int capture()
{
    std::string settings = environment("TAV_FAKE_CAPTURE");
    if (settings.empty())
        settings = "pattern";
    int result = 0;
    size_t start = 0;
    while (start <= settings.size()) {
        size_t end = settings.find(',', start);
        if (end == std::string::npos)
            end = settings.size();
        const std::string item = settings.substr(start, end - start);
        start = end + 1;
        int width = 1920, height = 1080;
        if (item.rfind("delay=", 0) == 0) {
            Sleep(static_cast<DWORD>(std::atoi(item.c_str() + 6)));
        } else if (item.rfind("hold=", 0) == 0) {
            holdClipboardElsewhere(item.substr(5));
        } else if (item.rfind("pattern", 0) == 0 || item.rfind("noise", 0) == 0) {
            parseSize(item, width, height);
            setClipboard(makeBitmap(width, height, item[0] == 'n'), false);
        } else if (item == "empty") {
            setClipboard(nullptr, false);
        } else if (item == "unrendered") {
            setClipboard(nullptr, true);
        } else if (item == "busy") {
            result = 1;
        } else if (item == "fail") {
            result = -1;
        }
    }
    return result;
}

} // namespace

extern "C" int startScreenShot(HMODULE module)
{
    note(module == self ? "call" : "call with a foreign handle");
    if (capturing.exchange(true))
        return 1; // one capture at a time
    int result = capture();
    capturing = false;
    return result;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        self = instance;
        note("attach");
    }
    return TRUE;
}
