// CBoxLayoutUI: what the vertical and the horizontal layouts share. The
// children are lined up along the layout's axis (LayoutBox), and an optional
// separator strip at the layout's far edge (size > 0: bottom, right) or near
// edge (size < 0: top, left) lets the user drag that edge to resize the layout
// itself: "sepheight" of a vertical layout, "sepwidth" of a horizontal one;
// "sepimm" resizes live instead of on release.
#pragma once

#include "ui/core/control_tree/container.h"

namespace SkinUI
{

class CBoxLayoutUI : public CContainerUI
{
public:
    UINT GetControlFlags() const override;

    void SetSepImmediate(bool immediate);
    bool IsSepImmediate() const { return immediateMode; }

    void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true) override;
    void SetPos(RECT rc) override;
    void OnEvent(CEventMsg& event) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;
    void PostPaint(HDC dc) override;

protected:
    explicit CBoxLayoutUI(BoxAxis axis) : axis(axis) {}

    bool IsDragging() const { return (buttonState & BUTTONSTATE_CAPTURED) != 0; }
    // The separator of the rectangle the drag would give (tracking), or of the current one.
    RECT SepRect(bool tracking) const;

    int sepSize = 0;
    UINT buttonState = 0;
    POINT lastMouse = {0, 0};
    RECT newPos = {0, 0, 0, 0};
    bool immediateMode = false;

private:
    // One drag event of the separator; false when it is not the separator's.
    bool OnSeparatorEvent(const CEventMsg& event);
    // Ends a drag under way and drops its post-paint registration; the
    // layout's rectangle is the caller's to change.
    void EndDrag();

    const BoxAxis axis;
};

} // namespace SkinUI
