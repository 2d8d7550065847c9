/*
 * Tests the combo controls with gtest, in windows built from skin XML by SkinWindow. A click or
 * Activate opens the popup, which borrows the rows from the window's manager and hands them back
 * on close. The tests check the popup's geometry, the notifications, wheel and Escape handling,
 * row removal and deletion while open. They also check placement above the combo near the screen's
 * bottom, and the ComboBox arrow width.
 */
#include "skin_window.h"
#include "ui/controls/combo.h"
#include "ui/controls/list_element.h"
#include "ui/core/control_tree/scroll_bar.h"
#include "ui/core/tests/window_test_support.h"

#include <gtest/gtest.h>

using namespace SkinUI;

namespace
{

using Kinds = std::vector<std::wstring>;

// A 150 x 24 combo of three 20-pixel rows at the window's (and screen's) top-left.
const wchar_t* kComboSkin = LR"(<Window><VerticalLayout bkcolor="#FFFFFFFF">
  <Combo name="combo" width="150" height="24">
    <ListLabelElement name="c0" text="zero" height="20" />
    <ListLabelElement name="c1" text="one" height="20" />
    <ListLabelElement name="c2" text="two" height="20" />
  </Combo>
  <Control name="rest" />
</VerticalLayout></Window>)";

// Gives screen coordinates, or an empty rectangle when no popup is open.
RECT PopupRect(CComboUI* combo)
{
    RECT rc = {};
    if (combo->GetPopup())
        ::GetWindowRect(combo->GetPopup()->GetHWND(), &rc);
    return rc;
}

// PumpUntil runs messages until the popup is gone or the 3000 timeout passes.
bool WaitClosed(CComboUI* combo)
{
    return PumpUntil([combo] { return combo->GetPopup() == nullptr; }, 3000);
}

TEST(Combo, OpensAPopupOfItsRowsAndAClickOnARowSelectsItAndCloses)
{
    SkinWindow w(kComboSkin, 200, 200);
    auto* combo = w.Find<CComboUI>(L"combo");
    auto* c1 = w.Find<CListLabelElementUI>(L"c1");
    EXPECT_EQ(combo->GetInterface(L"IListOwner"), static_cast<IListOwnerUI*>(combo));
    EXPECT_EQ(c1->GetOwner(), static_cast<IListOwnerUI*>(combo));

    w.click(75, 12);
    ASSERT_NE(combo->GetPopup(), nullptr);
    EXPECT_EQ(w.kinds(), (Kinds{L"dropdown:combo"}));
    const RECT popup = PopupRect(combo);
    // The popup opens just below the combo's 24-pixel height and matches its 150 width.
    EXPECT_EQ(popup.top, 24);
    EXPECT_EQ(popup.bottom - popup.top, 64); // 3 x 20 + 4
    EXPECT_EQ(popup.right - popup.left, 150);
    EXPECT_NE(c1->GetManager(), &w.manager()); // lent to the popup

    w.clear();
    // Lands in the middle of the second row, inside the popup.
    w.click(75, 24 + 1 + 20 + 10); // c1
    ASSERT_TRUE(WaitClosed(combo));
    // The row's own "itemclick" goes to the popup's manager; the window hears the combo.
    EXPECT_EQ(w.kinds(), (Kinds{L"itemselect:combo"}));
    // The window hears only the combo's "itemselect", and here its lParam is -1.
    EXPECT_EQ(static_cast<int>(w.of(L"itemselect")[0].lParam), -1);
    EXPECT_EQ(combo->GetCurSel(), 1);
    EXPECT_EQ(combo->GetText(), CUIString(L"one"));
    EXPECT_EQ(c1->GetManager(), &w.manager()); // handed back
    EXPECT_EQ(c1->GetParent(), combo);
    EXPECT_EQ(combo->GetState() & BUTTONSTATE_PUSHED, 0u);

    // The wheel over the closed combo selects without opening it.
    w.clear();
    // A negative wheel delta moves the selection down one row, from 1 to 2.
    w.wheel(75, 12, -WHEEL_DELTA);
    EXPECT_EQ(combo->GetCurSel(), 2);
    EXPECT_EQ(combo->GetPopup(), nullptr);
    EXPECT_EQ(w.kinds(), (Kinds{L"itemselect:combo"}));

    // Beyond the last row: the last row. Escape keeps the selection.
    EXPECT_TRUE(combo->SelectItem(1));
    // An index past the end selects the last row and still returns true.
    EXPECT_TRUE(combo->SelectItem(99));
    EXPECT_EQ(combo->GetCurSel(), 2);
    ASSERT_TRUE(combo->Activate());
    ASSERT_NE(combo->GetPopup(), nullptr);
    ::SetFocus(combo->GetPopup()->GetHWND());
    w.clear();
    w.type({VK_ESCAPE});
    ASSERT_TRUE(WaitClosed(combo));
    EXPECT_EQ(combo->GetCurSel(), 2);
    EXPECT_TRUE(w.of(L"itemselect").empty());

    // Removing the selected row selects the one that took its place or before it.
    combo->RemoveAt(2);
    EXPECT_EQ(combo->GetCurSel(), 1);

    // Deleting the combo with its popup open closes the popup first.
    ASSERT_TRUE(combo->Activate());
    HWND popupWindow = combo->GetPopup()->GetHWND();
    static_cast<CContainerUI*>(w.manager().GetRoot())->Remove(combo);
    PumpUntil([popupWindow] { return !::IsWindow(popupWindow); }, 3000);
    EXPECT_FALSE(::IsWindow(popupWindow));
    // Lets the messages left over from the closed popup run before the window is destroyed.
    PumpFor(50);
}

