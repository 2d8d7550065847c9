// On demand (not part of the tests): the three waits of a person who asks for
// a screenshot, through the real host and capture library, each beside its
// floor (road_floors.h) measured in the same run:
//
//   StartWindow  the "screenshot" request written to the host's input, to the
//                start window painted on the screen
//   Freeze       the click on "Start" (a quick user's reaction after the start
//                window painted), to the selection window on the screen
//                with the dimmed desktop; FreezeKeptRoad the same through a
//                second host whose library keeps its two screen pictures
//                from one capture to the next (kept_screen_pictures.cpp),
//                where the shipped one makes them for each capture
//   Confirm      the click on the toolbar's confirm button after a selection
//                of the whole screen, to the host's reply frame read from its
//                output
//
// Each repetition is one capture (the other waits of it untimed); the times
// are taken from the screen as the X server shows it and from the pipe as the
// browser would read it. A library that stays loaded between requests, as in
// the host, is "warm": a first capture before the runs warms it.
//
//   capture/bench/run_road_bench.py  (installs the build, starts the display,
//   with or without a window manager, and runs this)
//
//   road_bench.exe --host=<folder>\TavrolinPluginHost.exe
//                  [--kept-host=<folder>\TavrolinPluginHost.exe] [benchmark flags]
//
// Each host's folder holds the capture library, its skin, i18n and data as
// they install; the texts are the English ones (the runner pins the locale).
// Targets: each wait within 1.5x its floor, the start window under 100 ms.

#include "capture/bench/road_floors.h"
#include "capture/bench/road_host.h"
#include "capture/bench/road_screen.h"

