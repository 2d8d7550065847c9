/*
 * Tests the rich-edit control and the host that answers its text services, mostly inside one
 * shared window with a button and two editors. The cases check what the host reports to the text
 * services, how real keys, Enter and the wheel reach the editor, and how skin attributes build the
 * style word. A suite fixture builds the window once, and each case resets it and looks up both
 * editors. Every case that needs text services skips when TAV_EXPECT_NO_MSFTEDIT is set, and one
 * case runs only then, to check the control without a host. Style and attribute cases use controls
 * outside any window.
 */
#include "skin_window.h"
#include "ui/controls/rich_edit.h"
#include "ui/controls/rich_text_host.h"
#include "ui/core/control_tree/scroll_bar.h"
#include "ui/core/tests/window_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

using namespace SkinUI;

namespace
{

// A button first (so neither editor starts with the focus), an editor with a
// vertical bar, and one that reports Enter instead of taking it.
const wchar_t* kRichSkin = LR"(<Window><VerticalLayout bkcolor="#FFFFFFFF">
  <Button name="other" height="30" text="other" />
  <RichEdit name="rich" height="100" text="abc" vscrollbar="true" textcolor="#FFFF0000" />
  <RichEdit name="noreturn" height="60" wantreturn="false" multiline="true" />
</VerticalLayout></Window>)";

bool WithoutTextServices()
{
    // Only whether the variable is set matters, not its value.
    return std::getenv("TAV_EXPECT_NO_MSFTEDIT") != nullptr;
}

std::wstring TextOf(const CRichEditUI* edit)
{
    // Copied into a std::wstring so EXPECT_EQ compares contents with wide literals rather than
    // pointers.
    return edit->GetText().GetData();
}

// One window for the cases that share it: Wine is slow to destroy windows.
class RichEditWindow : public testing::Test
{
protected:
    // Built once for the whole suite and destroyed after its last case, so cases see state left by
    // earlier ones unless they reset it.
    static void SetUpTestSuite() { shared.emplace(kRichSkin, 300, 190); }
    static void TearDownTestSuite() { shared.reset(); }
    void SetUp() override
    {
        if (WithoutTextServices())
            GTEST_SKIP() << "text services disabled for this run";
        window = &*shared;
        rich = window->Find<CRichEditUI>(L"rich");
        noReturn = window->Find<CRichEditUI>(L"noreturn");
        ASSERT_NE(rich, nullptr);
        ASSERT_NE(rich->GetTextHost(), nullptr);
        // Resets the shared window so that counts such as of(L"return") start empty in each case.
        window->clear();
    }

    // Held in std::optional so the window is built at suite start and not during static
    // initialisation.
    static std::optional<SkinWindow> shared;
    SkinWindow* window = nullptr;
    CRichEditUI* rich = nullptr;
    CRichEditUI* noReturn = nullptr;
};

std::optional<SkinWindow> RichEditWindow::shared;

