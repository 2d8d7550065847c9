// A stand-in for the host in the capture library's end-to-end tests:
//   capture_driver run <dll> <out> <rounds> [second|at-once|shrink]
//       loads the library and runs <rounds> captures one after another on
//       this thread, each once a line comes on standard input (the test asks
//       for it, as the browser asks the host). Before each it puts a 1 x 1
//       bitmap on the clipboard (a capture that ends without a picture must
//       remove it). After each it prints "result=N", "windows=N" (windows
//       of the library still there), "pictures=N" (screen-sized memory
//       blocks still held) and
//       "bitmap=<file>" with the clipboard bitmap written to <out>.<round>
//       ("W H\n" then BGRX rows, top first), or "bitmap=none". With "second",
//       another thread calls startScreenShot once the first start window
//       exists and prints "second=N ms=T". With "at-once", another thread
//       presses Enter on the first start window as soon as it exists, prints
//       "during=N" (screen-sized blocks) 800 ms after the selection window
//       shows, and then cancels with a right click. With "shrink", another
//       thread makes the selection window 340 x 180 at the screen's top-left
//       once it shows (the size it is made with, as a window manager's late
//       report gives it back) and prints "covered=1" once it covers the
//       virtual screen again, "covered=0" if it has not after 30 s.
//   capture_driver shot <out.raw>      the screen, in the same format
//   capture_driver pattern             a full-screen window showing the
//                                      known pattern, until it is killed
//   capture_driver textbox X Y W H     a window at X,Y of W x H showing the
//                                      pattern, with the focus, that redraws
//                                      itself whole when it gets the focus
//                                      (as a text box does): white at once,
//                                      the pattern 400 ms later; until killed
#include "capture/tests/memory_blocks.h"
#include "testing/capture_pattern.h"
#include "testing/open_clipboard_soon.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace
{

using StartProc = int (*)(HMODULE);

bool writeRaw(const wchar_t* path, HBITMAP bitmap)
{
    BITMAP info = {};
    if (GetObjectW(bitmap, sizeof info, &info) == 0)
        return false;
    const int w = info.bmWidth, h = info.bmHeight;
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4);
    BITMAPINFO bi = {};
    bi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    HDC screen = GetDC(nullptr);
    const int rows = GetDIBits(screen, bitmap, 0, static_cast<UINT>(h), pixels.data(), &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (rows != h)
        return false;
    FILE* f = _wfopen(path, L"wb");
    if (f == nullptr)
        return false;
    fprintf(f, "%d %d\n", w, h);
    fwrite(pixels.data(), 1, pixels.size(), f);
    fclose(f);
    return true;
}

BOOL CALLBACK countLibraryWindow(HWND hwnd, LPARAM count)
{
    wchar_t name[64] = {};
    GetClassNameW(hwnd, name, 64);
    if (wcsncmp(name, L"ScreenShot-", 11) == 0)
        ++*reinterpret_cast<int*>(count);
    return TRUE;
}

// Blocks at least as large as a 32-bit picture of the virtual screen: the
// capture's screen pictures while something holds them.
int screenSizedBlocks()
{
    return committedBlocksOfAtLeast(static_cast<SIZE_T>(GetSystemMetrics(SM_CXVIRTUALSCREEN)) *
                                    static_cast<SIZE_T>(GetSystemMetrics(SM_CYVIRTUALSCREEN)) * 4);
}

void prefillClipboard()
{
    if (!openClipboardSoon())
        return;
    EmptyClipboard();
    HDC screen = GetDC(nullptr);
    SetClipboardData(CF_BITMAP, CreateCompatibleBitmap(screen, 1, 1));
    ReleaseDC(nullptr, screen);
    CloseClipboard();
}

// The first window of the class, once it exists (polled every millisecond,
// to act as soon as it does); null after 30 s.
HWND waitForWindow(const wchar_t* className, bool visible)
{
    for (int i = 0; i < 30000; ++i) {
        HWND window = FindWindowW(className, nullptr);
        if (window != nullptr && (!visible || IsWindowVisible(window)))
            return window;
        Sleep(1);
    }
    return nullptr;
}

// Start pressed before the start window has even been painted, as a quick
// key press or automation does.
void startAtOnceThenCancel()
{
    HWND ready = waitForWindow(L"ScreenShot-ReadyFrame", false);
    if (ready == nullptr)
        return;
    PostMessageW(ready, WM_KEYDOWN, VK_RETURN, 0);
    PostMessageW(ready, WM_KEYUP, VK_RETURN, 0xC0000001);
    HWND selection = waitForWindow(L"ScreenShot-Main", true);
    if (selection == nullptr)
        return;
    Sleep(800);
    printf("during=%d\n", screenSizedBlocks());
    fflush(stdout);
    PostMessageW(selection, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(10, 10));
    PostMessageW(selection, WM_RBUTTONUP, 0, MAKELPARAM(10, 10));
}

bool coversTheScreen(HWND window)
{
    RECT rect = {};
    return GetWindowRect(window, &rect) && rect.left == GetSystemMetrics(SM_XVIRTUALSCREEN) &&
           rect.top == GetSystemMetrics(SM_YVIRTUALSCREEN) &&
           rect.right - rect.left == GetSystemMetrics(SM_CXVIRTUALSCREEN) &&
           rect.bottom - rect.top == GetSystemMetrics(SM_CYVIRTUALSCREEN);
}

void shrinkTheSelectionWindow()
{
    HWND selection = waitForWindow(L"ScreenShot-Main", true);
    if (selection == nullptr)
        return;
    SetWindowPos(selection, nullptr, GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN), 340, 180,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    bool covered = false;
    for (int i = 0; i < 30000 && !(covered = coversTheScreen(selection)); ++i)
        Sleep(1);
    printf("covered=%d\n", covered ? 1 : 0);
    fflush(stdout);
}

int run(const wchar_t* dll, const std::wstring& out, int rounds, const std::wstring& helper)
{
    HMODULE module = LoadLibraryW(dll);
    auto start = module
                     ? reinterpret_cast<StartProc>(reinterpret_cast<void*>(GetProcAddress(module, "startScreenShot")))
                     : nullptr;
    if (start == nullptr) {
        printf("result=load-failed\n");
        return 1;
    }
    std::thread other;
    if (helper == L"at-once")
        other = std::thread(startAtOnceThenCancel);
    if (helper == L"shrink")
        other = std::thread(shrinkTheSelectionWindow);
    if (helper == L"second") {
        other = std::thread([&] {
            for (int i = 0; i < 600 && FindWindowW(L"ScreenShot-ReadyFrame", nullptr) == nullptr; ++i)
                Sleep(50);
            const DWORD t0 = GetTickCount();
            const int answer = start(module);
            printf("second=%d ms=%lu\n", answer, GetTickCount() - t0);
            fflush(stdout);
        });
    }
    for (int round = 1; round <= rounds; ++round) {
        char asked[16];
        if (fgets(asked, sizeof asked, stdin) == nullptr)
            break;
        prefillClipboard();
        const int result = start(module);
        printf("result=%d\n", result);
        if (round == 1 && other.joinable())
            other.join();
        int windows = 0;
        EnumWindows(countLibraryWindow, reinterpret_cast<LPARAM>(&windows));
        printf("windows=%d\n", windows);
        printf("pictures=%d\n", screenSizedBlocks());
        const std::wstring file = out + L"." + std::to_wstring(round);
        bool written = false;
        if (openClipboardSoon()) {
            HBITMAP bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
            written = bitmap != nullptr && writeRaw(file.c_str(), bitmap);
            CloseClipboard();
        }
        printf("bitmap=%s\n", written ? "written" : "none");
        fflush(stdout);
    }
    if (other.joinable()) // the test went away before the first capture
        other.detach();
    return 0;
}

int shot(const wchar_t* out)
{
    const int w = GetSystemMetrics(SM_CXVIRTUALSCREEN), h = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ old = SelectObject(mem, bitmap);
    BitBlt(mem, 0, 0, w, h, screen, GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN), SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    const bool ok = writeRaw(out, bitmap);
    DeleteObject(bitmap);
    return ok ? 0 : 1;
}

// The screen position a pattern window was put at. Under a window manager
// Wine may take a window for standing elsewhere for a while (at the top-left,
// in the manager's frame not yet moved: docs/platform-notes.md), so the window
// draws the pattern of the place it was put at, not of where it thinks it is.
void putAt(HWND window, int x, int y)
{
    SetWindowLongPtrW(window, GWLP_USERDATA, MAKELONG(x, y));
}

POINT placeOf(HWND window)
{
    const LONG_PTR place = GetWindowLongPtrW(window, GWLP_USERDATA);
    return {static_cast<short>(LOWORD(place)), static_cast<short>(HIWORD(place))};
}

LRESULT CALLBACK patternProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT client;
        GetClientRect(hwnd, &client);
        // The pattern of the whole screen, at the window's place.
        const POINT origin = placeOf(hwnd);
        const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
        const int w = client.right, h = client.bottom;
        std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const PatternRgb c = capturePatternAt(origin.x + x, origin.y + y, sw, sh);
                pixels[static_cast<size_t>(y) * w + x] = uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b;
            }
        BITMAPINFO bi = {};
        bi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(w), static_cast<DWORD>(h), 0, 0, 0, static_cast<UINT>(h),
                          pixels.data(), &bi, DIB_RGB_COLORS);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

