#pragma once

// The host as the browser runs it, for the road benchmark: the program with
// its standard input and output as pipes, requests written as frames, and
// every reply frame taken with the moment it had wholly arrived.

#include <windows.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

// Milliseconds on the performance counter: the one clock of the benchmark.
double roadNowMs();

// Frames read from a pipe on a thread of their own, each stamped when its
// last byte arrived.
class FrameInbox
{
public:
    struct Frame {
        std::string body;
        double arrivedMs = 0;
    };
    // Reads pipe until its writer closes it; the inbox owns the handle.
    explicit FrameInbox(HANDLE pipe);
    // Waits for the writer's end: close it first.
    ~FrameInbox();
    FrameInbox(const FrameInbox&) = delete;
    FrameInbox& operator=(const FrameInbox&) = delete;

    // The next frame whose body holds `marker`, dropping the others; false
    // when none came within timeoutMs or the pipe ended.
    bool next(const char* marker, Frame* frame, DWORD timeoutMs);

private:
    void read();

    HANDLE pipe;
    std::mutex lock;
    std::condition_variable arrived;
    std::deque<Frame> frames;
    bool ended = false;
    std::thread reader;
};

// Writes one frame (length, then body) whole.
bool writeFrame(HANDLE pipe, const std::string& body);

class HostProcess
{
public:
    // Starts the program with piped standard input and output and keeps it
    // alive with a "heatrate" every few seconds.
    explicit HostProcess(const std::wstring& exe);
    // Ends its input, so the host ends.
    ~HostProcess();
    HostProcess(const HostProcess&) = delete;
    HostProcess& operator=(const HostProcess&) = delete;

    bool running() const;
    bool send(const std::string& json);
    FrameInbox& replies() { return *inbox; }

private:
    void beat();

    PROCESS_INFORMATION process = {};
    HANDLE input = nullptr;
    std::mutex sending;
    FrameInbox* inbox = nullptr;
    std::mutex stopLock;
    std::condition_variable stopped;
    bool stopping = false;
    std::thread heartbeat;
};
