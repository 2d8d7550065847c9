// Plain text through GDI+ and markup text through GDI, drawn into DIB sections
// and measured: bold nesting, link rectangles, ellipsis, wrapping, alignment,
// images on a line, and a Chinese string through the substitute font.
#include <gtest/gtest.h>

#include "ui/core/drawing/render_engine.h"
#include "ui/core/paint_manager/paint_manager.h"
#include "ui/core/tests/render_test_support.h"

using namespace SkinUI;
using SkinUI::test::DibCanvas;

namespace
{

class Text : public ::testing::Test
{
protected:
    void SetUp() override { manager.SetDefaultFont(L"Tahoma", 14, false, false, false); }

    // The width GDI gives the text in the manager's default font, or with more style.
    int width(const wchar_t* text, bool bold = false, bool underline = false)
    {
        const CFontInfo* base = manager.GetDefaultFontInfo();
        HFONT font = base->font;
        if (bold || underline) {
            font = manager.FindFont(base->faceName, base->size, bold, underline, false);
            if (font == nullptr)
                font = manager.AddFont(base->faceName, base->size, bold, underline, false);
        }
        HGDIOBJ previous = SelectObject(canvas.dc(), font);
        SIZE size = {};
        GetTextExtentPoint32W(canvas.dc(), text, static_cast<int>(wcslen(text)), &size);
        SelectObject(canvas.dc(), previous);
        return size.cx;
    }

    int lineHeight()
    {
        TEXTMETRICW tm = {};
        HGDIOBJ previous = SelectObject(canvas.dc(), manager.GetDefaultFontInfo()->font);
        GetTextMetricsW(canvas.dc(), &tm);
        SelectObject(canvas.dc(), previous);
        return tm.tmHeight + tm.tmExternalLeading;
    }

    // The size markup text needs inside a rectangle of that width.
    SIZE measure(const wchar_t* text, int rectWidth = 9999, UINT style = 0)
    {
        RECT rc = {0, 0, rectWidth, 100};
        int none = 0;
        CRenderEngine::DrawHtmlText(canvas.dc(), &manager, rc, text, 0xFF000000, nullptr, nullptr, none,
                                    style | DT_CALCRECT);
        return SIZE{rc.right - rc.left, rc.bottom - rc.top};
    }

    // The leftmost column with a pixel other than white, or -1.
    int leftmostInk(const RECT& area)
    {
        for (int x = area.left; x < area.right; ++x) {
            for (int y = area.top; y < area.bottom; ++y) {
                if (canvas.rgb(x, y) != 0xFFFFFFu)
                    return x;
            }
        }
        return -1;
    }

    int countColor(const RECT& area, uint32_t rgb)
    {
        int n = 0;
        for (int y = area.top; y < area.bottom; ++y) {
            for (int x = area.left; x < area.right; ++x)
                n += canvas.rgb(x, y) == rgb;
        }
        return n;
    }

