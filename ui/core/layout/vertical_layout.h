// CVerticalLayoutUI: stacks its children from top to bottom, sharing the free
// height among those without a fixed height, with an optional separator at its
// bottom (or top) edge that the user drags to resize the layout.
#pragma once

#include "ui/core/layout/box_layout.h"

namespace SkinUI
{

class CVerticalLayoutUI : public CBoxLayoutUI
{
public:
    CVerticalLayoutUI() : CBoxLayoutUI(BoxAxis::Vertical) {}

    const wchar_t* GetClass() const override;
    void* GetInterface(const wchar_t* name) override;

    void SetSepHeight(int height) { sepSize = height; }
    int GetSepHeight() const { return sepSize; }
    RECT GetSeparatorRect(bool tracking) const { return SepRect(tracking); }
};

} // namespace SkinUI
