/*
 * Implements CLabelUI's attribute parsing, size estimate and text painting. SetAttribute looks
 * names up in a fixed table of key and parser pairs and passes unmatched names to CControlUI.
 * PaintText first fills unset colours from the paint manager. It then draws the base text (HTML or
 * plain, always single-line) or, when the effect is on, draws effectText through the GDI+ flat API
 * with gradient brushes for the stroke, the shadow and the text. The effect accessors run through
 * Guarded, so any failure inside them surfaces as the accessor's name thrown as a string.
 */
#include "ui/controls/label.h"

#include "ui/core/drawing/gdiplus_objects.h"
#include "ui/core/drawing/render_engine.h"
#include "ui/core/layout/layout_math.h"
#include "ui/core/paint_manager/paint_manager.h"
#include "ui/core/skin/attribute_values.h"

#include <cwchar>

namespace SkinUI
{

namespace
{

// The label's accessors report any failure inside them as their own name.
template <class F> auto Guarded(const char* method, F&& body) -> decltype(body())
{
    // Any exception from body is replaced by a throw of the method's name as a const char*, so
    // callers catch one type that names the failing accessor, and the original exception is lost.
    try {
        return body();
    } catch (...) {
        throw method;
    }
}

DWORD WithAlpha(int alpha, DWORD colour)
{
    // The low byte of alpha becomes the ARGB alpha over the colour's RGB. For example, alpha 168
    // (0xA8) with 0xFF123456 gives 0xA8123456, and alpha 300 is masked to 0x2C.
    return (static_cast<DWORD>(alpha) & 0xFF) << 24 | (colour & 0xFFFFFF);
}

void ApplyAlign(CLabelUI& label, const wchar_t* value)
{
    // Starts from the current style, so bits no keyword touches survive, and each keyword found
    // anywhere in the value edits the style in turn. Trace of "right vcenter": "center" matches
    // inside "vcenter" and sets DT_CENTER; "right" then clears DT_CENTER and DT_SINGLELINE and
    // sets DT_RIGHT; "vcenter" finally adds DT_VCENTER and DT_SINGLELINE. The result is DT_RIGHT |
    // DT_VCENTER | DT_SINGLELINE.
    UINT style = label.GetTextStyle();
    // Substring tests in this order: "vcenter" also contains "center".
    if (wcsstr(value, L"left"))
        style &= ~(DT_CENTER | DT_RIGHT | DT_SINGLELINE);
    if (wcsstr(value, L"center")) {
        style &= ~DT_RIGHT;
        style |= DT_CENTER;
    }
    // "right" clears DT_SINGLELINE; a vertical keyword later in the sequence sets it again.
    if (wcsstr(value, L"right")) {
        style &= ~(DT_CENTER | DT_SINGLELINE);
        style |= DT_RIGHT;
    }
    if (wcsstr(value, L"top")) {
        style &= ~(DT_VCENTER | DT_BOTTOM);
        style |= DT_SINGLELINE;
    }
    if (wcsstr(value, L"vcenter")) {
        style &= ~DT_BOTTOM;
        style |= DT_VCENTER | DT_SINGLELINE;
    }
    if (wcsstr(value, L"bottom")) {
        style &= ~DT_VCENTER;
        style |= DT_BOTTOM | DT_SINGLELINE;
    }
    label.SetTextStyle(style);
}

int ReadInt(const wchar_t* value)
{
    // wcstol stops at the first non-digit and clamps values out of range, so "12px" reads as 12
    // and "abc" reads as 0.
    return static_cast<int>(wcstol(value, nullptr, 10));
}

// One table entry: a key that must match exactly and the parser to apply to the label.
struct LabelAttribute {
    const wchar_t* key;
    void (*apply)(CLabelUI& l, const wchar_t* value);
};

// Searched from the start by SetAttribute, and the first exact match wins. The lambdas capture
// nothing, so they convert to the plain function pointer. "globalfont" adds 1000 to the index with
// saturating addition, so "3" selects font 1003.
const LabelAttribute kLabelAttributes[] = {
    {L"align", ApplyAlign},
    {L"endellipsis",
     [](CLabelUI& l, const wchar_t* v) {
         // A true value sets DT_END_ELLIPSIS and any other value clears it; the other style bits
         // are kept.
         l.SetTextStyle(IsTrueText(v) ? l.GetTextStyle() | DT_END_ELLIPSIS : l.GetTextStyle() & ~DT_END_ELLIPSIS);
     }},
    {L"font", [](CLabelUI& l, const wchar_t* v) { l.SetFont(ReadInt(v)); }},
    {L"globalfont", [](CLabelUI& l, const wchar_t* v) { l.SetFont(SatAdd(ReadInt(v), 1000)); }},
    {L"textcolor", [](CLabelUI& l, const wchar_t* v) { l.SetTextColor(ReadColor(v, false)); }},
    {L"disabledtextcolor", [](CLabelUI& l, const wchar_t* v) { l.SetDisabledTextColor(ReadColor(v, false)); }},
    {L"textpadding",
     [](CLabelUI& l, const wchar_t* v) {
         // Numbers that ReadIntList does not fill stay 0. The four values go to left, top, right
         // and bottom in that order.
         int n[4] = {};
         ReadIntList(v, n, 4);
         l.SetTextPadding({n[0], n[1], n[2], n[3]});
     }},
    {L"showhtml", [](CLabelUI& l, const wchar_t* v) { l.SetShowHtml(IsTrueText(v)); }},
    {L"enabledeffect", [](CLabelUI& l, const wchar_t* v) { l.SetEnabledEffect(IsTrueText(v)); }},
    {L"rhaa", [](CLabelUI& l, const wchar_t* v) { l.SetTextRenderingHintAntiAlias(ReadInt(v)); }},
    {L"transshadow", [](CLabelUI& l, const wchar_t* v) { l.SetTransShadow(ReadInt(v)); }},
    {L"transtext", [](CLabelUI& l, const wchar_t* v) { l.SetTransText(ReadInt(v)); }},
    {L"transshadow1", [](CLabelUI& l, const wchar_t* v) { l.SetTransShadow1(ReadInt(v)); }},
    {L"transtext1", [](CLabelUI& l, const wchar_t* v) { l.SetTransText1(ReadInt(v)); }},
    {L"gradientangle", [](CLabelUI& l, const wchar_t* v) { l.SetGradientAngle(ReadInt(v)); }},
    {L"enabledstroke", [](CLabelUI& l, const wchar_t* v) { l.SetEnabledStroke(IsTrueText(v)); }},
    {L"enabledshadow", [](CLabelUI& l, const wchar_t* v) { l.SetEnabledShadow(IsTrueText(v)); }},
    {L"transstroke", [](CLabelUI& l, const wchar_t* v) { l.SetTransStroke(ReadInt(v)); }},
    {L"gradientlength", [](CLabelUI& l, const wchar_t* v) { l.SetGradientLength(ReadInt(v)); }},
    {L"shadowoffset",
     [](CLabelUI& l, const wchar_t* v) {
         // The offset comes first and then the angle. The result depends on where the label is
         // placed at the moment the attribute is applied.
         int n[2] = {};
         ReadIntList(v, n, 2);
         l.SetShadowOffset(n[0], n[1]);
     }},
    {L"textcolor1", [](CLabelUI& l, const wchar_t* v) { l.SetTextColor1(ReadColor(v, false)); }},
    {L"textshadowcolora", [](CLabelUI& l, const wchar_t* v) { l.SetTextShadowColorA(ReadColor(v, false)); }},
    {L"textshadowcolorb", [](CLabelUI& l, const wchar_t* v) { l.SetTextShadowColorB(ReadColor(v, false)); }},
    {L"strokecolor", [](CLabelUI& l, const wchar_t* v) { l.SetStrokeColor(ReadColor(v, false)); }},
};

} // namespace

CLabelUI::CLabelUI()
{
    // Each label keeps GDI+ running for its effects for as long as it lives.
    Gdiplus::GdiplusStartupInput input;
    // gdiplusToken pairs this startup with the GdiplusShutdown in the destructor.
    Gdiplus::GdiplusStartup(&gdiplusToken, &input, nullptr);
}

CLabelUI::~CLabelUI()
{
    // A destructor cannot report "CLabelUI::~CLabelUI" by throwing; it ends quietly.
    try {
        Gdiplus::GdiplusShutdown(gdiplusToken);
    } catch (...) {
    }
}

const wchar_t* CLabelUI::GetClass() const
{
    return L"LabelUI";
}

void* CLabelUI::GetInterface(const wchar_t* name)
{
    if (wcscmp(name, L"Label") == 0)
        return this;
    return CControlUI::GetInterface(name);
}

UINT CLabelUI::GetControlFlags() const
{
    // No control flags, so unlike the list this control has no CONTROLFLAG_TABSTOP.
    return 0;
}

CUIString CLabelUI::GetText() const
{
    // While the effect is on, GetText and SetText use effectText, and the base text is left as it
    // was. Turning the effect on or off switches which store is seen.
    return Guarded("CLabelUI::GetText", [&] { return enabledEffect ? effectText : text; });
}

void CLabelUI::SetText(const wchar_t* value)
{
    Guarded("CLabelUI::SetText", [&] {
        if (enabledEffect)
            effectText = value;
        else
            CControlUI::SetText(value);
    });
}

void CLabelUI::OnEvent(CEventMsg& event)
{
    // Focus changes only set the flag; they do not repaint, and the base never sees them.
    if (event.Type == EVENT_SETFOCUS) {
        focused = true;
        return;
    }
    if (event.Type == EVENT_KILLFOCUS) {
        focused = false;
        return;
    }
    CControlUI::OnEvent(event);
}

void CLabelUI::SetAttribute(const wchar_t* name, const wchar_t* value)
{
    for (const LabelAttribute& a : kLabelAttributes) {
        if (wcscmp(a.key, name) == 0) {
            a.apply(*this, value);
            return;
        }
    }
    CControlUI::SetAttribute(name, value);
}

SIZE CLabelUI::EstimateSize(SIZE)
{
    // Adds 4 pixels to the font height unless a fixed height is set.
    return EstimateFromFont(4);
}

SIZE CLabelUI::EstimateFromFont(int extra)
{
    // A nonzero fixed height returns the whole fixed size, including its width.
    if (fixedSize.cy != 0)
        return fixedSize;
    LONG height = 0;
    // With no manager or no font info, the height is 0 and the estimate is just extra. For
    // example, a tmHeight of 16 with extra 4 gives 20.
    if (manager != nullptr) {
        if (CFontInfo* info = manager->GetFontInfo(font))
            height = info->metrics.tmHeight;
    }
    return {fixedSize.cx, SatAdd(height, extra)};
}

void CLabelUI::SetTextStyle(UINT style)
{
    textStyle = style;
    Invalidate();
}

void CLabelUI::SetTextColor(DWORD color)
{
    textColor = color;
    Invalidate();
}

void CLabelUI::SetDisabledTextColor(DWORD color)
{
    disabledTextColor = color;
    Invalidate();
}

void CLabelUI::SetFont(int index)
{
    font = index;
    Invalidate();
}

void CLabelUI::SetTextPadding(RECT padding)
{
    textPadding = padding;
    Invalidate();
}

void CLabelUI::SetShowHtml(bool show)
{
    // Only an actual change repaints.
    if (showHtml == show)
        return;
    showHtml = show;
    Invalidate();
}

// Each generated setter and getter runs through Guarded under its own method name. The setters
// only store the value and never invalidate.
#define TAV_LABEL_ACCESSORS(Name, Type, field)                                                                         \
    void CLabelUI::Set##Name(Type value)                                                                               \
    {                                                                                                                  \
        Guarded("CLabelUI::Set" #Name, [&] { field = value; });                                                        \
    }                                                                                                                  \
    Type CLabelUI::Get##Name() const                                                                                   \
    {                                                                                                                  \
        return Guarded("CLabelUI::Get" #Name, [&] { return field; });                                                  \
    }

TAV_LABEL_ACCESSORS(EnabledEffect, bool, enabledEffect)
TAV_LABEL_ACCESSORS(EnabledStroke, bool, enabledStroke)
TAV_LABEL_ACCESSORS(EnabledShadow, bool, enabledShadow)
TAV_LABEL_ACCESSORS(TextColor1, DWORD, textColor1)
TAV_LABEL_ACCESSORS(TextShadowColorA, DWORD, textShadowColorA)
TAV_LABEL_ACCESSORS(TextShadowColorB, DWORD, textShadowColorB)
TAV_LABEL_ACCESSORS(StrokeColor, DWORD, strokeColor)
TAV_LABEL_ACCESSORS(TransShadow, int, transShadow)
TAV_LABEL_ACCESSORS(TransShadow1, int, transShadow1)
TAV_LABEL_ACCESSORS(TransText, int, transText)
TAV_LABEL_ACCESSORS(TransText1, int, transText1)
TAV_LABEL_ACCESSORS(TransStroke, int, transStroke)
TAV_LABEL_ACCESSORS(GradientAngle, int, gradientAngle)
TAV_LABEL_ACCESSORS(GradientLength, int, gradientLength)
#undef TAV_LABEL_ACCESSORS

void CLabelUI::SetTextRenderingHintAntiAlias(int hint)
{
    // A hint outside 0..5 is stored as 0: for example, 4 stays 4 and 7 becomes 0.
    Guarded("CLabelUI::SetTextRenderingHintAntiAlias", [&] { textRenderingHint = hint >= 0 && hint <= 5 ? hint : 0; });
}

int CLabelUI::GetTextRenderingHintAntiAlias() const
{
    // Unlike the other effect getters, this one does not go through Guarded.
    return textRenderingHint;
}

void CLabelUI::SetShadowOffset(int offset, int angle)
{
    Guarded("CLabelUI::SetShadowOffset", [&] {
        // Angles outside -180..180 leave the stored offsets as they were.
        if (angle < -180 || angle > 180)
            return;
        // x is derived from itemRect.top and y from itemRect.left. Example with left 10, top 20
        // and offset 3: angle 45 gives x 17 and y 7, angle -90 gives x 23 and y 10, and angle -180
        // gives x 20 and y 13.
        const RECT& p = itemRect;
        int x;
        if (angle >= 0)
            x = SatSub(p.top, offset);
        else if (angle >= -179)
            x = SatAdd(p.top, offset);
        else
            x = p.top;
        int y;
        if (angle >= -89 && angle <= 90)
            y = SatSub(p.left, offset);
        else if (angle == -90)
            y = p.left;
        else
            y = SatAdd(p.left, offset);
        // PaintEffectText adds these values to the text rectangle's origin to place the shadow.
        shadowOffsetX = static_cast<float>(x);
        shadowOffsetY = static_cast<float>(y);
    });
}

void CLabelUI::GetShadowOffset(float& x, float& y) const
{
    x = shadowOffsetX;
    y = shadowOffsetY;
}

RECT CLabelUI::TextRect() const
{
    return DeflatedBy(itemRect, textPadding);
}

void CLabelUI::ResolveDefaultColors()
{
    // Without a manager the colours stay as they are. A colour set to 0 on purpose looks unset
    // here and is replaced by the window's default.
    if (manager == nullptr)
        return;
    if (textColor == 0)
        textColor = manager->GetDefaultFontColor();
    if (disabledTextColor == 0)
        disabledTextColor = manager->GetDisabledFontColor();
}

void CLabelUI::PaintText(HDC dc)
{
    ResolveDefaultColors();
    RECT rc = TextRect();
    // The effect path draws effectText even when the base text is empty, while the plain path
    // draws nothing for empty text.
    if (enabledEffect) {
        PaintEffectText(dc, rc);
        return;
    }
    if (text.IsEmpty())
        return;
    const DWORD color = IsEnabled() ? textColor : disabledTextColor;
    if (showHtml) {
        int links = 0;
        // DT_SINGLELINE is always added here, so clearing it in ApplyAlign does not change what
        // this draws. links receives a count that is never read.
        CRenderEngine::DrawHtmlText(dc, manager, rc, text, color, nullptr, nullptr, links, textStyle | DT_SINGLELINE);
    } else {
        CRenderEngine::DrawText(dc, manager, rc, text, color, font, textStyle | DT_SINGLELINE);
    }
}

void CLabelUI::PaintEffectText(HDC dc, const RECT& rc)
{
    // The effect needs the manager to supply the font.
    if (manager == nullptr)
        return;
    // The font from its LOGFONTW: the HDC + HFONT constructor mangles CJK face names.
    LOGFONTW logFont = {};
    // If GetObjectW fills nothing, no effect text is drawn.
    if (GetObjectW(manager->GetFont(font), sizeof logFont, &logFont) == 0)
        return;
    GdipFont gdipFont;
    Gdip::GdipCreateFontFromLogfontW(dc, &logFont, gdipFont.out());
    GdipGraphics graphics;
    Gdip::GdipCreateFromHDC(dc, graphics.out());
    // The wrappers test false when creation failed, and a failure of either one skips drawing.
    if (!gdipFont || !graphics)
        return;
    Gdip::GdipSetTextRenderingHint(graphics.get(), static_cast<Gdiplus::TextRenderingHint>(textRenderingHint));
    GdipStringFormat format;
    Gdip::GdipCreateStringFormat(0, LANG_NEUTRAL, format.out());
    Gdip::GdipSetStringFormatAlign(format.get(), static_cast<Gdiplus::StringAlignment>(gdiplusAlign));
    // Values outside 0..2 fall back to 1, GDI+'s centre alignment, so the default of 4 centres
    // lines vertically.
    const int lineAlign = gdiplusLineAlign >= 0 && gdiplusLineAlign <= 2 ? gdiplusLineAlign : 1;
    Gdip::GdipSetStringFormatLineAlign(format.get(), static_cast<Gdiplus::StringAlignment>(lineAlign));

    const CUIRect box(rc);
    const Gdiplus::RectF layout(static_cast<float>(box.left), static_cast<float>(box.top),
                                static_cast<float>(box.GetWidth()), static_cast<float>(box.GetHeight()));
    const Gdiplus::RectF shadow(layout.X + shadowOffsetX, layout.Y + shadowOffsetY, layout.Width, layout.Height);
    // A length of 0 spans the box height. For example, a box 24 pixels high gives a gradient from
    // (gradientAngle, 0) to (0, 24).
    const int length = gradientLength != 0 ? gradientLength : box.GetHeight();
    const Gdiplus::Point from(gradientAngle, 0), to(0, length);
    // Every brush starts at from, and WrapModeTile repeats the gradient beyond its end point.
    auto lineBrush = [&](GdipBrush& brush, const Gdiplus::Point& end, DWORD start, DWORD finish) {
        Gdip::GdipCreateLineBrushI(&from, &end, start, finish, Gdiplus::WrapModeTile,
                                   reinterpret_cast<Gdiplus::GpLineGradient**>(brush.out()));
    };
    GdipBrush shadowBrush, textBrush;
    // A second colour of 0xFFFFFFFF means the first colour is reused. With the defaults,
    // transShadow 60 (0x3C) and colour 0xFF000000, both ends are 0x3C000000.
    lineBrush(shadowBrush, to, WithAlpha(transShadow, textShadowColorA),
              WithAlpha(transShadow1, textShadowColorB == 0xFFFFFFFF ? textShadowColorA : textShadowColorB));
    lineBrush(textBrush, to, WithAlpha(transText, textColor),
              WithAlpha(transText1, textColor1 == 0xFFFFFFFF ? textColor : textColor1));
    // The string is drawn null-terminated, because -1 is passed as its length.
    const wchar_t* drawn = effectText;
    // The stroke draws the text four times, one pixel left, right, up and down, under the shadow
    // and the text. Both of its brush colours are the same, so it is flat.
    if (enabledStroke && strokeColor != 0) {
        GdipBrush strokeBrush;
        lineBrush(strokeBrush, Gdiplus::Point(0, SatAdd(box.GetHeight(), 2)), WithAlpha(transStroke, strokeColor),
                  WithAlpha(transStroke, strokeColor));
        const float shifts[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        for (const auto& s : shifts) {
            const Gdiplus::RectF r(layout.X + s[0], layout.Y + s[1], layout.Width, layout.Height);
            Gdip::GdipDrawString(graphics.get(), drawn, -1, gdipFont.get(), &r, format.get(), strokeBrush.get());
        }
    }
    // The shadow is drawn only when one of its colours is nonzero, and it is drawn before the text
    // so it lies underneath.
    if (enabledShadow && (textShadowColorA != 0 || textShadowColorB != 0))
        Gdip::GdipDrawString(graphics.get(), drawn, -1, gdipFont.get(), &shadow, format.get(), shadowBrush.get());
    Gdip::GdipDrawString(graphics.get(), drawn, -1, gdipFont.get(), &layout, format.get(), textBrush.get());
}

} // namespace SkinUI
