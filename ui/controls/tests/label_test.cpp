/*
 * Tests for the label control. The first group sets attributes and reads back the parsed results:
 * text style flags, colours, font, padding, rendering hint, transparency, shadow offset, and the
 * split between plain text and effect text. The window tests put labels into a ControlTestWindow.
 * One checks the height estimated from font metrics and the colour taken from the window default.
 * The other prints the client area into a DIB canvas and sorts its pixels by colour, to show that
 * the gradient text, shadow and stroke were each drawn where expected.
 */
#include "control_test_window.h"
#include "ui/controls/label.h"
#include "ui/core/layout/vertical_layout.h"
#include "ui/core/tests/render_test_support.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace SkinUI;

namespace
{

// Each case starts from a fresh label, whose style with no align word is DT_VCENTER, as "Left"
// shows. Each word found in the value changes the style in turn. For example "top" drops
// DT_VCENTER and adds DT_SINGLELINE, and "right,bottom" adds the flags of both words.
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
        // The failing align value is streamed as a wide string so the message names the case.
        EXPECT_EQ(label.GetTextStyle(), c.style) << testing::PrintToString(std::wstring(c.align));
    }
    CLabelUI label;
    // Only the exact text "true" sets DT_END_ELLIPSIS. Any other value, such as "True" below,
    // clears it again rather than leaving it set.
    label.SetAttribute(L"endellipsis", L"true");
    EXPECT_EQ(label.GetTextStyle(), static_cast<UINT>(DT_VCENTER | DT_END_ELLIPSIS));
    label.SetAttribute(L"endellipsis", L"True");
    EXPECT_EQ(label.GetTextStyle(), static_cast<UINT>(DT_VCENTER));
}

TEST(LabelAttributes, ColoursFontsPaddingAndEffects)
{
    CLabelUI label;
    label.SetAttribute(L"textcolor", L"#FF112233");
    // A colour written without the leading '#' is read the same way.
    label.SetAttribute(L"disabledtextcolor", L"80FFFFFF");
    label.SetAttribute(L"globalfont", L"2");
    label.SetAttribute(L"textpadding", L"1,2,3,4");
    // 6 is not accepted, so the hint stays 0. The setter below also keeps 0 for -1 but stores 5.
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
    // After the attribute was refused, the setter is checked directly with one value below and one
    // inside the accepted range.
    label.SetTextRenderingHintAntiAlias(-1);
    EXPECT_EQ(label.GetTextRenderingHintAntiAlias(), 0);
    label.SetTextRenderingHintAntiAlias(5);
    EXPECT_EQ(label.GetTextRenderingHintAntiAlias(), 5);
}

// Each pair of expected x and y is what the label computes from a distance of 3 and the given
// angle, with the label still at its default position.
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
        // Both outputs start at 99, so each expectation proves the getter wrote that value.
        float x = 99, y = 99;
        label.GetShadowOffset(x, y);
        EXPECT_EQ(x, c.x) << c.angle;
        EXPECT_EQ(y, c.y) << c.angle;
    }
    CLabelUI label;
    label.SetShadowOffset(3, 45);
    // After the refused angle the offset is still the one from 45 degrees, so x stays -3.
    label.SetShadowOffset(3, 200); // out of range: unchanged
    float x = 0, y = 0;
    label.GetShadowOffset(x, y);
    EXPECT_EQ(x, -3);
    // The attribute form "distance,angle" goes through the same computation: 2 at -90 gives (2,0),
    // just as 3 at -90 gave (3,0).
    label.SetAttribute(L"shadowoffset", L"2,-90");
    label.GetShadowOffset(x, y);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 0);
}

// Once effects are on, GetText and SetText use the effect text. Turning effects off shows the
// plain text again.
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

// The label without a fixed size estimates its height as the font's tmHeight plus 4. A 16-pixel
// font would give 20. The fixed label reports its fixed height of 30 whatever the font.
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
    // The label's text colour is read only after a paint.
    window.paint();
    EXPECT_EQ(label->GetTextColor(), 0xFF204060u); // the window's default, kept
    const CFontInfo* info = window.manager().GetFontInfo(-1);
    ASSERT_NE(info, nullptr);
    ASSERT_GT(info->metrics.tmHeight, 0);
    EXPECT_EQ(label->EstimateSize({200, 100}).cy, info->metrics.tmHeight + 4);
    EXPECT_EQ(fixed->EstimateSize({200, 100}).cy, 30);
    EXPECT_EQ(label->GetControlFlags(), 0u);
}

// Where the effects' colours landed: pixel counts and the mean row of each.
struct ColourSpread {
    // Counts the matching pixels.
    int count = 0;
    // Sums their row numbers so the mean row can be taken. A long long leaves room for large sums.
    long long rows = 0;
    void add(int y)
    {
        ++count;
        rows += y;
    }
    // Returns -1 when no pixel matched, so an empty spread gives a clear value instead of dividing
    // by zero.
    double meanRow() const { return count ? static_cast<double>(rows) / count : -1; }
};

TEST(LabelInWindow, EffectsDrawAGradientTextOverAShadowAndAStroke)
{
    auto* root = new CVerticalLayoutUI;
    root->SetBkColor(0xFFFFFFFF);
    auto* label = new CLabelUI;
    label->SetFixedHeight(60);
    root->Add(label);
    ControlTestWindow window(root, 240, 60);
    // The label then selects font index 0 with SetFont(0).
    ASSERT_NE(window.manager().AddFont(L"DejaVu Sans", 44, true, false, false), nullptr);
    label->SetFont(0);
    // Blue at the top fading to green at the bottom, a red shadow 4 pixels to
    // the right and below, a yellow outline one pixel around, all opaque.
    label->ApplyAttributeList(
        L"enabledeffect=\"true\" text=\"HH\" textcolor=\"#FF0000FF\" textcolor1=\"#FF00FF00\" "
        L"transtext=\"255\" transtext1=\"255\" enabledshadow=\"true\" textshadowcolora=\"#FFFF0000\" "
        L"transshadow=\"255\" transshadow1=\"255\" shadowoffset=\"-4,45\" enabledstroke=\"true\" "
        L"strokecolor=\"#FFFFFF00\" transstroke=\"255\"");
    window.paint();
    // The canvas matches the 240 x 60 client area. WM_PRINTCLIENT paints the client into its DC,
    // so the pixels are read from memory rather than from the screen.
    test::DibCanvas canvas(240, 60);
    ::SendMessageW(window.hwnd(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.dc()), PRF_CLIENT);

    ColourSpread blue, green, red, yellow;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 240; ++x) {
            const uint32_t c = canvas.rgb(x, y);
            const int r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
            // Yellow is tested before red because both have a high red channel. Each pixel falls
            // into at most one bucket. The white background and blended edges fall into none.
            if (r > 0xC0 && g > 0xC0 && b < 0x40)
                yellow.add(y);
            else if (r > 0xC0 && g < 0x40 && b < 0x40)
                red.add(y);
            else if (r < 0x40 && b > g + 0x40)
                blue.add(y);
            else if (r < 0x40 && g > b + 0x40)
                green.add(y);
        }
    }
    // More than 20 pixels of each colour shows that every effect was drawn, not just one pixel of
    // noise.
    EXPECT_GT(blue.count, 20);
    EXPECT_GT(green.count, 20);
    EXPECT_GT(red.count, 20);
    EXPECT_GT(yellow.count, 20);
    // The gradient runs down the label: blue above green.
    EXPECT_LT(blue.meanRow() + 5, green.meanRow());
}

} // namespace
