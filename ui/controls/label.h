// CLabelUI: a line of text with its colours, font, alignment and padding, and
// the base of every text-bearing control. With "enabledeffect" it draws its
// effect text through GDI+ with a gradient fill, a shadow and a stroke.
#pragma once

#include "ui/core/control_tree/control.h"

namespace SkinUI
{

class CLabelUI : public CControlUI
{
public:
    CLabelUI();
    ~CLabelUI() override;

    const wchar_t* GetClass() const override;
    void* GetInterface(const wchar_t* name) override;
    UINT GetControlFlags() const override;
    CUIString GetText() const override;
    void SetText(const wchar_t* text) override;
    void OnEvent(CEventMsg& event) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    SIZE EstimateSize(SIZE available) override;
    void PaintText(HDC dc) override;

    void SetTextStyle(UINT style);
    UINT GetTextStyle() const { return textStyle; }
    void SetTextColor(DWORD color);
    DWORD GetTextColor() const { return textColor; }
    void SetDisabledTextColor(DWORD color);
    DWORD GetDisabledTextColor() const { return disabledTextColor; }
    void SetFont(int index);
    int GetFont() const { return font; }
    void SetTextPadding(RECT padding);
    RECT GetTextPadding() const { return textPadding; }
    void SetShowHtml(bool show = true);
    bool IsShowHtml() const { return showHtml; }

    // The effects; none of these repaints.
    void SetEnabledEffect(bool enabled);
    bool GetEnabledEffect() const;
    void SetEnabledStroke(bool enabled);
    bool GetEnabledStroke() const;
    void SetEnabledShadow(bool enabled);
    bool GetEnabledShadow() const;
    void SetTextColor1(DWORD color);
    DWORD GetTextColor1() const;
    void SetTextShadowColorA(DWORD color);
    DWORD GetTextShadowColorA() const;
    void SetTextShadowColorB(DWORD color);
    DWORD GetTextShadowColorB() const;
    void SetStrokeColor(DWORD color);
    DWORD GetStrokeColor() const;
    void SetTransShadow(int alpha);
    int GetTransShadow() const;
    void SetTransShadow1(int alpha);
    int GetTransShadow1() const;
    void SetTransText(int alpha);
    int GetTransText() const;
    void SetTransText1(int alpha);
    int GetTransText1() const;
    void SetTransStroke(int alpha);
    int GetTransStroke() const;
    void SetGradientAngle(int angle);
    int GetGradientAngle() const;
    void SetGradientLength(int length);
    int GetGradientLength() const;
    // 0..5 (GDI+ TextRenderingHint); anything else is stored as 0.
    void SetTextRenderingHintAntiAlias(int hint);
    int GetTextRenderingHintAntiAlias() const;
    // The shadow's displacement for an offset at an angle in -180..180 degrees
    // (other angles change nothing), taken from the label's current place.
    void SetShadowOffset(int offset, int angle);
    void GetShadowOffset(float& x, float& y) const;

protected:
    // The fixed size, or the fixed width and the font's text height + extra.
    SIZE EstimateFromFont(int extra);
    // The text rectangle: the item rectangle less the text padding.
    RECT TextRect() const;
    // Replaces unset (0) text colours with the window's defaults, once.
    void ResolveDefaultColors();
    void PaintEffectText(HDC dc, const RECT& rc);

    DWORD textColor = 0;
    DWORD disabledTextColor = 0;
    int font = -1;
    UINT textStyle = DT_VCENTER;
    RECT textPadding = {0, 0, 0, 0};
    bool showHtml = false;
    int gdiplusAlign = 0;     // StringAlignmentNear
    int gdiplusLineAlign = 4; // outside GDI+'s values: drawn centred, like DT_VCENTER
    int transShadow = 60;
    int transShadow1 = 60;
    int transText = 168;
    int transText1 = 168;
    int transStroke = 255;
    int gradientLength = 0;
    int gradientAngle = 0;
    bool enabledEffect = false;
    bool enabledStroke = false;
    bool enabledShadow = false;
    DWORD textColor1 = 0xFFFFFFFF;
    DWORD textShadowColorA = 0xFF000000;
    DWORD textShadowColorB = 0xFFFFFFFF;
    DWORD strokeColor = 0;
    float shadowOffsetX = 0;
    float shadowOffsetY = 0;
    CUIString effectText;
    ULONG_PTR gdiplusToken = 0;
    int textRenderingHint = 0;
};

} // namespace SkinUI
