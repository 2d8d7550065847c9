// CVerticalLayoutUI: stacks its children from top to bottom, sharing the free
// height among those without a fixed height, with an optional separator at its
// bottom (or top) edge that the user drags to resize the layout.
#pragma once

#include "ui/core/container.h"

namespace SkinUI
{

class CVerticalLayoutUI : public CContainerUI
{
public:
    CVerticalLayoutUI();

    const wchar_t* GetClass() const override;
    void* GetInterface(const wchar_t* name) override;
    UINT GetControlFlags() const override;

    void SetSepHeight(int height);
    int GetSepHeight() const;
    void SetSepImmediate(bool immediate);
    bool IsSepImmediate() const;
    RECT GetSeparatorRect(bool tracking) const;

    void SetPos(RECT rc) override;
    void OnEvent(CEventMsg& event) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    void PostPaint(HDC dc) override;

private:
    bool IsDragging() const { return (buttonState & BUTTONSTATE_CAPTURED) != 0; }

    int sepHeight = 0;
    UINT buttonState = 0;
    POINT lastMouse = {0, 0};
    RECT newPos = {0, 0, 0, 0};
    bool immediateMode = false;
};

} // namespace SkinUI
