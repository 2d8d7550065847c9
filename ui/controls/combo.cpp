/*
 * CComboUI is a container whose list rows are never painted in place; it draws only the selected
 * row inside its own box and moves the selection by keys and wheel. Activating it opens a
 * CComboWnd, a pop-up tool window with its own paint manager whose vertical layout borrows the
 * combo's rows while `holdsRows` is set. Each row change the combo makes while the popup holds
 * them is mirrored through RowAdded, RowMoved, RowRemoving or AllRowsRemoving. On close,
 * ReturnRows hands the rows back to the combo's manager and places them again; OnFinalMessage
 * clears the combo's `popup` pointer and pushed bit and deletes the window object. CComboBoxUI
 * adds an arrow image drawn by state and keeps the text clear of it.
 */
#include "ui/controls/combo.h"

#include "ui/controls/combo_arrow.h"
#include "ui/controls/list_element.h"
#include "ui/core/control_tree/scroll_bar.h"
#include "ui/core/drawing/render_engine.h"
#include "ui/core/layout/layout_math.h"
#include "ui/core/skin/attribute_values.h"

#include <algorithm>
#include <cstdint>
#include <cwchar>

namespace SkinUI
{

namespace
{

RECT ReadRectValue(const wchar_t* value)
{
    // Entries that ReadIntList leaves unfilled stay 0, so a short value still gives a whole rect.
    int v[4] = {0, 0, 0, 0};
    ReadIntList(value, v, 4);
    return {v[0], v[1], v[2], v[3]};
}

// The popup fits its height to the rows (posted once for a refill).
constexpr UINT WM_COMBO_FIT = WM_APP + 2;

} // namespace

// ---- CComboWnd

RECT CComboWnd::DropRect() const
{
    // The rect is built in the host window's client coordinates: it starts at the combo's bottom,
    // is as wide as the combo or box.cx, and is then cut to the visible rows' height.
    const SIZE box = owner->GetDropBoxSize();
    RECT rc = owner->GetPos();
    const RECT comboRect = rc;
    // Saturated: "dropboxsize" and the rows' heights are the skin's numbers.
    rc.top = comboRect.bottom;
    rc.bottom = SatAdd(comboRect.bottom, box.cy);
    if (box.cx > 0)
        rc.right = SatAdd(rc.left, box.cx);

    // Summed in 64 bits so that many tall rows cannot overflow before the cap.
    int64_t wanted = 0;
    const SIZE available = {CUIRect(rc).GetWidth(), box.cy};
    for (int i = 0; i < owner->GetCount(); ++i) {
        CControlUI* row = owner->GetItemAt(i);
        if (row->IsVisible())
            wanted += row->EstimateSize(available).cy;
    }
    // Example: three visible rows of 20 give 60 + 4 = 64, which stays under a box.cy of 150; rows
    // totalling 200 are capped at 150 and the layout scrolls.
    rc.bottom = SatAdd(rc.top, std::min<int64_t>(wanted + 4, box.cy));

    // The popup is a top-level WS_POPUP window, so its rect must be in screen coordinates.
    HWND host = owner->GetManager()->GetPaintWindow();
    ::MapWindowPoints(host, HWND_DESKTOP, reinterpret_cast<POINT*>(&rc), 2);
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    const POINT origin = {0, 0};
    // Only the primary monitor's work area is checked, whichever monitor the combo is on.
    HMONITOR primary = ::MonitorFromPoint(origin, MONITOR_DEFAULTTOPRIMARY);
    ::GetMonitorInfoW(primary, &monitor);
    // No room below the combo on the primary monitor: open above it.
    if (rc.bottom > monitor.rcWork.bottom) {
        // The trimmed height is kept, but the rect is rebuilt from comboRect in client
        // coordinates, which is why it is mapped to the screen a second time.
        const int height = CUIRect(rc).GetHeight();
        rc.left = comboRect.left;
        rc.right = box.cx > 0 ? SatAdd(comboRect.left, box.cx) : comboRect.right;
        rc.bottom = comboRect.top;
        rc.top = SatSub(comboRect.top, height);
        ::MapWindowPoints(host, HWND_DESKTOP, reinterpret_cast<POINT*>(&rc), 2);
    }
    return rc;
}

void CComboWnd::Init(CComboUI* combo)
{
    owner = combo;
    // Remembered so that Escape can restore the selection the popup opened with.
    openingSel = owner->GetCurSel();
    // Create sends WM_CREATE, where the rows are borrowed; `owner` must already be set by then.
    Create(owner->GetManager()->GetPaintWindow(), nullptr, WS_POPUP, WS_EX_TOOLWINDOW, DropRect());
    // When creation fails, hwnd stays null and Activate deletes this object.
    if (!hwnd)
        return;
    ::ShowWindow(hwnd, SW_SHOW);
    // The top-level ancestor is told to draw itself active, because focus now sits in the tool
    // window.
    HWND top = hwnd;
    while (HWND parent = ::GetParent(top))
        top = parent;
    ::SendMessageW(top, WM_NCACTIVATE, TRUE, 0);
}

void CComboWnd::FitLater()
{
    // Once for a whole refill: each row's estimate may measure text.
    if (fitPending || !hwnd)
        return;
    // Cleared by the WM_COMBO_FIT handler, so any number of row changes before it runs cause one
    // resize.
    fitPending = true;
    PostMessage(WM_COMBO_FIT);
}

void CComboWnd::ForgetRow(CControlUI* row)
{
    // The popup's manager may hover, press or focus the row or a control in it.
    row->FindControl(
        [](CControlUI* control, void* manager) -> CControlUI* {
            // Applied to every control under the row (FIND_ALL); returning nullptr keeps the
            // search going to the end.
            static_cast<CPaintManagerUI*>(manager)->ForgetControl(control);
            return nullptr;
        },
        &paintManager, FIND_ALL);
}

void CComboWnd::RowAdded(CControlUI* row, int index)
{
    // The layout mirrors the combo's items in the same order, so the combo's index is valid here
    // too.
    layout->AddAt(row, index);
    FitLater();
}

void CComboWnd::RowMoved(CControlUI* row, int index)
{
    layout->SetItemIndex(row, index);
}

void CComboWnd::RowRemoving(CControlUI* row)
{
    ForgetRow(row);
    layout->Remove(row); // not the layout's to delete
    FitLater();
}

void CComboWnd::AllRowsRemoving()
{
    // The rows are forgotten by the popup's manager and dropped from the layout before the combo
    // deletes them.
    LetGoOfRows();
    FitLater();
}

void CComboWnd::LetGoOfRows()
{
    // Each row is forgotten before RemoveAll so the manager holds no pointer into controls that
    // the combo may delete next.
    for (int i = 0; i < layout->GetCount(); ++i)
        ForgetRow(layout->GetItemAt(i));
    layout->RemoveAll(); // not the layout's to delete
}

void CComboWnd::ReturnRows()
{
    if (!owner)
        return;
    // Cleared first, so PopupHoldingRows returns null from here on and a pending WM_COMBO_FIT no
    // longer resizes.
    holdsRows = false;
    if (layout)
        LetGoOfRows();
    // The combo's own manager and parent are applied again; SetPos then places the rows, which it
    // only does once no popup holds them.
    owner->SetManager(owner->GetManager(), owner->GetParent(), false);
    owner->SetPos(owner->GetPos());
}

void CComboWnd::Detach()
{
    // Called from the combo's destructor: with `owner` null, later WM_CLOSE, key and final
    // messages never touch the deleted combo.
    ReturnRows();
    owner = nullptr;
    DestroySoon(); // the final message deletes this object
}

void CComboWnd::EnsureVisible(int index)
{
    // Nothing is scrolled while the combo has no selection.
    if (!owner || owner->GetCurSel() < 0 || !layout)
        return;
    CControlUI* row = owner->GetItemAt(index);
    if (!row)
        return;
    const RECT item = row->GetPos();
    RECT area = layout->GetPos();
    if (CScrollBarUI* bar = layout->GetHorizontalScrollBar(); bar && bar->IsVisible())
        area.bottom -= bar->GetFixedHeight();
    if (item.top >= area.top && item.bottom <= area.bottom)
        return;
    // Example: with the area at 0..100 and the row at 110..130, dy is 30 so the row's bottom meets
    // the area's bottom; a row at -20..0 gives -20.
    int dy = 0;
    if (item.top < area.top)
        dy = item.top - area.top;
    if (item.bottom > area.bottom)
        dy = item.bottom - area.bottom;
    Scroll(0, dy);
}

void CComboWnd::Scroll(int dx, int dy)
{
    if (!layout || (dx == 0 && dy == 0))
        return;
    const SIZE pos = layout->GetScrollPos();
    layout->SetScrollPos({pos.cx + dx, pos.cy + dy});
}

LRESULT CComboWnd::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // Runs inside Create. Skin defaults come first, then the fixed popup look, and the combo's
    // "dropbox" attributes come last so they can override inset, colours and border. Auto-destroy
    // is off because the rows still belong to the combo's items.
    case WM_CREATE: {
        paintManager.Init(hwnd);
        CPaintManagerUI* comboManager = owner->GetManager();
        paintManager.SetResourceParent(comboManager);
        layout = new CVerticalLayoutUI;
        layout->SetManager(&paintManager, nullptr, true);
        if (const wchar_t* defaults = comboManager->GetDefaultAttributeList(L"VerticalLayout"))
            layout->ApplyAttributeList(defaults);
        layout->SetInset({1, 1, 1, 1});
        layout->SetBkColor(0xFFFFFFFF);
        layout->SetBorderColor(0xFFC6C7D2);
        layout->SetBorderSize(1);
        layout->SetAutoDestroy(false);
        layout->EnableScrollBar(true, false);
        layout->ApplyAttributeList(owner->GetDropBoxAttributeList());
        for (int i = 0; i < owner->GetCount(); ++i)
            layout->Add(owner->GetItemAt(i));
        // Set before the layout becomes the root, so row changes from now on are mirrored.
        holdsRows = true;
        paintManager.AttachRoot(layout);
        return 0;
    }
    case WM_COMBO_FIT:
        // Cleared before resizing, so a change made during the resize can post another fit.
        fitPending = false;
        if (holdsRows) {
            const RECT rc = DropRect();
            ::SetWindowPos(hwnd, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                           SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return 0;
    case WM_KILLFOCUS:
        // Focus going anywhere but the popup itself closes it.
        if (reinterpret_cast<HWND>(wParam) != hwnd)
            PostMessage(WM_CLOSE);
        break;
    case WM_CLOSE:
        // After Detach, `owner` is null and the rows have already been returned.
        if (owner) {
            ReturnRows();
            // Focus returns to the combo so that keys keep working after the popup closes.
            owner->SetFocus();
        }
        break; // the default handling destroys the popup
    case WM_KEYDOWN:
        if (!owner)
            break;
        if (wParam == VK_RETURN) {
            // The posted WM_KILLFOCUS carries wParam 0, which is not hwnd, so it closes the popup
            // and keeps the current selection.
            PostMessage(WM_KILLFOCUS);
            return 0;
        }
        if (wParam == VK_ESCAPE) {
            // Escape restores the selection held when the popup opened.
            owner->SelectItem(openingSel, true);
            EnsureVisible(openingSel);
            PostMessage(WM_KILLFOCUS);
            return 0;
        } else {
            // Other keys go to the combo, with the virtual-key code in KeyChar; its handler moves
            // the selection for arrows, Page Up/Down, Home and End.
            CEventMsg event;
            event.Type = EVENT_KEYDOWN;
            event.Sender = owner;
            event.KeyChar = static_cast<wchar_t>(wParam);
            event.WParam = wParam;
            event.LParam = lParam;
            event.Timestamp = ::GetTickCount();
            owner->OnEvent(event);
            // Checked again because the combo's handler can lead to Detach, which nulls `owner`.
            if (owner)
                EnsureVisible(owner->GetCurSel());
            return 0;
        }
    case WM_LBUTTONUP: {
        // The casts through short keep coordinates left of or above the client area negative.
        const POINT pt = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        CControlUI* control = paintManager.FindControlAt(pt);
        // A click on a row closes the popup; one on the scroll bar does not.
        if (control && wcscmp(control->GetClass(), L"ScrollBarUI") != 0)
            PostMessage(WM_KILLFOCUS);
        break;
    }
    case WM_MOUSEWHEEL: {
        if (!owner)
            break;
        CEventMsg event;
        event.Type = EVENT_SCROLLWHEEL;
        event.Sender = owner;
        // A negative delta (wheel turned toward the user) becomes 1, which CComboUI::OnEvent reads
        // as "next row"; otherwise it selects the previous row.
        event.WParam = GET_WHEEL_DELTA_WPARAM(wParam) < 0 ? 1 : 0;
        event.LParam = lParam;
        event.Timestamp = ::GetTickCount();
        owner->OnEvent(event);
        if (owner)
            EnsureVisible(owner->GetCurSel());
        return 0;
    }
    default: break;
    }
    LRESULT result = 0;
    // Painting and mouse input on the rows are left to the popup's paint manager, then to the
    // default window procedure.
    if (paintManager.HandleMessage(message, wParam, lParam, result))
        return result;
    return CWindowWnd::HandleMessage(message, wParam, lParam);
}

void CComboWnd::OnFinalMessage(HWND)
{
    // A popup destroyed with its parent window never saw WM_CLOSE: the rows
    // must not keep this manager.
    ReturnRows();
    // `owner` is non-null only while the combo still exists; the pushed bit set on button-down is
    // cleared here.
    if (owner) {
        owner->popup = nullptr;
        owner->state &= ~BUTTONSTATE_PUSHED;
        owner->Invalidate();
    }
    // The last use of this object: nothing may follow it.
    delete this;
}

// ---- CComboUI

CComboUI::~CComboUI()
{
    // The pointer is cleared before Detach, so nothing reaches the closing popup through the combo
    // again; Detach queues the window's destruction.
    if (popup) {
        CComboWnd* open = popup;
        popup = nullptr;
        open->Detach();
    }
}

const wchar_t* CComboUI::GetClass() const
{
    return L"ComboUI";
}

void* CComboUI::GetInterface(const wchar_t* name)
{
    if (wcscmp(name, L"Combo") == 0)
        return this;
    // Handed out so rows can report back to the combo as their list owner.
    if (wcscmp(name, L"IListOwner") == 0)
        return static_cast<IListOwnerUI*>(this);
    return CContainerUI::GetInterface(name);
}

UINT CComboUI::GetControlFlags() const
{
    return CONTROLFLAG_TABSTOP;
}

bool CComboUI::Activate()
{
    if (!CControlUI::Activate())
        return false;
    // A popup that already exists is not opened again, and without a manager there is no window to
    // host one.
    if (!popup && manager) {
        popup = new CComboWnd;
        popup->Init(this);
        if (!popup->GetHWND()) {
            delete popup;
            popup = nullptr;
            return true;
        }
        // A "dropdown" handler may delete the combo, and Invalidate would then touch freed memory.
        DeletionWatch watch(this);
        manager->SendNotify(this, L"dropdown");
        if (watch.Deleted())
            return true;
        Invalidate();
    }
    return true;
}

CUIString CComboUI::GetText() const
{
    // The selected row's text, or an empty string when nothing is selected.
    CControlUI* row = curSel >= 0 ? GetItemAt(curSel) : nullptr;
    return row ? row->GetText() : CUIString();
}

void CComboUI::SetEnabled(bool value)
{
    CContainerUI::SetEnabled(value);
    // A disabled combo drops every state bit, including pushed, hot and captured.
    if (!IsEnabled())
        state = 0;
}

CComboWnd* CComboUI::PopupHoldingRows() const
{
    // A popup can still exist after WM_CLOSE has returned the rows; until it is destroyed, changes
    // must not be mirrored into it.
    return popup && popup->HoldsRows() ? popup : nullptr;
}

bool CComboUI::SetItemIndex(CControlUI* control, int index)
{
    const int old = GetItemIndex(control);
    if (old < 0)
        return false;
    // Kept as a pointer so that curSel follows the same row across the move.
    CControlUI* selectedRow = curSel >= 0 ? GetItemAt(curSel) : nullptr;
    if (!CContainerUI::SetItemIndex(control, index))
        return false;
    // Only the indices between the old and new place shift: moving row 1 to 4 renumbers rows 1..4.
    RenumberListRows(*this, std::min(old, index), std::max(old, index));
    if (selectedRow)
        curSel = GetItemIndex(selectedRow);
    if (CComboWnd* open = PopupHoldingRows())
        open->RowMoved(control, index);
    return true;
}

bool CComboUI::Add(CControlUI* control)
{
    // Add appends, so the new row's index is the current count.
    const int index = items.GetSize();
    if (IListItemUI* row = ListItemOf(control)) {
        row->SetOwner(this);
        row->SetIndex(index);
    }
    if (!CContainerUI::AddAt(control, index))
        return false;
    if (CComboWnd* open = PopupHoldingRows())
        open->RowAdded(control, index);
    return true;
}

bool CComboUI::AddAt(CControlUI* control, int index)
{
    if (!CContainerUI::AddAt(control, index))
        return false;
    if (IListItemUI* row = ListItemOf(control)) {
        row->SetOwner(this);
        row->SetIndex(index);
    }
    // Rows after the insertion shift up by one; inserting at 2 into five rows renumbers rows 3..5,
    // and a selection at 2 or later becomes one higher.
    RenumberListRows(*this, index + 1, GetCount() - 1);
    if (curSel >= index)
        ++curSel;
    if (CComboWnd* open = PopupHoldingRows())
        open->RowAdded(control, index);
    return true;
}

bool CComboUI::Remove(CControlUI* control)
{
    const int index = GetItemIndex(control);
    if (index < 0)
        return false;
    // The popup is told first, while the row is still alive, so that its manager forgets it.
    if (CComboWnd* open = PopupHoldingRows())
        open->RowRemoving(control);
    ReleaseListRow(control);
    if (!CContainerUI::Remove(control))
        return false;
    RenumberListRows(*this, index, GetCount() - 1);
    if (index == curSel) {
        // Cleared first so that SelectItem does not try to deselect whatever row now sits at the
        // old index; the selection moves to FindSelectable(index, false) without taking focus.
        curSel = -1;
        SelectItem(FindSelectable(index, false), false);
    } else if (index < curSel) {
        --curSel;
    }
    return true;
}

bool CComboUI::RemoveAt(int index)
{
    CControlUI* control = GetItemAt(index);
    return control && Remove(control);
}

void CComboUI::RemoveAll()
{
    // The selection is cleared before its row goes away.
    curSel = -1;
    if (CComboWnd* open = PopupHoldingRows())
        open->AllRowsRemoving();
    for (int i = 0; i < items.GetSize(); ++i)
        ReleaseListRow(ChildAt(i));
    CContainerUI::RemoveAll();
}

bool CComboUI::SelectItem(int index, bool takeFocus)
{
    // Any call closes an open popup, even one that keeps the same selection.
    if (popup)
        popup->Close(1);
    // Reselecting the current row sends no notification.
    if (index == curSel)
        return true;
    const int previous = curSel;
    if (curSel >= 0) {
        IListItemUI* row = ListItemOf(GetItemAt(curSel));
        // When the selected control is not a list row, the call fails and the selection is left as
        // it was.
        if (!row)
            return false;
        row->Select(false);
        curSel = -1;
    }
    // The old row is already deselected here, so a negative index or an empty list leaves nothing
    // selected.
    if (index < 0 || items.IsEmpty())
        return false;
    // A too-large index is clamped: 9 with four rows selects row 3.
    index = std::min(index, items.GetSize() - 1);
    CControlUI* control = GetItemAt(index);
    IListItemUI* row = ListItemOf(control);
    // A hidden, disabled or non-row target also leaves nothing selected, with curSel at -1.
    if (!control->IsVisible() || !control->IsEnabled() || !row)
        return false;
    curSel = index;
    // A focus or selection handler may delete the combo (and its rows).
    DeletionWatch watch(this);
    if (popup || takeFocus) {
        control->SetFocus();
        if (watch.Deleted())
            return true;
    }
    row->Select(true);
    // The "itemselect" notification carries the new index in wParam and the previous one, possibly
    // -1, in lParam.
    if (manager)
        manager->SendNotify(this, L"itemselect", static_cast<WPARAM>(curSel), static_cast<LPARAM>(previous));
    if (watch.Deleted())
        return true;
    Invalidate();
    return true;
}

CControlUI* CComboUI::FindControl(FindControlProc proc, void* data, UINT flags)
{
    // Hit tests stop at the combo, so clicks never reach its unpainted rows; other searches, such
    // as ForgetRow's, walk into them.
    if (flags & FIND_HITTEST)
        return CControlUI::FindControl(proc, data, flags);
    return CContainerUI::FindControl(proc, data, flags);
}

void CComboUI::SetPos(RECT rc)
{
    // The rows are never painted here; they only need valid positions. While
    // the popup holds them, their places are the popup's.
    if (!PopupHoldingRows()) {
        for (int i = 0; i < items.GetSize(); ++i)
            ChildAt(i)->SetPos(rc);
    }
    CControlUI::SetPos(rc);
}

void CComboUI::OnEvent(CEventMsg& event)
{
    // When the combo ignores the mouse, mouse events go to its parent instead.
    if (!IsMouseEnabled() && IsMouseEvent(event.Type)) {
        if (parent)
            parent->OnEvent(event);
        else
            CContainerUI::OnEvent(event);
        return;
    }
    switch (event.Type) {
    case EVENT_SETFOCUS:
    case EVENT_KILLFOCUS: Invalidate(); break;
    case EVENT_BUTTONDOWN:
        if (IsEnabled()) {
            DeletionWatch watch(this);
            Activate();
            if (watch.Deleted())
                return;
            // Pushed is set only after Activate has opened the popup; OnFinalMessage clears it
            // again.
            state |= BUTTONSTATE_PUSHED | BUTTONSTATE_CAPTURED;
        }
        return;
    case EVENT_BUTTONUP:
        if (state & BUTTONSTATE_CAPTURED) {
            state &= ~BUTTONSTATE_CAPTURED;
            Invalidate();
        }
        return;
    case EVENT_MOUSEMOVE:
    case EVENT_CONTEXTMENU: return;
    case EVENT_KEYDOWN:
        switch (event.KeyChar) {
        case VK_UP:
        // Page Up and Page Down move a single row, the same as the arrow keys.
        case VK_PRIOR: SelectItem(FindSelectable(curSel - 1, false)); return;
        case VK_DOWN:
        case VK_NEXT: SelectItem(FindSelectable(curSel + 1, true)); return;
        case VK_HOME: SelectItem(FindSelectable(0, false)); return;
        case VK_END: SelectItem(FindSelectable(GetCount() - 1, true)); return;
        // F4 opens the dropdown; keys not matched here reach CControlUI::OnEvent.
        case VK_F4: Activate(); return;
        default: break;
        }
        break;
    case EVENT_SCROLLWHEEL:
        if (event.WParam == 1)
            SelectItem(FindSelectable(curSel + 1, true));
        else
            SelectItem(FindSelectable(curSel - 1, false));
        return;
    case EVENT_MOUSEENTER:
        // The hot state turns on only when the mouse is inside the combo's own rect.
        if (::PtInRect(&itemRect, event.MousePos)) {
            state |= BUTTONSTATE_HOT;
            Invalidate();
        }
        return;
    case EVENT_MOUSELEAVE:
        if (state & BUTTONSTATE_HOT) {
            state &= ~BUTTONSTATE_HOT;
            Invalidate();
        }
        return;
    default: break;
    }
    CControlUI::OnEvent(event);
}

void CComboUI::SetAttribute(const wchar_t* name, const wchar_t* value)
{
    // Each image attribute maps to a member pointer, so one loop handles all five.
    static const struct {
        const wchar_t* key;
        CUIString CComboUI::*image;
    } images[] = {
        {L"normalimage", &CComboUI::normalImage},     {L"hotimage", &CComboUI::hotImage},
        {L"pushedimage", &CComboUI::pushedImage},     {L"focusedimage", &CComboUI::focusedImage},
        {L"disabledimage", &CComboUI::disabledImage},
    };
    if (wcscmp(name, L"textpadding") == 0) {
        textPadding = ReadRectValue(value);
        Invalidate();
        return;
    }
    for (const auto& entry : images) {
        if (wcscmp(name, entry.key) == 0) {
            // Setting a value also restores an image that DrawStateImage had emptied after a
            // failed draw.
            this->*entry.image = value;
            Invalidate();
            return;
        }
    }
    if (wcscmp(name, L"dropbox") == 0) {
        dropBoxAttributes = value;
    } else if (wcscmp(name, L"dropboxsize") == 0) {
        // Read as width, height: a width of 0 keeps the combo's width in DropRect, and the height
        // is the popup's largest height.
        int v[2] = {0, 0};
        ReadIntList(value, v, 2);
        dropBoxSize = {v[0], v[1]};
    } else {
        // The remaining names are tried as list attributes; ListInfoChange::None means the name is
        // not one, so the container handles it.
        const ListInfoChange change = ApplyListInfoAttribute(listInfo, name, value, false);
        if (change == ListInfoChange::None)
            CContainerUI::SetAttribute(name, value);
        else if (change == ListInfoChange::Relayout || wcscmp(name, L"itemtextcolor") == 0)
            Invalidate(); // the text padding, the text colour and a changed "itemshowhtml"
    }
}

SIZE CComboUI::EstimateSize(SIZE available)
{
    if (fixedSize.cy != 0 || !manager)
        return CControlUI::EstimateSize(available);
    // Without a fixed height the combo is its font's height plus 12, so tmHeight 16 gives 28; the
    // width stays fixedSize.cx.
    return {fixedSize.cx, manager->GetDefaultFontInfo()->metrics.tmHeight + 12};
}

void CComboUI::Paint(HDC dc, const RECT& paint)
{
    // Container painting is skipped: the rows are never drawn as children, and only the selected
    // row is drawn, from PaintText.
    CControlUI::Paint(dc, paint);
}

bool CComboUI::DrawStateImage(HDC dc, CUIString& image)
{
    if (image.IsEmpty())
        return false;
    if (DrawImage(dc, image))
        return true;
    image.Empty();
    return false;
}

void CComboUI::UpdateStateBits()
{
    if (IsFocused())
        state |= BUTTONSTATE_FOCUSED;
    else
        state &= ~BUTTONSTATE_FOCUSED;
    if (!IsEnabled())
        state |= BUTTONSTATE_DISABLED;
    else
        state &= ~BUTTONSTATE_DISABLED;
}

void CComboUI::PaintStatusImage(HDC dc)
{
    UpdateStateBits();

    CUIString* stateImage = nullptr;
    // Priority runs disabled, pushed, hot, then focused; an empty or failing state image falls
    // back to the normal image.
    if (state & BUTTONSTATE_DISABLED)
        stateImage = &disabledImage;
    else if (state & BUTTONSTATE_PUSHED)
        stateImage = &pushedImage;
    else if (state & BUTTONSTATE_HOT)
        stateImage = &hotImage;
    else if (state & BUTTONSTATE_FOCUSED)
        stateImage = &focusedImage;
    if (stateImage && DrawStateImage(dc, *stateImage))
        return;
    DrawStateImage(dc, normalImage);
}

RECT CComboUI::TextRect() const
{
    return DeflatedBy(itemRect, textPadding);
}

void CComboUI::PaintSelectedRow(HDC dc, const RECT& rc)
{
    CControlUI* control = curSel >= 0 ? GetItemAt(curSel) : nullptr;
    if (!control)
        return;
    if (IListItemUI* row = ListItemOf(control)) {
        // List rows draw their own text; any other control is moved into rc, painted, and moved
        // back.
        row->DrawItemText(dc, rc);
        return;
    }
    const RECT old = control->GetPos();
    control->SetPos(rc);
    control->Paint(dc, rc);
    control->SetPos(old);
}

void CComboUI::PaintText(HDC dc)
{
    PaintSelectedRow(dc, TextRect());
}

// ---- CComboBoxUI

const wchar_t* CComboBoxUI::GetClass() const
{
    return L"ComboBoxUI";
}

void CComboBoxUI::SetAttribute(const wchar_t* name, const wchar_t* value)
{
    if (wcscmp(name, L"arrowimage") == 0)
        arrowImage = value;
    else
        CComboUI::SetAttribute(name, value);
}

void CComboBoxUI::PaintStatusImage(HDC dc)
{
    if (arrowImage.IsEmpty()) {
        CComboUI::PaintStatusImage(dc);
        return;
    }
    UpdateStateBits();
    // Index picks the arrow's frame: 0 normal, 1 hot, 2 pushed, 3 focused, 4 disabled.
    int index = 0;
    if (state & BUTTONSTATE_DISABLED)
        index = 4;
    else if (state & BUTTONSTATE_PUSHED)
        index = 2;
    else if (state & BUTTONSTATE_HOT)
        index = 1;
    else if (state & BUTTONSTATE_FOCUSED)
        index = 3;

    ArrowSource found;
    // Without a source nothing is drawn, not even the normal image.
    if (!FindArrowSource(arrowImage, found))
        return;
    const RECT source = ArrowStateSource(found.source, index, arrowWidth);
    // The arrow sits inside the border at the right edge: width 120, border 1 and arrowWidth 20
    // give x from 99 to 119.
    RECT dest = {borderSize, borderSize, SatSub(GetWidth(), borderSize), SatSub(GetHeight(), borderSize)};
    dest.left = SatSub(dest.right, arrowWidth);
    // An arrow that fails to draw is emptied, so later paints use the plain state images.
    if (!DrawImage(dc, arrowImage, ArrowModifier(arrowImage, found, source, dest)))
        arrowImage.Empty();
}

void CComboBoxUI::PaintText(HDC dc)
{
    RECT rc = TextRect();
    // The text stops where the arrow begins.
    rc.right = SatSub(rc.right, arrowWidth);
    PaintSelectedRow(dc, rc);
}

} // namespace SkinUI
