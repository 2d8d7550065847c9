#include "skin_window.h"
#include "ui/controls/option.h"
#include "ui/core/control_tree/container.h"
#include "ui/core/tests/window_test_support.h"

#include <gtest/gtest.h>

using namespace SkinUI;

namespace
{

using Kinds = std::vector<std::wstring>;

// Five 40-pixel options in a row: a, b, c in group "g" (a selected by the
// skin); "early" selected before it joins group "h", "late" after; and a
// check box.
const wchar_t* kOptionsSkin = LR"(<Window><HorizontalLayout bkcolor="#FFFFFFFF">
  <Option name="a" width="40" group="g" selected="true" />
  <Option name="b" width="40" group="g" />
  <Option name="c" width="40" group="g" />
  <Option name="early" width="40" selected="true" group="h" />
  <Option name="late" width="40" group="h" selected="true" />
  <CheckBox name="check" width="40" />
</HorizontalLayout></Window>)";

TEST(Option, TheSkinsOrderOfGroupAndSelectedDecidesWhoIsDeselected)
{
    SkinWindow w(kOptionsSkin, 240, 30);
    // "selected" before "group" reports at once and deselects nobody; after
    // "group" it deselects the earlier member silently.
    EXPECT_EQ(w.builtKinds, (Kinds{L"selectchanged:a", L"selectchanged:early", L"selectchanged:late"}));
    EXPECT_TRUE(w.Find<COptionUI>(L"a")->IsSelected());
    EXPECT_FALSE(w.Find<COptionUI>(L"early")->IsSelected());
    EXPECT_TRUE(w.Find<COptionUI>(L"late")->IsSelected());
    EXPECT_EQ(w.manager().GetOptionGroup(L"g")->GetSize(), 3);
}

TEST(Option, ClickingAGroupMemberSelectsItAloneAndReportsOnlyIt)
{
    SkinWindow w(kOptionsSkin, 240, 30);
    w.click(60, 15); // b
    EXPECT_EQ(w.kinds(), (Kinds{L"click:b", L"selectchanged:b"}));
    EXPECT_FALSE(w.Find<COptionUI>(L"a")->IsSelected());
    EXPECT_TRUE(w.Find<COptionUI>(L"b")->IsSelected());
    EXPECT_FALSE(w.Find<COptionUI>(L"c")->IsSelected());
    EXPECT_EQ(w.Find<COptionUI>(L"b")->GetButtonState() & BUTTONSTATE_SELECTED, BUTTONSTATE_SELECTED);
    EXPECT_EQ(w.Find<COptionUI>(L"a")->GetButtonState() & BUTTONSTATE_SELECTED, 0u);

    w.clear();
    w.click(60, 15); // b again: stays selected, only "click"
    EXPECT_EQ(w.kinds(), (Kinds{L"click:b"}));
    EXPECT_TRUE(w.Find<COptionUI>(L"b")->IsSelected());
}

TEST(Option, ACheckBoxTogglesOnEveryClick)
{
    SkinWindow w(kOptionsSkin, 240, 30);
    auto* check = w.Find<CCheckBoxUI>(L"check");
    EXPECT_STREQ(check->GetClass(), L"CheckBoxUI");
    EXPECT_EQ(check->GetInterface(L"Option"), static_cast<COptionUI*>(check));
    w.click(220, 15);
    EXPECT_TRUE(check->GetCheck());
    w.click(220, 15);
    EXPECT_FALSE(check->GetCheck());
    EXPECT_EQ(w.kinds(), (Kinds{L"click:check", L"selectchanged:check", L"click:check", L"selectchanged:check"}));
}

TEST(Option, RemovingAMemberOrChangingItsGroupLeavesTheGroup)
{
    SkinWindow w(kOptionsSkin, 240, 30);
    auto* row = static_cast<CContainerUI*>(w.manager().GetRoot());
    row->Remove(w.Find<COptionUI>(L"c"));
    PumpFor(50); // the removed option is deleted by the manager's queue
    EXPECT_EQ(w.manager().GetOptionGroup(L"g")->GetSize(), 2);
    w.Find<COptionUI>(L"b")->SetGroup(L"h");
    EXPECT_EQ(w.manager().GetOptionGroup(L"g")->GetSize(), 1);
    EXPECT_EQ(w.manager().GetOptionGroup(L"h")->GetSize(), 3);
    // Selecting a member of h deselects the others there.
    w.Find<COptionUI>(L"b")->Select(true);
    EXPECT_FALSE(w.Find<COptionUI>(L"late")->IsSelected());
}

TEST(Option, SelectedStatePaintsItsColourAndTextColourOnlyForThatPaint)
{
    SkinWindow w(LR"(<Window><HorizontalLayout bkcolor="#FFFFFFFF">
      <Option name="o" width="60" text="x" textcolor="#FF0000FF" selectedtextcolor="#FFFF0000"
              selectedbkcolor="#FF00C000" />
    </HorizontalLayout></Window>)",
                 60, 20);
    auto* o = w.Find<COptionUI>(L"o");
    EXPECT_EQ(w.pixel(2, 2), RGB(255, 255, 255));
    o->Select(true);
    w.paint();
    EXPECT_EQ(w.pixel(2, 2), RGB(0, 0xC0, 0));
    EXPECT_EQ(o->GetTextColor(), 0xFF0000FFu);

    o->SetEnabled(false);
    EXPECT_EQ(o->GetButtonState(), BUTTONSTATE_SELECTED);
    o->SetEnabled(true);
    o->Select(false);
    w.paint();
    EXPECT_EQ(w.pixel(2, 2), RGB(255, 255, 255));
}

TEST(Option, ABrokenSelectedImageIsTriedOnceThenPaintsAsTheButton)
{
    SkinWindow w(LR"(<Window><HorizontalLayout bkcolor="#FFFFFFFF">
      <Option name="o" width="60" selected="true" selectedimage="missing.png" normalimage="red.png"
              foreimage="blue.png" />
    </HorizontalLayout></Window>)",
                 60, 20);
    auto* o = w.Find<COptionUI>(L"o");
    EXPECT_TRUE(o->GetSelectedImage().IsEmpty());
    // The option's own fore image is drawn last, over the normal image.
    EXPECT_EQ(w.pixel(30, 10), RGB(0, 0, 255));
    EXPECT_TRUE(o->CButtonUI::GetForeImage().IsEmpty());
    EXPECT_EQ(o->GetForeImage(), CUIString(L"blue.png"));
}

} // namespace
