#pragma once

// What the road benchmark sees and does on the display: a thread that runs
// windows, a desktop-like backdrop under everything, pixels read back from
// the screen (what the X server shows, not what a program drew but has not
// yet flushed), and mouse input.

#include <windows.h>

#include <functional>
#include <thread>
#include <vector>

// A thread with a message loop; call() runs work on it and waits.
class UiThread
{
public:
    UiThread();
    ~UiThread(); // ends the loop; windows still open go with the thread
    UiThread(const UiThread&) = delete;
    UiThread& operator=(const UiThread&) = delete;

    void call(const std::function<void()>& work);
    DWORD id() const { return threadId; }

private:
    void loop();

    HANDLE ready;
    DWORD threadId = 0;
    std::thread thread;
};

struct ScreenSize {
    int width, height;
};
ScreenSize screenSize();

// A pixel the screen should show, within `tolerance` per channel.
struct PixelWant {
    int x, y;
    COLORREF rgb;
    int tolerance;
};

// The moment (roadNowMs) from which every pixel shows as wanted, polling
// the screen; -1 when that did not happen within timeoutMs.
double waitForScreen(const std::vector<PixelWant>& wants, double timeoutMs);

// A window of a desktop-like picture (desktopPatternAt) over the screen but
// its last column, below every other window and never active, as a desktop
// behind the capture.
class Backdrop
{
public:
    explicit Backdrop(UiThread& thread);
    ~Backdrop();
    Backdrop(const Backdrop&) = delete;
    Backdrop& operator=(const Backdrop&) = delete;

    // Its colour at (x, y), and the same under the capture's dimming.
    static COLORREF colourAt(int x, int y);
    static COLORREF dimmedAt(int x, int y);
    // Probes spread over the screen, away from its centre, where the capture's
    // start window and the benchmark's own windows sit.
    static std::vector<PixelWant> shown();
    static std::vector<PixelWant> dimmed();

private:
    UiThread& thread;
    HWND window = nullptr;
};

// Mouse input as the system delivers it to the window under the pointer.
void mouseMove(int x, int y);
void mouseButton(bool down, bool right = false);
void mouseClick(int x, int y, bool right = false);
// Presses at from, moves in steps, releases at to.
void mouseDrag(POINT from, POINT to);