#include <benchmark/benchmark.h>
#include <gdiplus.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace
{

const double kWaitMs = 20000; // for anything on the screen or the pipe: generous on a loaded machine

struct Road {
    std::wstring hostExe;
    std::wstring keptHostExe;
    std::unique_ptr<HostProcess> host;
    std::unique_ptr<HostProcess> keptHost; // its library keeps the pictures
    std::unique_ptr<UiThread> ui;
    std::unique_ptr<Backdrop> backdrop;
    std::unique_ptr<FloorCapture> floor;
    std::unique_ptr<FloorConfirm> confirm;
    int requests = 0;
};
Road road;

// The start window as it shows when painted: its title bar, its white body
// and the Start button's face (the pointer is kept off the button).
std::vector<PixelWant> startWindowPainted()
{
    const RECT r = FloorCapture::startWindow();
    return {{r.left + 300, r.top + 6, RGB(0x2D, 0x7D, 0xD2), 8},
            {r.left + 10, r.top + 170, RGB(255, 255, 255), 8},
            {r.left + 130, r.top + 150, RGB(0x2D, 0x7D, 0xD2), 8}};
}

POINT startWindowSpot(int x, int y)
{
    const RECT r = FloorCapture::startWindow();
    return {r.left + x, r.top + y};
}

void parkPointer()
{
    mouseMove(5, screenSize().height / 2);
}

// Each step answers null, or what went wrong.
using Failure = const char*;

Failure request(HostProcess& host)
{
    if (!host.running())
        return "the host is not running";
    const std::string id = "road-" + std::to_string(++road.requests);
    return host.send(R"({"actionType":"screenshot","id":")" + id + R"("})") ? nullptr : "request not sent";
}

// Waits for the host's answer to the capture in progress and for the desktop
// to show again.
Failure captureEnded(HostProcess& host, bool* succeeded = nullptr, double* arrivedMs = nullptr)
{
    FrameInbox::Frame frame;
    if (!host.replies().next("\"screenshotfinished\"", &frame, static_cast<DWORD>(kWaitMs)))
        return "no screenshotfinished reply";
    if (succeeded != nullptr)
        *succeeded = frame.body.find(R"("result":"true")") != std::string::npos;
    if (arrivedMs != nullptr)
        *arrivedMs = frame.arrivedMs;
    return waitForScreen(Backdrop::shown(), kWaitMs) >= 0 ? nullptr : "the desktop did not show again";
}

Failure startWindowShown()
{
    return waitForScreen(startWindowPainted(), kWaitMs) >= 0 ? nullptr : "no start window";
}

Failure cancelAtStartWindow(HostProcess& host)
{
    const POINT cancel = startWindowSpot(274, 144);
    mouseClick(cancel.x, cancel.y);
    parkPointer();
    return captureEnded(host);
}

// A quick user's reaction: the click on "Start" comes this long after the
// start window painted (the library makes its pictures meanwhile; a click at
// once would time that work, which no user waits for).
const DWORD kReactionMs = 300;

// Clicks "Start" at a painted start window; *shownMs: when the dimmed desktop showed.
Failure freeze(double* clickedMs, double* shownMs)
{
    const POINT start = startWindowSpot(166, 144);
    Sleep(kReactionMs);
    *clickedMs = roadNowMs();
    mouseClick(start.x, start.y);
    *shownMs = waitForScreen(Backdrop::dimmed(), kWaitMs);
    return *shownMs >= 0 ? nullptr : "no dimmed desktop";
}

// The toolbar's window rectangle once it shows (its separator painted).
Failure toolbarShown(RECT* rect)
{
    const double until = roadNowMs() + kWaitMs;
    while (roadNowMs() < until) {
        HWND toolbar = FindWindowW(L"ScreenShot-EditFrame", nullptr);
        if (toolbar != nullptr && IsWindowVisible(toolbar) && GetWindowRect(toolbar, rect)) {
            const PixelWant separator = {rect->left + 41, rect->top + 15, RGB(0xDD, 0xE2, 0xE8), 8};
            return waitForScreen({separator}, until - roadNowMs()) >= 0 ? nullptr : "no toolbar painted";
        }
        Sleep(1);
    }
    return "no toolbar";
}

bool check(benchmark::State& state, Failure f)
{
    if (f != nullptr)
        state.SkipWithError(f);
    return f == nullptr;
}

void StartWindowRoad(benchmark::State& state)
{
    for (auto _ : state) {
        parkPointer();
        const double t0 = roadNowMs();
        if (!check(state, request(*road.host)))
            break;
        const double painted = waitForScreen(startWindowPainted(), kWaitMs);
        if (!check(state, painted < 0 ? "no start window" : nullptr))
            break;
        state.SetIterationTime((painted - t0) / 1000);
        if (!check(state, cancelAtStartWindow(*road.host)))
            break;
    }
}

void StartWindowFloor(benchmark::State& state)
{
    for (auto _ : state) {
        parkPointer();
        const double t0 = roadNowMs();
        road.floor->open();
        const double painted = waitForScreen(startWindowPainted(), kWaitMs);
        road.floor->close();
        if (!check(state, painted < 0 ? "no floor start window" : nullptr))
            break;
        state.SetIterationTime((painted - t0) / 1000);
        if (!check(state, waitForScreen(Backdrop::shown(), kWaitMs) < 0 ? "the floor's window stayed" : nullptr))
            break;
    }
}

// One capture through host, up to the dimmed desktop, ended by a right click.
Failure freezeAndEnd(HostProcess& host, double* clickedMs, double* shownMs)
{
    parkPointer();
    Failure f = request(host);
    if (f == nullptr)
        f = startWindowShown();
    if (f == nullptr)
        f = freeze(clickedMs, shownMs);
    if (f != nullptr)
        return f;
    const ScreenSize s = screenSize();
    mouseClick(s.width / 2, s.height / 2, true); // a right click ends the capture
    parkPointer();
    return captureEnded(host);
}

void freezeRoad(benchmark::State& state, HostProcess* host)
{
    if (host == nullptr) {
        state.SkipWithError("no --kept-host");
        return;
    }
    for (auto _ : state) {
        double clicked = 0, shown = 0;
        if (!check(state, freezeAndEnd(*host, &clicked, &shown)))
            break;
        state.SetIterationTime((shown - clicked) / 1000);
    }
}

void FreezeRoad(benchmark::State& state)
{
    freezeRoad(state, road.host.get());
}

void FreezeKeptRoad(benchmark::State& state)
{
    freezeRoad(state, road.keptHost.get());
}

void FreezeFloor(benchmark::State& state)
{
    const POINT m = FloorCapture::marker();
    const COLORREF inverted = Backdrop::colourAt(m.x, m.y) ^ 0xFFFFFF;
    for (auto _ : state) {
        parkPointer();
        road.floor->open();
        if (!check(state, startWindowShown()))
            break;
        const POINT start = startWindowSpot(166, 144);
        Sleep(kReactionMs);
        const double t0 = roadNowMs();
        mouseClick(start.x, start.y);
        const double shown = waitForScreen({{m.x, m.y, inverted, 0}}, kWaitMs);
        road.floor->close();
        if (!check(state, shown < 0 ? "no floor copy of the screen" : nullptr))
            break;
        state.SetIterationTime((shown - t0) / 1000);
        if (!check(state, waitForScreen(Backdrop::shown(), kWaitMs) < 0 ? "the floor's windows stayed" : nullptr))
            break;
    }
}

void ConfirmRoad(benchmark::State& state)
{
    const ScreenSize s = screenSize();
    for (auto _ : state) {
        parkPointer();
        double clicked = 0, shown = 0;
        if (!check(state, request(*road.host)) || !check(state, startWindowShown()) ||
            !check(state, freeze(&clicked, &shown)))
            break;
        // The toolbar of a selection of the whole screen stands inside its
        // top-right corner; a drag the system took only in part is done again.
        RECT toolbar = {};
        Failure selected = "no selection of the whole screen";
        for (int attempt = 0; attempt < 3 && selected != nullptr; ++attempt) {
            mouseDrag({0, 0}, {s.width - 1, s.height - 1});
            selected = toolbarShown(&toolbar);
            if (selected == nullptr && (toolbar.left != s.width - 1 - 83 || toolbar.top != 3))
                selected = "no selection of the whole screen";
        }
        if (!check(state, selected))
            break;
        const double t0 = roadNowMs();
        mouseClick(toolbar.left + 61, toolbar.top + 17);
        parkPointer();
        bool succeeded = false;
        double arrived = 0;
        if (!check(state, captureEnded(*road.host, &succeeded, &arrived)) ||
            !check(state, succeeded ? nullptr : "the capture answered no picture"))
            break;
        state.SetIterationTime((arrived - t0) / 1000);
    }
}

void ConfirmFloor(benchmark::State& state)
{
    for (auto _ : state) {
        road.confirm->prepare();
        const double t0 = roadNowMs();
        road.confirm->run();
        FrameInbox::Frame frame;
        if (!check(state, road.confirm->inbox().next("screenshotfinished", &frame, static_cast<DWORD>(kWaitMs))
                              ? nullptr
                              : "no floor frame"))
            break;
        state.SetIterationTime((frame.arrivedMs - t0) / 1000);
    }
}

// Ratios of each wait to its floor, from the medians of one run.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const ScreenSize s = screenSize();
        std::printf("\nroad at %dx%d (medians, ms):\n", s.width, s.height);
        for (const char* wait : {"StartWindow", "Freeze", "Confirm"}) {
            const double roadMs = medians[std::string(wait) + "Road"];
            const double floorMs = medians[std::string(wait) + "Floor"];
            if (roadMs > 0 && floorMs > 0)
                std::printf("  %-12s road %7.1f  floor %7.1f  ratio %.2f\n", wait, roadMs, floorMs, roadMs / floorMs);
        }
        const double fresh = medians["FreezeRoad"], kept = medians["FreezeKeptRoad"];
        if (fresh > 0 && kept > 0)
            std::printf("  Freeze with pictures made per capture %7.1f, kept from the last %7.1f: ratio %.2f\n", fresh,
                        kept, fresh / kept);
        std::fflush(stdout);
    }

