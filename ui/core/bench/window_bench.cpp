// On demand (not part of the tests), each beside a plain reference on the same
// input:
// - the first paint of a 340x180 skin: build from the skin text, lay out and
//   paint into a memory bitmap, against filling the same rectangles with GDI;
// - hit testing per mouse move over a tree of 200 controls: the paint
//   manager's search, and its whole WM_MOUSEMOVE, against a linear scan of the
//   same rectangles.
//
//   scripts/wine-run build/win64/ui/core/bench/uicore_window_bench.exe
//       --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include "ui/core/bench/bench_ratio.h"

#include <windows.h>

#include "ui/core/control_tree/container.h"
#include "ui/core/drawing/gdi_handles.h"
#include "ui/core/layout/vertical_layout.h"
#include "ui/core/paint_manager/paint_manager.h"
#include "ui/core/skin/dialog_builder.h"

#include <vector>

using namespace SkinUI;

namespace
{

// Like a capture tool's start window: a caption, a body with rows and two buttons.
const wchar_t kSkin[] = L"<Window size=\"340,180\" caption=\"0,0,0,30\">"
                        L"<VerticalLayout bkcolor=\"#FFF4F4F4\">"
                        L"<VerticalLayout height=\"30\" bkcolor=\"#FF2B5797\" />"
                        L"<VerticalLayout inset=\"10,10,10,10\" childpadding=\"6\">"
                        L"<Control height=\"24\" bkcolor=\"#FFFFFFFF\" bordercolor=\"#FFB0B0B0\" bordersize=\"1\" />"
                        L"<Control height=\"24\" bkcolor=\"#FFFFFFFF\" bordercolor=\"#FFB0B0B0\" bordersize=\"1\" />"
                        L"<Control bkcolor=\"#FFE8E8E8\" />"
                        L"</VerticalLayout>"
                        L"<VerticalLayout height=\"40\" inset=\"200,8,10,8\" childpadding=\"4\">"
                        L"<Control name=\"btnOK\" height=\"24\" bkcolor=\"#FF3C8DDE\" />"
                        L"</VerticalLayout>"
                        L"</VerticalLayout></Window>";

constexpr RECT kClient = {0, 0, 340, 180};

void FirstPaintSkinUI(benchmark::State& state)
{
    WindowDc screen(nullptr);
    MemoryDc dc(screen.get());
    GdiObject<HBITMAP> bitmap(::CreateCompatibleBitmap(screen.get(), 340, 180));
    SelectedObject selected(dc.get(), bitmap.get());
    for (auto _ : state) {
        CPaintManagerUI manager;
        CDialogBuilder builder;
        CControlUI* root = builder.Create(kSkin, nullptr, nullptr, &manager);
        manager.AttachRoot(root);
        root->SetPos(kClient);
        root->Paint(dc.get(), kClient);
        benchmark::DoNotOptimize(::GetPixel(dc.get(), 5, 5));
    }
}
BENCHMARK(FirstPaintSkinUI)->Name("FirstPaint/ours")->Unit(benchmark::kMicrosecond);

// The same picture with one GDI fill per rectangle, the rectangles known in advance.
void FirstPaintGdiReference(benchmark::State& state)
{
    WindowDc screen(nullptr);
    MemoryDc dc(screen.get());
    GdiObject<HBITMAP> bitmap(::CreateCompatibleBitmap(screen.get(), 340, 180));
    SelectedObject selected(dc.get(), bitmap.get());
    struct Fill {
        RECT rc;
        COLORREF color;
    };
    const Fill fills[] = {{{0, 0, 340, 180}, RGB(0xF4, 0xF4, 0xF4)},    {{0, 0, 340, 30}, RGB(0x2B, 0x57, 0x97)},
                          {{10, 40, 330, 64}, RGB(0xB0, 0xB0, 0xB0)},   {{11, 41, 329, 63}, RGB(255, 255, 255)},
                          {{10, 70, 330, 94}, RGB(0xB0, 0xB0, 0xB0)},   {{11, 71, 329, 93}, RGB(255, 255, 255)},
                          {{10, 100, 330, 130}, RGB(0xE8, 0xE8, 0xE8)}, {{200, 148, 330, 172}, RGB(0x3C, 0x8D, 0xDE)}};
    for (auto _ : state) {
        for (const Fill& f : fills) {
            GdiObject<HBRUSH> brush(::CreateSolidBrush(f.color));
            ::FillRect(dc.get(), &f.rc, brush.get());
        }
        benchmark::DoNotOptimize(::GetPixel(dc.get(), 5, 5));
    }
}
BENCHMARK(FirstPaintGdiReference)->Name("FirstPaint/reference")->Unit(benchmark::kMicrosecond);

// 200 controls: a column of 20 rows, each a row of 9 cells (floating, placed
// side by side) under its row container, plus the root.
struct HitTree {
    CPaintManagerUI manager;
    std::vector<RECT> rects; // every control, in paint order (later = on top)
    std::vector<CControlUI*> controls;

