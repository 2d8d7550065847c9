/*
 * Connects a container's children to the pure layout arithmetic. ChildLayoutItems copies each
 * child's visibility, float flag, padding and size limits. FlowInput packs the flow area with the
 * scroll bars' range and positions. ChildEstimate wraps each child's EstimateSize as a callback,
 * and PlaceChildren applies the placements a layout returns. The placements are matched to
 * children by index, so the child list must stay the same between gathering the items and placing
 * them.
 */
#include "ui/core/control_tree/container.h"

#include "ui/core/control_tree/scroll_bar.h"

namespace SkinUI
{

std::vector<LayoutItem> CContainerUI::ChildLayoutItems() const
{
    std::vector<LayoutItem> layoutItems(items.GetSize());
    for (int i = 0; i < items.GetSize(); ++i) {
        const CControlUI* c = ChildAt(i);
        LayoutItem& it = layoutItems[i];
        it.visible = c->IsVisible();
        it.floating = c->IsFloat();
        it.padding = CUIRect(c->GetPadding());
        it.fixedWidth = c->GetFixedWidth();
        it.fixedHeight = c->GetFixedHeight();
        it.minWidth = c->GetMinWidth();
        it.maxWidth = c->GetMaxWidth();
        it.minHeight = c->GetMinHeight();
        it.maxHeight = c->GetMaxHeight();
    }
    return layoutItems;
}

LayoutInput CContainerUI::FlowInput(const RECT& area) const
{
    const bool hbar = IsBarVisible(horizontalScrollBar), vbar = IsBarVisible(verticalScrollBar);
    LayoutInput in;
    in.area = CUIRect(area);
    // Only a visible bar counts: a hidden horizontal bar adds no extra width, and a hidden bar of
    // either kind gives a scroll offset of 0.
    in.extraWidth = hbar ? horizontalScrollBar->GetScrollRange() : 0;
    in.scrollOffset =
        CSize(hbar ? horizontalScrollBar->GetScrollPos() : 0, vbar ? verticalScrollBar->GetScrollPos() : 0);
    in.childPadding = childPadding;
    return in;
}

EstimateFn CContainerUI::ChildEstimate() const
{
    // The callback captures this, so it must not be called after the container is gone.
    return [this](int index, CSize available) {
        const SIZE sz = ChildAt(index)->EstimateSize(available);
        return CSize(sz.cx, sz.cy);
    };
}

void CContainerUI::PlaceChildren(const std::vector<LayoutPlacement>& placements)
{
    for (size_t i = 0; i < placements.size(); ++i) {
        const int index = static_cast<int>(i);
        // Skipped children, the hidden ones, get no call and keep whatever position they last had.
        if (placements[i].kind == LayoutPlacement::Floating)
            SetFloatPos(index);
        else if (placements[i].kind == LayoutPlacement::Placed)
            ChildAt(index)->SetPos(placements[i].rect);
    }
}

} // namespace SkinUI
