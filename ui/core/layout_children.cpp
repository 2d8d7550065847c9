/*
 * Gathers what the horizontal and tile layouts need from a container's children for one layout
 * pass, then writes the results back. The items and the estimate callback index children the way
 * GetItemAt does, and ApplyPlacements maps each placement back by that same index. The container
 * must therefore keep the same children between building the items and applying the placements. A
 * vertical scroll offset is included only when the caller asks for it.
 */
#include "ui/core/layout_children.h"

#include "ui/core/scroll_bar.h"

namespace SkinUI
{

std::vector<LayoutItem> RowItemsOf(const IContainerUI& container)
{
    // One item per child, in GetItemAt order, so item i and placement i both refer to child i.
    std::vector<LayoutItem> items(container.GetCount());
    for (int i = 0; i < container.GetCount(); ++i) {
        const CControlUI* c = container.GetItemAt(i);
        LayoutItem& it = items[i];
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
    return items;
}

LayoutInput RowInputOf(const CContainerUI& container, const RECT& inner, bool verticalScroll)
{
    const CScrollBarUI* hbar = container.GetHorizontalScrollBar();
    const CScrollBarUI* vbar = container.GetVerticalScrollBar();
    const bool hVisible = hbar != nullptr && hbar->IsVisible();
    // When verticalScroll is false, the vertical bar's position is ignored even while that bar
    // shows, so a row's children do not move with it.
    const bool vVisible = verticalScroll && vbar != nullptr && vbar->IsVisible();
    LayoutInput in;
    in.area = CUIRect(inner);
    // The horizontal range widens the room the children are measured in beyond the visible area.
    in.extraWidth = hVisible ? hbar->GetScrollRange() : 0;
    in.scrollOffset = CSize(hVisible ? hbar->GetScrollPos() : 0, vVisible ? vbar->GetScrollPos() : 0);
    in.childPadding = container.GetChildPadding();
    return in;
}

EstimateFn EstimateOf(const IContainerUI& container)
{
    // Captures the container by reference, so the callback must not outlive it; it asks the child
    // afresh on every call.
    return [&container](int index, CSize available) {
        const SIZE sz = container.GetItemAt(index)->EstimateSize(available);
        return CSize(sz.cx, sz.cy);
    };
}

void ApplyPlacements(CContainerUI& container, const std::vector<LayoutPlacement>& placements)
{
    for (size_t i = 0; i < placements.size(); ++i) {
        const int index = static_cast<int>(i);
        // Hidden children stay Skipped and receive no call, keeping their previous position.
        if (placements[i].kind == LayoutPlacement::Floating)
            container.SetFloatPos(index);
        else if (placements[i].kind == LayoutPlacement::Placed)
            container.GetItemAt(index)->SetPos(placements[i].rect);
    }
}

} // namespace SkinUI