    DibCanvas canvas{300, 120};
    CPaintManagerUI manager;
};

TEST_F(Text, PlainTextDrawsAndMeasures)
{
    RECT rc = {10, 10, 290, 60};
    CRenderEngine::DrawText(canvas.dc(), &manager, rc, L"Hello", 0x00000000, -1, DT_SINGLELINE);
    EXPECT_GT(canvas.countOtherThan(RECT{10, 10, 290, 60}, 0xFFFFFF), 20); // alpha 0 counts as opaque
    EXPECT_EQ(canvas.countOtherThan(RECT{0, 60, 300, 120}, 0xFFFFFF), 0);

    canvas.fill(0xFFFFFFFF);
    RECT calc = {10, 10, 290, 60};
    CRenderEngine::DrawText(canvas.dc(), &manager, calc, L"Hello", 0xFF000000, -1, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(canvas.countOtherThan(RECT{0, 0, 300, 120}, 0xFFFFFF), 0); // measuring draws nothing
    EXPECT_EQ(calc.left, 10);
    EXPECT_GT(calc.right - calc.left, width(L"Hello") / 2);
    EXPECT_LT(calc.right - calc.left, width(L"Hello") * 2);
    EXPECT_GT(calc.bottom - calc.top, 5);

    RECT wrapped = {0, 0, width(L"Hello") + 4, 0};
    CRenderEngine::DrawText(canvas.dc(), &manager, wrapped, L"Hello Hello Hello", 0xFF000000, -1,
                            DT_WORDBREAK | DT_CALCRECT);
    EXPECT_GE(wrapped.bottom - wrapped.top, 2 * (calc.bottom - calc.top) - 2);
}

TEST_F(Text, BoldNestingPopsOnEveryClosingTag)
{
    EXPECT_EQ(measure(L"<b>bold</b> normal").cx, width(L"bold", true) + width(L" normal"));
    // The inner b pushes nothing (already bold); the first closing tag pops the bold font.
    EXPECT_EQ(measure(L"<b><b>x</b>y</b>").cx, width(L"x", true) + width(L"y"));
    EXPECT_EQ(measure(L"<b>x</b>").cy, lineHeight());
}

TEST_F(Text, EscapesRawTextAndUnknownTags)
{
    EXPECT_EQ(measure(L"{<}b{>}").cx, width(L"<b>"));
    EXPECT_EQ(measure(L"<r><b></r>").cx, width(L"<b>"));
    EXPECT_EQ(measure(L"<br>").cx, width(L"<br>"));
    EXPECT_EQ(measure(L"a<q>b</q>c").cx, width(L"abc"));
    EXPECT_EQ(measure(L"a<x 10>b").cx, width(L"a") + 10 + width(L"b"));
}

TEST_F(Text, FontTagsAndSelection)
{
    HFONT big = manager.AddFont(L"Tahoma", 30, false, false, false);
    TEXTMETRICW tm = {};
    HGDIOBJ previous = SelectObject(canvas.dc(), big);
    GetTextMetricsW(canvas.dc(), &tm);
    SelectObject(canvas.dc(), previous);
    // A larger font raises the line; the small text shares the line's bottom.
    EXPECT_EQ(measure(L"a<f 0>B</f>c").cy, tm.tmHeight + tm.tmExternalLeading);

    // A font by face is added once and found afterwards.
    EXPECT_EQ(manager.FindFont(L"Tahoma", 20, true, false, false), nullptr);
    measure(L"<f Tahoma 20 bold>x</f>");
    HFONT added = manager.FindFont(L"Tahoma", 20, true, false, false);
    ASSERT_NE(added, nullptr);
    measure(L"<f Tahoma 20 bold>y</f>");
    EXPECT_EQ(manager.GetFontInfo(1)->font, added);
    EXPECT_EQ(manager.GetFontInfo(2), manager.GetDefaultFontInfo()); // no second copy

    // Selected text gets the manager's selected colour behind it.
    RECT rc = {0, 0, 300, 40};
    int none = 0;
    CRenderEngine::DrawHtmlText(canvas.dc(), &manager, rc, L"<s>selected</s> plain", 0xFF000000, nullptr, nullptr, none,
                                DT_SINGLELINE);
    EXPECT_GT(countColor(RECT{0, 0, width(L"selected"), lineHeight()}, 0xBAE4FF), 20);
    EXPECT_EQ(countColor(RECT{width(L"selected "), 0, 300, 40}, 0xBAE4FF), 0);
}

TEST_F(Text, ColoursAndLinks)
{
    RECT rc = {0, 0, 300, 40};
    RECT links[4] = {};
    CUIString texts[4];
    int count = 4;
    CRenderEngine::DrawHtmlText(canvas.dc(), &manager, rc, L"go <a page one>link</a> <c #FF0000>red</c>", 0xFF000000,
                                links, texts, count, DT_SINGLELINE);
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(texts[0].GetData(), L"page one");
    EXPECT_EQ(links[0].left, width(L"go "));
    EXPECT_EQ(links[0].right, links[0].left + width(L"link", false, true));
    EXPECT_EQ(links[0].top, 0);
    EXPECT_EQ(links[0].bottom, lineHeight());
    EXPECT_GT(countColor(links[0], 0x0000FF), 5); // the link colour
    EXPECT_GT(countColor(RECT{links[0].right, 0, 300, 40}, 0xFF0000), 5);

    // With the mouse inside last paint's rectangle the link takes the hover colour.
    canvas.fill(0xFFFFFFFF);
    test::MoveMouseForTest(manager, POINT{links[0].left + 2, links[0].top + 2});
    count = 1;
    CRenderEngine::DrawHtmlText(canvas.dc(), &manager, rc, L"go <a page one>link</a>", 0xFF000000, links, texts, count,
                                DT_SINGLELINE);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(countColor(links[0], 0x0000FF), 0);
    EXPECT_GT(countColor(links[0], 0xD3215F), 5);

    // No room for link rectangles: nothing recorded, the text still drawn.
    canvas.fill(0xFFFFFFFF);
    int none = 0;
    CRenderEngine::DrawHtmlText(canvas.dc(), &manager, rc, L"<a x>link</a>", 0xFF000000, nullptr, nullptr, none,
                                DT_SINGLELINE);
    EXPECT_EQ(none, 0);
    EXPECT_GT(canvas.countOtherThan(rc, 0xFFFFFF), 5);
}

TEST_F(Text, LinksBrokenOverTwoLines)
{
    const int w = width(L"aaa bbb");
    RECT rc = {0, 0, w + 1, 100};
    RECT links[4] = {};
    CUIString texts[4];
    int count = 4;
    CRenderEngine::DrawHtmlText(canvas.dc(), &manager, rc, L"aaa <a t>bbb ccc</a>", 0xFF000000, links, texts, count,
                                DT_WORDBREAK);
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(texts[1].GetData(), L"t");
    EXPECT_EQ(links[0].top, 0);
    EXPECT_EQ(links[1].left, 0);
    EXPECT_EQ(links[1].top, links[0].bottom);
}

TEST_F(Text, WrappingAtBreakOpportunities)
{
    const int w = width(L"aaa bbb");
    const SIZE two = measure(L"aaa bbb ccc", w + 1, DT_WORDBREAK);
    EXPECT_EQ(two.cy, 2 * lineHeight());
    EXPECT_EQ(two.cx, w);
    // Without DT_WORDBREAK the run is cut where it stops fitting.
    const SIZE cut = measure(L"aaa bbb ccc", w + 1);
    EXPECT_EQ(cut.cx, w);
    // A newline and the n tag break lines; DT_SINGLELINE keeps the first only.
    EXPECT_EQ(measure(L"a\nb<n>c").cy, 3 * lineHeight());
    EXPECT_EQ(measure(L"a\nb", 9999, DT_SINGLELINE).cy, lineHeight());
    // A paragraph with spacing adds it above its first line.
    EXPECT_EQ(measure(L"a<p 5>b</p>").cy, 2 * lineHeight() + 5);
}

TEST_F(Text, EllipsisDropsTwoMoreCharacters)
{
    const int w = width(L"abcde");
    const SIZE size = measure(L"abcdefghij", w + 1, DT_SINGLELINE | DT_END_ELLIPSIS);
    EXPECT_EQ(size.cx, width(L"abc"));

    RECT rc = {0, 0, w + width(L"...") + 2, 30};
    int none = 0;
    CRenderEngine::DrawHtmlText(canvas.dc(), &manager, rc, L"abcdefghijklmnop", 0xFF000000, nullptr, nullptr, none,
                                DT_SINGLELINE | DT_END_ELLIPSIS);
    EXPECT_GT(canvas.countOtherThan(rc, 0xFFFFFF), 10);
    EXPECT_EQ(canvas.countOtherThan(RECT{rc.right, 0, 300, 120}, 0xFFFFFF), 0); // clipped to rc
}

TEST_F(Text, SingleLineCentredAndVerticallyCentred)
{
    const int w = measure(L"centre").cx;
    RECT left = {0, 0, 200, 40};
    int none = 0;
    CRenderEngine::DrawHtmlText(canvas.dc(), &manager, left, L"centre", 0xFF000000, nullptr, nullptr, none,
                                DT_SINGLELINE);
    const int inkLeft = leftmostInk(RECT{0, 0, 200, 40});
    canvas.fill(0xFFFFFFFF);
    RECT centred = {0, 0, 200, 40};
    CRenderEngine::DrawHtmlText(canvas.dc(), &manager, centred, L"centre", 0xFF000000, nullptr, nullptr, none,
                                DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    EXPECT_EQ(centred.left, 100 - w / 2);
    EXPECT_EQ(centred.right, centred.left + w);
    EXPECT_EQ(centred.top, 20 - lineHeight() / 2);
    EXPECT_EQ(leftmostInk(RECT{0, 0, 200, 40}) - inkLeft, 100 - w / 2);
}

TEST_F(Text, ImagesOnALine)
{
    test::TempFolder folder;
    // 40 x 16: four 10-pixel frames in red, green, blue and black.
    std::vector<uint8_t> strip;
    const uint8_t frames[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 0}};
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 40; ++x)
            strip.insert(strip.end(), {frames[x / 10][0], frames[x / 10][1], frames[x / 10][2], 255});
    }
    folder.writePng(L"icon.png", 40, 16, strip);
    CPaintManagerUI::SetResourcePath(folder.path().c_str());

