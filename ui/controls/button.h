// CButtonUI: a label that follows the mouse and the keyboard in its state
// word, draws an image and a text colour per state, and sends "click".
#pragma once

#include "ui/controls/label.h"

namespace SkinUI
{

class CButtonUI : public CLabelUI
{
public:
    CButtonUI();

    const wchar_t* GetClass() const override;
    void* GetInterface(const wchar_t* name) override;
    UINT GetControlFlags() const override;
    bool Activate() override;
    void SetEnabled(bool enabled = true) override;
    void OnEvent(CEventMsg& event) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    SIZE EstimateSize(SIZE available) override;
    void PaintStatusImage(HDC dc) override;
    void PaintText(HDC dc) override;

    void SetNormalImage(const wchar_t* image);
    const CUIString& GetNormalImage() const { return normalImage; }
    void SetHotImage(const wchar_t* image);
    const CUIString& GetHotImage() const { return hotImage; }
    void SetHotForeImage(const wchar_t* image);
    void SetPushedImage(const wchar_t* image);
    const CUIString& GetPushedImage() const { return pushedImage; }
    void SetFocusedImage(const wchar_t* image);
    void SetDisabledImage(const wchar_t* image);
    void SetHotBkColor(DWORD color) { hotBkColor = color; }
    DWORD GetHotBkColor() const { return hotBkColor; }
    void SetHotTextColor(DWORD color) { hotTextColor = color; }
    DWORD GetHotTextColor() const { return hotTextColor; }
    void SetPushedTextColor(DWORD color) { pushedTextColor = color; }
    DWORD GetPushedTextColor() const { return pushedTextColor; }
    void SetFocusedTextColor(DWORD color) { focusedTextColor = color; }
    DWORD GetFocusedTextColor() const { return focusedTextColor; }
    UINT GetButtonState() const { return buttonState; }

protected:
    // Refreshes the focused and disabled bits from the control's flags.
    void RefreshStateBits();
    // Draws an image string; a string that fails is emptied so it is tried once.
    bool DrawStateImage(HDC dc, CUIString& image);

    UINT buttonState = 0;
    DWORD hotBkColor = 0;
    DWORD hotTextColor = 0;
    DWORD pushedTextColor = 0;
    DWORD focusedTextColor = 0;
    CUIString normalImage;
    CUIString hotImage;
    CUIString hotForeImage;
    CUIString pushedImage;
    CUIString focusedImage;
    CUIString disabledImage;
};

} // namespace SkinUI
