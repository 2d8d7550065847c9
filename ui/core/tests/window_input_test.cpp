// A real skinned window on the test display, driven by real input (SendInput):
// what the user does reaches the controls and the window's notification map.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include "ui/core/layout/vertical_layout.h"
#include "ui/core/tests/window_test_support.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

using namespace SkinUI;

namespace
{

// Waits (briefly) until the system's cursor is at pt.
void WaitForCursor(POINT pt)
{
    for (int i = 0; i < 200; ++i) {
        POINT now;
        ::GetCursorPos(&now);
        if (now.x == pt.x && now.y == pt.y)
            return;
        ::Sleep(5);
    }
}

class WindowInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseTestSkins();
        window = std::make_unique<DemoWindow>();
        ASSERT_TRUE(window->Open());
        // Start every test with the mouse away from the window.
        MouseMoveTo(900, 700);
        PumpFor(50);
    }
    void TearDown() override
    {
        if (window->Alive()) {
            ::DestroyWindow(window->GetHWND());
            PumpUntil([&] { return !window->Alive(); });
        }
    }
    void MoveOnto(const wchar_t* name, int dx = 0, int dy = 0)
    {
        const POINT pt = window->ScreenPointOf(name, dx, dy);
        MouseMoveTo(pt.x, pt.y);
    }
    std::unique_ptr<DemoWindow> window;
};

TEST_F(WindowInputTest, EnterHoverAndLeave)
{
    CProbeUI* ok = window->Probe(L"btnOK");
    CProbeUI* second = window->Probe(L"second");
    MoveOnto(L"btnOK");
    ASSERT_TRUE(PumpUntil([&] { return ok->Count(EVENT_MOUSEENTER) == 1; }));
    ASSERT_TRUE(PumpUntil([&] { return ok->Count(EVENT_MOUSEHOVER) == 1; }));
    MoveOnto(L"second");
    ASSERT_TRUE(PumpUntil([&] { return second->Count(EVENT_MOUSEENTER) == 1; }));
    EXPECT_EQ(ok->Count(EVENT_MOUSELEAVE), 1);
    // Hovering ended the tracking, yet leaving the window still sends the leave.
    ASSERT_TRUE(PumpUntil([&] { return second->Count(EVENT_MOUSEHOVER) == 1; }));
    // The hovered control's tool tip came up in a tool-tip window of our window.
    HWND tip = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        tip = ::FindWindowExW(nullptr, nullptr, L"tooltips_class32", nullptr);
        while (tip && ::GetWindow(tip, GW_OWNER) != window->GetHWND())
            tip = ::FindWindowExW(nullptr, tip, L"tooltips_class32", nullptr);
        return tip != nullptr;
    }));
    wchar_t text[64] = {};
    TTTOOLINFOW tool = {};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = window->GetHWND();
    tool.uId = reinterpret_cast<UINT_PTR>(window->GetHWND());
    tool.lpszText = text;
    ::SendMessageW(tip, TTM_GETTEXTW, 64, reinterpret_cast<LPARAM>(&tool));
    EXPECT_STREQ(text, L"Second\r\nline");
    MouseMoveTo(900, 700);
    ASSERT_TRUE(PumpUntil([&] { return second->Count(EVENT_MOUSELEAVE) == 1; }));
    PumpFor(100);
    EXPECT_EQ(second->Count(EVENT_MOUSELEAVE), 1);
}

TEST_F(WindowInputTest, ClickReachesTheMapByNameAndADragKeepsTheCapture)
{
    CProbeUI* ok = window->Probe(L"btnOK");
    MoveOnto(L"btnOK");
    MouseButton(true);
    MouseButton(false);
    ASSERT_TRUE(PumpUntil([&] { return window->okClicks == 1; }));
    EXPECT_EQ(window->GetPaintManager().GetFocus(), ok);

    // Pressed on the button and dragged off it: the moves and the release still come to it.
    ok->events.clear();
    MoveOnto(L"btnOK", 3, 3);
    ASSERT_TRUE(PumpUntil([&] { return ok->Count(EVENT_MOUSEMOVE) > 0; }));
    MouseButton(true);
    ASSERT_TRUE(PumpUntil([&] { return ok->Count(EVENT_BUTTONDOWN) == 1; }));
    EXPECT_TRUE(window->GetPaintManager().IsCaptured());
    MouseMoveTo(900, 700);
    ASSERT_TRUE(
        PumpUntil([&] { return ok->events.back().Type == EVENT_MOUSEMOVE && ok->events.back().MousePos.x > 400; }));
    MouseButton(false);
    ASSERT_TRUE(PumpUntil([&] { return ok->Count(EVENT_BUTTONUP) == 1; }));
    EXPECT_FALSE(window->GetPaintManager().IsCaptured());
    EXPECT_EQ(window->okClicks, 1); // released off the button: no click
}

