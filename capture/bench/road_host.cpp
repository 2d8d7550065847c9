/*
 * Times and moves length-prefixed frames between the bench and a host process over anonymous
 * pipes. Each frame is a 4-byte little-endian length followed by the body. writeFrame sends a
 * frame in one write; a FrameInbox's thread reads frames from a pipe, stamps each with roadNowMs
 * and queues it until next takes the first one holding a marker. HostProcess starts the host with
 * its standard input and output on two pipes, feeds its output to a FrameInbox, and keeps a
 * heartbeat thread sending until the destructor stops it.
 */
#include "capture/bench/road_host.h"

#include <chrono>
#include <cstdint>
#include <vector>

double roadNowMs()
{
    // The counter's ticks per millisecond are read once. The result counts from an arbitrary
    // origin, so only differences between readings mean anything.
    static const double perMs = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart) / 1000.0;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / perMs;
}

namespace
{

bool readAll(HANDLE pipe, void* to, DWORD size)
{
    auto* p = static_cast<char*>(to);
    while (size > 0) {
        DWORD got = 0;
        // ReadFile on a pipe may return fewer bytes than asked, hence the loop. A failure or a
        // zero-byte read means the writing end has closed, and ends the read.
        if (!ReadFile(pipe, p, size, &got, nullptr) || got == 0)
            return false;
        p += got;
        size -= got;
    }
    return true;
}

} // namespace

FrameInbox::FrameInbox(HANDLE readEnd) : pipe(readEnd), reader([this] { read(); }) {}

FrameInbox::~FrameInbox()
{
    reader.join();
    CloseHandle(pipe);
}

void FrameInbox::read()
{
    for (;;) {
        uint32_t length = 0;
        Frame frame;
        if (!readAll(pipe, &length, sizeof length))
            break;
        frame.body.resize(length);
        if (length > 0 && !readAll(pipe, &frame.body[0], length))
            break;
        // The stamp is taken once the whole body has arrived, the moment the bench measures to.
        frame.arrivedMs = roadNowMs();
        std::lock_guard<std::mutex> hold(lock);
        frames.push_back(std::move(frame));
        arrived.notify_all();
    }
    // ended is set once the pipe ends, so next stops waiting instead of running to its timeout.
    std::lock_guard<std::mutex> hold(lock);
    ended = true;
    arrived.notify_all();
}

bool FrameInbox::next(const char* marker, Frame* frame, DWORD timeoutMs)
{
    std::unique_lock<std::mutex> hold(lock);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        while (!frames.empty()) {
            Frame f = std::move(frames.front());
            frames.pop_front();
            // Frames without the marker, such as replies to the heartbeat, are dropped for good.
            if (f.body.find(marker) != std::string::npos) {
                *frame = std::move(f);
                return true;
            }
        }
        if (ended)
            return false;
        // A wakeup at the deadline still hands over a frame that has just come; spurious wakeups
        // loop back.
        if (arrived.wait_until(hold, until) == std::cv_status::timeout && frames.empty())
            return false;
    }
}

bool writeFrame(HANDLE pipe, const std::string& body)
{
    std::vector<char> bytes(4 + body.size());
    const auto length = static_cast<uint32_t>(body.size());
    // The length goes low byte first, matching how read fills its uint32_t on Windows: a 300-byte
    // body is prefixed 2C 01 00 00.
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>(length >> (8 * i));
    std::copy(body.begin(), body.end(), bytes.begin() + 4);
    DWORD written = 0;
    return WriteFile(pipe, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

HostProcess::HostProcess(const std::wstring& exe)
{
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE childIn = nullptr, childOut = nullptr, output = nullptr;
    CreatePipe(&childIn, &input, &inherit, 0);
    CreatePipe(&output, &childOut, &inherit, 1 << 20);
    // The parent's ends are kept out of the child, which inherits only childIn and childOut.
    SetHandleInformation(input, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(output, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW start = {};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = childIn;
    start.hStdOutput = childOut;
    start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    std::wstring commandLine = L"\"" + exe + L"\"";
    const std::wstring folder = exe.substr(0, exe.find_last_of(L"\\/"));
    CreateProcessW(exe.c_str(), &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, folder.c_str(), &start, &process);
    // Closing the parent's copies leaves the child as the only writer of the output pipe, so the
    // inbox's reader ends when the host exits.
    CloseHandle(childIn);
    CloseHandle(childOut);
    inbox = new FrameInbox(output);
    heartbeat = std::thread([this] { beat(); });
}

HostProcess::~HostProcess()
{
    {
        std::lock_guard<std::mutex> hold(stopLock);
        stopping = true;
        stopped.notify_all();
    }
    // The heartbeat stops before input closes, so it never writes to a closed handle. The host
    // then gets 10 s to exit before it is terminated, and the inbox is deleted last, joining its
    // reader once the host's output closes.
    heartbeat.join();
    CloseHandle(input);
    if (process.hProcess != nullptr) {
        if (WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0)
            TerminateProcess(process.hProcess, 1);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    }
    delete inbox;
}

bool HostProcess::running() const
{
    return process.hProcess != nullptr && WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT;
}

bool HostProcess::send(const std::string& json)
{
    // One lock covers both requests and heartbeats, so their frames never interleave on the pipe.
    std::lock_guard<std::mutex> hold(sending);
    return writeFrame(input, json);
}

void HostProcess::beat()
{
    // The host ends after 15 s without one.
    std::unique_lock<std::mutex> hold(stopLock);
    while (!stopping) {
        // stopLock is released while sending so the destructor can set stopping meanwhile. The
        // wait then returns at once, or otherwise after 4 s, well inside the host's 15 s.
        hold.unlock();
        send(R"({"actionType":"heatrate","id":"beat"})");
        hold.lock();
        stopped.wait_for(hold, std::chrono::seconds(4), [this] { return stopping; });
    }
}
