#include "capture/bench/road_screen.h"

#include "capture/bench/road_host.h"
#include "testing/capture_pattern.h"

#include <cstdlib>

namespace
{

const UINT kRunWork = WM_APP + 7;

COLORREF rgbOf(const PatternRgb& c)
{
    return RGB(c.r, c.g, c.b);
}

// The desktop behind the capture. Its band of fine detail keeps the size it
// has on a 1920 x 1080 screen, so the JPEG of a whole 3840 x 2160 screen
// still fits the host's reply (about 1 MB).
PatternRgb backdropAt(int x, int y, int width, int height)
{
    return desktopPatternAt(x, y, width, height, 1920, 270);
}

bool closeTo(COLORREF a, COLORREF b, int tolerance)
{
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

} // namespace

UiThread::UiThread() : ready(CreateEventW(nullptr, TRUE, FALSE, nullptr)), thread([this] { loop(); })
{
    WaitForSingleObject(ready, INFINITE);
}

UiThread::~UiThread()
{
    PostThreadMessageW(threadId, WM_QUIT, 0, 0);
    thread.join();
    CloseHandle(ready);
}

void UiThread::loop()
{
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE); // the queue exists from here on
    threadId = GetCurrentThreadId();
    SetEvent(ready);
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (msg.hwnd == nullptr && msg.message == kRunWork) {
            auto* work = reinterpret_cast<const std::function<void()>*>(msg.wParam);
            (*work)();
            SetEvent(reinterpret_cast<HANDLE>(msg.lParam));
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void UiThread::call(const std::function<void()>& work)
{
    HANDLE done = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    PostThreadMessageW(threadId, kRunWork, reinterpret_cast<WPARAM>(&work), reinterpret_cast<LPARAM>(done));
    WaitForSingleObject(done, INFINITE);
    CloseHandle(done);
}

ScreenSize screenSize()
{
    return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

double waitForScreen(const std::vector<PixelWant>& wants, double timeoutMs)
{
    // One pixel read per poll (each is a round trip to the X server, which is
    // busy drawing what is measured); the others once the first shows.
    auto shows = [](HDC screen, const PixelWant& w) { return closeTo(GetPixel(screen, w.x, w.y), w.rgb, w.tolerance); };
    HDC screen = GetDC(nullptr);
    const double until = roadNowMs() + timeoutMs;
    double seen = -1;
    while (seen < 0 && roadNowMs() < until) {
        if (wants.empty() || shows(screen, wants[0])) {
            const double at = roadNowMs();
            bool all = true;
            for (size_t i = 1; i < wants.size() && all; ++i)
                all = shows(screen, wants[i]);
            if (all) {
                seen = at;
                break;
            }
        }
        Sleep(1);
    }
    ReleaseDC(nullptr, screen);
    return seen;
}

// ---- the backdrop

namespace
{

LRESULT CALLBACK backdropProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        const POINT origin = {ps.rcPaint.left, ps.rcPaint.top};
        const ScreenSize s = screenSize();
        const int w = ps.rcPaint.right - ps.rcPaint.left, h = ps.rcPaint.bottom - ps.rcPaint.top;
        std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const PatternRgb c = backdropAt(origin.x + x, origin.y + y, s.width, s.height);
                pixels[static_cast<size_t>(y) * w + x] = uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b;
            }
        BITMAPINFO bi = {};
        bi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        SetDIBitsToDevice(dc, ps.rcPaint.left, ps.rcPaint.top, static_cast<DWORD>(w), static_cast<DWORD>(h), 0, 0, 0,
                          static_cast<UINT>(h), pixels.data(), &bi, DIB_RGB_COLORS);
        EndPaint(hwnd, &ps);
        return 0;
    }
    if (message == WM_MOUSEACTIVATE)
        return MA_NOACTIVATE;
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace

Backdrop::Backdrop(UiThread& uiThread) : thread(uiThread)
{
    thread.call([this] {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = backdropProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = L"RoadBackdrop";
        RegisterClassW(&wc);
        const ScreenSize s = screenSize();
        // Disabled: it takes no input and no focus. One column short of the
        // screen's width: under a window manager a full-screen window stands
        // above every other while it, or nothing, has the focus. An
        // application window, so Wine lets the manager stack it (unmanaged,
        // it would stay above the managed ones).
        window = CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_APPWINDOW, wc.lpszClassName, L"RoadBackdrop",
                                 WS_POPUP | WS_DISABLED, 0, 0, s.width - 1, s.height, nullptr, nullptr, wc.hInstance,
                                 nullptr);
        ShowWindow(window, SW_SHOWNOACTIVATE);
    });
}

Backdrop::~Backdrop()
{
    thread.call([this] { DestroyWindow(window); });
}

COLORREF Backdrop::colourAt(int x, int y)
{
    const ScreenSize s = screenSize();
    return rgbOf(backdropAt(x, y, s.width, s.height));
}

COLORREF Backdrop::dimmedAt(int x, int y)
{
    // The capture's dimming: black at alpha 0x78 over the picture.
    const COLORREF c = colourAt(x, y);
    auto dim = [](int v) { return v * (255 - 0x78) / 255; };
    return RGB(dim(GetRValue(c)), dim(GetGValue(c)), dim(GetBValue(c)));
}

namespace
{

std::vector<POINT> probePoints(bool centre)
{
    const ScreenSize s = screenSize();
    std::vector<POINT> points = {{60, 60}, {s.width - 60, 60}, {60, s.height - 60}, {s.width - 60, s.height - 60}};
    if (centre)
        points.push_back({s.width / 2, s.height / 2});
    return points;
}

} // namespace

std::vector<PixelWant> Backdrop::shown()
{
    std::vector<PixelWant> wants;
    for (const POINT& p : probePoints(true))
        wants.push_back({p.x, p.y, colourAt(p.x, p.y), 0});
    return wants;
}

std::vector<PixelWant> Backdrop::dimmed()
{
    std::vector<PixelWant> wants;
    for (const POINT& p : probePoints(false))
        wants.push_back({p.x, p.y, dimmedAt(p.x, p.y), 3});
    return wants;
}

// ---- input

void mouseMove(int x, int y)
{
    // Absolute positions are in 0..65535 over the screen's pixels.
    const ScreenSize s = screenSize();
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dx = static_cast<LONG>((x * 65536LL + s.width / 2) / s.width);
    in.mi.dy = static_cast<LONG>((y * 65536LL + s.height / 2) / s.height);
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &in, sizeof in);
}

void mouseButton(bool down, bool right)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = right ? (down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP)
                          : (down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP);
    SendInput(1, &in, sizeof in);
}

void mouseClick(int x, int y, bool right)
{
    mouseMove(x, y);
    mouseButton(true, right);
    mouseButton(false, right);
}

void mouseDrag(POINT from, POINT to)
{
    mouseMove(from.x, from.y);
    mouseButton(true);
    const int steps = 8;
    for (int i = 1; i <= steps; ++i) {
        mouseMove(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
        Sleep(10);
    }
    mouseButton(false);
}