TEST_F(WindowInputTest, TabOrderAltShortcutsAndKeys)
{
    CPaintManagerUI& pm = window->GetPaintManager();
    CControlUI* order[] = {window->Find(L"btnOK"), window->Find(L"second"), window->Find(L"inner")};
    ASSERT_EQ(pm.GetFocus(), order[0]); // the first tab stop after the first layout
    KeyTap(VK_TAB);
    ASSERT_TRUE(PumpUntil([&] { return pm.GetFocus() == order[1]; }));
    KeyTap(VK_TAB);
    ASSERT_TRUE(PumpUntil([&] { return pm.GetFocus() == order[2]; }));
    KeyTap(VK_TAB);
    ASSERT_TRUE(PumpUntil([&] { return pm.GetFocus() == order[0]; })); // wraps
    KeyDown(VK_SHIFT);
    KeyTap(VK_TAB);
    KeyUp(VK_SHIFT);
    ASSERT_TRUE(PumpUntil([&] { return pm.GetFocus() == order[2]; })); // and back

    // Alt+O: the control with the shortcut gets the focus and is activated.
    KeyDown(VK_MENU);
    KeyTap('O');
    KeyUp(VK_MENU);
    ASSERT_TRUE(PumpUntil([&] { return window->okClicks == 1; }));
    EXPECT_EQ(pm.GetFocus(), order[0]);

    // Enter is not a default key of this window: it reaches the focused control.
    CProbeUI* ok = window->Probe(L"btnOK");
    KeyTap(VK_RETURN);
    ASSERT_TRUE(PumpUntil([&] {
        return std::any_of(ok->events.begin(), ok->events.end(),
                           [](const CEventMsg& e) { return e.Type == EVENT_KEYDOWN && e.KeyChar == VK_RETURN; });
    }));
    ASSERT_TRUE(window->Alive());
    KeyTap(VK_ESCAPE);
    ASSERT_TRUE(PumpUntil([&] { return !window->Alive(); }));
}

// A window made hidden (a toolbar shown later, a helper never shown) leaves
// the activation where it is: the keys stay with the window the user sees.
TEST_F(WindowInputTest, AWindowMadeHiddenLeavesTheKeysWithTheActiveWindow)
{
    DemoWindow hidden;
    ASSERT_NE(hidden.Create(nullptr, L"hidden", WS_POPUP, 0, 300, 300), nullptr);
    EXPECT_EQ(::GetActiveWindow(), window->GetHWND());
    KeyTap(VK_ESCAPE); // the window base closes its window on Escape
    ASSERT_TRUE(PumpUntil([&] { return !window->Alive(); }));
    EXPECT_TRUE(hidden.Alive());
    ::DestroyWindow(hidden.GetHWND());
    EXPECT_TRUE(PumpUntil([&] { return !hidden.Alive(); }));
}

TEST_F(WindowInputTest, WheelGoesToTheControlUnderTheMouse)
{
    CProbeUI* inner = window->Probe(L"inner");
    MoveOnto(L"inner");
    ASSERT_TRUE(PumpUntil([&] { return inner->Count(EVENT_MOUSEENTER) == 1; }));
    MouseWheel(-WHEEL_DELTA);
    MouseWheel(WHEEL_DELTA);
    ASSERT_TRUE(PumpUntil([&] { return inner->Count(EVENT_SCROLLWHEEL) == 2; }));
    std::vector<WPARAM> directions;
    for (const CEventMsg& e : inner->events) {
        if (e.Type == EVENT_SCROLLWHEEL)
            directions.push_back(e.WParam);
    }
    EXPECT_EQ(directions, (std::vector<WPARAM>{1, 0})); // towards the user, then away
}

TEST_F(WindowInputTest, DraggingTheCaptionMovesTheWindow)
{
    RECT before;
    ::GetWindowRect(window->GetHWND(), &before);
    const POINT start = window->ScreenPointOf(L"caption", 50, 0);
    // The press on the caption starts the system's move loop inside this
    // thread's dispatch: the rest of the drag comes from another thread.
    std::atomic<bool> done{false};
    std::thread driver([&] {
        MouseMoveTo(start.x, start.y);
        WaitForCursor(start);
        MouseButton(true);
        ::Sleep(50);
        for (int step = 1; step <= 4; ++step) {
            const POINT to = {start.x + 15 * step, start.y + 10 * step};
            MouseMoveTo(to.x, to.y);
            WaitForCursor(to);
            ::Sleep(30);
        }
        MouseButton(false);
        done = true;
    });
    RECT after = {};
    const bool moved = PumpUntil([&] {
        ::GetWindowRect(window->GetHWND(), &after);
        return done && after.left == before.left + 60 && after.top == before.top + 40;
    });
    driver.join();
    EXPECT_TRUE(moved);
    EXPECT_EQ(after.left - before.left, 60);
    EXPECT_EQ(after.top - before.top, 40);
}

TEST_F(WindowInputTest, SeparatorDragResizesTheLayout)
{
    auto* body = static_cast<CVerticalLayoutUI*>(window->Find(L"body"));
    const RECT sep = body->GetSeparatorRect(false);
    POINT pt = {(sep.left + sep.right) / 2, sep.top + 1};
    ::ClientToScreen(window->GetHWND(), &pt);
    MouseMoveTo(pt.x, pt.y);
    PumpFor(30);
    MouseButton(true);
    PumpFor(30);
    for (int step = 1; step <= 4; ++step) {
        MouseMoveTo(pt.x, pt.y + 5 * step);
        PumpFor(30);
    }
    MouseButton(false);
    // The first step only brings the mouse below the edge (the separator is 4 high); the next three move it.
    ASSERT_TRUE(PumpUntil([&] { return body->GetHeight() == 65; }));
    EXPECT_EQ(body->GetFixedHeight(), 65);
}

TEST_F(WindowInputTest, AThrowingHandlerLeavesTheWindowAnswering)
{
    MoveOnto(L"thrower");
    MouseButton(true);
    MouseButton(false);
    ASSERT_TRUE(PumpUntil([&] { return window->anyClicks == 1; }));
    PumpFor(50);
    ASSERT_TRUE(window->Alive());
    DWORD_PTR answer = 0;
    EXPECT_NE(::SendMessageTimeoutW(window->GetHWND(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &answer), 0);
    MoveOnto(L"btnOK");
    MouseButton(true);
    MouseButton(false);
    EXPECT_TRUE(PumpUntil([&] { return window->okClicks == 1; }));
}

} // namespace
