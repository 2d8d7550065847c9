/*
 * Checks the edit control, which on a click opens a native edit popup over its text rectangle with
 * all text selected. Each change in the popup is copied back with a "textchanged", and Enter
 * reports "return". The popup closes when it loses the focus, when the edit's container is hidden,
 * or when the edit is deleted. Password, number-only and native background settings reach the
 * popup's style and brush. Small helpers read screen pixels and window text so the popup itself
 * can be inspected.
 */
#include "skin_window.h"
#include "ui/controls/edit.h"
#include "ui/core/control_tree/container.h"
#include "ui/core/tests/window_test_support.h"

#include <gtest/gtest.h>

using namespace SkinUI;

namespace
{

// A button (the first Tab stop, so it has the focus at first) above an edit
// and a password edit, each 200 x 30.
const wchar_t* kEditSkin = LR"(<Window><VerticalLayout bkcolor="#FFFFFFFF">
  <Button name="other" height="30" text="other" />
  <Edit name="edit" height="30" text="xy" />
  <Edit name="secret" height="30" password="true" text="abc" nativebkcolor="#FF00C000" numberonly="true" />
</VerticalLayout></Window>)";

// Reads the screen DC rather than the test window's, since the popup is its own native window
// painted over it.
COLORREF ScreenPixel(int x, int y)
{
    HDC dc = ::GetDC(nullptr);
    const COLORREF c = ::GetPixel(dc, x, y);
    ::ReleaseDC(nullptr, dc);
    return c;
}

std::wstring WindowText(HWND hwnd)
{
    // Text longer than 63 characters would be cut by GetWindowTextW; every text here is far
    // shorter.
    wchar_t buffer[64] = {};
    ::GetWindowTextW(hwnd, buffer, 64);
    return buffer;
}

// Clicks the edit at (x, y) and waits for its popup: on a busy machine the
// click may be handled after the click's own short pump.
HWND OpenPopup(SkinWindow& w, CEditUI* edit, int x, int y)
{
    w.click(x, y);
    PumpUntil([&] { return edit->GetEditWindow() != nullptr; });
    // Null if the popup never appeared; callers assert on it.
    return edit->GetEditWindow();
}

TEST(Edit, AClickFocusesItAndOpensThePopupWithAllTextSelected)
{
    SkinWindow w(kEditSkin, 200, 90);
    auto* edit = w.Find<CEditUI>(L"edit");
    EXPECT_EQ(edit->GetEditWindow(), nullptr);
    // (100, 45) is the middle of the edit row, y 30 to 60.
    HWND popup = OpenPopup(w, edit, 100, 45);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(edit->IsFocused());
    EXPECT_EQ(::GetFocus(), popup);
    EXPECT_EQ(WindowText(popup), L"xy");
    // The 99 values show whether EM_GETSEL really wrote both ends.
    DWORD start = 99, end = 99;
    ::SendMessageW(popup, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    // A selection of 0 to 2 covers both characters of "xy".
    EXPECT_EQ(end, 2u);
    // The popup lies over the text rectangle, one font line high, centred.
    RECT pos = {};
    ::GetWindowRect(popup, &pos);
    const RECT expected = edit->CalPos();
    EXPECT_EQ(pos.left, expected.left);
    EXPECT_EQ(pos.top, expected.top);
    EXPECT_EQ(pos.right, expected.right);
    // Centring a one-line popup in the row starting at y 30 puts its top more than 3 pixels lower.
    EXPECT_GT(pos.top, 33);
    // Putting the text into the popup reported nothing.
    EXPECT_TRUE(w.of(L"textchanged").empty());
}

TEST(Edit, TypingCopiesEveryChangeBackAndEnterReportsReturn)
{
    SkinWindow w(kEditSkin, 200, 90);
    auto* edit = w.Find<CEditUI>(L"edit");
    ASSERT_NE(OpenPopup(w, edit, 100, 45), nullptr);
    // Unshifted virtual keys arrive as lowercase, and the first one replaces the selected "xy";
    // each key is one change, so there are three "textchanged".
    w.type({'A', 'B', 'C'});
    EXPECT_EQ(std::wstring(edit->GetText().GetData()), L"abc");
    EXPECT_EQ(w.of(L"textchanged").size(), 3u);
    w.type({VK_RETURN});
    EXPECT_EQ(w.of(L"return").size(), 1u);
    EXPECT_EQ(std::wstring(edit->GetText().GetData()), L"abc");

    // SetText while open writes through to the popup.
    edit->SetText(L"new");
    EXPECT_EQ(WindowText(edit->GetEditWindow()), L"new");
}

TEST(Edit, ThePopupClosesWhenItLosesTheFocus)
{
    SkinWindow w(kEditSkin, 200, 90);
    auto* edit = w.Find<CEditUI>(L"edit");
    ASSERT_NE(OpenPopup(w, edit, 100, 45), nullptr);
    // Clicking the button row moves the focus out of the popup.
    w.click(100, 15);
    EXPECT_TRUE(PumpUntil([&] { return edit->GetEditWindow() == nullptr; }));
    EXPECT_FALSE(edit->IsFocused());
}

TEST(Edit, HidingTheEditsContainerClosesItsPopup)
{
    SkinWindow w(LR"(<Window><VerticalLayout>
      <Button name="other" height="30" />
      <VerticalLayout name="box"><Edit name="edit" height="30" /></VerticalLayout>
    </VerticalLayout></Window>)",
                 200, 60);
    auto* edit = w.Find<CEditUI>(L"edit");
    ASSERT_NE(OpenPopup(w, edit, 100, 45), nullptr);
    // The container is hidden, not the edit; the edit still reports itself invisible.
    w.Find<CControlUI>(L"box")->SetVisible(false);
    EXPECT_FALSE(edit->IsVisible());
    EXPECT_TRUE(PumpUntil([&] { return edit->GetEditWindow() == nullptr; }));
}

