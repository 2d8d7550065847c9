/*
 * Exercises the paint manager over small trees of probe controls: name and class lookup, option
 * groups, sender handlers and listeners, queued notifications, timer numbering, message routing to
 * child windows, focus and the GDI+ session count, plus some control, container and icon-painting
 * behaviour. Tests that need timers or queued delivery build a HostWindow, set its manager field
 * and call Init with its handle, so the window procedure forwards messages to HandleMessage. Each
 * of those tests sets the field back to null at its end, because the manager is destroyed before
 * the window that was declared ahead of it. Tree builds the root, AttachRoot hands it to the
 * manager, and no test deletes the tree itself.
 */
#include <gtest/gtest.h>

#include "ui/core/control_tree/container.h"
#include "ui/core/control_tree/scroll_bar.h"
#include "ui/core/drawing/gdiplus_session.h"
#include "ui/core/layout/vertical_layout.h"
#include "ui/core/tests/render_test_support.h"
#include "ui/core/tests/window_test_support.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace SkinUI;

namespace
{

// A bare native window for a manager that needs one (timers, queued work).
class HostWindow
{
public:
    // A popup, or a child window of parent.
    explicit HostWindow(HWND parent = nullptr)
    {
        // Zero-initialised, so the style, cursor, icon and background are all left empty.
        WNDCLASSW wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        // Every HostWindow registers the same class name; only the first registration in the
        // process succeeds, its result is ignored, and later windows reuse the class, which
        // already carries Proc.
        wc.lpszClassName = L"SkinUIManagerTestHost";
        ::RegisterClassW(&wc);
        // Never shown on screen; messages sent during creation reach Proc before GWLP_USERDATA is
        // set, so Proc finds no owner and passes them to DefWindowProcW.
        hwnd = ::CreateWindowExW(0, wc.lpszClassName, L"", parent ? WS_CHILD : WS_POPUP, 0, 0, 200, 200, parent,
                                 nullptr, wc.hInstance, nullptr);
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    // Destruction messages still go through Proc, which is why tests clear manager before the
    // manager they pointed at is destroyed.
    ~HostWindow() { ::DestroyWindow(hwnd); }
    // Gives the manager the first chance at each message and falls back to the default procedure
    // when it declines.
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // Reads back the owner stored in the constructor; it is null for messages that arrive
        // before that point.
        auto* self = reinterpret_cast<HostWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        LRESULT result = 0;
        // A true return from HandleMessage means the manager handled the message and filled
        // result, which then becomes the window's answer.
        if (self && self->manager && self->manager->HandleMessage(message, wParam, lParam, result))
            return result;
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    }
    // Child windows of this one are created with this handle as their parent.
    HWND hwnd = nullptr;
    // Null until a test wires the window to a manager, and set back to null before that manager
    // dies.
    CPaintManagerUI* manager = nullptr;
};

// Keeps every notification as "type:sender name", with "(null)" standing for a queued notification
// whose sender was forgotten before delivery.
class Listener : public INotifyUI
{
public:
    void Notify(CNotifyMsg& msg) override
    {
        seen.push_back(std::wstring(msg.Type.GetData()) + L":" +
                       (msg.Sender ? msg.Sender->GetName().GetData() : L"(null)"));
    }
    std::vector<std::wstring> seen;
};

// Names may repeat; the probes are added in the order given, after the root.
CVerticalLayoutUI* Tree(std::initializer_list<const wchar_t*> names)
{
    auto* root = new CVerticalLayoutUI;
    root->SetName(L"root");
    for (const wchar_t* name : names) {
        auto* probe = new CProbeUI;
        probe->SetName(name);
        root->Add(probe);
    }
    return root;
}

// Root plus three probes give four controls for the "*" class, and three for the probes' class
// name.
TEST(PaintManagerRegistry, NamesClassesAndOptionGroups)
{
    CPaintManagerUI manager;
    manager.AttachRoot(Tree({L"a", L"twin", L"twin"}));
    auto* root = static_cast<CContainerUI*>(manager.GetRoot());
    EXPECT_EQ(manager.FindControl(L"twin"), root->GetItemAt(1)); // the first in tree order keeps the name
    EXPECT_EQ(manager.FindControlsByClass(nullptr, L"*")->GetSize(), 4);
    EXPECT_EQ(manager.FindControlsByClass(nullptr, L"ProbeUI")->GetSize(), 3);

    CControlUI* a = manager.FindControl(L"a");
    // Adding a control to a group it already belongs to is refused.
    EXPECT_TRUE(manager.AddOptionGroup(L"g", a));
    EXPECT_FALSE(manager.AddOptionGroup(L"g", a));
    manager.RemoveOptionGroup(L"g", a);
    // Removing the only member leaves no group under that name.
    EXPECT_EQ(manager.GetOptionGroup(L"g"), nullptr);

    // A child deleted at its removal forgets its name.
    root->SetDelayedDestroy(false);
    // With delayed destroy off, removing the first "twin" deletes it at once, and the second
    // "twin" does not take over the name.
    root->Remove(root->GetItemAt(1));
    EXPECT_EQ(manager.FindControl(L"twin"), nullptr);
}

// Shared by both handlers below; each test that uses them resets it first.
int handlerCalls = 0;
// Returning true lets the sender's next handler run; CountAndStop returns false and ends the
// chain.
bool CountAndGoOn(void*)
{
    ++handlerCalls;
    return true;
}
bool CountAndStop(void*)
{
    ++handlerCalls;
    return false;
}

TEST(PaintManagerNotify, SenderHandlersThenListenersAndQueuedDelivery)
{
    HostWindow host;
    CPaintManagerUI manager;
    host.manager = &manager;
    manager.Init(host.hwnd);
    manager.AttachRoot(Tree({L"a", L"b"}));
    Listener listener;
    manager.AddNotifier(&listener);

    CControlUI* a = manager.FindControl(L"a");
    handlerCalls = 0;
    a->OnNotifyHandlers += CountAndStop;
    a->OnNotifyHandlers += CountAndGoOn; // not reached: the first answered false
    a->OnNotifyHandlers += CountAndStop; // an equal delegate is not added twice
    // The handler chain stopping early does not keep the notification from the listener.
    manager.SendNotify(a, L"click");
    EXPECT_EQ(handlerCalls, 1);
    EXPECT_EQ(listener.seen, (std::vector<std::wstring>{L"click:a"}));

    // Queued: delivered with the next message; a sender forgotten meanwhile arrives as null.
    listener.seen.clear();
    CControlUI* b = manager.FindControl(L"b");
    // The last argument queues the notification instead of delivering it now.
    manager.SendNotify(a, L"later", 0, 0, true);
    manager.SendNotify(b, L"gone", 0, 0, true);
    EXPECT_TRUE(listener.seen.empty());
    static_cast<CContainerUI*>(manager.GetRoot())->SetDelayedDestroy(false);
    // With delayed destroy off, b is deleted here, while its notification still waits in the
    // queue.
    static_cast<CContainerUI*>(manager.GetRoot())->Remove(b);
    ::SendMessageW(host.hwnd, WM_NULL, 0, 0);
    // Both arrive in queued order, and b's notification comes with a null sender because b was
    // removed.
    EXPECT_EQ(listener.seen, (std::vector<std::wstring>{L"later:a", L"gone:(null)"}));
    // Unhooked before the listener and manager leave scope.
    manager.RemoveNotifier(&listener);
    host.manager = nullptr;
}

TEST(PaintManagerNotify, DestructorEmptiesTheQueueBeforeTheTree)
{
    Listener listener;
    {
        HostWindow host;
        CPaintManagerUI manager;
        manager.Init(host.hwnd);
        manager.AttachRoot(Tree({L"a"}));
        manager.AddNotifier(&listener);
        // host.manager stays null here, so no window message ever reaches the manager, and the
        // destructor alone decides what happens to the queued notification.
        manager.SendNotify(manager.FindControl(L"a"), L"pending", 0, 0, true);
    }
    EXPECT_TRUE(listener.seen.empty()); // dropped, never delivered to a dying tree
}

TEST(PaintManagerTimers, NumberedByTheRuleAndFiredWithTheCallersId)
{
    HostWindow host;
    CPaintManagerUI manager;
    host.manager = &manager;
    manager.Init(host.hwnd);
    manager.AttachRoot(Tree({L"a"}));
    auto* a = static_cast<CProbeUI*>(manager.FindControl(L"a"));

    // Window timer ids start at 17 ((4096 + 1) mod 255) and wrap to 0 after 254.
    ASSERT_TRUE(manager.SetTimer(a, 1000, 100000));
    // Killing the native timer straight from the window proves that the manager chose number 17.
    EXPECT_TRUE(::KillTimer(host.hwnd, 17));
    for (UINT i = 1; i < 238; ++i)
        ASSERT_TRUE(manager.SetTimer(a, 1000 + i, 100000));
    // Numbers 17 through 254 are 238 timers, so the 239th wraps to 0.
    ASSERT_TRUE(manager.SetTimer(a, 2000, 100000)); // the 239th
    EXPECT_TRUE(::KillTimer(host.hwnd, 0));
    // The native timers 17 and 0 are already gone; this drops all of a's entries so the next part
    // starts with none.
    manager.KillTimers(a);

    // A live timer is not armed twice; a killed one is armed again under its id.
    ASSERT_TRUE(manager.SetTimer(a, 7, 10));
    // Same control and same id while the timer is live.
    EXPECT_FALSE(manager.SetTimer(a, 7, 10));
    ASSERT_TRUE(PumpUntil([&] { return a->Count(EVENT_TIMER) >= 2; }));
    for (const CEventMsg& e : a->events) {
        if (e.Type == EVENT_TIMER) {
            // Each tick carries the caller's id 7 in WParam, not the window's timer number.
            EXPECT_EQ(e.WParam, 7u);
        }
    }
    EXPECT_TRUE(manager.KillTimer(a, 7));
    EXPECT_FALSE(manager.KillTimer(a, 7));
    EXPECT_TRUE(manager.SetTimer(a, 7, 10));
    // Leaves no timer running into the window's destruction.
    manager.RemoveAllTimers();
    host.manager = nullptr;
}

// When the numbering wraps, a number an entry still holds is passed over: a
// new timer never replaces a running one (or one killed, to be armed again),
// and killing it leaves the other running.
TEST(PaintManagerTimers, ANumberStillHeldIsPassedOverWhenTheNumbersWrap)
{
    // Runs the whole scenario once with a's timer running and once with it killed before the wrap,
    // then armed again.
    for (const bool rearmed : {false, true}) {
        SCOPED_TRACE(rearmed ? "the first timer killed, then armed again" : "the first timer running");
        HostWindow host;
        CPaintManagerUI manager;
        host.manager = &manager;
        manager.Init(host.hwnd);
        manager.AttachRoot(Tree({L"a", L"b"}));
        auto* a = static_cast<CProbeUI*>(manager.FindControl(L"a"));
        auto* b = static_cast<CProbeUI*>(manager.FindControl(L"b"));
        // Counts a probe's ticks that carry the given caller id.
        auto ticksOf = [](CProbeUI* probe, UINT id) {
            int n = 0;
            for (const CEventMsg& e : probe->events)
                n += e.Type == EVENT_TIMER && e.WParam == id;
            return n;
        };

        ASSERT_TRUE(manager.SetTimer(a, 1, 20)); // number 17
        if (rearmed) {
            ASSERT_TRUE(manager.KillTimer(a, 1));
        }
        for (UINT i = 0; i < 254; ++i) { // short-lived timers: 18 .. 254, 0 .. 16
            ASSERT_TRUE(manager.SetTimer(b, 100 + i, 100000));
            manager.KillTimers(b);
        }
        ASSERT_TRUE(manager.SetTimer(b, 2, 20)); // the numbering is back at 17
        if (rearmed) {
            ASSERT_TRUE(manager.SetTimer(a, 1, 20));
        }
        // Both must keep ticking, so b's timer cannot have been given a's number.
        EXPECT_TRUE(PumpUntil([&] { return ticksOf(a, 1) >= 2 && ticksOf(b, 2) >= 2; }, 3000));

        ASSERT_TRUE(manager.KillTimer(b, 2));
        // Cleared so that only ticks arriving after b's timer is killed count.
        a->events.clear();
        EXPECT_TRUE(PumpUntil([&] { return ticksOf(a, 1) >= 2; }, 3000));
        manager.RemoveAllTimers();
        host.manager = nullptr;
    }
}

// With all 255 numbers held, one more timer is refused rather than replacing one.
TEST(PaintManagerTimers, NoNumberLeftRefusesTheTimer)
{
    // The manager is never wired to the window here, so no tick is delivered; only the numbering
    // is checked.
    HostWindow host;
    CPaintManagerUI manager;
    manager.Init(host.hwnd);
    manager.AttachRoot(Tree({L"a"}));
    CControlUI* a = manager.FindControl(L"a");
    // Ids 0 to 254 make 255 live timers, one for each number.
    for (UINT i = 0; i < 255; ++i)
        ASSERT_TRUE(manager.SetTimer(a, i, 100000));
    EXPECT_FALSE(manager.SetTimer(a, 255, 100000));
    manager.KillTimers(a);
    // Killing a's timers returns their numbers, so the refused request now succeeds.
    EXPECT_TRUE(manager.SetTimer(a, 255, 100000));
    manager.RemoveAllTimers();
}

// Stopped timers of live controls (scroll bars that auto-repeated once) hold
// numbers but block none: a new timer takes one of theirs and ticks, a timer
// running all along keeps ticking, and a stopped one armed again gets a free
// number and ticks beside them.
TEST(PaintManagerTimers, StoppedTimersOfLiveControlsLeaveTheirNumbersFree)
{
    // The 300 probes with stopped timers, plus the steady one, are more than there are numbers.
    HostWindow host;
    CPaintManagerUI manager;
    host.manager = &manager;
    manager.Init(host.hwnd);
    auto* root = new CVerticalLayoutUI;
    std::vector<CProbeUI*> probes;
    for (int i = 0; i < 302; ++i) {
        probes.push_back(new CProbeUI);
        root->Add(probes.back());
    }
    manager.AttachRoot(root);
    CProbeUI* steady = probes[300];
    CProbeUI* fresh = probes[301];
    auto ticks = [](CProbeUI* probe) { return probe->Count(EVENT_TIMER); };

    ASSERT_TRUE(manager.SetTimer(steady, 1, 20));
    // Each of the 300 probes arms a timer and stops it at once, so all 300 keep a stopped entry.
    for (int i = 0; i < 300; ++i) {
        ASSERT_TRUE(manager.SetTimer(probes[i], 10, 100000));
        ASSERT_TRUE(manager.KillTimer(probes[i], 10));
    }
    // Every number was handed to a stopped entry at some point, yet the new timer still gets one.
    ASSERT_TRUE(manager.SetTimer(fresh, 2, 20));
    EXPECT_TRUE(PumpUntil([&] { return ticks(fresh) >= 2 && ticks(steady) >= 2; }, 3000));

    // Every stopped one armed again: each gets a number of its own, while
    // numbers last, and the two running timers keep theirs.
    int armed = 0;
    // A bool adds as 0 or 1, so armed counts the timers that were accepted.
    for (int i = 0; i < 300; ++i)
        armed += manager.SetTimer(probes[i], 10, 20);
    // 255 numbers less the two held by steady and fresh leave 253.
    EXPECT_EQ(armed, 253);
    steady->events.clear();
    fresh->events.clear();
    // Probes 0 and 252 are the first and the 253rd armed; both must tick beside the two running
    // timers.
    EXPECT_TRUE(PumpUntil(
        [&] { return ticks(fresh) >= 2 && ticks(steady) >= 2 && ticks(probes[0]) >= 2 && ticks(probes[252]) >= 2; },
        3000));
    manager.RemoveAllTimers();
    host.manager = nullptr;
}

// A pre-message filter that takes every message.
class TakeEverything : public IMessageFilterUI
{
public:
    // Marks every message as handled, so TranslateMessage answers true whenever a message reaches
    // this manager's filters.
    LRESULT FilterMessage(UINT, WPARAM, LPARAM, bool& handled) override
    {
        handled = true;
        return 0;
    }
};

TEST(PaintManagerMessages, TheManagerOfAChildWindowTakesItsOwnAndItsDescendantsMessages)
{
    HostWindow top;
    HostWindow child(top.hwnd);
    HostWindow grandchild(child.hwnd);
    CPaintManagerUI manager;
    // Only the middle window has a manager.
    manager.Init(child.hwnd);
    TakeEverything filter;
    manager.AddPreMessageFilter(&filter);
    MSG msg = {};
    msg.message = WM_KEYDOWN;
    msg.wParam = 'A';
    // A key message aimed at the manager's own window or at one of its descendants reaches its
    // filter.
    for (HWND hwnd : {child.hwnd, grandchild.hwnd}) {
        msg.hwnd = hwnd;
        EXPECT_TRUE(CPaintManagerUI::TranslateMessage(&msg));
    }
    msg.hwnd = top.hwnd;
    // The parent window is outside the manager's reach, so nothing takes its message.
    EXPECT_FALSE(CPaintManagerUI::TranslateMessage(&msg));
    manager.RemovePreMessageFilter(&filter);
}

// The render engine draws text through GDI+, so it runs while any paint
// manager lives, labels or not.
TEST(PaintManagerGdiplus, RunsFromTheFirstManagerToTheLast)
{
    // Managers that are already alive count too, so only the changes are checked.
    const int before = GdiplusSession::Users();
    {
        CPaintManagerUI first;
        EXPECT_EQ(GdiplusSession::Users(), before + 1);
        {
            CPaintManagerUI second;
            EXPECT_EQ(GdiplusSession::Users(), before + 2);
        }
        EXPECT_EQ(GdiplusSession::Users(), before + 1);
    }
    EXPECT_EQ(GdiplusSession::Users(), before);
}

// Both focus changes go through the manager that the probes belong to.
TEST(PaintManagerFocus, KillFocusNamesTheGainerAndHiddenControlsLoseFocus)
{
    HostWindow host;
    CPaintManagerUI manager;
    manager.Init(host.hwnd);
    manager.AttachRoot(Tree({L"a", L"b"}));
    auto* a = static_cast<CProbeUI*>(manager.FindControl(L"a"));
    auto* b = static_cast<CProbeUI*>(manager.FindControl(L"b"));
    a->SetFocus();
    EXPECT_EQ(manager.GetFocus(), a);
    b->SetFocus();
    // a loses focus exactly once, and that event names b, the control gaining focus, as its
    // sender.
    ASSERT_EQ(a->Count(EVENT_KILLFOCUS), 1);
    EXPECT_EQ(a->events.back().Sender, b);
    // Hiding the focused control clears the manager's focus.
    b->SetVisible(false);
    EXPECT_EQ(manager.GetFocus(), nullptr);
}

// Without a manager, invalidation, updates, focus and the virtual window are all ignored.
TEST(ControlWithoutManager, RequestsDoNothing)
{
    CControlUI c;
    c.Invalidate();
    c.RequestUpdate();
    c.SetFocus();
    c.SetVirtualWindow(L"v");
    c.SetAttribute(L"virtualwnd", L"v");
    EXPECT_TRUE(c.GetVirtualWindow().IsEmpty());
    // Width is −10 − (−100) = 90 and height 40 − 10 = 30; the fixed x read back is −10, the third
    // number.
    c.SetAttribute(L"pos", L"-100,10,-10,40");
    EXPECT_EQ(c.GetFixedXY().cx, -10);
    EXPECT_EQ(c.GetFixedXY().cy, 10);
    EXPECT_EQ(c.GetFixedWidth(), 90);
    EXPECT_EQ(c.GetFixedHeight(), 30);
    c.SetAttribute(L"padding", L"1,2"); // short value: the rest read 0
    EXPECT_EQ(c.GetPadding().right, 0);
    // "True" with a capital is not read as true, so the control ends up hidden.
    c.SetAttribute(L"visible", L"True");
    EXPECT_FALSE(c.IsVisible());
    // The tooltip's <n> becomes a CR LF pair.
    c.SetToolTip(L"a<n>b");
    EXPECT_EQ(c.GetToolTip(), CUIString(L"a\r\nb"));
}

TEST(Containers, FindSelectableBackwardEndsWhenNothingIsSelectable)
{
    CContainerUI box;
    box.Add(new CControlUI);
    box.Add(new CControlUI);
    // Neither direction finds a selectable child among plain controls, and -1 means none.
    EXPECT_EQ(box.FindSelectable(1, false), -1);
    EXPECT_EQ(box.FindSelectable(0, true), -1);
}

TEST(Containers, ScrollBarAppearsWhenTheChildrenNeedMoreRoom)
{
    CPaintManagerUI manager;
    auto* root = new CVerticalLayoutUI;
    manager.AttachRoot(root);
    root->EnableScrollBar(true, false);
    auto* tall = new CControlUI;
    tall->SetFixedHeight(500);
    root->Add(tall);
    // A 500-high child in a 300-high box leaves 500 − 300 = 200 to scroll.
    root->SetPos({0, 0, 100, 300});
    CScrollBarUI* bar = root->GetVerticalScrollBar();
    ASSERT_TRUE(bar->IsVisible());
    EXPECT_EQ(root->GetScrollRange().cy, 200);
    // The visible bar takes its width out of the child's row.
    EXPECT_EQ(tall->GetPos().right, 100 - bar->GetFixedWidth());
    // Scrolling down 40 moves the child's top to −40.
    root->SetScrollPos({0, 40});
    EXPECT_EQ(tall->GetPos().top, -40);
    // At 250 the child fits in 300, so the bar hides and the scroll position returns to 0.
    tall->SetFixedHeight(250);
    root->SetPos({0, 0, 100, 300});
    EXPECT_FALSE(bar->IsVisible());
    EXPECT_EQ(root->GetScrollPos().cy, 0);
}

} // namespace

