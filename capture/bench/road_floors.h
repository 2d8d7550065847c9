#pragma once

// The floors of the road benchmark: each wait of the capture done by a bare
// program, in the least work that shows the user the same thing.
//
// - The start window: a thread makes a window of the start window's size and
//   place and paints its texts, title bar and button pictures with GDI+.
// - The freeze: a click on that window hides it, copies the screen with
//   BitBlt and shows the copy in a full-screen window (which also inverts a
//   few pixels at one corner, so the benchmark can see it arrive).
// - The confirm: the screen's bitmap onto the clipboard and back as a DIB,
//   libjpeg-turbo at the host's quality, base64, one reply frame written to a
//   pipe and read at its other end.
//
// GDI+ must be started by the caller.

#include "capture/bench/road_host.h"

#include <windows.h>

#include <string>
#include <thread>

class FloorCapture
{
public:
    // imagesDir: the skin's images folder, ending in a backslash.
    explicit FloorCapture(const std::wstring& imagesDir);
    ~FloorCapture();
    FloorCapture(const FloorCapture&) = delete;
    FloorCapture& operator=(const FloorCapture&) = delete;

    // Starts the thread that makes and paints the start window; returns at once.
    void open();
    // Destroys its windows and ends the thread.
    void close();

    // Where the bare start window and its button spot are (screen coordinates).
    static RECT startWindow();
    static POINT startButton();
    // The pixel the full-screen copy inverts, as the benchmark should see it.
    static POINT marker();

private:
    void run();

    std::wstring images;
    std::thread thread;
    DWORD threadId = 0;
    HANDLE started;
};

class FloorConfirm
{
public:
    FloorConfirm();
    ~FloorConfirm();
    FloorConfirm(const FloorConfirm&) = delete;
    FloorConfirm& operator=(const FloorConfirm&) = delete;

    // Untimed: the screen's picture as a bitmap the clipboard may take.
    void prepare();
    // The timed steps; the frame then arrives in inbox().
    void run();
    FrameInbox& inbox() { return *frames; }

private:
    HBITMAP picture = nullptr;
    HANDLE writeEnd = nullptr;
    FrameInbox* frames = nullptr;
    std::string url;
};
