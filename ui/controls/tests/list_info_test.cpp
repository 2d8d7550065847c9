/*
 * Checks the two parsers behind list row styling: ApplyAlignWords, which scans an alignment string
 * for left, center and right, and ApplyListInfoAttribute, which writes one item attribute into a
 * CListInfo and returns what the owning list must redo (None, Stored, Repaint or Relayout).
 */
#include "ui/controls/list_info.h"

#include <gtest/gtest.h>

using namespace SkinUI;

TEST(ListInfo, AlignWordsApplyInOrderAndTheLastFoundWins)
{
    // Each case starts from style and applies value; the horizontal bits are replaced by the last
    // word found while kTextVCenter survives, and "leftcenter" shows that words need no separator.
    struct Case {
        uint32_t style;
        const wchar_t* value;
        uint32_t expected;
    } cases[] = {
        {kTextVCenter, L"center", kTextVCenter | kTextCenter},
        {kTextVCenter | kTextCenter, L"left", kTextVCenter},
        {kTextVCenter, L"right", kTextVCenter | kTextRight},
        {kTextVCenter | kTextCenter, L"left right", kTextVCenter | kTextRight},
        {kTextVCenter | kTextRight, L"leftcenter", kTextVCenter | kTextCenter},
        {kTextVCenter | kTextRight, L"middle", kTextVCenter | kTextRight}, // no word: unchanged
        {kTextVCenter, L"", kTextVCenter},
    };
    // The value's address is streamed so that a failure identifies its case.
    for (const Case& c : cases)
        EXPECT_EQ(ApplyAlignWords(c.style, c.value), c.expected) << static_cast<const void*>(c.value);
}

TEST(ListInfo, RowStylingKeysFillTheirFieldAndSayWhatTheOwnerMustRedo)
{
    CListInfo info;
    EXPECT_EQ(ApplyListInfoAttribute(info, L"itemtextcolor", L"#FF0000FF", false), ListInfoChange::Repaint);
    EXPECT_EQ(info.textColor, 0xFF0000FFu);
    CListInfo bare;
    // The leading '#' is optional: both spellings give the same colour.
    ApplyListInfoAttribute(bare, L"itemtextcolor", L"FF0000FF", false);
    EXPECT_EQ(bare.textColor, info.textColor);

    EXPECT_EQ(ApplyListInfoAttribute(info, L"itemtextpadding", L"1,2,3,4", false), ListInfoChange::Relayout);
    EXPECT_EQ(info.textPadding.left, 1);
    EXPECT_EQ(info.textPadding.bottom, 4);
    EXPECT_EQ(ApplyListInfoAttribute(info, L"itemshowhtml", L"true", false), ListInfoChange::Relayout);
    // Writing the value already stored reports only Stored, so the list can skip a relayout.
    EXPECT_EQ(ApplyListInfoAttribute(info, L"itemshowhtml", L"true", false), ListInfoChange::Stored);
    EXPECT_TRUE(info.showHtml);
    // Only the exact lowercase "true" parses as true, yet the key still reports Repaint.
    EXPECT_EQ(ApplyListInfoAttribute(info, L"itemaltbk", L"TRUE", false), ListInfoChange::Repaint);
    EXPECT_FALSE(info.alternateBk); // only the exact "true" is true
    EXPECT_EQ(ApplyListInfoAttribute(info, L"itemhotimage", L"hot.png", false), ListInfoChange::Repaint);
    EXPECT_EQ(info.hotImage, CUIString(L"hot.png"));
    EXPECT_EQ(ApplyListInfoAttribute(info, L"itemfont", L"3", false), ListInfoChange::Stored);
    EXPECT_EQ(info.font, 3);
    EXPECT_EQ(ApplyListInfoAttribute(info, L"itemlinecolor", L"#FF101010", false), ListInfoChange::Repaint);
    EXPECT_EQ(info.lineColor, 0xFF101010u);

    // "itemendellipsis" belongs to the list only.
    EXPECT_EQ(ApplyListInfoAttribute(info, L"itemendellipsis", L"true", false), ListInfoChange::None);
    EXPECT_EQ(info.textStyle & kTextEndEllipsis, 0u);
    // The last argument admits list-only keys; without it this key is refused with None and
    // textStyle stays untouched.
    EXPECT_EQ(ApplyListInfoAttribute(info, L"itemendellipsis", L"true", true), ListInfoChange::Stored);
    EXPECT_EQ(info.textStyle & kTextEndEllipsis, kTextEndEllipsis);
    // Keys match case-sensitively, so a capitalised key is refused even for the list.
    EXPECT_EQ(ApplyListInfoAttribute(info, L"ItemTextColor", L"#FF000000", true), ListInfoChange::None);
}
