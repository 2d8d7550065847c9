/*
 * Checks how notifications find their handlers. It tests CNotifyPump::FindMapEntry on a hand-built
 * table, then sends through a live DemoWindow: click routing by name, closing on a button named
 * closebtn, delayed deletion of a removed control, and closing from the system menu. It also
 * creates a superclass of the system Edit window through CWindowWnd and checks CenterWindow.
 * MapWindowTest opens a fresh window before each test and, if it is still alive, destroys it
 * afterwards and pumps messages until it is gone.
 */
#include <gtest/gtest.h>

#include "ui/core/control_tree/container.h"
#include "ui/core/tests/window_test_support.h"

#include <string>
#include <vector>

using namespace SkinUI;

namespace
{

// Only Type and Sender are set; the other fields keep their defaults.
CNotifyMsg Msg(const wchar_t* type, CControlUI* sender)
{
    CNotifyMsg msg;
    msg.Type = type;
    msg.Sender = sender;
    return msg;
}

TEST(NotifyMap, TheNamedEntryWinsAndOfAnySenderEntriesTheLast)
{
    CControlUI ok;
    ok.SetName(L"btnOK");
    CControlUI other;
    other.SetName(L"other");
    // The NOTIFYSIG_END entry stops the search. An entry naming the sender beats any-sender
    // entries, and among any-sender entries the last match wins, so entry 2 shadows entry 0.
    const CNotifyMapEntry entries[] = {
        {L"click", L"", NOTIFYSIG_MSG, nullptr, nullptr},      // 0: any sender
        {L"click", L"btnOK", NOTIFYSIG_MSG, nullptr, nullptr}, // 1
        {L"click", L"", NOTIFYSIG_MSG, nullptr, nullptr},      // 2: any sender, later
        {L"Click", L"other", NOTIFYSIG_MSG, nullptr, nullptr}, // 3: types compare with case
        {L"", L"", NOTIFYSIG_END, nullptr, nullptr},
    };
    // A sender named "other" matches no named entry, because entry 3's "Click" differs in case, so
    // the last any-sender entry answers.
    EXPECT_EQ(CNotifyPump::FindMapEntry(entries, Msg(L"click", &ok)), &entries[1]);
    EXPECT_EQ(CNotifyPump::FindMapEntry(entries, Msg(L"click", &other)), &entries[2]);
    // A sender deleted while its notification waited: only entries for any sender match.
    EXPECT_EQ(CNotifyPump::FindMapEntry(entries, Msg(L"click", nullptr)), &entries[2]);
    // No entry has the type "select", so the lookup answers null.
    EXPECT_EQ(CNotifyPump::FindMapEntry(entries, Msg(L"select", &ok)), nullptr);
}

// Routing through a real window's maps, without input.
class MapWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The test skins are selected before Open so that the window can load its layout; ASSERT
        // stops the test if opening fails.
        UseTestSkins();
        ASSERT_TRUE(window.Open());
    }
    void TearDown() override
    {
        if (window.Alive()) {
            ::DestroyWindow(window.GetHWND());
            // Pumping lets the final message run while the fixture's window member still exists;
            // members are destroyed only after TearDown returns.
            PumpUntil([&] { return !window.Alive(); });
        }
    }
    DemoWindow window;
};

TEST_F(MapWindowTest, ClicksRouteByNameAndTheBaseClosesOnCloseBtn)
{
    CPaintManagerUI& pm = window.GetPaintManager();
    pm.SendNotify(window.Find(L"btnOK"), L"click");
    // SendNotify delivers before it returns, so the click count can be checked at once.
    EXPECT_EQ(window.okClicks, 1);
    // A null sender reaches the listeners and OnClick ignores it.
    pm.SendNotify(nullptr, L"click");
    EXPECT_EQ(window.okClicks, 1);
    EXPECT_TRUE(window.Alive());

    CControlUI* second = window.Find(L"second");
    // The close-button name is matched with case, so "CloseBtn" must not close the window.
    second->SetName(L"CloseBtn"); // other capitals: nothing
    pm.SendNotify(second, L"click");
    // Messages are pumped for a while, so a close that had been posted would have happened before
    // Alive is checked.
    PumpFor(50);
    ASSERT_TRUE(window.Alive());
    second->SetName(L"closebtn");
    pm.SendNotify(second, L"click");
    EXPECT_TRUE(PumpUntil([&] { return !window.Alive(); }));
}