TEST_F(RichEditWindow, TheHostAnswersTheTextServicesFromTheControl)
{
    CTxtWinHost* host = rich->GetTextHost();
    EXPECT_EQ(TextOf(rich), L"abc");
    EXPECT_EQ(rich->GetTextLength(), 3);

    // Preset to a non-null value so the test can see that a failed QueryInterface writes null.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(host->QueryInterface(kIidTextServices, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    ASSERT_EQ(host->QueryInterface(kIidTextHost, &out), S_OK);
    EXPECT_EQ(out, static_cast<ITextHost*>(host));
    // Balances the reference the successful QueryInterface added, as COM requires.
    host->Release();

    // The text area is the control less its vertical bar.
    const RECT client = host->GetControlRect();
    const RECT pos = rich->GetPos();
    EXPECT_EQ(client.top, pos.top);
    EXPECT_EQ(client.bottom, pos.bottom);
    // Only the right edge shrinks, by the vertical bar's fixed width; top and bottom match the
    // control.
    EXPECT_EQ(client.right, pos.right - rich->GetVerticalScrollBar()->GetFixedWidth());

    // The text services draw the text into the control's rectangle, in the
    // skin's text colour.
    window->paint();
    int red = 0;
    // Counts exact red pixels in the top-left 40 by 20 of the text area; more than 5 shows "abc"
    // was drawn in the skin's #FFFF0000.
    for (int y = client.top; y < client.top + 20; ++y)
        for (int x = client.left; x < client.left + 40; ++x)
            red += window->pixel(x, y) == RGB(255, 0, 0);
    EXPECT_GT(red, 5);

    // Preset to 99 so a host that wrote nothing would fail the check.
    DWORD bars = 99;
    host->TxGetScrollBars(&bars);
    // The same bits the vscrollbar="true" attribute builds in the style table below.
    EXPECT_EQ(bars, static_cast<DWORD>(WS_VSCROLL | ES_DISABLENOSCROLL));
    noReturn->GetTextHost()->TxGetScrollBars(&bars);
    EXPECT_EQ(bars, 0u);

    DWORD bits = 0;
    // A mask of all ones asks for every property bit.
    host->TxGetPropertyBits(~0u, &bits);
    EXPECT_EQ(bits, static_cast<DWORD>(TXTBIT_RICHTEXT | TXTBIT_MULTILINE | TXTBIT_HIDESELECTION | TXTBIT_WORDWRAP));

    // A range taller than the text area shows the bar with the difference.
    CScrollBarUI* bar = rich->GetVerticalScrollBar();
    const LONG height = client.bottom - client.top;
    // With a range of height+300, the bar's range is the excess over the visible height: 300. A
    // range of height-10 fits, so the bar hides.
    host->TxSetScrollRange(SB_VERT, 0, height + 300, TRUE);
    EXPECT_TRUE(bar->IsVisible());
    EXPECT_EQ(bar->GetScrollRange(), 300);
    host->TxSetScrollRange(SB_VERT, 0, height - 10, TRUE);
    EXPECT_FALSE(bar->IsVisible());

    // The other editor has no bars: requests for them change nothing.
    noReturn->GetTextHost()->TxShowScrollBar(SB_BOTH, TRUE);
    noReturn->GetTextHost()->TxSetScrollRange(SB_VERT, 0, 1000, TRUE);
    noReturn->GetTextHost()->TxSetScrollPos(SB_HORZ, 10, TRUE);
    // The calls leave noreturn without bars in either direction.
    EXPECT_EQ(noReturn->GetVerticalScrollBar(), nullptr);
    EXPECT_EQ(noReturn->GetHorizontalScrollBar(), nullptr);
}

TEST_F(RichEditWindow, RealKeysEditTheTextAndEnterTabAndCtrlEnterStayInIt)
{
    rich->SetText(L"abc");
    // (60,60) lies in rich, below the 30-pixel button and within its 100 pixels.
    window->click(60, 60);
    ASSERT_TRUE(rich->IsFocused());
    // Ctrl+End puts the caret after "abc", so the typed keys append.
    KeyDown(VK_CONTROL);
    KeyTap(VK_END);
    KeyUp(VK_CONTROL);
    window->type({'X', VK_TAB, 'Y', VK_RETURN, 'Z'});
    KeyDown(VK_CONTROL);
    KeyTap(VK_RETURN);
    KeyUp(VK_CONTROL);
    window->type({'W'});
    // Unshifted letters arrive lowercase. Tab is kept as \t, and Enter and Ctrl+Enter each become
    // \r.
    EXPECT_EQ(TextOf(rich), L"abcx\ty\rz\rw");
    EXPECT_TRUE(rich->IsFocused());
    EXPECT_TRUE(window->of(L"return").empty());

    // The style reaches the text services once: read-only now changes nothing.
    rich->SetAttribute(L"readonly", L"true");
    window->type({'V'});
    EXPECT_EQ(TextOf(rich), L"abcx\ty\rz\rwv");
}

TEST_F(RichEditWindow, EnterIsReportedWhenTheEditorDoesNotWantIt)
{
    // (150,160) lies in noreturn, the 60 pixels below rich.
    window->click(150, 160);
    ASSERT_TRUE(noReturn->IsFocused());
    window->type({'A', VK_RETURN});
    // Enter inserts nothing here and is reported as a "return" notification from noreturn instead.
    EXPECT_EQ(TextOf(noReturn), L"a");
    ASSERT_EQ(window->of(L"return").size(), 1u);
    EXPECT_EQ(window->of(L"return")[0].sender, L"noreturn");
    // Refusing Enter refuses Ctrl+Enter too.
    KeyDown(VK_CONTROL);
    KeyTap(VK_RETURN);
    KeyUp(VK_CONTROL);
    // KeyTap does not pump messages itself, unlike type(), so the keys are processed here.
    PumpFor(40);
    EXPECT_EQ(TextOf(noReturn), L"a");
    EXPECT_EQ(window->of(L"return").size(), 2u);
}

