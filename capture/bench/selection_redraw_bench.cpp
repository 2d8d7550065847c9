// On demand (not part of the tests): one frame of the selection window per
// mouse move, as SelectionCanvas draws it (the area the last frame touched
// restored from a dimmed copy made once, the new selection drawn, the changed
// area shown) against the plain way (the whole picture restored, dimmed
// through GDI+ and drawn, then shown whole). Both end in the same pixels
// (capture_canvas_test). Run on a display of the picture's size:
//
//   Xvfb :99 -screen 0 3840x2160x24 & DISPLAY=:99 scripts/wine-run
//       build/win64/capture/bench/selection_redraw_bench.exe
//
// Target: at most 16 ms per move at 3840 x 2160.

#include "capture/selection_canvas.h"
#include "capture/tests/reference_selection_frame.h"

#include <benchmark/benchmark.h>
#include <gdiplus.h>

namespace
{

using namespace capture;

// A borderless window over the picture, so frames reach the display as in the capture.
struct Stage {
    Stage(int w, int h) : width(w), height(h)
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"SelectionRedrawBench";
        RegisterClassW(&wc);
        window = CreateWindowExW(WS_EX_TOPMOST, wc.lpszClassName, L"", WS_POPUP | WS_VISIBLE, 0, 0, w, h, nullptr,
                                 nullptr, wc.hInstance, nullptr);
        source = makePatternBitmap(w, h);
        pristine = makePatternBitmap(w, h);
        display = makePatternBitmap(w, h);
        font = makeReadoutFont();
        screen = GetDC(nullptr);
        sourceDc = CreateCompatibleDC(screen);
        old = SelectObject(sourceDc, source);
    }
    ~Stage()
    {
        SelectObject(sourceDc, old);
        DeleteDC(sourceDc);
        ReleaseDC(nullptr, screen);
        for (HGDIOBJ o : {static_cast<HGDIOBJ>(source), static_cast<HGDIOBJ>(pristine), static_cast<HGDIOBJ>(display),
                          static_cast<HGDIOBJ>(font)})
            DeleteObject(o);
        DestroyWindow(window);
    }
    // The selection of move n: `fraction` of the picture, sliding by one pixel per move.
    SelRect selection(int n, int percent) const
    {
        const int w = width * percent / 100, h = height * percent / 100;
        const int x = (width - w) / 4 + n % 64, y = (height - h) / 4 + n % 32;
        return {x, y, x + w, y + h};
    }
    int width, height;
    HWND window;
    HBITMAP source, pristine, display;
    HFONT font;
    HDC screen, sourceDc;
    HGDIOBJ old;
};

void Canvas(benchmark::State& state)
{
    Stage stage(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    SelectionCanvas canvas;
    if (!canvas.capture(stage.sourceDc, 0, 0, stage.width, stage.height)) {
        state.SkipWithError("capture failed");
        return;
    }
    int n = 0;
    for (auto _ : state) {
        const SelRect s = stage.selection(n++, static_cast<int>(state.range(2)));
        ReadoutLines lines(s);
        const SelectionCanvas::Changes changed = canvas.compose(s, stage.font, lines.ptr);
        HDC dc = GetDC(stage.window);
        canvas.paint(dc, changed);
        ReleaseDC(stage.window, dc);
        GdiFlush();
    }
}

void Plain(benchmark::State& state)
{
    Stage stage(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    int n = 0;
    for (auto _ : state) {
        const SelRect s = stage.selection(n++, static_cast<int>(state.range(2)));
        ReadoutLines lines(s);
        drawReferenceFrame(stage.display, stage.pristine, {stage.width, stage.height}, s, stage.font, lines.ptr);
        HDC dc = GetDC(stage.window);
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(mem, stage.display);
        StretchBlt(dc, 0, 0, stage.width, stage.height, mem, 0, 0, stage.width, stage.height, SRCCOPY);
        SelectObject(mem, old);
        DeleteDC(mem);
        ReleaseDC(stage.window, dc);
        GdiFlush();
    }
}

// Width, height, selection size in percent of the picture's sides.
void Sizes(benchmark::internal::Benchmark* b)
{
    for (int percent : {33, 90}) {
        b->Args({1920, 1080, percent});
        b->Args({3840, 2160, percent});
    }
    b->Unit(benchmark::kMillisecond)->MinTime(1.0);
}

BENCHMARK(Canvas)->Apply(Sizes);
BENCHMARK(Plain)->Apply(Sizes);

} // namespace

int main(int argc, char** argv)
{
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Gdiplus::GdiplusShutdown(token);
    return 0;
}