namespace
{

// A solid 32x32 icon with an alpha channel.
HICON SolidIcon(COLORREF rgb)
{
    // Each 32-bit pixel of the bitmap is filled through the bits pointer that CreateDIBSection
    // returns.
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = 32;
    // A negative height makes the bitmap top-down.
    bi.bmiHeader.biHeight = -32;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP color = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    // Each pixel reads as 0xAARRGGBB, while a COLORREF keeps red in its low byte, so the channels
    // are moved into place with full alpha.
    auto* px = static_cast<uint32_t*>(bits);
    for (int i = 0; i < 32 * 32; ++i)
        px[i] = 0xFF000000u | (GetRValue(rgb) << 16) | (GetGValue(rgb) << 8) | GetBValue(rgb);
    HBITMAP mask = ::CreateBitmap(32, 32, 1, 1, nullptr);
    // TRUE makes an icon, so the hotspot fields are ignored; the mask comes before the colour
    // bitmap.
    ICONINFO info = {TRUE, 0, 0, mask, color};
    // CreateIconIndirect makes its own copies of both bitmaps, so the two can be deleted right
    // after.
    HICON icon = ::CreateIconIndirect(&info);
    ::DeleteObject(color);
    ::DeleteObject(mask);
    return icon;
}

// The control has no manager; it paints straight onto the canvas device context.
TEST(ControlPaint, AnIconIsDrawnAtTheLargestStandardSizeCentred)
{
    test::DibCanvas canvas(40, 100);
    CControlUI control;
    control.SetPos({0, 0, 40, 100});
    control.SetIcon(SolidIcon(RGB(255, 0, 0)));
    // 32 fits the 40-pixel width, leaving (40 − 32) / 2 = 4 on each side and (100 − 32) / 2 = 34
    // above and below.
    control.Paint(canvas.dc(), {0, 0, 40, 100});
    // 32 x 32 at (4, 34).
    EXPECT_EQ(canvas.countOtherThan({4, 34, 36, 66}, 0xFF0000), 0);
    // The strips above, below and to the left of the icon stay white.
    EXPECT_EQ(canvas.countOtherThan({0, 0, 40, 34}, 0xFFFFFF), 0);
    EXPECT_EQ(canvas.countOtherThan({0, 66, 40, 100}, 0xFFFFFF), 0);
    EXPECT_EQ(canvas.countOtherThan({0, 34, 4, 66}, 0xFFFFFF), 0);
}

} // namespace