const UINT_PTR kRedrawTimer = 1;

// The pattern window's drawing, in two steps after each activation: a capture
// that takes its picture while the window is between them shows white.
LRESULT CALLBACK textboxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE) {
        RECT client;
        GetClientRect(hwnd, &client);
        HDC dc = GetDC(hwnd);
        FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        ReleaseDC(hwnd, dc);
        SetTimer(hwnd, kRedrawTimer, 400, nullptr);
        return 0;
    }
    if (message == WM_TIMER && wParam == kRedrawTimer) {
        KillTimer(hwnd, kRedrawTimer);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    }
    return patternProc(hwnd, message, wParam, lParam);
}

int runUntilKilled()
{
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}

const wchar_t* registerClass(WNDPROC proc, const wchar_t* name)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = name;
    RegisterClassW(&wc);
    return name;
}

int textbox(int x, int y, int w, int h)
{
    const wchar_t* name = registerClass(textboxProc, L"CaptureTextbox");
    HWND box =
        CreateWindowExW(0, name, name, WS_POPUP, x, y, w, h, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    putAt(box, x, y);
    ShowWindow(box, SW_SHOWNORMAL);
    printf("textbox=shown\n");
    fflush(stdout);
    return runUntilKilled();
}

int pattern()
{
    const wchar_t* name = registerClass(patternProc, L"CapturePattern");
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    // Disabled, as a desktop behind the capture: it takes no input.
    putAt(CreateWindowExW(0, name, name, WS_POPUP | WS_VISIBLE | WS_DISABLED, 0, 0, w, h, nullptr, nullptr, instance,
                          nullptr),
          0, 0);
    // The browser that asked for the capture has the focus: a pixel of the
    // pattern in a window of its own, in the top-right corner. (Under a window
    // manager a full-screen window stands above every other while nothing
    // else has the focus.)
    HWND focus = CreateWindowExW(WS_EX_TOOLWINDOW, name, L"CaptureFocus", WS_POPUP, w - 1, 0, 1, 1, nullptr, nullptr,
                                 instance, nullptr);
    putAt(focus, w - 1, 0);
    ShowWindow(focus, SW_SHOWNORMAL);
    printf("pattern=shown\n");
    fflush(stdout);
    return runUntilKilled();
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const std::wstring what = argc > 1 ? argv[1] : L"";
    if (what == L"run" && argc >= 5)
        return run(argv[2], argv[3], _wtoi(argv[4]), argc > 5 ? argv[5] : L"");
    if (what == L"shot" && argc >= 3)
        return shot(argv[2]);
    if (what == L"pattern")
        return pattern();
    if (what == L"textbox" && argc >= 6)
        return textbox(_wtoi(argv[2]), _wtoi(argv[3]), _wtoi(argv[4]), _wtoi(argv[5]));
    fprintf(stderr, "usage: capture_driver run <dll> <out> <rounds> [second|at-once] | shot <out.raw> | pattern | "
                    "textbox <x> <y> <w> <h>\n");
    return 2;
}
