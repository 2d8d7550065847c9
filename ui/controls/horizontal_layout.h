// CHorizontalLayoutUI: places its children side by side, sharing the free
// width among those without a width, with an optional separator at its right
// (or left) edge that the user drags to resize the layout.
#pragma once

#include "ui/core/container.h"

namespace SkinUI
{

class CHorizontalLayoutUI : public CContainerUI
{
public:
    const wchar_t* GetClass() const override;
    void* GetInterface(const wchar_t* name) override;
    UINT GetControlFlags() const override;

    void SetSepWidth(int width) { sepWidth = width; }
    int GetSepWidth() const { return sepWidth; }
    void SetSepImmediate(bool immediate);
    bool IsSepImmediate() const { return sepImmediate; }
    // The separator of the rectangle the drag would give (tracking), or of the current one.
    RECT GetSepRect(bool tracking = false) const;

    void SetPos(RECT rc) override;
    void OnEvent(CEventMsg& event) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    void PostPaint(HDC dc) override;

protected:
    bool IsDragging() const { return (buttonState & BUTTONSTATE_CAPTURED) != 0; }

    int sepWidth = 0;
    UINT buttonState = 0;
    POINT lastMouse = {0, 0};
    RECT newPos = {0, 0, 0, 0};
    bool sepImmediate = false;
};

} // namespace SkinUI
