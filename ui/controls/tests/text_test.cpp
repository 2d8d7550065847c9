/*
 * Tests the link-bearing text control through a real window: link count and rectangles, the "link"
 * notification a click on one sends, the cap on kept links, plain text without links, and size
 * estimates that wrap to the width. Each test builds its own SkinWindow from skin text and reads
 * the control back by name, so no state passes between tests.
 */
#include "skin_window.h"
#include "ui/controls/text.h"

#include <gtest/gtest.h>

using namespace SkinUI;

namespace
{

// A 300 x 60 text block with three links on one line.
const wchar_t* kLinksSkin = LR"(<Window><VerticalLayout bkcolor="#FFFFFFFF">
  <Text name="txt" showhtml="true" text="{a one}first{/a} {a two}second{/a} {a three}third{/a}" />
</VerticalLayout></Window>)";

// Halves with integer division, so a rect (10, 0, 51, 20) gives (30, 10), a point inside any rect
// at least one pixel wide.
POINT CentreOf(const RECT& r)
{
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

TEST(Text, ClickingALinkReportsItsIndex)
{
    SkinWindow w(kLinksSkin, 300, 60);
    auto* text = w.Find<CTextUI>(L"txt");
    ASSERT_EQ(text->GetLinkCount(), 3);
    EXPECT_EQ(text->GetLinkText(1), CUIString(L"two"));
    // The hand-cursor flag is set only while the control is enabled and holds at least one link.
    EXPECT_EQ(text->GetControlFlags(), CONTROLFLAG_SETCURSOR);

    const POINT second = CentreOf(text->GetLinkRect(1));
    w.click(second.x, second.y);
    const std::vector<Notified> links = w.of(L"link");
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].sender, L"txt");
    // wParam is the zero-based link index, so the second of three links reports 1.
    EXPECT_EQ(links[0].wParam, 1u);
    // The pointer's move onto the link before the press made it the hover link as well.
    EXPECT_EQ(text->GetHoverLink(), 1);

    // A click beside the links reports nothing.
    w.click(290, 50);
    // (290, 50) lies right of and below the one line of links, so no link rect holds it and the
    // count stays at one.
    EXPECT_EQ(w.of(L"link").size(), 1u);
}

TEST(Text, OnlyTheFirstEightLinksAreKeptAndEmptyTextDropsThem)
{
    std::wstring markup;
    // Ten links, two more than kMaxLinks, so the last two must be dropped.
    for (int i = 0; i < 10; ++i)
        markup += L"{a l" + std::to_wstring(i) + L"}L" + std::to_wstring(i) + L"{/a} ";
    SkinWindow w(kLinksSkin, 300, 60);
    auto* text = w.Find<CTextUI>(L"txt");
    text->SetText(markup.c_str());
    // The link count is only filled in while painting, so the control is painted before it is
    // read.
    w.paint();
    EXPECT_EQ(text->GetLinkCount(), CTextUI::kMaxLinks);
    EXPECT_EQ(text->GetLinkText(7), CUIString(L"l7"));

    // Empty text makes PaintText reset the count to 0, which also clears the cursor flag.
    text->SetText(L"");
    w.paint();
    EXPECT_EQ(text->GetLinkCount(), 0);
    EXPECT_EQ(text->GetControlFlags(), 0u);
}

TEST(Text, PlainTextHasNoLinks)
{
    // Without showhtml the braces are drawn as literal text and no link is recorded, so the flag
    // stays 0 and a click sends nothing.
    SkinWindow w(LR"(<Window><VerticalLayout><Text name="txt" text="{a one}first{/a}" /></VerticalLayout></Window>)",
                 200, 40);
    auto* text = w.Find<CTextUI>(L"txt");
    EXPECT_EQ(text->GetLinkCount(), 0);
    EXPECT_EQ(text->GetControlFlags(), 0u);
    w.click(20, 20);
    EXPECT_TRUE(w.of(L"link").empty());
}

TEST(Text, EstimateWrapsToTheAvailableWidth)
{
    SkinWindow w(LR"(<Window><VerticalLayout><Text name="txt" text="word" /></VerticalLayout></Window>)", 200, 40);
    auto* text = w.Find<CTextUI>(L"txt");
    const SIZE one = text->EstimateSize({200, 0});
    EXPECT_GT(one.cy, 0);
    EXPECT_LE(one.cx, 200);

    text->SetText(L"many words that cannot fit on one line of two hundred pixels at all");
    const SIZE wrapped = text->EstimateSize({200, 0});
    EXPECT_LE(wrapped.cx, 200);
    // The wrapped text takes at least two lines, each as high as the one-word line.
    EXPECT_GE(wrapped.cy, 2 * one.cy); // padding top and bottom are 0
    text->SetFixedHeight(17);
    EXPECT_EQ(text->EstimateSize({200, 0}).cy, 17);

    EXPECT_STREQ(text->GetClass(), L"TextUI");
    EXPECT_EQ(text->GetInterface(L"Text"), text);
    // Word break and vertical centring are the style the constructor sets.
    EXPECT_EQ(text->GetTextStyle(), static_cast<UINT>(DT_WORDBREAK | DT_VCENTER));
}

} // namespace
