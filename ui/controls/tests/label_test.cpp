#include "control_test_window.h"
#include "ui/controls/label.h"
#include "ui/core/vertical_layout.h"

#include <gtest/gtest.h>

using namespace SkinUI;

namespace
{

TEST(LabelAttributes, AlignWordsAreFoundAnywhereInTheirOrder)
{
    struct Case {
        const wchar_t* align;
        UINT style;
    };
    const Case cases[] = {
        {L"left", DT_VCENTER},
        {L"center", DT_VCENTER | DT_CENTER},
        {L"right", DT_VCENTER | DT_RIGHT},
        {L"vcenter", DT_VCENTER | DT_CENTER | DT_SINGLELINE}, // "vcenter" holds "center"
        {L"top", DT_SINGLELINE},
        {L"bottom", DT_BOTTOM | DT_SINGLELINE},
        {L"lefttop", DT_SINGLELINE}, // left clears it, top sets it again
        {L"right,bottom", DT_RIGHT | DT_BOTTOM | DT_SINGLELINE},
        {L"Left", DT_VCENTER}, // case-sensitive: no word
    };
    for (const auto& c : cases) {
        CLabelUI label;
        label.SetAttribute(L"align", c.align);
        EXPECT_EQ(label.GetTextStyle(), c.style) << testing::PrintToString(std::wstring(c.align));
    }
    CLabelUI label;
    label.SetAttribute(L"endellipsis", L"true");
    EXPECT_EQ(label.GetTextStyle(), static_cast<UINT>(DT_VCENTER | DT_END_ELLIPSIS));
    label.SetAttribute(L"endellipsis", L"True");
    EXPECT_EQ(label.GetTextStyle(), static_cast<UINT>(DT_VCENTER));
}

TEST(LabelAttributes, ColoursFontsPaddingAndEffects)
{
    CLabelUI label;
    label.SetAttribute(L"textcolor", L"#FF112233");
    label.SetAttribute(L"disabledtextcolor", L"80FFFFFF");
    label.SetAttribute(L"globalfont", L"2");
    label.SetAttribute(L"textpadding", L"1,2,3,4");
    label.SetAttribute(L"rhaa", L"6");
    label.SetAttribute(L"transtext", L"300");
    label.SetAttribute(L"name", L"passed on"); // the base's key
    EXPECT_EQ(label.GetTextColor(), 0xFF112233u);
    EXPECT_EQ(label.GetDisabledTextColor(), 0x80FFFFFFu);
    EXPECT_EQ(label.GetFont(), 1002);
    const RECT padding = label.GetTextPadding();
    EXPECT_EQ((std::vector<LONG>{padding.left, padding.top, padding.right, padding.bottom}),
              (std::vector<LONG>{1, 2, 3, 4}));
    EXPECT_EQ(label.GetTextRenderingHintAntiAlias(), 0);
    EXPECT_EQ(label.GetTransText(), 300);
    EXPECT_EQ(label.GetName(), CUIString(L"passed on"));
    label.SetTextRenderingHintAntiAlias(-1);
    EXPECT_EQ(label.GetTextRenderingHintAntiAlias(), 0);
    label.SetTextRenderingHintAntiAlias(5);
    EXPECT_EQ(label.GetTextRenderingHintAntiAlias(), 5);
}

TEST(LabelEffects, ShadowOffsetByAngle)
{
    struct Case {
        int offset, angle;
        float x, y;
    };
    // A label at the origin, as the skin leaves it before the first layout.
    const Case cases[] = {{3, 45, -3, -3}, {3, -90, 3, 0}, {3, 180, -3, 3}, {3, -180, 0, 3}, {3, -45, 3, -3}};
    for (const auto& c : cases) {
        CLabelUI label;
        label.SetShadowOffset(c.offset, c.angle);
        float x = 99, y = 99;
        label.GetShadowOffset(x, y);
        EXPECT_EQ(x, c.x) << c.angle;
        EXPECT_EQ(y, c.y) << c.angle;
    }
    CLabelUI label;
    label.SetShadowOffset(3, 45);
    label.SetShadowOffset(3, 200); // out of range: unchanged
    float x = 0, y = 0;
    label.GetShadowOffset(x, y);
    EXPECT_EQ(x, -3);
    label.SetAttribute(L"shadowoffset", L"2,-90");
    label.GetShadowOffset(x, y);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 0);
}

TEST(LabelEffects, TextBeforeEnabledEffectStaysInTheOrdinaryText)
{
    CLabelUI label;
    label.SetAttribute(L"text", L"plain");
    label.SetAttribute(L"enabledeffect", L"true");
    EXPECT_EQ(label.GetText(), CUIString(L""));
    label.SetText(L"effect");
    EXPECT_EQ(label.GetText(), CUIString(L"effect"));
    label.SetEnabledEffect(false);
    EXPECT_EQ(label.GetText(), CUIString(L"plain"));
}

TEST(LabelInWindow, SizeFromTheFontAndDefaultColoursAfterPaint)
{
    auto* root = new CVerticalLayoutUI;
    auto* label = new CLabelUI;
    auto* fixed = new CLabelUI;
    label->SetText(L"Hello");
    fixed->SetFixedHeight(30);
    fixed->SetFixedWidth(70);
    root->Add(label);
    root->Add(fixed);
    ControlTestWindow window(root, 200, 100);
    window.manager().SetDefaultFontColor(0xFF204060);
    window.paint();
    EXPECT_EQ(label->GetTextColor(), 0xFF204060u); // the window's default, kept
    const CFontInfo* info = window.manager().GetFontInfo(-1);
    ASSERT_NE(info, nullptr);
    ASSERT_GT(info->metrics.tmHeight, 0);
    EXPECT_EQ(label->EstimateSize({200, 100}).cy, info->metrics.tmHeight + 4);
    EXPECT_EQ(fixed->EstimateSize({200, 100}).cy, 30);
    EXPECT_EQ(label->GetControlFlags(), 0u);
}

} // namespace