TEST_F(MapWindowTest, AControlDeletingItselfInItsHandlerStaysValidUntilTheMessageEnds)
{
    CPaintManagerUI& pm = window.GetPaintManager();
    auto* root = static_cast<CContainerUI*>(pm.GetRoot());
    CProbeUI* second = window.Probe(L"second");
    const int alive = CProbeUI::alive;
    // Remove leaves the control allocated: the live count does not drop and the pointer can still
    // be used until the queued deletion runs.
    root->Remove(second); // queued for deletion
    EXPECT_EQ(CProbeUI::alive, alive);
    EXPECT_EQ(second->GetClass(), std::wstring(L"ProbeUI"));
    EXPECT_TRUE(PumpUntil([&] { return CProbeUI::alive == alive - 1; }));
}

TEST_F(MapWindowTest, SysCloseGoesThroughWmClose)
{
    // The test expects SC_CLOSE to close the window through WM_CLOSE, which finishes only after
    // messages are pumped.
    window.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(PumpUntil([&] { return !window.Alive(); }));
}

} // namespace

namespace
{

// A superclass of the system's edit control, as the in-place editors are made.
class EditWindow : public CWindowWnd
{
public:
    // Counts every message that reaches HandleMessage; finished records that OnFinalMessage ran.
    int messages = 0;
    bool finished = false;

protected:
    const wchar_t* GetWindowClassName() const override { return L"SkinUITestEdit"; }
    // A superclass name makes the new class reuse the system edit control's window procedure for
    // messages it passes on.
    const wchar_t* GetSuperClassName() const override { return L"Edit"; }
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        ++messages;
        return CWindowWnd::HandleMessage(message, wParam, lParam);
    }
    void OnFinalMessage(HWND) override { finished = true; }
};

TEST(WindowWnd, ASuperclassRunsThroughTheSystemClassAndEndsCleanly)
{
    UseTestSkins();
    EditWindow edit;
    HWND hwnd = edit.Create(nullptr, L"typed", WS_POPUP, 0, 10, 10, 120, 24);
    ASSERT_NE(hwnd, nullptr);
    // The window's "WndX" property holds the CWindowWnd object, which is how messages find their
    // C++ owner.
    EXPECT_EQ(::GetPropW(hwnd, L"WndX"), static_cast<CWindowWnd*>(&edit));
    wchar_t text[16] = {};
    ::GetWindowTextW(hwnd, text, 16);
    EXPECT_STREQ(text, L"typed"); // the edit control's own procedure kept the text
    EXPECT_GT(edit.messages, 0);
    ::DestroyWindow(hwnd);
    // DestroyWindow runs the final message before it returns, after which the object no longer
    // holds the window handle.
    EXPECT_TRUE(edit.finished);
    EXPECT_EQ(edit.GetHWND(), nullptr);
}

TEST_F(MapWindowTest, CenterWindowCentresOnTheWorkArea)
{
    window.CenterWindow();
    RECT rc, work;
    ::GetWindowRect(window.GetHWND(), &rc);
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    ::GetMonitorInfoW(::MonitorFromWindow(window.GetHWND(), MONITOR_DEFAULTTONEAREST), &info);
    work = info.rcWork;
    // The window is 340 by 180. On a work area from 0 to 1920 across, for example, the left edge
    // is 960 - 170 = 790.
    EXPECT_EQ(rc.left, (work.left + work.right) / 2 - 340 / 2);
    EXPECT_EQ(rc.top, (work.top + work.bottom) / 2 - 180 / 2);
}

} // namespace
