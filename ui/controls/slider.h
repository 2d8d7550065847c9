// CSliderUI: a progress bar with a thumb the user drags, clicks along the
// track or moves with the wheel; reports "valuechanged".
#pragma once

#include "ui/controls/progress.h"

namespace SkinUI
{

class CSliderUI : public CProgressUI
{
public:
    CSliderUI();

    const wchar_t* GetClass() const override;
    void* GetInterface(const wchar_t* name) override;
    UINT GetControlFlags() const override;
    // Disabling also clears the button state.
    void SetEnabled(bool enabled = true) override;
    void OnEvent(CEventMsg& event) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    void PaintStatusImage(HDC dc) override;

    int GetChangeStep() const { return changeStep; }
    void SetChangeStep(int step) { changeStep = step; }
    SIZE GetThumbSize() const { return thumbSize; }
    void SetThumbSize(SIZE size) { thumbSize = size; }
    // The thumb in client coordinates.
    RECT GetThumbRect() const;
    void SetThumbImage(const wchar_t* image);
    const CUIString& GetThumbImage() const { return thumbImage; }
    void SetThumbHotImage(const wchar_t* image);
    const CUIString& GetThumbHotImage() const { return thumbHotImage; }
    void SetThumbPushedImage(const wchar_t* image);
    const CUIString& GetThumbPushedImage() const { return thumbPushedImage; }
    UINT GetButtonState() const { return buttonState; }

private:
    // Maps a client point to a value with the same range, rectangle and thumb size that place the
    // thumb.
    int ValueAt(POINT point) const;

    // Used by both the thumb's rectangle and the point-to-value mapping.
    SIZE thumbSize = {10, 10};
    // Holds BUTTONSTATE_CAPTURED while dragging and BUTTONSTATE_HOT while the pointer is over the
    // slider.
    UINT buttonState = 0;
    // The change for one wheel notch, set by the "step" attribute.
    int changeStep = 1;
    CUIString thumbImage;
    CUIString thumbHotImage;
    CUIString thumbPushedImage;
    // The dest modifier, rebuilt on each paint from the thumb rectangle.
    CUIString thumbImageModify;
};

} // namespace SkinUI