TEST(Combo, NearTheScreensBottomItOpensAboveAndManyRowsScrollInAFixedHeight)
{
    const int screen = ::GetSystemMetrics(SM_CYSCREEN);
    std::wstring xml = LR"(<Window><VerticalLayout bkcolor="#FFFFFFFF"><Control />
      <Combo name="combo" width="150" height="24">)";
    for (int i = 0; i < 10; ++i)
        xml += L"<ListLabelElement height=\"20\" text=\"row\" />";
    xml += L"</Combo></VerticalLayout></Window>";
    // A filler Control above the combo pushes it to the bottom of a screen-high window.
    SkinWindow w(xml.c_str(), 200, screen);
    auto* combo = w.Find<CComboUI>(L"combo");
    ASSERT_EQ(combo->GetPos().bottom, screen);
    ASSERT_TRUE(combo->Activate());
    ASSERT_NE(combo->GetPopup(), nullptr);
    PumpFor(50);
    const RECT popup = PopupRect(combo);
    // The popup opens above the combo, ending at its top. Ten 20-pixel rows are held in a fixed
    // height of 150, so the list scrolls.
    EXPECT_EQ(popup.bottom, screen - 24);
    EXPECT_EQ(popup.bottom - popup.top, 150);

    // A click on the popup's scroll bar keeps it open.
    CScrollBarUI* bar = combo->GetPopup()->GetLayout()->GetVerticalScrollBar();
    ASSERT_TRUE(bar && bar->IsVisible());
    const RECT thumb = bar->GetThumbRect();
    // A click in the bar, 4 pixels above its bottom at the thumb's middle, scrolls the list but
    // leaves the popup open.
    w.click(popup.left + (thumb.left + thumb.right) / 2, popup.top + bar->GetPos().bottom - 4);
    EXPECT_NE(combo->GetPopup(), nullptr);
    EXPECT_GT(combo->GetPopup()->GetLayout()->GetScrollPos().cy, 0);
    combo->GetPopup()->Close(1);
    EXPECT_TRUE(WaitClosed(combo));
}

TEST(Combo, TheComboBoxArrowIsOneFifthOfItsStrip)
{
    SkinWindow w(LR"(<Window><VerticalLayout bkcolor="#FFFFFFFF">
      <ComboBox name="box" width="150" height="24" arrowimage="file='red.png' source='0,0,100,4'" />
    </VerticalLayout></Window>)",
                 200, 40);
    // The strip is 100 wide, so each of its five slices, and the arrow, is 20 wide.
    EXPECT_EQ(w.Find<CComboBoxUI>(L"box")->GetArrowWidth(), 20);
    EXPECT_STREQ(w.Find<CComboBoxUI>(L"box")->GetClass(), L"ComboBoxUI");
}

} // namespace
