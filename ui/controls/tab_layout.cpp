/*
 * Keeps one child page of a container shown at a time and tracks that page's index in currentSel,
 * which is -1 while no page is current. Add, AddAt, Remove and RemoveAll keep that index on the
 * same page as indices shift, and they hide each added page that does not become current.
 * SelectItem hides the other pages, then shows and focuses the chosen one. It lays the page out
 * through SetPos and then sends "tabselect". SetPos sizes the current page, and any visible
 * floating page, inside the item rectangle less the inset.
 */
#include "ui/controls/tab_layout.h"

#include "ui/core/paint_manager/paint_manager.h"
#include "ui/core/skin/skin_number_text.h"

#include <algorithm>
#include <cwchar>

namespace SkinUI
{

const wchar_t* CTabLayoutUI::GetClass() const
{
    return L"TabLayoutUI";
}

void* CTabLayoutUI::GetInterface(const wchar_t* name)
{
    if (wcscmp(name, L"TabLayout") == 0)
        return this;
    return CContainerUI::GetInterface(name);
}

bool CTabLayoutUI::Add(CControlUI* control)
{
    // The container's Add goes through the virtual AddAt, which would count the page twice.
    if (!CContainerUI::AddAt(control, GetCount()))
        return false;
    // The first visible page added while nothing is current becomes current. An invisible page
    // added then leaves currentSel at -1. Appending never shifts the current index, because the
    // new page always lands after it.
    if (currentSel == -1 && control->IsVisible())
        currentSel = GetItemIndex(control);
    else
        control->SetVisible(false);
    return true;
}

bool CTabLayoutUI::AddAt(CControlUI* control, int index)
{
    if (!CContainerUI::AddAt(control, index))
        return false;
    // Example of the shift below: with page 2 current, inserting at index 1 pushes it to index 3,
    // so currentSel becomes 3.
    if (currentSel == -1 && control->IsVisible()) {
        currentSel = GetItemIndex(control);
    } else {
        // A page inserted at or before the current one moves it up by one; it
        // is hidden like any other page that is not current, so one page shows.
        if (currentSel != -1 && index <= currentSel)
            ++currentSel;
        control->SetVisible(false);
    }
    return true;
}

bool CTabLayoutUI::Remove(CControlUI* control)
{
    if (control == nullptr)
        return false;
    // The index is read before the base removal, because the removal shifts the later pages down.
    const int index = GetItemIndex(control);
    if (!CContainerUI::Remove(control))
        return false;
    // Losing the current page falls back to page 0, which was hidden until now, or to -1 when none
    // are left. Removing an earlier page shifts the current one down by one.
    if (index == currentSel) {
        if (GetCount() > 0) {
            currentSel = 0;
            GetItemAt(0)->SetVisible(true);
        } else {
            currentSel = -1;
        }
        RequestParentUpdate();
    } else if (index < currentSel) {
        --currentSel;
    }
    return true;
}

void CTabLayoutUI::RemoveAll()
{
    // The index is reset before the base removal, so it never points past an empty list while the
    // pages go.
    currentSel = -1;
    CContainerUI::RemoveAll();
    RequestParentUpdate();
}

bool CTabLayoutUI::SelectItem(int index)
{
    // An out-of-range index is refused. Reselecting the current page succeeds without relayout or
    // notification.
    if (index < 0 || index >= GetCount())
        return false;
    if (index == currentSel)
        return true;
    // The previous index is kept for the notification's lParam.
    const int old = currentSel;
    currentSel = index;
    // Hiding a page and focusing the new one move the focus, and a handler of
    // the focus change may delete the tab layout.
    DeletionWatch watch(this);
    for (int i = 0; i < GetCount(); ++i) {
        CControlUI* page = GetItemAt(i);
        if (i != index) {
            page->SetVisible(false);
            if (watch.Deleted())
                return true;
            continue;
        }
        page->SetVisible(true);
        page->SetFocus();
        if (watch.Deleted())
            return true;
        // Lays out the newly shown page at once, using the layout's own item rectangle.
        SetPos(itemRect);
    }
    RequestParentUpdate();
    if (manager != nullptr) {
        manager->FocusNextTabStop(true);
        if (watch.Deleted())
            return true;
        // wParam carries the new page and lParam the old one, which is -1 if nothing was current.
        // Without a manager nothing is sent.
        manager->SendNotify(this, L"tabselect", static_cast<WPARAM>(currentSel), static_cast<LPARAM>(old));
    }
    return true;
}

void CTabLayoutUI::SetAttribute(const wchar_t* name, const wchar_t* value)
{
    // The page is selected at once, so the pages must already exist when this attribute is read.
    // The name is still passed to the container's own handling afterwards.
    if (wcscmp(name, L"selectedid") == 0)
        SelectItem(ReadSkinDecimal(value));
    CContainerUI::SetAttribute(name, value);
}

void CTabLayoutUI::SetPos(RECT rc)
{
    CControlUI::SetPos(rc);
    const CUIRect r = DeflatedBy(itemRect, inset);
    for (int i = 0; i < GetCount(); ++i) {
        CControlUI* c = GetItemAt(i);
        // Hidden pages and visible non-current pages get no position. Floating children are placed
        // through SetFloatPos whatever the selection.
        if (!c->IsVisible())
            continue;
        if (c->IsFloat()) {
            SetFloatPos(i);
            continue;
        }
        if (i != currentSel)
            continue;
        const CUIRect cell = DeflatedBy(r, c->GetPadding());
        SIZE sz = c->EstimateSize({cell.GetWidth(), cell.GetHeight()});
        // An estimate of 0 on an axis means fill the cell on that axis. After that the size is
        // clamped to the page's min and max. Example: a 100x50 cell with estimate {0, 30} gives a
        // 100x30 rectangle at the cell's top-left.
        if (sz.cx == 0)
            sz.cx = std::max<LONG>(0, cell.GetWidth());
        if (sz.cy == 0)
            sz.cy = std::max<LONG>(0, cell.GetHeight());
        sz.cx = ClampInt(sz.cx, c->GetMinWidth(), c->GetMaxWidth());
        sz.cy = ClampInt(sz.cy, c->GetMinHeight(), c->GetMaxHeight());
        c->SetPos({cell.left, cell.top, SatAdd(cell.left, sz.cx), SatAdd(cell.top, sz.cy)});
    }
}

} // namespace SkinUI
