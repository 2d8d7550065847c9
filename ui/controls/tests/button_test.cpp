/*
 * Tests CButtonUI with gtest. ButtonInWindow builds a white root layout holding one floating
 * button in a 100x40 test window and paints it once. The tests then drive mouse messages and
 * events, and check the button's state flags and the click notifications the window records.
 * ButtonAlone checks defaults, interfaces and size estimates on a button with no window.
 */
#include "control_test_window.h"
#include "ui/controls/button.h"
#include "ui/core/layout/vertical_layout.h"

#include <gtest/gtest.h>

#include <memory>

using namespace SkinUI;

namespace
{

// A 100 x 40 window holding one button at (10, 10)-(90, 30).
class ButtonInWindow : public testing::Test
{
protected:
    ButtonInWindow()
    {
        auto* root = new CVerticalLayoutUI;
        root->SetBkColor(0xFFFFFFFF);
        button = new CButtonUI;
        button->SetName(L"btnOK");
        button->SetAttribute(L"float", L"true");
        button->SetAttribute(L"pos", L"10,10,90,30");
        button->SetText(L"OK");
        root->Add(button);
        window = std::make_unique<ControlTestWindow>(root, 100, 40);
        window->paint();
    }
    CButtonUI* button;
    std::unique_ptr<ControlTestWindow> window;
};

TEST_F(ButtonInWindow, AClickIsAPressAndAReleaseInside)
{
    // A press inside sets both PUSHED and CAPTURED.
    window->mouse(WM_LBUTTONDOWN, 20, 20);
    EXPECT_EQ(button->GetButtonState() & (BUTTONSTATE_PUSHED | BUTTONSTATE_CAPTURED),
              BUTTONSTATE_PUSHED | BUTTONSTATE_CAPTURED);
    // A release at a different point inside still counts as one click, and both flags clear.
    window->mouse(WM_LBUTTONUP, 25, 22);
    EXPECT_EQ(window->clicks(), std::vector<std::wstring>{L"click:btnOK"});
    EXPECT_EQ(button->GetButtonState() & (BUTTONSTATE_PUSHED | BUTTONSTATE_CAPTURED), 0u);
}

TEST_F(ButtonInWindow, LeavingWhileHeldShowsNormalAndReleasingOutsideSendsNothing)
{
    window->mouse(WM_LBUTTONDOWN, 20, 20);
    // (95, 35) is outside the button's (10, 10)-(90, 30). While captured, the button drops PUSHED
    // outside and regains it back inside.
    window->mouse(WM_MOUSEMOVE, 95, 35);
    EXPECT_EQ(button->GetButtonState() & BUTTONSTATE_PUSHED, 0u);
    window->mouse(WM_MOUSEMOVE, 30, 20);
    EXPECT_NE(button->GetButtonState() & BUTTONSTATE_PUSHED, 0u);
    window->mouse(WM_MOUSEMOVE, 95, 35);
    window->mouse(WM_LBUTTONUP, 95, 35);
    EXPECT_TRUE(window->clicks().empty());
    EXPECT_EQ(button->GetButtonState() & (BUTTONSTATE_PUSHED | BUTTONSTATE_CAPTURED), 0u);
}

TEST_F(ButtonInWindow, EnterAndSpaceClickOncePerKeyDownUnlessDisabled)
{
    CEventMsg key;
    key.Type = EVENT_KEYDOWN;
    key.Sender = button;
    // Return and Space each click once, and 'A' does nothing, giving two clicks.
    for (wchar_t k : {wchar_t(VK_RETURN), wchar_t(VK_SPACE), wchar_t('A')}) {
        key.KeyChar = k;
        button->Event(key);
    }
    EXPECT_EQ(window->clicks(), (std::vector<std::wstring>{L"click:btnOK", L"click:btnOK"}));
    // Disabling clears every state flag. Later keys and mouse clicks add nothing, so the count
    // stays 2, and the flags still report TABSTOP.
    button->SetEnabled(false);
    EXPECT_EQ(button->GetButtonState(), 0u);
    key.KeyChar = VK_RETURN;
    button->Event(key);
    window->mouse(WM_LBUTTONDOWN, 20, 20);
    window->mouse(WM_LBUTTONUP, 20, 20);
    EXPECT_EQ(window->clicks().size(), 2u);
    EXPECT_EQ(button->GetControlFlags(), static_cast<UINT>(CONTROLFLAG_TABSTOP));
}

TEST_F(ButtonInWindow, AHotButtonWithoutHotImageShowsItsHotColourOnly)
{
    button->SetAttribute(L"normalimage", L"no-such-image.png");
    button->SetAttribute(L"hotbkcolor", L"#FF00C000");
    CEventMsg enter;
    enter.Type = EVENT_MOUSEENTER;
    enter.Sender = button;
    button->Event(enter);
    EXPECT_NE(button->GetButtonState() & BUTTONSTATE_HOT, 0u);
    // (12, 12) lies inside the button, so it samples the hot background colour.
    window->paint();
    EXPECT_EQ(window->pixel(12, 12), RGB(0, 0xC0, 0));
    // The broken normal image was never tried while hot; leaving tries it once and drops it.
    EXPECT_EQ(button->GetNormalImage(), CUIString(L"no-such-image.png"));
    CEventMsg leave = enter;
    leave.Type = EVENT_MOUSELEAVE;
    button->Event(leave);
    // After leaving, the painted background is the root's white.
    window->paint();
    EXPECT_TRUE(button->GetNormalImage().IsEmpty());
    EXPECT_EQ(window->pixel(12, 12), RGB(255, 255, 255));
}

TEST(ButtonAlone, SizeStyleAndInterfaces)
{
    CButtonUI button;
    // The default text style is centred on one line.
    EXPECT_EQ(button.GetTextStyle(), static_cast<UINT>(DT_SINGLELINE | DT_CENTER | DT_VCENTER));
    EXPECT_STREQ(button.GetClass(), L"ButtonUI");
    EXPECT_EQ(button.GetInterface(L"Button"), &button);
    // GetInterface falls back through Label to Control, and returns nullptr for names the chain
    // does not know.
    EXPECT_EQ(button.GetInterface(L"Label"), static_cast<CLabelUI*>(&button));
    EXPECT_EQ(button.GetInterface(L"Control"), static_cast<CControlUI*>(&button));
    EXPECT_EQ(button.GetInterface(L"Option"), nullptr);
    button.SetAttribute(L"pushedtextcolor", L"#FF010203");
    EXPECT_EQ(button.GetPushedTextColor(), 0xFF010203u);
    EXPECT_EQ(button.EstimateSize({0, 0}).cy, 8); // no manager: no font height
    button.SetFixedHeight(26);
    EXPECT_EQ(button.EstimateSize({0, 0}).cy, 26);
}

} // namespace
