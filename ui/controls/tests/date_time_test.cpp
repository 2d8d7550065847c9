/*
 * Checks the date control: a new control shows today's local date as yyyy-mm-dd, and a click opens
 * a native picker child window. The picker's date is written back as text when the picker loses
 * the focus, Backspace empties the text, and Escape keeps the old text. Deleting the control while
 * its picker is open destroys the picker. Helpers format today's date and set a picker's date
 * through the common-controls message.
 */
#include "skin_window.h"
#include "ui/controls/date_time.h"
#include "ui/core/control_tree/container.h"
#include "ui/core/tests/window_test_support.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdio>

using namespace SkinUI;

namespace
{

// A button (the first Tab stop) above a date control, each 200 x 30.
const wchar_t* kDateSkin = LR"(<Window><VerticalLayout bkcolor="#FFFFFFFF">
  <Button name="other" height="30" text="other" />
  <DateTime name="date" height="30" />
</VerticalLayout></Window>)";

std::wstring Today()
{
    SYSTEMTIME now = {};
    ::GetLocalTime(&now);
    wchar_t text[32];
    // Zero-padded fields give ten characters, e.g. 2017, 7, 28 becomes "2017-07-28", well inside
    // the 32-character buffer.
    swprintf(text, 32, L"%04d-%02d-%02d", now.wYear, now.wMonth, now.wDay);
    return text;
}

std::wstring TextOf(const CControlUI* c)
{
    return c->GetText().GetData();
}

void SetPickerDate(HWND picker, WORD year, WORD month, WORD day)
{
    SYSTEMTIME t = {};
    t.wYear = year;
    t.wMonth = month;
    t.wDay = day;
    ::SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&t));
}

TEST(DateTime, ANewControlShowsToday)
{
    CDateTimeUI date;
    EXPECT_EQ(TextOf(&date), Today());
    EXPECT_EQ(date.GetControlFlags(), 0u);
    EXPECT_STREQ(date.GetClass(), L"DateTimeUI");
    EXPECT_EQ(date.GetInterface(L"DateTime"), &date);

    SYSTEMTIME t = {};
    t.wYear = 2017;
    t.wMonth = 7;
    t.wDay = 28;
    date.SetTime(t);
    EXPECT_EQ(TextOf(&date), Today()); // mode 0: nothing to do
}

TEST(DateTime, APickedDateIsWrittenBackWhenThePickerLosesTheFocus)
{
    SkinWindow w(kDateSkin, 200, 60);
    auto* date = w.Find<CDateTimeUI>(L"date");
    EXPECT_EQ(date->GetPickerWindow(), nullptr);
    // (100, 45) is the middle of the date row, which spans y 30 to 60 under the 30-high button.
    w.click(100, 45);
    HWND picker = date->GetPickerWindow();
    ASSERT_NE(picker, nullptr);
    wchar_t cls[32] = {};
    ::GetClassNameW(picker, cls, 32);
    EXPECT_STREQ(cls, L"DateTimeWnd");
    // The picker is a child of the test window, not a separate top-level window.
    EXPECT_EQ(::GetParent(picker), w.hwnd());
    EXPECT_TRUE(::IsWindowVisible(picker));

    SetPickerDate(picker, 2017, 7, 28);
    w.click(100, 15); // the button takes the focus
    // The picker closes after the focus change is processed, so the test pumps messages until the
    // control drops its handle.
    EXPECT_TRUE(PumpUntil([&] { return date->GetPickerWindow() == nullptr; }));
    EXPECT_EQ(TextOf(date), L"2017-07-28");
    EXPECT_EQ(date->GetTime().wYear, 2017);
}

TEST(DateTime, BackspaceEmptiesTheTextAndTheNextPickerStartsToday)
{
    SkinWindow w(kDateSkin, 200, 60);
    auto* date = w.Find<CDateTimeUI>(L"date");
    w.click(100, 45);
    ASSERT_NE(date->GetPickerWindow(), nullptr);
    SetPickerDate(date->GetPickerWindow(), 2001, 2, 3);
    // Backspace goes to the picker, which has the focus.
    w.type({VK_BACK});
    EXPECT_TRUE(PumpUntil([&] { return date->GetPickerWindow() == nullptr; }));
    EXPECT_EQ(TextOf(date), L"");

    // Clicking the button and then the date opens a fresh picker; its date must be today, not the
    // 2001-02-03 set on the one that was emptied.
    w.click(100, 15);
    w.click(100, 45);
    HWND picker = date->GetPickerWindow();
    ASSERT_NE(picker, nullptr);
    SYSTEMTIME shown = {};
    ::SendMessageW(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&shown));
    wchar_t text[32];
    swprintf(text, 32, L"%04d-%02d-%02d", shown.wYear, shown.wMonth, shown.wDay);
    EXPECT_EQ(std::wstring(text), Today());
}

TEST(DateTime, EscapeKeepsTheOldText)
{
    SkinWindow w(kDateSkin, 200, 60);
    auto* date = w.Find<CDateTimeUI>(L"date");
    const std::wstring before = TextOf(date);
    w.click(100, 45);
    ASSERT_NE(date->GetPickerWindow(), nullptr);
    SetPickerDate(date->GetPickerWindow(), 2001, 2, 3);
    w.type({VK_ESCAPE});
    EXPECT_TRUE(PumpUntil([&] { return date->GetPickerWindow() == nullptr; }));
    EXPECT_EQ(TextOf(date), before);
    // The Escape is recorded as kUpdateCancelled.
    EXPECT_EQ(date->GetUpdateMode(), CDateTimeUI::kUpdateCancelled);
}

TEST(DateTime, DeletingTheControlWhileItsPickerIsOpenClosesThePicker)
{
    SkinWindow w(kDateSkin, 200, 60);
    auto* date = w.Find<CDateTimeUI>(L"date");
    w.click(100, 45);
    HWND picker = date->GetPickerWindow();
    ASSERT_NE(picker, nullptr);
    auto* column = static_cast<CContainerUI*>(w.manager().GetRoot());
    // With delayed destroy off, Remove deletes the control at once, so the check right after it
    // shows whether the picker went with it.
    column->SetDelayedDestroy(false);
    column->Remove(date);
    EXPECT_FALSE(::IsWindow(picker));
    // Lets any messages still queued for the destroyed picker run.
    PumpFor(50);
}

} // namespace
