// Every control tag with each of its numeric attributes at the ends of int
// (2147483647 and -2147483648; a list's numbers one at a time, then all of
// them), built from a one-control skin, painted and driven with the mouse and
// the keyboard. The controls' code is built into this program with signed
// overflow trapping (CMakeLists.txt), so an overflow anywhere in it ends the
// run with the case's name; what the case can see must stay sane: ordered
// rectangles, fonts of a sane height, a slider's value in its range.
#include "skin_window.h"
#include "ui/controls/combo.h"
#include "ui/controls/slider.h"
#include "ui/controls/text.h"
#include "ui/core/tests/window_test_support.h"
#include "ui/core/types/skin_ranges.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

using namespace SkinUI;

namespace
{

// How an attribute writes its numbers. The skins below are written with
// single quotes, made double before they are built (the skin parser takes
// double quotes only); image descriptions inside them quote with &apos;.
enum class Form { One, Pair, Rect };

struct Site {
    const wchar_t* name; // names the case
    const wchar_t* skin; // the layout's content ('@' stands for the attribute), after the window's ("head|")
    const wchar_t* key;  // the attribute
    Form form;
    const wchar_t* pattern; // the attribute's value: '#' stands for the numbers
    // Presses only beside the control: a combo's popup, which a press opens,
    // costs seconds under Wine and plays no part in the attribute.
    bool pressBeside = false;
};

// Text with every markup tag that moves or sizes something.
#define TAV_MARKUP L"&lt;b&gt;b&lt;/b&gt; {x 3}x{y 14}&lt;f Tahoma 12&gt;f&lt;/f&gt; {a t}link{/a}"

const Site kSites[] = {
    {L"Label", L"<Label name='c' text='label text' @ />", L"textpadding", Form::Rect, L"#"},
    {L"LabelHtml", L"<Label name='c' showhtml='true' align='center' text='" TAV_MARKUP L"' @ />", L"textpadding",
     Form::Rect, L"#"},
    {L"LabelVcenter", L"<Label name='c' showhtml='true' align='vcenter' text='v' @ />", L"textpadding", Form::Rect,
     L"#"},
    {L"LabelFont", L"<Label name='c' text='label' @ />", L"globalfont", Form::One, L"#"},
    {L"LabelFontIndex", L"<Label name='c' text='label' @ />", L"font", Form::One, L"#"},
    {L"LabelEffect",
     L"<Label name='c' enabledeffect='true' enabledshadow='true' textshadowcolora='#FFFF0000' "
     L"enabledstroke='true' strokecolor='#FF00FF00' text='fx' @ />",
     L"shadowoffset", Form::Pair, L"#"},
    {L"LabelEffectPadding", L"<Label name='c' enabledeffect='true' enabledstroke='true' text='fx' @ />", L"textpadding",
     Form::Rect, L"#"},
    {L"LabelGradient", L"<Label name='c' enabledeffect='true' text='fx' @ />", L"gradientlength", Form::One, L"#"},
    {L"MarkupP", L"<Label name='c' showhtml='true' text='{p #}para{/p}' />", nullptr, Form::One, nullptr},
    {L"MarkupX", L"<Text name='c' showhtml='true' text='a{x #}b{x #}c' />", nullptr, Form::One, nullptr},
    {L"MarkupY", L"<Text name='c' showhtml='true' align='center' text='a{y #}b{n}c' />", nullptr, Form::One, nullptr},
    {L"MarkupFont", L"<Label name='c' showhtml='true' text='&lt;f Tahoma #&gt;f&lt;/f&gt;' />", nullptr, Form::One,
     nullptr},
    {L"Font", L"<Font name='Tahoma' size='#' />|<Label name='c' font='0' text='font' />", nullptr, Form::One, nullptr},
    {L"DefaultFont", L"<Font name='Tahoma' size='#' default='true' />|<Label name='c' text='font' />", nullptr,
     Form::One, nullptr},
    {L"Text", L"<Text name='c' text='text that wraps over lines' @ />", L"textpadding", Form::Rect, L"#"},
    {L"TextHtml", L"<Text name='c' showhtml='true' text='" TAV_MARKUP L"' @ />", L"textpadding", Form::Rect, L"#"},
    {L"TextFont", L"<Text name='c' text='text' @ />", L"globalfont", Form::One, L"#"},
    {L"Button", L"<Button name='c' text='button' @ />", L"textpadding", Form::Rect, L"#"},
    {L"Edit", L"<Edit name='c' text='edit' @ />", L"textpadding", Form::Rect, L"#"},
    {L"Slider", L"<Slider name='c' min='0' max='100' value='50' @ />", L"thumbsize", Form::Pair, L"#"},
    {L"SliderVertical", L"<Slider name='c' hor='false' min='0' max='100' value='50' @ />", L"thumbsize", Form::Pair,
     L"#"},
    {L"SliderStep", L"<Slider name='c' min='-2147483648' max='2147483647' value='0' @ />", L"step", Form::One, L"#"},
    {L"SliderRange", L"<Slider name='c' @ thumbsize='2147483647,2147483647' />", L"value", Form::One, L"#"},
    {L"Combo", L"<Combo name='c' @><ListLabelElement text='row' height='20' /></Combo>", L"dropboxsize", Form::Pair,
     L"#"},
    {L"ComboPadding", L"<Combo name='c' @><ListLabelElement text='row' height='20' /></Combo>", L"textpadding",
     Form::Rect, L"#", true},
    {L"ComboItemPadding", L"<Combo name='c' @><ListLabelElement text='row' /><ListTextElement /></Combo>",
     L"itemtextpadding", Form::Rect, L"#", true},
    {L"ComboBox",
     L"<ComboBox name='c' arrowimage='file=&apos;red.png&apos; source=&apos;0,0,100,4&apos;' @><ListLabelElement "
     L"text='row' /></ComboBox>",
     L"bordersize", Form::One, L"#", true},
    {L"ComboBoxArrow", L"<ComboBox name='c' @><ListLabelElement text='row' /></ComboBox>", L"arrowimage", Form::Rect,
     L"file=&apos;red.png&apos; source=&apos;#&apos;", true},
    {L"TabLayout", L"<TabLayout name='c' @><Label text='page' /><Label text='two' /></TabLayout>", L"inset", Form::Rect,
     L"#"},
    {L"TabPage", L"<TabLayout name='c'><Label text='page' @ /><Label text='two' /></TabLayout>", L"padding", Form::Rect,
     L"#"},
    {L"List",
     L"<List name='c' @><ListHeader><ListHeaderItem text='A' width='300' /></ListHeader>"
     L"<ListLabelElement text='row' /><ListTextElement /></List>",
     L"itemtextpadding", Form::Rect, L"#"},
    {L"ListHeaderSep",
     L"<List name='c'><ListHeader>"
     L"<ListHeaderItem name='h' text='A' width='300' sepimage='file=&apos;red.png&apos;' @ />"
     L"</ListHeader><ListLabelElement text='row' /></List>",
     L"sepwidth", Form::One, L"#"},
    {L"ListHeaderPadding",
     L"<List name='c'><ListHeader><ListHeaderItem name='h' text='A' width='300' @ /></ListHeader></List>",
     L"textpadding", Form::Rect, L"#"},
    {L"ListHeaderFont",
     L"<List name='c'><ListHeader><ListHeaderItem name='h' text='A' width='300' @ /></ListHeader></List>",
     L"globalfont", Form::One, L"#"},
    {L"RichEdit", L"<RichEdit name='c' text='rich' @ />", L"inset", Form::Rect, L"#"},
    {L"RichEditFont", L"<RichEdit name='c' text='rich' @ />", L"globalfont", Form::One, L"#"},
};

// The window's own numbers, in skins of a window (WindowImplBase) hit-tested
// over its frame; all four at one end (a window takes two seconds to go).
const Site kWindowSites[] = {
    {L"WindowSizeBox", L"<Window size='300,200' @><VerticalLayout><Label name='c' /></VerticalLayout></Window>",
     L"sizebox", Form::One, L"#,#,#,#"},
    {L"WindowCaption", L"<Window size='300,200' @><VerticalLayout><Label name='c' /></VerticalLayout></Window>",
     L"caption", Form::One, L"#,#,#,#"},
};

const wchar_t* const kEnds[] = {L"2147483647", L"-2147483648"};

// The number lists of a form: each number at each end with the others 0,
// then all of them at each end.
std::vector<std::wstring> NumberLists(Form form)
{
    const int count = form == Form::One ? 1 : form == Form::Pair ? 2 : 4;
    std::vector<std::wstring> lists;
    const auto join = [&](const std::vector<std::wstring>& numbers) {
        std::wstring text;
        for (const std::wstring& n : numbers)
            text += (text.empty() ? L"" : L",") + n;
        lists.push_back(text);
    };
    for (const wchar_t* end : kEnds) {
        for (int i = 0; i < count; ++i) {
            std::vector<std::wstring> numbers(count, L"0");
            numbers[i] = end;
            join(numbers);
        }
        if (count > 1)
            join(std::vector<std::wstring>(count, end));
    }
    return lists;
}

std::wstring ReplaceAll(std::wstring text, wchar_t mark, const std::wstring& by)
{
    for (size_t at = text.find(mark); at != std::wstring::npos; at = text.find(mark, at + by.size()))
        text.replace(at, 1, by);
    return text;
}

struct Case {
    std::string name;
    std::wstring skin;
    bool pressBeside;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

// The cases of a table; a site's skin is the content of a window's layout
// unless it is a whole window.
template <size_t N> std::vector<Case> CasesOf(const Site (&sites)[N])
{
    std::vector<Case> cases;
    for (const Site& site : sites) {
        const std::vector<std::wstring> lists = NumberLists(site.form);
        for (size_t i = 0; i < lists.size(); ++i) {
            std::wstring body;
            if (site.key == nullptr) {
                body = ReplaceAll(site.skin, L'#', lists[i]);
            } else {
                const std::wstring value = ReplaceAll(site.pattern, L'#', lists[i]);
                body = ReplaceAll(site.skin, L'@', std::wstring(site.key) + L"=\"" + value + L"\"");
            }
            std::string name(site.name, site.name + wcslen(site.name));
            if (site.key)
                name += "_" + std::string(site.key, site.key + wcslen(site.key));
            const size_t bar = body.find(L'|');
            const std::wstring head = bar == std::wstring::npos ? L"" : body.substr(0, bar);
            const std::wstring content = bar == std::wstring::npos ? body : body.substr(bar + 1);
            const std::wstring skin = body.rfind(L"<Window", 0) == 0
                                          ? body
                                          : L"<Window size='300,200'>" + head + L"<VerticalLayout>" + content +
                                                L"<Control /></VerticalLayout></Window>";
            cases.push_back({name + "_" + std::to_string(i), ReplaceAll(skin, L'\'', L"\""), site.pressBeside});
        }
    }
    return cases;
}

// A trap of the overflow checks, or any crash, ends the program; it says where
// first (and starts no debugger).
const Case* g_running = nullptr;

LONG ReportAndEnd(EXCEPTION_POINTERS* info, const char* what)
{
    // The offset into the program, for objdump with the image base the linker gave it.
    const auto at = reinterpret_cast<uintptr_t>(info->ExceptionRecord->ExceptionAddress) -
                    reinterpret_cast<uintptr_t>(::GetModuleHandleW(nullptr));
    std::fprintf(stderr, "%s in case %s at program + 0x%llx\n", what, g_running ? g_running->name.c_str() : "?",
                 static_cast<unsigned long long>(at));
    std::fflush(stderr);
    ::TerminateProcess(::GetCurrentProcess(), 3);
    return EXCEPTION_CONTINUE_SEARCH;
}

LONG CALLBACK ReportTrap(EXCEPTION_POINTERS* info)
{
    if (info->ExceptionRecord->ExceptionCode != EXCEPTION_ILLEGAL_INSTRUCTION)
        return EXCEPTION_CONTINUE_SEARCH;
    return ReportAndEnd(info, "signed overflow trapped");
}

LONG WINAPI ReportCrash(EXCEPTION_POINTERS* info)
{
    return ReportAndEnd(info, "crashed");
}

bool Ordered(const RECT& rc)
{
    return rc.left <= rc.right && rc.top <= rc.bottom;
}

void Send(HWND hwnd, UINT message, WPARAM wParam, int x, int y)
{
    ::SendMessageW(hwnd, message, wParam, MAKELPARAM(x, y));
}

// A combo's popup, when one is open: its rectangle kept, then closed with Escape.
void ClosePopup(SkinWindow& w, RECT& popup)
{
    auto* combo = static_cast<CComboUI*>(w.manager().FindControl(L"c")->GetInterface(L"Combo"));
    if (combo == nullptr || combo->GetPopup() == nullptr)
        return;
    ::GetWindowRect(combo->GetPopup()->GetHWND(), &popup);
    ::SendMessageW(combo->GetPopup()->GetHWND(), WM_KEYDOWN, VK_ESCAPE, 0);
    PumpUntil([combo] { return combo->GetPopup() == nullptr; }, 3000);
}

// The mouse over, pressed on, dragged across and wheeled over the window at a
// few points (presses only beside the control when the case says so); then
// the keys a control takes.
void Drive(SkinWindow& w, const Case& c, RECT& popup)
{
    CControlUI* control = w.manager().FindControl(L"c");
    const POINT points[] = {{150, 10}, {295, 40}, {150, 100}};
    for (const POINT& p : points) {
        Send(w.hwnd(), WM_MOUSEMOVE, 0, p.x, p.y);
        ::SetCursorPos(p.x, p.y); // the window sits at the screen's top-left
        ::SendMessageW(w.hwnd(), WM_SETCURSOR, reinterpret_cast<WPARAM>(w.hwnd()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        const RECT pos = control->GetPos();
        if (!c.pressBeside || !::PtInRect(&pos, p)) {
            Send(w.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, p.x, p.y);
            Send(w.hwnd(), WM_MOUSEMOVE, MK_LBUTTON, p.x + 40, p.y + 3);
            Send(w.hwnd(), WM_MOUSEMOVE, MK_LBUTTON, p.x - 60, p.y);
            Send(w.hwnd(), WM_LBUTTONUP, 0, p.x - 60, p.y);
            ClosePopup(w, popup);
        }
        for (const int delta : {WHEEL_DELTA, -WHEEL_DELTA}) {
            POINT screen = p;
            ::ClientToScreen(w.hwnd(), &screen);
            Send(w.hwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, delta), screen.x, screen.y);
        }
        w.paint();
    }
    control->SetFocus();
    for (const WORD key : {VK_RIGHT, VK_DOWN, VK_END, VK_HOME, VK_UP, VK_TAB, VK_RETURN, VK_SPACE}) {
        ::SendMessageW(w.hwnd(), WM_KEYDOWN, key, 0);
        ::SendMessageW(w.hwnd(), WM_CHAR, key == VK_SPACE ? L' ' : L'a', 0);
        ::SendMessageW(w.hwnd(), WM_KEYUP, key, 0);
    }
    PumpFor(10);
    ClosePopup(w, popup);
    w.paint();
}

void ExpectSane(SkinWindow& w)
{
    std::vector<CControlUI*> all;
    w.manager().GetRoot()->FindControl(
        [](CControlUI* c, void* list) -> CControlUI* {
            static_cast<std::vector<CControlUI*>*>(list)->push_back(c);
            return nullptr;
        },
        &all, FIND_ALL);
    for (CControlUI* c : all)
        EXPECT_TRUE(Ordered(c->GetPos())) << "control " << c->GetClass();
    // The fonts the skin and the markup made (indexes past them give the default).
    for (int i = 0; i < 4; ++i) {
        const int height = w.manager().GetFontInfo(i)->metrics.tmHeight;
        EXPECT_GT(height, 0) << "font " << i;
        EXPECT_LE(height, 2 * kMaxFontSize) << "font " << i;
    }
    if (auto* slider = static_cast<CSliderUI*>(w.manager().FindControl(L"c")->GetInterface(L"Slider"))) {
        EXPECT_GE(slider->GetValue(), slider->GetMinValue());
        EXPECT_LE(slider->GetValue(), slider->GetMaxValue());
        EXPECT_TRUE(Ordered(slider->GetThumbRect()));
    }
}

class SkinNumberEnds : public ::testing::TestWithParam<Case>
{
};

void WatchFor(const Case& c)
{
    static const PVOID handler = ::AddVectoredExceptionHandler(1, ReportTrap);
    ASSERT_NE(handler, nullptr);
    ::SetUnhandledExceptionFilter(ReportCrash);
    g_running = &c;
}

TEST_P(SkinNumberEnds, BuildPaintAndInputStaySane)
{
    WatchFor(GetParam());
    SkinWindow w(GetParam().skin.c_str(), 300, 200);
    ASSERT_NE(w.manager().FindControl(L"c"), nullptr) << "the skin built no control";
    RECT popup = {0, 0, 0, 0};
    Drive(w, GetParam(), popup);
    EXPECT_TRUE(Ordered(popup));
    ExpectSane(w);
    g_running = nullptr;
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Ends, SkinNumberEnds, ::testing::ValuesIn(CasesOf(kSites)), CaseName);

class WindowNumberEnds : public ::testing::TestWithParam<Case>
{
};

TEST_P(WindowNumberEnds, FrameHitTestsStayDefined)
{
    WatchFor(GetParam());
    UseControlTestSkins();
    const CUIString file = CPaintManagerUI::GetResourcePath() + L"number_ends_window.xml";
    FILE* out = _wfopen(file.GetData(), L"wb");
    ASSERT_NE(out, nullptr);
    const std::wstring& skin = GetParam().skin;
    const std::string ascii(skin.begin(), skin.end());
    std::fwrite(ascii.data(), 1, ascii.size(), out);
    std::fclose(out);

    DemoWindow window(L"number_ends_window.xml");
    ASSERT_TRUE(window.Open(0, 0));
    RECT frame = {};
    ::GetWindowRect(window.GetHWND(), &frame);
    const POINT points[] = {
        {frame.left, frame.top}, {frame.left + 150, frame.top + 100}, {frame.right - 1, frame.bottom - 1}};
    for (const POINT& p : points) {
        const LRESULT hit = ::SendMessageW(window.GetHWND(), WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
        EXPECT_TRUE((hit >= HTCLIENT && hit <= HTCAPTION) || (hit >= HTLEFT && hit <= HTBOTTOMRIGHT)) << hit;
    }
    ::DestroyWindow(window.GetHWND());
    PumpUntil([&] { return !window.Alive(); });
    g_running = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Ends, WindowNumberEnds, ::testing::ValuesIn(CasesOf(kWindowSites)), CaseName);

} // namespace
