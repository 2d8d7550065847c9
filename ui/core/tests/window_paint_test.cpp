// Painting of a real window: what the screen shows, what is repainted, and the
// first-layout notification.
#include <gtest/gtest.h>

#include "ui/core/tests/window_test_support.h"

#include <memory>
#include <string>

using namespace SkinUI;

namespace
{

COLORREF ScreenPixel(POINT pt)
{
    HDC screen = ::GetDC(nullptr);
    const COLORREF c = ::GetPixel(screen, pt.x, pt.y);
    ::ReleaseDC(nullptr, screen);
    return c;
}

TEST(WindowPaint, TheScreenShowsTheSkinAndOnlyDirtyRectanglesRepaint)
{
    UseTestSkins();
    DemoWindow window;
    ASSERT_TRUE(window.Open(300, 200));
    RECT client;
    ::GetClientRect(window.GetHWND(), &client);
    EXPECT_EQ(client.right, 340);
    EXPECT_EQ(client.bottom, 180);

    // Laid out from the skin: caption 30, button 40, the default 20, body 50.
    EXPECT_EQ(window.Find(L"btnOK")->GetPos().top, 30);
    EXPECT_EQ(window.Find(L"second")->GetPos().top, 70);
    EXPECT_EQ(window.Find(L"inner")->GetPos().top, 90);
    EXPECT_EQ(window.Find(L"thrower")->GetPos().bottom, 160);

    ASSERT_TRUE(PumpUntil([&] { return ScreenPixel(window.ScreenPointOf(L"btnOK")) == RGB(0x00, 0xC0, 0x00); }));
    EXPECT_EQ(ScreenPixel(window.ScreenPointOf(L"caption")), RGB(0x20, 0x60, 0xA0));
    EXPECT_EQ(ScreenPixel(window.ScreenPointOf(L"second")), RGB(0x20, 0x30, 0x40));
    EXPECT_EQ(ScreenPixel(window.ScreenPointOf(L"inner")), RGB(0xC0, 0x00, 0x00));
    EXPECT_EQ(ScreenPixel(window.ScreenPointOf(L"body", 0, 30)), RGB(0xFF, 0xFF, 0xFF));

    // A change repaints the control's own rectangle, nothing else.
    CProbeUI* ok = window.Probe(L"btnOK");
    CProbeUI* second = window.Probe(L"second");
    PumpFor(50);
    ok->paints.clear();
    second->paints.clear();
    second->SetBkColor(0xFF0000FF);
    ASSERT_TRUE(PumpUntil([&] { return !second->paints.empty(); }));
    EXPECT_TRUE(EqualRect(&second->paints.back(), &second->GetPos()));
    EXPECT_TRUE(ok->paints.empty());
    EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(window.ScreenPointOf(L"second")) == RGB(0, 0, 0xFF); }));

    // Painting again and again, borders, gradients and a resize (a new
    // off-screen bitmap) included, leaves no GDI object behind.
    window.Find(L"caption")->SetAttribute(L"bordersize", L"2");
    window.Find(L"caption")->SetAttribute(L"bordercolor", L"#FF000000");
    window.Find(L"inner")->SetAttribute(L"bkcolor2", L"#FF0000FF");
    window.Find(L"thrower")->SetAttribute(L"borderround", L"4,4");
    window.GetPaintManager().SetShowDirty(true);
    auto repaint = [&] {
        ::InvalidateRect(window.GetHWND(), nullptr, FALSE);
        ::UpdateWindow(window.GetHWND());
    };
    auto resizeAndBack = [&] {
        ::SetWindowPos(window.GetHWND(), nullptr, 0, 0, 360, 190, SWP_NOMOVE | SWP_NOZORDER);
        repaint();
        ::SetWindowPos(window.GetHWND(), nullptr, 0, 0, 340, 180, SWP_NOMOVE | SWP_NOZORDER);
        repaint();
    };
    resizeAndBack(); // Wine keeps two objects of its own after a window's first resize
    const int gdiBefore = LiveGdiObjects();
    for (int i = 0; i < 20; ++i)
        repaint();
    resizeAndBack();
    resizeAndBack();
    EXPECT_EQ(LiveGdiObjects(), gdiBefore);

    // A relayout and a resize do not announce the window again.
    ::SetWindowPos(window.GetHWND(), nullptr, 0, 0, 400, 200, SWP_NOMOVE | SWP_NOZORDER);
    ASSERT_TRUE(PumpUntil([&] { return window.Find(L"root")->GetWidth() == 400; }));
    EXPECT_EQ(window.windowInits, 1);
    ::DestroyWindow(window.GetHWND());
    PumpUntil([&] { return !window.Alive(); });
}

struct FatalBoxSearch {
    DWORD pid;
    HWND box;
    std::wstring text;
};

BOOL CALLBACK CollectText(HWND child, LPARAM data)
{
    wchar_t text[512] = {};
    ::GetWindowTextW(child, text, 512);
    reinterpret_cast<FatalBoxSearch*>(data)->text += text;
    return TRUE;
}

// The message box of the given process, with the texts of its children.
BOOL CALLBACK FindFatalBox(HWND hwnd, LPARAM data)
{
    auto* s = reinterpret_cast<FatalBoxSearch*>(data);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hwnd, &pid);
    wchar_t cls[64] = {};
    ::GetClassNameW(hwnd, cls, 64);
    if (pid != s->pid || wcscmp(cls, L"#32770") != 0 || !::IsWindowVisible(hwnd))
        return TRUE;
    s->box = hwnd;
    ::EnumChildWindows(hwnd, CollectText, data);
    return FALSE;
}

// A broken skin is fatal: the message names the file and the parser's cut
// message, the process ends with code 1. Run in a program of its own.
TEST(WindowFatal, ABrokenSkinEndsTheProcessWithTheMessage)
{
    wchar_t self[MAX_PATH];
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring exe(self);
    exe = exe.substr(0, exe.rfind(L'\\') + 1) + L"uicore_fatal_skin.exe";
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    std::wstring command = L"\"" + exe + L"\"";
    ASSERT_TRUE(::CreateProcessW(exe.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));

    FatalBoxSearch search{pi.dwProcessId, nullptr, L""};
    const bool shown = PumpUntil(
        [&] {
            search.text.clear();
            ::EnumWindows(FindFatalBox, reinterpret_cast<LPARAM>(&search));
            return search.box != nullptr && search.text.find(L"Load ui resource failed") != std::wstring::npos;
        },
        15000);
    if (shown)
        ::PostMessageW(search.box, WM_COMMAND, IDOK, 0);
    else
        ::TerminateProcess(pi.hProcess, 99);
    ASSERT_TRUE(shown);
    EXPECT_NE(search.text.find(L"Load ui resource failed: broken.xml [Msg: Error while parsing attribute s]"),
              std::wstring::npos)
        << std::string(search.text.begin(), search.text.end());
    // The parser stopped at the end of the text: there is no location to show.
    EXPECT_EQ(search.text.find(L" [Location: "), std::wstring::npos);
    ASSERT_EQ(::WaitForSingleObject(pi.hProcess, 15000), WAIT_OBJECT_0);
    DWORD code = 0;
    ::GetExitCodeProcess(pi.hProcess, &code);
    EXPECT_EQ(code, 1u);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
}

} // namespace