TEST(Edit, PasswordNumberOnlyAndTheNativeBackgroundReachThePopup)
{
    SkinWindow w(kEditSkin, 200, 90);
    auto* secret = w.Find<CEditUI>(L"secret");
    // numberonly maps to ES_NUMBER in the control's styles; password is not among them, yet it
    // reaches the popup's style as checked below.
    EXPECT_EQ(secret->GetWindowStyles(), ES_NUMBER);
    // (190, 75) is at the right end of the third row (y 60 to 90).
    HWND popup = OpenPopup(w, secret, 190, 75);
    ASSERT_NE(popup, nullptr);
    const LONG style = ::GetWindowLongW(popup, GWL_STYLE);
    EXPECT_NE(style & ES_PASSWORD, 0);
    EXPECT_NE(style & ES_NUMBER, 0);
    EXPECT_EQ(::SendMessageW(popup, EM_GETPASSWORDCHAR, 0, 0), '*');
    RECT pos = {};
    ::GetWindowRect(popup, &pos);
    // Gives the popup time to paint before the screen is read.
    PumpFor(50);
    // The point near the popup's top-right corner stays clear of the masked text; the ARGB
    // "#FF00C000" paints as RGB(0, 0xC0, 0).
    EXPECT_EQ(ScreenPixel(pos.right - 3, pos.top + 2), RGB(0, 0xC0, 0));

    // The brush is made once per popup: a new colour waits for the next one.
    secret->SetNativeEditBkColor(0xFFFF0000);
    ::InvalidateRect(popup, nullptr, TRUE);
    PumpFor(50);
    EXPECT_EQ(ScreenPixel(pos.right - 3, pos.top + 2), RGB(0, 0xC0, 0));

    secret->SetAttribute(L"numberonly", L"false");
    // "false" clears ES_NUMBER, leaving no styles.
    EXPECT_EQ(secret->GetWindowStyles(), 0);
}

TEST(Edit, PasswordTextPaintsOneMaskCharacterPerCharacter)
{
    SkinWindow w(LR"(<Window><VerticalLayout bkcolor="#FFFFFFFF">
      <Edit name="a" height="30" password="true" text="ab" textcolor="#FF000000" />
      <Edit name="b" height="30" text="**" textcolor="#FF000000" />
    </VerticalLayout></Window>)",
                 100, 60);
    // Both rows show the same two asterisks.
    int differing = 0;
    // Compares the left 40 x 30 area of the password row with the same area of the literal "**"
    // row, counting every pixel that differs.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            differing += w.pixel(x, y) != w.pixel(x, y + 30);
    EXPECT_EQ(differing, 0);
    int dark = 0;
    // Proves something was drawn, so the equality above is not between two blank rows.
    for (int x = 0; x < 40; ++x)
        for (int y = 0; y < 30; ++y)
            dark += w.pixel(x, y) != RGB(255, 255, 255);
    EXPECT_GT(dark, 0);
}

TEST(Edit, DeletingTheEditWhileItsPopupIsOpenClosesThePopup)
{
    SkinWindow w(kEditSkin, 200, 90);
    auto* edit = w.Find<CEditUI>(L"edit");
    HWND popup = OpenPopup(w, edit, 100, 45);
    ASSERT_NE(popup, nullptr);
    auto* column = static_cast<CContainerUI*>(w.manager().GetRoot());
    // Without delayed destroy, Remove deletes the edit at once, so the next check shows whether
    // the popup went with it.
    column->SetDelayedDestroy(false);
    column->Remove(edit);
    EXPECT_FALSE(::IsWindow(popup));
    PumpFor(50);
}

TEST(Edit, FlagsAndSizes)
{
    CEditUI edit;
    // A new edit is a Tab stop and sets the cursor; disabling it clears both flags.
    EXPECT_EQ(edit.GetControlFlags(), CONTROLFLAG_TABSTOP | CONTROLFLAG_SETCURSOR);
    EXPECT_EQ(edit.GetBkColor(), 0xFFFFFFFFu);
    // The default limit is 255 characters; the "maxchar" attribute replaces it.
    EXPECT_EQ(edit.GetMaxChar(), 255u);
    EXPECT_EQ(edit.EstimateSize({0, 0}).cy, 6);
    edit.SetAttribute(L"maxchar", L"12");
    EXPECT_EQ(edit.GetMaxChar(), 12u);
    edit.SetEnabled(false);
    EXPECT_EQ(edit.GetControlFlags(), 0u);
    EXPECT_STREQ(edit.GetClass(), L"EditUI");
    EXPECT_EQ(edit.GetInterface(L"Edit"), &edit);
}

} // namespace