    const int h = std::max(16, lineHeight());
    EXPECT_EQ(measure(L"x<i icon.png 4 2>").cx, width(L"x") + 10);
    EXPECT_EQ(measure(L"x<i icon.png 4 2>").cy, h);
    EXPECT_EQ(measure(L"x<i missing.png>y").cx, width(L"xy")); // skipped without a break

    RECT rc = {0, 0, 200, 40};
    int none = 0;
    CRenderEngine::DrawHtmlText(canvas.dc(), &manager, rc, L"<i icon.png 4 2>", 0xFF000000, nullptr, nullptr, none, 0);
    EXPECT_EQ(countColor(RECT{0, 0, 10, 40}, 0x0000FF), 10 * 16); // the third quarter
    EXPECT_EQ(countColor(RECT{0, 0, 200, 40}, 0xFF0000), 0);
    CPaintManagerUI::SetResourcePath(L"");
}

TEST_F(Text, ChineseThroughTheSubstituteFont)
{
    manager.SetDefaultFont(L"\x5FAE\x8F6F\x96C5\x9ED1", 16, false, false, false); // Microsoft YaHei
    const wchar_t* chinese = L"\x4E2D\x6587\x6D4B\x8BD5";                         // four ideographs
    {
        // The substitute face really has these glyphs (no missing-glyph boxes).
        HGDIOBJ previous = SelectObject(canvas.dc(), manager.GetDefaultFontInfo()->font);
        WORD glyphs[4] = {};
        GetGlyphIndicesW(canvas.dc(), chinese, 4, glyphs, GGI_MARK_NONEXISTING_GLYPHS);
        SelectObject(canvas.dc(), previous);
        for (WORD g : glyphs)
            EXPECT_NE(g, 0xFFFF);
    }
    RECT rc = {0, 0, 200, 40};
    int none = 0;
    CRenderEngine::DrawHtmlText(canvas.dc(), &manager, rc, chinese, 0xFF000000, nullptr, nullptr, none, DT_SINGLELINE);
    const int w = width(chinese);
    EXPECT_GT(w, 40);
    // Ink in each glyph's quarter of the run: real glyphs, not one missing-glyph box repeated nowhere.
    for (int i = 0; i < 4; ++i)
        EXPECT_GT(canvas.countOtherThan(RECT{i * w / 4, 0, (i + 1) * w / 4, 40}, 0xFFFFFF), 10) << i;

    canvas.fill(0xFFFFFFFF);
    RECT plain = {0, 50, 200, 90};
    CRenderEngine::DrawText(canvas.dc(), &manager, plain, chinese, 0xFF000000, -1, DT_SINGLELINE);
    EXPECT_GT(canvas.countOtherThan(RECT{0, 50, 200, 90}, 0xFFFFFF), 40);
}

TEST_F(Text, NothingForMissingArguments)
{
    RECT rc = {0, 0, 100, 30};
    RECT empty = {10, 10, 10, 30};
    int count = 3;
    CRenderEngine::DrawHtmlText(canvas.dc(), nullptr, rc, L"x", 0, nullptr, nullptr, count, 0);
    CRenderEngine::DrawHtmlText(canvas.dc(), &manager, rc, nullptr, 0, nullptr, nullptr, count, 0);
    CRenderEngine::DrawHtmlText(canvas.dc(), &manager, empty, L"x", 0, nullptr, nullptr, count, 0);
    CRenderEngine::DrawText(canvas.dc(), nullptr, rc, L"x", 0, -1, 0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(canvas.countOtherThan(RECT{0, 0, 300, 120}, 0xFFFFFF), 0);
}

} // namespace
