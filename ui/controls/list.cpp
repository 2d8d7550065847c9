/*
 * Implements a list as a vertical layout holding a header and a body. CListUI owns both: it sends
 * header controls to the header and rows to the body, and it keeps curSel and expandedItem in step
 * with row moves, inserts and removals. CListBodyUI lays out the rows, widens them to the header's
 * width and shows or hides its horizontal bar. It hands removals, events and sideways scroll
 * changes back to its owner. UpdateColumns records the column rectangles in listInfo after each
 * layout and each horizontal scroll. The list's scroll and padding calls forward to the body.
 */
#include "ui/controls/list.h"

#include "ui/controls/list_element.h"

#include "ui/core/control_tree/scroll_bar.h"
#include "ui/core/layout/layout_math.h"
#include "ui/core/paint_manager/paint_manager.h"
#include "ui/core/skin/attribute_values.h"

#include <algorithm>
#include <cwchar>
#include <vector>

namespace SkinUI
{

namespace
{

// A bar counts only if it exists and is visible.
bool BarShown(const CScrollBarUI* bar)
{
    return bar && bar->IsVisible();
}

// A hidden header still lends its items' geometry: they are shown by
// inheritance for as long as the object lives.
class LendHiddenHeader
{
public:
    // Only a header that is hidden is touched. Its items count as visible by inheritance from
    // construction until destruction, which is the span in which their positions are set and read.
    explicit LendHiddenHeader(CListHeaderUI* header) : header(header), hidden(header && !header->IsVisible())
    {
        SetItemsVisible(true);
    }
    ~LendHiddenHeader() { SetItemsVisible(false); }
    bool IsHidden() const { return hidden; }

private:
    void SetItemsVisible(bool value)
    {
        if (!hidden)
            return;
        // Loops over the items the header holds at the time of each call.
        for (int i = 0; i < header->GetCount(); ++i)
            header->GetItemAt(i)->SetInheritedVisible(value);
    }
    CListHeaderUI* header;
    bool hidden;
};

} // namespace

// ---- CListBodyUI

CListBodyUI::CListBodyUI(CListUI* owner) : owner(owner) {}

void CListBodyUI::SetPos(RECT rc)
{
    // The steps are: measure the widest row, raise every row's minimum width to the needed width,
    // run the vertical box layout, and then show or hide the horizontal bar and set the scroll
    // ranges.
    CControlUI::SetPos(rc);
    RECT r = InnerRect();
    const bool hbar = BarShown(horizontalScrollBar);
    // While the horizontal bar shows, its range is added to the width, so rows are measured
    // against the full scrollable width. For example, an inner width of 300 with a range of 200
    // measures against 500.
    const CSize available(r.right - r.left + (hbar ? horizontalScrollBar->GetScrollRange() : 0), r.bottom - r.top);

    std::vector<LayoutItem> layoutItems = ChildLayoutItems();
    int widest = 0;
    for (int i = 0; i < items.GetSize(); ++i) {
        LayoutItem& it = layoutItems[i];
        it.fixedWidth = 0; // a row is as wide as the body, never as its own fixed width
        if (it.visible && !it.floating) {
            const SIZE sz = ChildAt(i)->EstimateSize(available);
            // Each visible, non-floating row offers its estimated width, clamped to its own
            // minimum and maximum.
            widest = std::max(widest, ClampInt(std::max<int>(0, sz.cx), it.minWidth, it.maxWidth));
        }
    }
    // Rows are never narrower than the header's columns.
    int cxNeeded = widest;
    CListHeaderUI* header = owner ? owner->GetHeader() : nullptr;
    // When the header has columns, its estimate replaces the rows' widest width, even when it is
    // smaller.
    if (header && header->GetCount() > 0)
        cxNeeded = std::max<int>(0, header->EstimateSize(available).cx);
    // Every row's minimum width becomes at least cxNeeded capped at the row's maximum. For
    // example, cxNeeded 500, minWidth 100 and maxWidth 400 give 400.
    for (LayoutItem& it : layoutItems)
        it.minWidth = std::max(it.minWidth, std::min(cxNeeded, it.maxWidth));

    LayoutInput in = FlowInput(r);
    // Rows already reach the needed width through their minimum: the bar's
    // range may still be the one of a layout with other bars.
    in.extraWidth = 0;
    const BoxLayoutResult result = LayoutBox(BoxAxis::Vertical, in, layoutItems, ChildEstimate());
    PlaceChildren(result.children);

    if (horizontalScrollBar) {
        const int innerWidth = r.right - r.left;
        // For example, cxNeeded 500 and an inner width of 300 give a range of 200. A bar that was
        // hidden starts at position 0 and takes its height out of the rows' area.
        if (cxNeeded > innerWidth) {
            if (horizontalScrollBar->IsVisible()) {
                horizontalScrollBar->SetScrollRange(cxNeeded - innerWidth);
            } else {
                horizontalScrollBar->SetVisible(true);
                horizontalScrollBar->SetScrollRange(cxNeeded - innerWidth);
                horizontalScrollBar->SetScrollPos(0);
                r.bottom -= horizontalScrollBar->GetFixedHeight();
            }
        } else if (horizontalScrollBar->IsVisible()) {
            // The bar is no longer needed: it is hidden, its range and position are reset, and its
            // height goes back to the area.
            horizontalScrollBar->SetVisible(false);
            horizontalScrollBar->SetScrollRange(0);
            horizontalScrollBar->SetScrollPos(0);
            r.bottom += horizontalScrollBar->GetFixedHeight();
        }
    }
    // The content size passed on is cxNeeded wide and as tall as the layout needs.
    ProcessScrollBar(r, cxNeeded, result.needed.cy);
}

bool CListBodyUI::Remove(CControlUI* control)
{
    // Rows go through the owner, so renumbering and selection stay right. The owner calls the base
    // removal directly, so the two do not loop.
    if (owner && GetItemIndex(control) >= 0)
        return owner->Remove(control);
    return CVerticalLayoutUI::Remove(control);
}

void CListBodyUI::RemoveAll()
{
    // Clearing rows also goes through the owner, which resets its indexes.
    if (owner)
        owner->RemoveAll();
    else
        CVerticalLayoutUI::RemoveAll();
}

void CListBodyUI::OnEvent(CEventMsg& event)
{
    // Keys and the wheel over the rows act on the list.
    if (owner)
        owner->OnEvent(event);
    else
        CControlUI::OnEvent(event);
}

void CListBodyUI::SetScrollPos(SIZE pos)
{
    const bool hbar = BarShown(horizontalScrollBar);
    // The position is read before the scroll, so the columns move by the change the base actually
    // made rather than by the change requested.
    const int oldX = hbar ? horizontalScrollBar->GetScrollPos() : 0;
    CVerticalLayoutUI::SetScrollPos(pos);
    // The columns follow the rows sideways.
    const int dx = (hbar ? horizontalScrollBar->GetScrollPos() : 0) - oldX;
    // With layOut false, UpdateColumns shifts every column by dx, whatever its sign.
    if (dx != 0 && owner)
        owner->UpdateColumns(dx, false);
}

// ---- CListUI

CListUI::CListUI()
{
    // The header goes in through this class's Add, which places it at index 0. The body goes in
    // through the container's AddAt, because the overridden AddAt would put it inside itself.
    body = new CListBodyUI(this);
    header = new CListHeaderUI;
    Add(header);
    CContainerUI::AddAt(body, items.GetSize());
}

const wchar_t* CListUI::GetClass() const
{
    return L"ListUI";
}

void* CListUI::GetInterface(const wchar_t* name)
{
    if (wcscmp(name, L"List") == 0)
        return this;
    // Both names give the IListUI base pointer.
    if (wcscmp(name, L"IList") == 0 || wcscmp(name, L"IListOwner") == 0)
        return static_cast<IListUI*>(this);
    return CVerticalLayoutUI::GetInterface(name);
}

UINT CListUI::GetControlFlags() const
{
    return CONTROLFLAG_TABSTOP;
}

bool CListUI::IsHeader(CControlUI* control) const
{
    // A header is recognised by an interface query, and a header item by its class name containing
    // "ListHeaderItemUI".
    return control && control->GetInterface(L"ListHeader") != nullptr;
}

bool CListUI::IsHeaderItem(CControlUI* control) const
{
    return control && wcsstr(control->GetClass(), L"ListHeaderItemUI") != nullptr;
}

CControlUI* CListUI::GetItemAt(int index) const
{
    // An index out of range gives null instead of reaching the body.
    if (index < 0 || index >= body->GetCount())
        return nullptr;
    return body->GetItemAt(index);
}

int CListUI::GetItemIndex(CControlUI* control) const
{
    // The index space depends on the kind of control: a header's index is in the list, a header
    // item's is in the header, and anything else's is in the body.
    if (IsHeader(control))
        return CContainerUI::GetItemIndex(control);
    if (IsHeaderItem(control))
        return header->GetItemIndex(control);
    return body->GetItemIndex(control);
}

bool CListUI::SetItemIndex(CControlUI* control, int index)
{
    if (IsHeader(control))
        return CContainerUI::SetItemIndex(control, index);
    if (IsHeaderItem(control))
        return header->SetItemIndex(control, index);
    const int old = body->GetItemIndex(control);
    if (old < 0)
        return false;
    // The selected row is taken before the move so that the selection can follow it.
    CControlUI* selectedRow = GetItemAt(curSel);
    if (!body->SetItemIndex(control, index))
        return false;
    // Only the rows between the old and the new place change index; moving row 5 to 2 renumbers 2
    // through 5.
    RenumberListRows(*body, std::min(old, index), std::max(old, index));
    // The selection follows its row, wherever the move put it.
    if (selectedRow)
        curSel = body->GetItemIndex(selectedRow);
    return true;
}

int CListUI::GetCount() const
{
    return body->GetCount();
}

bool CListUI::Add(CControlUI* control)
{
    if (!control)
        return false;
    if (IsHeader(control))
        return AddAt(control, 0);
    if (IsHeaderItem(control))
        return AddAt(control, header->GetCount());
    // GetCount before the body adds the row equals the new row's index. Controls that are not list
    // items are still added, but they get no owner or index.
    if (IListItemUI* row = ListItemOf(control)) {
        row->SetOwner(this);
        row->SetIndex(GetCount());
    }
    return body->Add(control);
}

bool CListUI::AddAt(CControlUI* control, int index)
{
    if (!control)
        return false;
    if (IsHeader(control)) {
        // A header always goes in at position 0.
        if (!CContainerUI::AddAt(control, 0))
            return false;
        // A skin's header takes the place of the empty one the list was made with.
        if (header != control && header->GetCount() == 0) {
            // The current header is replaced only when it is empty. A header added while the
            // current one has items is inserted, but header keeps pointing at the old one.
            CListHeaderUI* old = header;
            header = static_cast<CListHeaderUI*>(control);
            CContainerUI::Remove(old);
        }
        // UpdateColumns records rectangles only below kMaxListColumns, and the count is capped to
        // match.
        listInfo.columns = std::min(header->GetCount(), kMaxListColumns);
        return true;
    }
    if (IsHeaderItem(control)) {
        // An index past the end appends to the header.
        const bool added = header->AddAt(control, std::min(index, header->GetCount()));
        listInfo.columns = std::min(header->GetCount(), kMaxListColumns);
        return added;
    }
    // The body checks the index. The rows after the insertion point are renumbered, and a
    // selection at or after it moves down by one: curSel 3 with an insert at 2 becomes 4.
    if (!body->AddAt(control, index))
        return false;
    if (IListItemUI* row = ListItemOf(control)) {
        row->SetOwner(this);
        row->SetIndex(index);
    }
    RenumberListRows(*body, index + 1, GetCount() - 1);
    if (curSel >= index)
        ++curSel;
    return true;
}

// When the selected row was removed, selection moves to a selectable row found from the removed
// index, searching the same way as VK_UP, without taking focus. Otherwise only a selection after
// the removed row moves up by one.
void CListUI::ReselectAfterRemoval(int removedIndex, bool wasSelected)
{
    if (wasSelected) {
        // curSel is cleared first so that SelectItem neither returns early nor deselects a row
        // that is gone.
        curSel = -1;
        SelectItem(FindSelectable(removedIndex, false), false);
    } else if (removedIndex < curSel) {
        --curSel;
    }
}

bool CListUI::Remove(CControlUI* control)
{
    if (!control)
        return false;
    if (IsHeader(control)) {
        const bool current = control == header;
        const bool shown = control->IsVisible();
        // The removal comes first, so the new empty header takes index 0.
        if (!CContainerUI::Remove(control))
            return false;
        // The list always has a header: an empty one, shown or hidden as the
        // removed one was, takes its place.
        if (current) {
            header = new CListHeaderUI;
            header->SetVisible(shown);
            CContainerUI::AddAt(header, 0);
            listInfo.columns = 0;
        }
        return true;
    }
    if (IsHeaderItem(control)) {
        const bool removed = header->Remove(control);
        listInfo.columns = std::min(header->GetCount(), kMaxListColumns);
        return removed;
    }
    const int index = body->GetItemIndex(control);
    if (index < 0)
        return false;
    ReleaseListRow(control);
    // The body's own removal: its override would hand the row back here.
    if (!body->CVerticalLayoutUI::Remove(control))
        return false;
    // Rows from the removed index to the end are renumbered, and expandedItem is cleared or moved
    // up in the same way as curSel.
    RenumberListRows(*body, index, GetCount() - 1);
    if (index == expandedItem)
        expandedItem = -1;
    else if (index < expandedItem)
        --expandedItem;
    ReselectAfterRemoval(index, index == curSel);
    return true;
}

bool CListUI::RemoveAt(int index)
{
    // An index out of range gives null, and the call returns false.
    CControlUI* row = GetItemAt(index);
    return row && Remove(row);
}

void CListUI::RemoveAll()
{
    // The indexes are cleared before the rows go; the header and its columns are kept.
    curSel = -1;
    expandedItem = -1;
    for (int i = 0; i < body->GetCount(); ++i)
        ReleaseListRow(body->GetItemAt(i));
    body->CVerticalLayoutUI::RemoveAll();
}

bool CListUI::SelectItem(int index, bool takeFocus)
{
    // Selecting the current index succeeds without a notification; this includes -1 when nothing
    // is selected.
    if (index == curSel)
        return true;
    const int previous = curSel;
    // The old row is deselected and curSel is cleared before the new row is checked, so a failed
    // selection leaves nothing selected.
    if (curSel >= 0) {
        if (IListItemUI* row = ListItemOf(GetItemAt(curSel)))
            row->Select(false);
        curSel = -1;
    }
    // A negative index only clears the selection, returns false and sends no notification.
    if (index < 0)
        return false;
    CControlUI* control = GetItemAt(index);
    IListItemUI* row = ListItemOf(control);
    if (!control || !control->IsVisible() || !control->IsEnabled() || !row)
        return false;
    curSel = index;
    // The row may refuse to be selected; curSel then returns to -1.
    if (!row->Select(true)) {
        curSel = -1;
        return false;
    }
    EnsureVisible(curSel);
    if (takeFocus) {
        DeletionWatch watch(this); // a handler of the focus change may delete the list
        control->SetFocus();
        // When the list was deleted, the call returns at once without touching members, and no
        // notification is sent.
        if (watch.Deleted())
            return true;
    }
    // wParam carries the new index and lParam the previous one, which is -1 when there was none.
    if (manager)
        manager->SendNotify(this, L"itemselect", static_cast<WPARAM>(curSel), static_cast<LPARAM>(previous));
    return true;
}

bool CListUI::ExpandItem(int index, bool expand)
{
    // Without multi-expansion, the expanded row collapses first, whatever index is asked for.
    if (expandedItem >= 0 && !listInfo.multiExpandable) {
        if (IListItemUI* row = ListItemOf(GetItemAt(expandedItem)))
            row->Expand(false);
        expandedItem = -1;
    }
    // With multiExpandable on, a collapse request changes no row and only asks for an update.
    if (!expand) {
        RequestUpdate();
        return true;
    }
    CControlUI* control = GetItemAt(index);
    IListItemUI* row = ListItemOf(control);
    if (!control || !control->IsVisible() || !row)
        return false;
    // expandedItem is set before Expand and cleared again if the row refuses.
    expandedItem = index;
    if (!row->Expand(true)) {
        expandedItem = -1;
        return false;
    }
    RequestUpdate();
    return true;
}

void CListUI::EnsureVisible(int index)
{
    // Nothing happens when there is no selection, whatever index is passed.
    if (curSel < 0)
        return;
    CControlUI* row = GetItemAt(index);
    if (!row)
        return;
    const RECT item = row->GetPos();
    // The visible band is the body's rectangle less its inset, and less the horizontal bar's
    // height while that bar shows.
    CUIRect inner = DeflatedBy(body->GetPos(), body->GetInset());
    if (BarShown(body->GetHorizontalScrollBar()))
        inner.bottom = SatSub(inner.bottom, body->GetHorizontalScrollBar()->GetFixedHeight());
    if (item.top >= inner.top && item.bottom <= inner.bottom)
        return;
    int dy = 0;
    // The scroll is by the overhang. With a band from 100 to 300, a row from 280 to 330 gives dy
    // 30, and a row from 80 to 110 gives dy -20. For a row taller than the band, the bottom test
    // runs last and wins.
    if (item.top < inner.top)
        dy = SatSub(item.top, inner.top);
    if (item.bottom > inner.bottom)
        dy = SatSub(item.bottom, inner.bottom);
    Scroll(0, dy);
}

void CListUI::Scroll(int dx, int dy)
{
    if (dx == 0 && dy == 0)
        return;
    const SIZE pos = body->GetScrollPos();
    // Saturating addition keeps the requested position from overflowing.
    body->SetScrollPos({SatAdd(pos.cx, dx), SatAdd(pos.cy, dy)});
}

void CListUI::UpdateColumns(int shift, bool layOut)
{
    if (!header)
        return;
    listInfo.columns = std::min(header->GetCount(), kMaxListColumns);
    LendHiddenHeader lend(header);
    // A hidden header is given the list's width at zero height during layout, so its items get
    // positions to read.
    if (layOut && lend.IsHidden())
        header->SetPos({itemRect.left, 0, itemRect.right, 0});
    for (int i = 0; i < header->GetCount(); ++i) {
        CControlUI* item = header->GetItemAt(i);
        if (!item->IsVisible() || item->IsFloat())
            continue;
        RECT rc = item->GetPos();
        // During layout, items shift only for a positive scroll offset; scroll updates shift by
        // the delta, whatever its sign. For example, a 40-pixel sideways scroll moves each item's
        // rectangle 40 to the left.
        if (shift > 0 || !layOut) {
            ::OffsetRect(&rc, -shift, 0);
            item->SetPos(rc);
        }
        // Only the first kMaxListColumns rectangles are recorded.
        if (i < kMaxListColumns)
            listInfo.columnRects[i] = rc;
    }
}

void CListUI::SetPos(RECT rc)
{
    CVerticalLayoutUI::SetPos(rc);
    // After the base layout, the columns are shifted by the body's current horizontal scroll
    // position.
    UpdateColumns(body->GetScrollPos().cx, true);
}

void CListUI::OnEvent(CEventMsg& event)
{
    // While mouse input is disabled, mouse events go to the parent, or to the base when there is
    // no parent.
    if (!IsMouseEnabled() && IsMouseEvent(event.Type)) {
        if (parent)
            parent->OnEvent(event);
        else
            CVerticalLayoutUI::OnEvent(event);
        return;
    }
    switch (event.Type) {
    // Focus changes only set the flag and are not passed to the base.
    case EVENT_SETFOCUS: focused = true; return;
    case EVENT_KILLFOCUS: focused = false; return;
    case EVENT_KEYDOWN:
        switch (event.KeyChar) {
        // Up and Home search backwards and Down and End search forwards, and each moves focus to
        // the selected row. Page keys scroll without changing the selection.
        case VK_UP: SelectItem(FindSelectable(curSel - 1, false), true); return;
        case VK_DOWN: SelectItem(FindSelectable(curSel + 1, true), true); return;
        case VK_HOME: SelectItem(FindSelectable(0, false), true); return;
        case VK_END: SelectItem(FindSelectable(GetCount() - 1, true), true); return;
        case VK_PRIOR: PageUp(); return;
        case VK_NEXT: PageDown(); return;
        case VK_RETURN:
            // With no selection, GetItemAt(-1) is null and nothing is activated.
            if (CControlUI* row = GetItemAt(curSel))
                row->Activate();
            return;
        default: break;
        }
        break;
    case EVENT_SCROLLWHEEL:
        // WParam 0 means up and 1 means down. With scrollselect on, the wheel moves the selection
        // instead of scrolling. Other values go to the base.
        if (event.WParam == 0) {
            if (scrollSelect)
                SelectItem(FindSelectable(curSel - 1, false), true);
            else
                LineUp();
            return;
        }
        if (event.WParam == 1) {
            if (scrollSelect)
                SelectItem(FindSelectable(curSel + 1, true), true);
            else
                LineDown();
            return;
        }
        break;
    default: break;
    }
    // Keys and events not handled above reach the base.
    CVerticalLayoutUI::OnEvent(event);
}

void CListUI::SetAttribute(const wchar_t* name, const wchar_t* value)
{
    if (wcscmp(name, L"header") == 0) {
        // Any value other than "hidden" shows the header.
        header->SetVisible(wcscmp(value, L"hidden") != 0);
    } else if (wcscmp(name, L"headerbkimage") == 0) {
        header->SetBkImage(value);
    } else if (wcscmp(name, L"scrollselect") == 0) {
        scrollSelect = IsTrueText(value);
    } else if (wcscmp(name, L"multiexpanding") == 0) {
        listInfo.multiExpandable = IsTrueText(value);
    } else {
        // The shared list-info parser reports whether to relayout, to repaint, only to store the
        // value, or, for a name it does not know, to pass the name to the base.
        switch (ApplyListInfoAttribute(listInfo, name, value, true)) {
        case ListInfoChange::None: CVerticalLayoutUI::SetAttribute(name, value); break;
        case ListInfoChange::Relayout: RequestUpdate(); break;
        case ListInfoChange::Repaint: Invalidate(); break;
        case ListInfoChange::Stored: break;
        }
    }
}

int CListUI::GetChildPadding() const
{
    // Padding, scrolling and scroll bars belong to the body, and these methods only forward to it.
    return body->GetChildPadding();
}
void CListUI::SetChildPadding(int value)
{
    body->SetChildPadding(value);
}
SIZE CListUI::GetScrollPos() const
{
    return body->GetScrollPos();
}
SIZE CListUI::GetScrollRange() const
{
    return body->GetScrollRange();
}
void CListUI::SetScrollPos(SIZE pos)
{
    // This goes through the body's override, so the columns move with the rows.
    body->SetScrollPos(pos);
}
void CListUI::LineUp()
{
    body->LineUp();
}
void CListUI::LineDown()
{
    body->LineDown();
}
void CListUI::PageUp()
{
    body->PageUp();
}
void CListUI::PageDown()
{
    body->PageDown();
}
void CListUI::HomeUp()
{
    body->HomeUp();
}
void CListUI::EndDown()
{
    body->EndDown();
}
void CListUI::LineLeft()
{
    body->LineLeft();
}
void CListUI::LineRight()
{
    body->LineRight();
}
void CListUI::PageLeft()
{
    body->PageLeft();
}
void CListUI::PageRight()
{
    body->PageRight();
}
void CListUI::HomeLeft()
{
    body->HomeLeft();
}
void CListUI::EndRight()
{
    body->EndRight();
}
void CListUI::EnableScrollBar(bool vertical, bool horizontal)
{
    body->EnableScrollBar(vertical, horizontal);
}
CScrollBarUI* CListUI::GetVerticalScrollBar() const
{
    return body->GetVerticalScrollBar();
}
CScrollBarUI* CListUI::GetHorizontalScrollBar() const
{
    return body->GetHorizontalScrollBar();
}

} // namespace SkinUI
