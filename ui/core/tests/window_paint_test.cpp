// Painting of a real window: what the screen shows, what is repainted, and the
// first-layout notification.
#include <gtest/gtest.h>

#include "ui/core/skin/skin_walk.h"
#include "ui/core/tests/window_test_support.h"

#include <cstdint>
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

// The deepest tree the builder takes (64 levels) lays out, paints, finds
// the control under the mouse and goes with its window, without running the
// stack out.
TEST(WindowPaint, TheDeepestSkinLaysOutPaintsAndCloses)
{
    UseTestSkins();
    std::wstring skin = L"<Window size=\"200,150\">";
    for (int i = 1; i < kMaxSkinDepth; ++i)
        skin += i % 2 ? L"<VerticalLayout inset=\"1,1,1,1\" bkcolor=\"#FF202020\">"
                      : L"<VerticalLayout inset=\"1,1,1,1\" bkcolor=\"#FFE0E0E0\">";
    skin += L"<Probe name=\"bottom\" bkcolor=\"#FF00C000\" />";
    for (int i = 1; i < kMaxSkinDepth; ++i)
        skin += L"</VerticalLayout>";
    skin += L"</Window>";
    DemoWindow window(skin.c_str());
    ASSERT_TRUE(window.Open(100, 100));
    const RECT bottom = window.Find(L"bottom")->GetPos();
    EXPECT_EQ(bottom.left, kMaxSkinDepth - 1);
    EXPECT_EQ(bottom.bottom, 150 - (kMaxSkinDepth - 1));
    EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(window.ScreenPointOf(L"bottom")) == RGB(0x00, 0xC0, 0x00); }));
    const POINT over = window.ScreenPointOf(L"bottom");
    MouseMoveTo(over.x, over.y);
    EXPECT_TRUE(PumpUntil([&] { return !window.Probe(L"bottom")->events.empty(); }));
    ::DestroyWindow(window.GetHWND());
    EXPECT_TRUE(PumpUntil([&] { return !window.Alive(); }));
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

// What became of uicore_fatal_skin.exe over a skin: the fatal box's texts
// when it showed one (it is then dismissed), and the exit code.
struct SkinRun {
    bool fatalBox = false;
    std::wstring text;
    bool ended = false;
    DWORD exitCode = 0;
};

