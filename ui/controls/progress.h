// CProgressUI: an integer value between a minimum and a maximum, shown as the
// part of the fore image that the value covers (growing from the left, or from
// the bottom when vertical), with the label's text over it.
#pragma once

#include "ui/controls/label.h"
#include "ui/controls/progress_math.h"

namespace SkinUI
{

class CProgressUI : public CLabelUI
{
public:
    CProgressUI();

    const wchar_t* GetClass() const override;
    void* GetInterface(const wchar_t* name) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    void PaintStatusImage(HDC dc) override;

    bool IsHorizontal() const { return horizontal; }
    void SetHorizontal(bool value = true);
    bool IsStretchForeImage() const { return stretchForeImage; }
    void SetStretchForeImage(bool value = true);
    int GetMinValue() const { return minValue; }
    void SetMinValue(int value);
    int GetMaxValue() const { return maxValue; }
    void SetMaxValue(int value);
    int GetValue() const { return value; }
    // Ignored outside [min, max] or when unchanged.
    void SetValue(int value);
    const CUIString& GetForeImage() const { return foreImage; }
    void SetForeImage(const wchar_t* image);
    // The modifier of the last fore-image draw ("dest='...'" [source='...']).
    const CUIString& GetForeImageModify() const { return foreImageModify; }

protected:
    ProgressRange Range() const { return {minValue, maxValue, value}; }

    bool horizontal = true;
    bool stretchForeImage = true;
    int maxValue = 100;
    int minValue = 0;
    int value = 0;
    CUIString foreImage;
    CUIString foreImageModify;
};

} // namespace SkinUI