    HitTree()
    {
        auto* root = new CVerticalLayoutUI;
        manager.AttachRoot(root);
        for (int row = 0; row < 20; ++row) {
            auto* line = new CContainerUI;
            line->SetFixedHeight(30);
            root->Add(line);
            for (int cell = 0; cell < 9; ++cell) {
                auto* c = new CControlUI;
                c->SetFloat(true);
                c->SetFixedXY({cell * 40, 2});
                c->SetFixedWidth(36);
                c->SetFixedHeight(26);
                line->Add(c);
            }
        }
        root->SetPos({0, 0, 360, 600});
        Collect(root);
    }
    void Collect(CControlUI* c)
    {
        rects.push_back(c->GetPos());
        controls.push_back(c);
        if (auto* box = static_cast<IContainerUI*>(c->GetInterface(L"IContainer"))) {
            for (int i = 0; i < box->GetCount(); ++i)
                Collect(box->GetItemAt(i));
        }
    }
};

// The mouse path: a diagonal sweep over the window, 64 points.
std::vector<POINT> MousePath()
{
    std::vector<POINT> path;
    for (int i = 0; i < 64; ++i)
        path.push_back({(i * 53) % 360, (i * 97) % 600});
    return path;
}

void HitTestSkinUI(benchmark::State& state)
{
    HitTree tree;
    const std::vector<POINT> path = MousePath();
    for (auto _ : state) {
        for (const POINT& pt : path)
            benchmark::DoNotOptimize(tree.manager.FindControlAt(pt));
    }
    state.SetItemsProcessed(state.iterations() * path.size());
    state.counters["controls"] = static_cast<double>(tree.controls.size());
}
BENCHMARK(HitTestSkinUI)->Name("HitTest/ours");

// The whole mouse move: hit test, enter and leave, the move event.
void MouseMoveSkinUI(benchmark::State& state)
{
    HitTree tree;
    WNDCLASSW wc = {};
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"SkinUIBenchHost";
    ::RegisterClassW(&wc);
    HWND hwnd =
        ::CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 360, 600, nullptr, nullptr, wc.hInstance, nullptr);
    tree.manager.Init(hwnd);
    const std::vector<POINT> path = MousePath();
    for (auto _ : state) {
        for (const POINT& pt : path) {
            LRESULT result = 0;
            tree.manager.HandleMessage(WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y), result);
        }
    }
    state.SetItemsProcessed(state.iterations() * path.size());
    ::DestroyWindow(hwnd);
}
BENCHMARK(MouseMoveSkinUI)->Name("MouseMove/ours");

// Reference: the topmost of the same rectangles by a scan from the top.
void HitTestLinearReference(benchmark::State& state)
{
    HitTree tree;
    const std::vector<POINT> path = MousePath();
    for (auto _ : state) {
        for (const POINT& pt : path) {
            CControlUI* found = nullptr;
            for (size_t i = tree.rects.size(); i-- > 0;) {
                if (::PtInRect(&tree.rects[i], pt)) {
                    found = tree.controls[i];
                    break;
                }
            }
            benchmark::DoNotOptimize(found);
        }
    }
    state.SetItemsProcessed(state.iterations() * path.size());
}
BENCHMARK(HitTestLinearReference)->Name("HitTest/reference");

} // namespace

int main(int argc, char** argv)
{
    return bench_ratio::runWithRatios(argc, argv);
}