TEST_F(RichEditWindow, ThePlainWheelScrollsThroughTheBarAndCtrlWheelZooms)
{
    std::wstring lines;
    // Forty lines are taller than the 100-pixel control, so the bar gets a range.
    for (int i = 0; i < 40; ++i)
        lines += L"line\r";
    rich->SetText(lines.c_str());
    window->paint();
    CScrollBarUI* bar = rich->GetVerticalScrollBar();
    // The bar is updated only as messages are pumped, so the check waits rather than reading it at
    // once.
    ASSERT_TRUE(PumpUntil([&] { return bar->IsVisible() && bar->GetScrollRange() > 0; }));
    EXPECT_EQ(bar->GetScrollPos(), 0);
    // A negative delta scrolls down.
    window->wheel(60, 60, -WHEEL_DELTA);
    EXPECT_TRUE(PumpUntil([&] { return bar->GetScrollPos() > 0; }));
    // Back at the top, so the Ctrl+wheel check can tell zooming from scrolling.
    rich->HomeUp();
    EXPECT_TRUE(PumpUntil([&] { return bar->GetScrollPos() == 0; }));

    // Ctrl+wheel goes to the text services, which zoom.
    KeyDown(VK_CONTROL);
    window->wheel(60, 60, WHEEL_DELTA);
    KeyUp(VK_CONTROL);
    PumpFor(40);
    LRESULT result = 0;
    int numerator = 0, denominator = 0;
    rich->SendTextMessage(EM_GETZOOM, reinterpret_cast<WPARAM>(&numerator), reinterpret_cast<LPARAM>(&denominator),
                          &result);
    // Unequal numerator and denominator mean a zoom is in effect.
    EXPECT_NE(numerator, denominator);
    EXPECT_EQ(bar->GetScrollPos(), 0);
    // Zero and zero turn zooming off again, so later cases on the shared window start unzoomed.
    rich->SendTextMessage(EM_SETZOOM, 0, 0, &result);
}

// Run again with "msftedit.dll" disabled (TAV_EXPECT_NO_MSFTEDIT): the editor
// lives on without text services.
TEST(RichEditWithoutServices, TheEditorKeepsWorkingWithoutAHost)
{
    if (!WithoutTextServices())
        GTEST_SKIP() << "only with msftedit.dll disabled";
    SkinWindow window(kRichSkin, 300, 190);
    auto* rich = window.Find<CRichEditUI>(L"rich");
    ASSERT_NE(rich, nullptr);
    EXPECT_EQ(rich->GetTextHost(), nullptr);
    EXPECT_EQ(TextOf(rich), L"");
    LRESULT result = 7;
    // Without a host, messages for the text services are refused with S_FALSE.
    EXPECT_EQ(rich->SendTextMessage(WM_CHAR, 'a', 0, &result), S_FALSE);
    window.click(60, 60);
    window.type({'A'});
    rich->SetText(L"x");
    rich->LineDown();
    window.paint();
    // Typing, SetText, LineDown and painting all leave the text empty when there is no host.
    EXPECT_EQ(TextOf(rich), L"");
}

} // namespace

TEST(RichEditOutsideAWindow, TheHostWorksBeforeTheControlHasAManager)
{
    if (WithoutTextServices())
        GTEST_SKIP() << "text services disabled for this run";
    // No paint DC to measure the font against: the screen's stands in.
    CRichEditUI edit;
    // Text set before OnInit is kept and handed to the host that OnInit creates.
    edit.SetText(L"abc");
    edit.OnInit();
    ASSERT_NE(edit.GetTextHost(), nullptr);
    EXPECT_EQ(TextOf(&edit), L"abc");
    edit.SetText(L"de");
    EXPECT_EQ(TextOf(&edit), L"de");
}