SkinRun RunSkinProgram(const std::wstring& skin, DWORD limitMs = 30000)
{
    SkinRun run;
    wchar_t self[MAX_PATH];
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring exe(self);
    exe = exe.substr(0, exe.rfind(L'\\') + 1) + L"uicore_fatal_skin.exe";
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    std::wstring command = L"\"" + exe + L"\" \"" + skin + L"\"";
    if (!::CreateProcessW(exe.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return run;
    FatalBoxSearch search{pi.dwProcessId, nullptr, L""};
    run.fatalBox = PumpUntil(
        [&] {
            if (::WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0)
                return true;
            search.text.clear();
            ::EnumWindows(FindFatalBox, reinterpret_cast<LPARAM>(&search));
            return search.box != nullptr && search.text.find(L"Load ui resource failed") != std::wstring::npos;
        },
        limitMs);
    run.fatalBox = run.fatalBox && search.box != nullptr;
    run.text = search.text;
    if (run.fatalBox)
        ::PostMessageW(search.box, WM_COMMAND, IDOK, 0);
    run.ended = ::WaitForSingleObject(pi.hProcess, run.fatalBox ? 15000 : 0) == WAIT_OBJECT_0;
    if (!run.ended)
        ::TerminateProcess(pi.hProcess, 99);
    ::GetExitCodeProcess(pi.hProcess, &run.exitCode);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    return run;
}

std::string Narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

// A broken skin is fatal: the message names the file and the parser's cut
// message, the process ends with code 1. Run in a program of its own.
TEST(WindowFatal, ABrokenSkinEndsTheProcessWithTheMessage)
{
    const SkinRun run = RunSkinProgram(L"broken.xml", 15000);
    ASSERT_TRUE(run.fatalBox);
    EXPECT_NE(run.text.find(L"Load ui resource failed: broken.xml [Msg: Error while parsing attribute s]"),
              std::wstring::npos)
        << Narrow(run.text);
    // The parser stopped at the end of the text: there is no location to show.
    EXPECT_EQ(run.text.find(L" [Location: "), std::wstring::npos);
    EXPECT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 1u);
}

void WriteSkinFile(const std::wstring& name, const std::string& bytes)
{
    wchar_t self[MAX_PATH];
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path(self);
    path = path.substr(0, path.rfind(L'\\') + 1) + L"skins\\" + name;
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    ::CloseHandle(file);
}

// A 2 x 2 24-bit BMP, red, for the image descriptions.
std::string RedBmp2x2()
{
    std::string bmp = "BM";
    const auto put = [&](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            bmp += static_cast<char>(value >> (8 * i));
    };
    put(70, 4), put(0, 4), put(54, 4);                                  // file header
    put(40, 4), put(2, 4), put(2, 4), put(1, 2), put(24, 2), put(0, 4); // info header
    put(16, 4), put(0, 4), put(0, 4), put(0, 4), put(0, 4);
    for (int row = 0; row < 2; ++row)
        bmp += std::string("\0\0\xFF\0\0\xFF\0\0", 8); // two pixels and the padding
    return bmp;
}

std::string Repeat(const std::string& piece, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += piece;
    return out;
}

// Skins made to run without end, each in a program of its own: every one ends
// within the time limit, either with the fatal message of the limit it passes
// or with its window laid out, painted and closed (exit code 0).
TEST(WindowFatal, HostileSkinsEndInTheirMessageOrASaneWindow)
{
    WriteSkinFile(L"dot.bmp", RedBmp2x2());
    const std::string max = "2147483647", min = "-2147483648";
    struct Case {
        const wchar_t* name;
        std::string skin;     // empty: a file already in the folder
        const wchar_t* fatal; // the message expected, or null for a window
    };
    const Case cases[] = {
        {L"self_include.xml", "",
         L"Load ui resource failed: self_include.xml [Msg: Include nested too deep] [Location: self_include.xml]"},
        {L"hostile_count.xml",
         "<Window><VerticalLayout><Include source=\"include_row.xml\" count=\"2147483647\" /></VerticalLayout>"
         "</Window>",
         L"[Msg: Too many includes] [Location: include_row.xml]"},
        {L"hostile_deep.xml",
         "<Window>" + Repeat("<VerticalLayout>", 2000) + Repeat("</VerticalLayout>", 2000) + "</Window>",
         L"[Msg: Skin nested too deep] [Location: VerticalLayout]"},
        {L"hostile_many.xml", "<Window><VerticalLayout>" + Repeat("<Control />", 10001) + "</VerticalLayout></Window>",
         L"[Msg: Too many elements in skin]"},
        {L"hostile_numbers.xml",
         "<Window size=\"300,200\"><VerticalLayout inset=\"" + max + "," + min + "," + max + "," + min +
             "\" childpadding=\"" + max + "\"><Control height=\"" + max + "\" padding=\"" + min + "," + max + "," +
             max + "," + min + "\" bkimage=\"file='dot.bmp' dest='" + max + ",0,10,10' corner='" + max + "," + max +
             ",1,1'\" /><Control float=\"true\" pos=\"" + max + "," + min + "," + min + "," + max +
             "\" relativepos=\"" + max + "," + max + "," + max + "," + max +
             "\" bkcolor=\"#FF0000FF\" /><VerticalLayout sepheight=\"" + min +
             "\" height=\"-10\" vscrollbar=\"true\" vscrollbarstyle=\"width=&quot;-5&quot; range=&quot;" + max +
             "&quot;\"><Control height=\"" + max + "\" /></VerticalLayout></VerticalLayout></Window>",
         nullptr},
        {L"hostile_tiles.xml",
         "<Window size=\"300,200\"><VerticalLayout><Control bkimage=\"file='dot.bmp' "
         "dest='-2147483000,-2147483000,100,30' source='0,0,1,1' xtiled='true' ytiled='true'\" />"
         "</VerticalLayout></Window>",
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.name));
        if (!c.skin.empty())
            WriteSkinFile(c.name, c.skin);
        const SkinRun run = RunSkinProgram(c.name);
        EXPECT_TRUE(run.ended);
        if (c.fatal) {
            EXPECT_TRUE(run.fatalBox);
            EXPECT_NE(run.text.find(c.fatal), std::wstring::npos) << Narrow(run.text);
            EXPECT_EQ(run.exitCode, 1u);
        } else {
            EXPECT_FALSE(run.fatalBox) << Narrow(run.text);
            EXPECT_EQ(run.exitCode, 0u);
        }
    }
}

} // namespace