private:
    std::map<std::string, double> medians;
};

void Waits(benchmark::internal::Benchmark* b)
{
    // One capture per repetition; --benchmark_repetitions sets how many (the runner passes 7).
    b->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond)->ReportAggregatesOnly(true);
}

BENCHMARK(StartWindowRoad)->Apply(Waits);
BENCHMARK(StartWindowFloor)->Apply(Waits);
BENCHMARK(FreezeRoad)->Apply(Waits);
BENCHMARK(FreezeKeptRoad)->Apply(Waits);
BENCHMARK(FreezeFloor)->Apply(Waits);
BENCHMARK(ConfirmRoad)->Apply(Waits);
BENCHMARK(ConfirmFloor)->Apply(Waits);

std::wstring widen(const char* text)
{
    std::wstring out;
    for (; *text; ++text)
        out += static_cast<wchar_t>(static_cast<unsigned char>(*text));
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--host=", 7) == 0)
            road.hostExe = widen(argv[i] + 7);
        else if (std::strncmp(argv[i], "--kept-host=", 12) == 0)
            road.keptHostExe = widen(argv[i] + 12);
    }
    if (road.hostExe.empty()) {
        std::fprintf(stderr, "usage: road_bench --host=<folder>\\TavrolinPluginHost.exe "
                             "[--kept-host=<folder>\\TavrolinPluginHost.exe] [benchmark flags]\n");
        return 2;
    }
    benchmark::Initialize(&argc, argv);
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);

    const std::wstring folder = road.hostExe.substr(0, road.hostExe.find_last_of(L"\\/") + 1);
    road.ui = std::make_unique<UiThread>();
    road.backdrop = std::make_unique<Backdrop>(*road.ui);
    road.floor = std::make_unique<FloorCapture>(folder + L"skin\\en\\screenshot\\images\\");
    road.confirm = std::make_unique<FloorConfirm>();
    road.host = std::make_unique<HostProcess>(road.hostExe);
    if (!road.keptHostExe.empty())
        road.keptHost = std::make_unique<HostProcess>(road.keptHostExe);
    int status = 1;
    if (waitForScreen(Backdrop::shown(), kWaitMs) < 0) {
        std::fprintf(stderr, "road_bench: the backdrop does not show\n");
    } else {
        // The first capture loads the library: the runs measure a warm one.
        parkPointer();
        Failure warm = request(*road.host);
        if (warm == nullptr)
            warm = startWindowShown();
        if (warm == nullptr)
            warm = cancelAtStartWindow(*road.host);
        // The kept library's pictures come from its first freeze.
        double clicked = 0, shown = 0;
        if (warm == nullptr && road.keptHost)
            warm = freezeAndEnd(*road.keptHost, &clicked, &shown);
        if (warm == nullptr) {
            RatioReporter reporter;
            benchmark::RunSpecifiedBenchmarks(&reporter);
            status = 0;
        } else {
            std::fprintf(stderr, "road_bench: the first capture failed: %s\n", warm);
        }
    }
    road.keptHost.reset();
    road.host.reset();
    road.confirm.reset();
    road.floor.reset();
    road.backdrop.reset();
    road.ui.reset();
    Gdiplus::GdiplusShutdown(token);
    benchmark::Shutdown();
    return status;
}
