// CHorizontalLayoutUI: places its children side by side, sharing the free
// width among those without a width, with an optional separator at its right
// (or left) edge that the user drags to resize the layout.
#pragma once

#include "ui/core/layout/box_layout.h"

namespace SkinUI
{

class CHorizontalLayoutUI : public CBoxLayoutUI
{
public:
    CHorizontalLayoutUI() : CBoxLayoutUI(BoxAxis::Horizontal) {}

    const wchar_t* GetClass() const override;
    void* GetInterface(const wchar_t* name) override;

    void SetSepWidth(int width) { sepSize = width; }
    int GetSepWidth() const { return sepSize; }
    // The separator of the rectangle the drag would give (tracking), or of the current one.
    RECT GetSepRect(bool tracking = false) const { return SepRect(tracking); }
};

} // namespace SkinUI
