// CTextUI: a word-wrapped text block whose markup may hold links; it measures
// its height from the width it gets, shows the hand over a link and reports a
// click on one as "link" (wParam: the link's index).
#pragma once

#include "ui/controls/label.h"

namespace SkinUI
{

class CTextUI : public CLabelUI
{
public:
    static constexpr int kMaxLinks = 8;

    CTextUI();

    const wchar_t* GetClass() const override;
    void* GetInterface(const wchar_t* name) override;
    UINT GetControlFlags() const override;
    void OnEvent(CEventMsg& event) override;
    SIZE EstimateSize(SIZE available) override;
    void PaintText(HDC dc) override;

    int GetLinkCount() const { return linkCount; }
    const RECT& GetLinkRect(int index) const { return linkRects[index]; }
    const CUIString& GetLinkText(int index) const { return linkTexts[index]; }
    int GetHoverLink() const { return hoverLink; }

private:
    // The index of the first link under the point, or -1.
    int LinkAt(POINT point) const;

    int linkCount = 0;
    RECT linkRects[kMaxLinks] = {};
    CUIString linkTexts[kMaxLinks];
    int hoverLink = -1;
};

} // namespace SkinUI
