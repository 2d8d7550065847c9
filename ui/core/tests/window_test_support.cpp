/*
 * Helpers that drive the UI core the way a user would. UseTestSkins points the paint manager's
 * resource path at the skins folder beside the program. PumpUntil runs this thread's message loop
 * until a condition holds or time runs out, and the input helpers inject mouse and keyboard events
 * through SendInput. DemoWindow builds its UI from a skin file, records every notification as
 * "type:sender", and counts clicks and window inits through its notify map. It marks itself
 * destroyed once its final message has run, and Open relies on PumpUntil to wait for the
 * windowinit notification.
 */
#include "ui/core/tests/window_test_support.h"

#include <cstdint>
#include <stdexcept>

namespace SkinUI
{

namespace
{

// Sends one INPUT record per call. dx and dy are read as a position only when flags carry a move,
// and data is used only for the wheel delta.
void SendMouse(DWORD flags, LONG dx = 0, LONG dy = 0, DWORD data = 0)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dx = dx;
    input.mi.dy = dy;
    input.mi.mouseData = data;
    input.mi.dwFlags = flags;
    ::SendInput(1, &input, sizeof input);
}

void SendKey(WORD vk, bool up)
{
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    ::SendInput(1, &input, sizeof input);
}

} // namespace

void UseTestSkins()
{
    CPaintManagerUI::SetInstance(::GetModuleHandleW(nullptr));
    CUIString path = CPaintManagerUI::GetInstanceDir();
    path += L"skins\\";
    CPaintManagerUI::SetResourcePath(path);
}

// Queued messages are drained before the condition is checked, so a condition made true by them
// succeeds even on the last round. Between rounds the thread waits at most 10 ms, and any new
// input wakes it early.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs)
{
    const DWORD start = ::GetTickCount();
    for (;;) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // Paint managers get the first look, as in the real message loop. A message they
            // consume is neither translated nor dispatched.
            if (CPaintManagerUI::TranslateMessage(&msg))
                continue;
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        if (done())
            return true;
        // Unsigned subtraction keeps the elapsed time correct even when GetTickCount wraps around.
        if (::GetTickCount() - start > timeoutMs)
            return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

void PumpFor(DWORD ms)
{
    const DWORD start = ::GetTickCount();
    // The condition is the elapsed time itself. The extra second in the timeout is only a guard,
    // so the call ends on the condition rather than on the timeout.
    PumpUntil([&] { return ::GetTickCount() - start >= ms; }, ms + 1000);
}

int LiveGdiObjects()
{
    int count = 0;
    // Tries every handle value in a fixed small range as a table index and counts those
    // GetObjectType recognizes (a non-zero result). Tests compare two such counts rather than read
    // one as a total.
    for (uintptr_t index = 0x10; index < 0x4000; ++index)
        count += ::GetObjectType(reinterpret_cast<HGDIOBJ>(index)) != 0;
    return count;
}

void MouseMoveTo(int x, int y)
{
    const int w = ::GetSystemMetrics(SM_CXSCREEN), h = ::GetSystemMetrics(SM_CYSCREEN);
    // Absolute moves span 0..65535 across the screen. Pixel x maps to (x*65535 + w/2)/(w-1), so
    // x=0 gives 0 and x=w-1 gives 65535; for example w=1920 and x=959 give (62848065+960)/1919 =
    // 32750.
    SendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, (x * 65535 + w / 2) / (w - 1), (y * 65535 + h / 2) / (h - 1));
}

void MouseButton(bool down, bool right)
{
    if (right)
        SendMouse(down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP);
    else
        SendMouse(down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP);
}

void MouseWheel(int delta)
{
    // A negative delta travels as its two's-complement DWORD, which mouseData reads back as a
    // backward wheel turn.
    SendMouse(MOUSEEVENTF_WHEEL, 0, 0, static_cast<DWORD>(delta));
}

void KeyDown(WORD vk)
{
    SendKey(vk, false);
}

void KeyUp(WORD vk)
{
    SendKey(vk, true);
}

void KeyTap(WORD vk)
{
    KeyDown(vk);
    KeyUp(vk);
}

// Click notifications from the controls named btnOK and thrower, and windowinit from any sender,
// go to the handlers below.
SKINUI_BEGIN_NOTIFY_MAP(DemoWindow, WindowImplBase)
SKINUI_NOTIFY_TYPE_NAME(L"click", L"btnOK", OnOk)
SKINUI_NOTIFY_TYPE_NAME(L"click", L"thrower", OnThrower)
SKINUI_NOTIFY_TYPE(L"windowinit", OnWindowInit)
SKINUI_END_NOTIFY_MAP()

bool DemoWindow::Open(int x, int y)
{
    // x and y are the window's screen position, not its size.
    if (!Create(nullptr, L"SkinUI test", WS_POPUP | WS_VISIBLE, 0, x, y, 0, 0))
        return false;
    ::SetForegroundWindow(hwnd);
    ::SetActiveWindow(hwnd);
    ::SetFocus(hwnd);
    // Returns true once the windowinit notification has arrived, or false after PumpUntil's
    // default timeout.
    return PumpUntil([this] { return windowInits > 0; });
}

CProbeUI* DemoWindow::Probe(const wchar_t* name)
{
    // The cast is unchecked, so the name must belong to a control declared with the Probe tag,
    // which CreateControl turns into a CProbeUI.
    return static_cast<CProbeUI*>(paintManager.FindControl(name));
}

POINT DemoWindow::ScreenPointOf(const wchar_t* name, int dx, int dy)
{
    const RECT& rc = paintManager.FindControl(name)->GetPos();
    // Five pixels in from the control's top-left corner, plus the caller's offset, puts the point
    // inside the control rather than on its edge. The point is then converted to screen
    // coordinates for pixel reads and mouse moves.
    POINT pt = {rc.left + 5 + dx, rc.top + 5 + dy};
    ::ClientToScreen(hwnd, &pt);
    return pt;
}

CControlUI* DemoWindow::CreateControl(const wchar_t* className)
{
    // Only the Probe tag is built here; any other class name gets nullptr.
    return wcscmp(className, L"Probe") == 0 ? new CProbeUI : nullptr;
}

void DemoWindow::Notify(CNotifyMsg& msg)
{
    // A notification without a sender is recorded with (null) in its place.
    notifications.push_back(std::wstring(msg.Type.GetData()) + L":" +
                            (msg.Sender ? msg.Sender->GetName().GetData() : L"(null)"));
    if (msg.Type == L"click")
        ++anyClicks;
    WindowImplBase::Notify(msg);
}

void DemoWindow::OnFinalMessage(HWND hwnd)
{
    WindowImplBase::OnFinalMessage(hwnd);
    // destroyed is set after the base handler has run, so Alive turns false only once the final
    // message has been fully handled.
    destroyed = true;
}

void DemoWindow::OnOk(CNotifyMsg&)
{
    ++okClicks;
}

void DemoWindow::OnThrower(CNotifyMsg&)
{
    // Throws from inside notification dispatch, so tests can see how the window copes with a
    // failing handler.
    throw std::runtime_error("a handler failed");
}

void DemoWindow::OnWindowInit(CNotifyMsg&)
{
    ++windowInits;
}

} // namespace SkinUI