// The skin attributes, on controls outside any window: the style word they
// build for the text services, and the plain settings.
struct StyleCase {
    const wchar_t* name;
    const wchar_t* value;
    // The style word expected after applying the one attribute.
    int style;
};

class RichEditStyle : public testing::TestWithParam<StyleCase>
{
};

TEST_P(RichEditStyle, TheAttributeBuildsTheStyleWord)
{
    CRichEditUI edit;
    edit.SetAttribute(GetParam().name, GetParam().value);
    // Each fresh control starts from ES_MULTILINE, which multiline="false" clears and the other
    // attributes add to.
    EXPECT_EQ(edit.GetStyle(), GetParam().style);
}

// For "center right" only ES_RIGHT is set, so the later keyword wins over the earlier one.
INSTANTIATE_TEST_SUITE_P(
    Keys, RichEditStyle,
    testing::Values(StyleCase{L"multiline", L"true", ES_MULTILINE}, StyleCase{L"multiline", L"false", 0},
                    StyleCase{L"readonly", L"true", ES_MULTILINE | ES_READONLY},
                    StyleCase{L"readonly", L"false", ES_MULTILINE},
                    StyleCase{L"password", L"true", ES_MULTILINE | ES_PASSWORD},
                    StyleCase{L"vscrollbar", L"true", ES_MULTILINE | WS_VSCROLL | ES_DISABLENOSCROLL},
                    StyleCase{L"hscrollbar", L"true", ES_MULTILINE | WS_HSCROLL | ES_DISABLENOSCROLL},
                    StyleCase{L"autovscroll", L"true", ES_MULTILINE | ES_AUTOVSCROLL},
                    StyleCase{L"autohscroll", L"true", ES_MULTILINE | ES_AUTOHSCROLL},
                    StyleCase{L"align", L"center", ES_MULTILINE | ES_CENTER},
                    StyleCase{L"align", L"right", ES_MULTILINE | ES_RIGHT},
                    StyleCase{L"align", L"center right", ES_MULTILINE | ES_RIGHT}));

TEST(RichEditAttributes, AlignLeftClearsAndTheOtherKeysReachTheirSetters)
{
    CRichEditUI edit;
    edit.SetAttribute(L"align", L"right");
    edit.SetAttribute(L"align", L"left");
    // "left" clears the alignment bits that "right" set, leaving only ES_MULTILINE.
    EXPECT_EQ(edit.GetStyle(), ES_MULTILINE);

    edit.SetAttribute(L"vscrollbar", L"true");
    EXPECT_NE(edit.GetVerticalScrollBar(), nullptr);
    edit.SetAttribute(L"autohscroll", L"true");
    // autohscroll only sets the style and creates no horizontal bar, unlike vscrollbar.
    EXPECT_EQ(edit.GetHorizontalScrollBar(), nullptr);

    edit.SetAttribute(L"wanttab", L"false");
    edit.SetAttribute(L"wantreturn", L"false");
    edit.SetAttribute(L"wantctrlreturn", L"false");
    edit.SetAttribute(L"rich", L"false");
    // Leading spaces before the colour value are accepted.
    edit.SetAttribute(L"textcolor", L"  #FF102030");
    edit.SetAttribute(L"globalfont", L"2");
    EXPECT_FALSE(edit.IsWantTab());
    EXPECT_EQ(edit.GetInterface(L"WantTab"), nullptr);
    EXPECT_FALSE(edit.IsWantReturn());
    EXPECT_FALSE(edit.IsWantCtrlReturn());
    EXPECT_FALSE(edit.IsRich());
    EXPECT_EQ(edit.GetTextColor(), 0xFF102030u);
    EXPECT_EQ(edit.GetFont(), 1002);
    EXPECT_EQ(edit.GetLimitText(), 0x7FFF);
    EXPECT_EQ(edit.GetControlFlags(), CONTROLFLAG_TABSTOP | CONTROLFLAG_SETCURSOR);
    edit.SetEnabled(false);
    // Disabling the control clears both the tab-stop and set-cursor flags.
    EXPECT_EQ(edit.GetControlFlags(), 0u);
    // Without a host the text is empty whatever was set.
    edit.SetText(L"abc");
    // The text set here is not stored anywhere, because the control has no host.
    EXPECT_EQ(TextOf(&edit), L"");
}
