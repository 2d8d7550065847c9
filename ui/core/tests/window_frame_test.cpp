// The window's frame and painting paths, in real windows on the test display:
// size-box and caption hit testing, the round-corner region, the layered
// ("bktrans") window, the window's alpha, WM_PRINTCLIENT, and a scroll bar
// of its own driven by real input (button repeat, thumb drag, "scroll").
#include <gtest/gtest.h>

#include <windows.h>

#include "ui/core/control_tree/scroll_bar.h"
#include "ui/core/tests/render_test_support.h"
#include "ui/core/tests/window_test_support.h"

#include <algorithm>
#include <memory>

using namespace SkinUI;

namespace
{

// Fixture that opens one DemoWindow per test from a named skin and destroys it afterwards. Its
// helpers turn client coordinates into screen ones for hit tests and mouse input.
class FrameTest : public ::testing::Test
{
protected:
    void Open(const wchar_t* skin)
    {
        UseTestSkins();
        // Puts the real cursor at a fixed point before the window exists, so no test starts from
        // wherever an earlier one left it.
        MouseMoveTo(900, 700);
        window = std::make_unique<DemoWindow>(skin);
        ASSERT_TRUE(window->Open());
    }
    void TearDown() override
    {
        // Destroys the window only if the test left it open, then pumps messages until its
        // destruction has been handled.
        if (window && window->Alive()) {
            ::DestroyWindow(window->GetHWND());
            PumpUntil([&] { return !window->Alive(); });
        }
    }
    LRESULT HitTest(int x, int y)
    {
        POINT pt = {x, y};
        ::ClientToScreen(window->GetHWND(), &pt);
        // WM_NCHITTEST takes screen coordinates, so the client point is converted first and the
        // message is sent synchronously.
        return ::SendMessageW(window->GetHWND(), WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
    }
    POINT ScreenPoint(int x, int y)
    {
        POINT pt = {x, y};
        ::ClientToScreen(window->GetHWND(), &pt);
        return pt;
    }
    int Scrolls() const
    {
        // Counts the recorded notifications equal to "scroll:bar".
        return static_cast<int>(
            std::count(window->notifications.begin(), window->notifications.end(), std::wstring(L"scroll:bar")));
    }
    std::unique_ptr<DemoWindow> window;
};

TEST_F(FrameTest, SizeBoxEdgesCaptionAndClient)
{
    Open(L"frame.xml");
    // 300 x 200, borders 4 (left, top) and 6 (right, bottom), caption rows 0..29.
    const struct {
        int x, y;
        LRESULT code;
    } cases[] = {
        {1, 1, HTTOPLEFT},    {150, 1, HTTOP},        {298, 1, HTTOPRIGHT}, {1, 100, HTLEFT},
        {297, 100, HTRIGHT},  {1, 197, HTBOTTOMLEFT}, {150, 197, HTBOTTOM}, {298, 197, HTBOTTOMRIGHT},
        {150, 15, HTCAPTION}, {150, 100, HTCLIENT},   {4, 100, HTCLIENT},   {293, 194, HTCLIENT},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HitTest(c.x, c.y), c.code) << c.x << "," << c.y;
}

TEST_F(FrameTest, RoundCornersCutTheWindowsRegionAtEverySize)
{
    Open(L"frame.xml");
    HWND hwnd = window->GetHWND();
    // The region must be rebuilt on each resize. At both sizes the extreme corners 0,0 and
    // cx-1,cy-1 are cut away, while 4,4, the middle of the top edge and a point 5 in from the
    // bottom right stay inside.
    for (const SIZE size : {SIZE{300, 200}, SIZE{320, 240}}) {
        ::SetWindowPos(hwnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        // An empty region receives a copy of the window's region. GetWindowRgn returns ERROR when
        // the window has none.
        HRGN region = ::CreateRectRgn(0, 0, 0, 0);
        ASSERT_NE(::GetWindowRgn(hwnd, region), ERROR);
        EXPECT_FALSE(::PtInRegion(region, 0, 0));
        EXPECT_FALSE(::PtInRegion(region, size.cx - 1, size.cy - 1));
        EXPECT_TRUE(::PtInRegion(region, 4, 4));
        EXPECT_TRUE(::PtInRegion(region, size.cx / 2, 0));
        EXPECT_TRUE(::PtInRegion(region, size.cx - 5, size.cy - 5));
        ::DeleteObject(region);
    }
}

TEST_F(FrameTest, AlphaLayersTheWindowAndAValueOutsideTheRangeRemovesIt)
{
    Open(L"frame.xml");
    HWND hwnd = window->GetHWND();
    CPaintManagerUI& manager = window->GetPaintManager();
    // An alpha in range adds WS_EX_LAYERED with LWA_ALPHA. The value 300 is clamped to 255, and
    // the layered style is then dropped.
    manager.SetAlpha(100);
    EXPECT_TRUE(::GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED);
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(::GetLayeredWindowAttributes(hwnd, nullptr, &alpha, &flags));
    EXPECT_EQ(alpha, 100);
    EXPECT_EQ(flags, static_cast<DWORD>(LWA_ALPHA));
    manager.SetAlpha(300);
    EXPECT_EQ(manager.GetAlpha(), 255);
    EXPECT_FALSE(::GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED);
}

// A child window that fills itself with one colour when asked to print.
LRESULT CALLBACK MagentaChild(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // wParam of WM_PRINTCLIENT carries the device context to draw into.
    if (message == WM_PRINTCLIENT) {
        RECT rc;
        ::GetClientRect(hwnd, &rc);
        HBRUSH brush = ::CreateSolidBrush(RGB(255, 0, 255));
        ::FillRect(reinterpret_cast<HDC>(wParam), &rc, brush);
        ::DeleteObject(brush);
        return 0;
    }
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

TEST_F(FrameTest, PrintClientPaintsTheTreeAndItsChildWindows)
{
    Open(L"frame.xml");
    WNDCLASSW wc = {};
    wc.lpfnWndProc = MagentaChild;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"SkinUIPrintChild";
    ::RegisterClassW(&wc);
    // The child covers 200..239 by 100..139, so 220,120 lies inside it and 150,120 outside.
    HWND child = ::CreateWindowExW(0, wc.lpszClassName, L"", WS_CHILD | WS_VISIBLE, 200, 100, 40, 40, window->GetHWND(),
                                   nullptr, wc.hInstance, nullptr);
    ASSERT_NE(child, nullptr);
    // A 300 x 200 canvas, the size of the window, filled with 0xFF000000 before anything is
    // printed.
    test::DibCanvas canvas(300, 200, 0xFF000000);
    ::SendMessageW(window->GetHWND(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.dc()), PRF_CLIENT);
    EXPECT_EQ(canvas.rgb(150, 10), 0x2060A0u);  // the title
    EXPECT_EQ(canvas.rgb(150, 120), 0x336699u); // the root
    EXPECT_EQ(canvas.rgb(220, 120), 0x336699u); // no children without PRF_CHILDREN
    ::SendMessageW(window->GetHWND(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.dc()), PRF_CLIENT | PRF_CHILDREN);
    EXPECT_EQ(canvas.rgb(220, 120), 0xFF00FFu);
    EXPECT_EQ(canvas.rgb(150, 120), 0x336699u);
    ::DestroyWindow(child);
}

TEST_F(FrameTest, ALayeredWindowIsDrawnThroughUpdateLayeredWindow)
{
    Open(L"layered.xml");
    HWND hwnd = window->GetHWND();
    EXPECT_TRUE(::GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED);
    // Without a compositor the layered window shows opaque: its pixels on the screen.
    const POINT pt = ScreenPoint(100, 60);
    // Polls until the screen pixel at client point 100,60 shows the expected colour, because the
    // layered content reaches the screen only once it has been pushed out.
    ASSERT_TRUE(PumpUntil([&] {
        HDC screen = ::GetDC(nullptr);
        const COLORREF c = ::GetPixel(screen, pt.x, pt.y);
        ::ReleaseDC(nullptr, screen);
        return c == RGB(0x40, 0xA0, 0x60);
    }));
}

TEST_F(FrameTest, HoldingAScrollButtonRepeatsFromTheSixthTick)
{
    Open(L"frame.xml");
    auto* bar = static_cast<CScrollBarUI*>(window->Find(L"bar"));
    ASSERT_NE(bar, nullptr);
    const RECT down = bar->GetButton2Rect();
    // Pressing at the centre of the second button's rectangle scrolls one step at once.
    const POINT pt = ScreenPoint((down.left + down.right) / 2, (down.top + down.bottom) / 2);
    MouseMoveTo(pt.x, pt.y);
    // Lets the move reach the window before the press, so the press lands on the button.
    PumpFor(30);
    MouseButton(true);
    // One line at once, and "scroll" from a bar without an owner.
    ASSERT_TRUE(PumpUntil([&] { return bar->GetScrollPos() == 8; }));
    // The repeat delay is timed from the moment the first step shows up, not from the press.
    const DWORD pressed = ::GetTickCount();
    EXPECT_EQ(Scrolls(), 1);
    // Timers never fire early: nothing more before the sixth 50 ms tick.
    PumpFor(150);
    EXPECT_EQ(bar->GetScrollPos(), 8);
    // Further movement can only come from the repeat timer. At least 250 ms must pass since the
    // first step, and each step sends another scroll notification.
    ASSERT_TRUE(PumpUntil([&] { return bar->GetScrollPos() >= 24; }));
    EXPECT_GE(::GetTickCount() - pressed, 250u);
    EXPECT_GE(Scrolls(), 3);
    MouseButton(false);
    // After the release, 60 ms lets any tick already queued run; the position must then stay put
    // for 200 ms.
    PumpFor(60);
    const int stopped = bar->GetScrollPos();
    PumpFor(200);
    EXPECT_EQ(bar->GetScrollPos(), stopped);
}

TEST_F(FrameTest, DraggingTheThumbMovesThePositionOnTheNextTick)
{
    Open(L"frame.xml");
    auto* bar = static_cast<CScrollBarUI*>(window->Find(L"bar"));
    ASSERT_NE(bar, nullptr);
    // 150 high, 12 thick: the thumb is 150 x 126 / 250 = 75 high, so the
    // usable length is 150 - 75 - 24 = 51 and 29 pixels are 29 x 100 / 51 = 56.
    const RECT thumb = bar->GetThumbRect();
    ASSERT_EQ(thumb.bottom - thumb.top, 75);
    const POINT from = ScreenPoint((thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2);
    MouseMoveTo(from.x, from.y);
    PumpFor(30);
    MouseButton(true);
    PumpFor(30);
    // The mouse moves down in four steps to 7, 14, 21 and 29 pixels below the start.
    for (int step = 1; step <= 4; ++step) {
        MouseMoveTo(from.x, from.y + (29 * step) / 4);
        PumpFor(30);
    }
    // The position follows the drag on a later tick, so it is polled until it reaches 56.
    ASSERT_TRUE(PumpUntil([&] { return bar->GetScrollPos() == 56; }));
    EXPECT_GE(Scrolls(), 1);
    MouseButton(false);
    PumpFor(60);
    // The release keeps the position the drag reached.
    EXPECT_EQ(bar->GetScrollPos(), 56);
    EXPECT_EQ(bar->GetThumbState() & 0x50u, 0u); // neither pushed nor captured any more
}

} // namespace
