/*
 * Implements the rows a list shows: a plain element, a one-text label row, a multi-column text row
 * with HTML links, and a row that holds child controls. Each row keeps its index, a selected flag
 * and a hot state, and reaches its list through the IListOwner part, whose shared CListInfo
 * supplies colours, images, font, padding and column rectangles. A click selects the row by
 * calling back into the owner's SelectItem, a double-click or Return sends "itemactivate", and
 * events a row leaves alone go on to the owner. Notification handlers may delete a row, so every
 * step after a notify is guarded by a DeletionWatch. RenumberListRows and ReleaseListRow let a
 * container renumber a range of rows and detach a row from its owner.
 */
#include "ui/controls/list_element.h"

#include "ui/core/control_tree/scroll_bar.h"
#include "ui/core/drawing/render_engine.h"
#include "ui/core/layout/layout_math.h"
#include "ui/core/paint_manager/paint_manager.h"

#include <algorithm>
#include <cstdint>
#include <cwchar>

namespace SkinUI
{

namespace
{

IListOwnerUI* OwnerPartOf(CControlUI* control)
{
    // Null in gives null out, so SetOwner(nullptr) detaches a row as well.
    return control ? static_cast<IListOwnerUI*>(control->GetInterface(L"IListOwner")) : nullptr;
}

bool Visible(const CScrollBarUI* bar)
{
    return bar && bar->IsVisible();
}

// A text row's height: its font's, 8 pixels and the skin's vertical text padding.
int RowTextHeight(const CFontInfo* font, const RECT& textPadding)
{
    // The sum is formed in 64 bits before it goes through SatInt; for example a 16-pixel font with
    // 2 pixels of padding above and below gives 16 + 8 + 2 + 2 = 28.
    return SatInt(int64_t{font ? font->metrics.tmHeight : 0} + 8 + textPadding.top + textPadding.bottom);
}

// The part of a row its list shows: the row cut to the parent's inner area
// (the bars excluded) and then to every further ancestor.
void InvalidateRow(CControlUI& row)
{
    CControlUI* parent = row.GetParent();
    auto* container = parent ? static_cast<CContainerUI*>(parent->GetInterface(L"Container")) : nullptr;
    // A hidden row, a parent that is not a container, or a row with no manager falls back to the
    // plain control invalidation.
    if (!row.IsVisible() || !container || !row.GetManager()) {
        row.CControlUI::Invalidate();
        return;
    }
    CUIRect inner = DeflatedBy(container->GetPos(), container->GetInset());
    // The inner area is the parent's rectangle less its inset and any visible bar, so a row under
    // a scroll bar does not repaint the bar.
    if (Visible(container->GetVerticalScrollBar()))
        inner.right = SatSub(inner.right, container->GetVerticalScrollBar()->GetFixedWidth());
    if (Visible(container->GetHorizontalScrollBar()))
        inner.bottom = SatSub(inner.bottom, container->GetHorizontalScrollBar()->GetFixedHeight());
    RECT rc;
    // A row scrolled wholly out of view repaints nothing.
    if (!::IntersectRect(&rc, &row.GetPos(), &inner))
        return;
    // Each ancestor clips the rectangle further; one that does not overlap it at all means the row
    // cannot be seen, and nothing is invalidated.
    for (CControlUI* p = parent->GetParent(); p; p = p->GetParent()) {
        RECT clipped;
        if (!::IntersectRect(&clipped, &rc, &p->GetPos()))
            return;
        rc = clipped;
    }
    row.GetManager()->Invalidate(rc);
}

void DrawRowBk(CControlUI& row, HDC dc, const RECT& item, IListOwnerUI* owner, int index, bool selected, UINT state)
{
    if (!owner)
        return;
    CListInfo& info = *owner->GetListInfo();
    // Odd rows in alternating mode start with colour 0, which means no fill, so the list's own
    // background shows through.
    const bool oddAlternate = info.alternateBk && (index % 2) != 0;
    DWORD color = oddAlternate ? 0 : info.bkColor;
    // Priority grows downwards: hot replaces the base colour, selected replaces hot, and disabled
    // replaces everything.
    if (state & BUTTONSTATE_HOT)
        color = info.hotBkColor;
    if (selected)
        color = info.selectedBkColor;
    if (!row.IsEnabled())
        color = info.disabledBkColor;
    if (color != 0)
        CRenderEngine::DrawColor(dc, item, row.ApplyGlobalHsl(color));

    // State images go in the same priority order, and the first one that draws ends the painting,
    // so the separator line is skipped. An image that fails to draw is emptied in the shared
    // record, so later paints do not try it again.
    if (!row.IsEnabled() && !info.disabledImage.IsEmpty()) {
        if (row.DrawImage(dc, info.disabledImage))
            return;
        info.disabledImage.Empty();
    }
    if (selected && !info.selectedImage.IsEmpty()) {
        if (row.DrawImage(dc, info.selectedImage))
            return;
        info.selectedImage.Empty();
    }
    if ((state & BUTTONSTATE_HOT) && !info.hotImage.IsEmpty()) {
        if (row.DrawImage(dc, info.hotImage))
            return;
        info.hotImage.Empty();
    }
    // The row's own background image wins over the list's and is not drawn on odd alternating
    // rows; unlike the state images, drawing it still lets the separator line follow.
    if (!row.GetBkImage().IsEmpty()) {
        if (!oddAlternate && !row.DrawImage(dc, row.GetBkImage()))
            row.SetBkImage(L"");
    } else if (!info.bkImage.IsEmpty()) {
        if (row.DrawImage(dc, info.bkImage))
            return;
        info.bkImage.Empty();
    }
    if (info.lineColor != 0) {
        const RECT line = {item.left, item.bottom - 1, item.right, item.bottom - 1};
        CRenderEngine::DrawLine(dc, line, 1, row.ApplyGlobalHsl(info.lineColor));
    }
}

DWORD RowTextColor(const CListInfo& info, const CControlUI& row, bool selected, UINT state)
{
    // Same priority as the background: hot, then selected, then disabled, each replacing the one
    // before.
    DWORD color = info.textColor;
    if (state & BUTTONSTATE_HOT)
        color = info.hotTextColor;
    if (selected)
        color = info.selectedTextColor;
    if (!row.IsEnabled())
        color = info.disabledTextColor;
    return color;
}

template <class Row> bool SelectRow(Row& row, bool& selected, IListOwnerUI* owner, int index, bool select)
{
    // A disabled row refuses both selecting and deselecting and returns false, while selecting an
    // already-selected row returns true and changes nothing.
    if (!row.IsEnabled())
        return false;
    if (select == selected)
        return true;
    // The flag is set before the owner is told, so the list sees this row as already selected when
    // SelectItem runs. Deselecting does not call the owner.
    selected = select;
    if (select && owner) {
        DeletionWatch watch(&row); // an "itemselect" handler may delete the row
        owner->SelectItem(index, false);
        if (watch.Deleted())
            return true;
    }
    row.Invalidate();
    return true;
}

bool ActivateRow(CControlUI& row)
{
    // A hidden or disabled row sends no "itemactivate" and returns false.
    if (!(row.IsVisible() && row.IsEnabled()))
        return false;
    if (CPaintManagerUI* manager = row.GetManager())
        manager->SendNotify(&row, L"itemactivate");
    return true;
}

// Activates the row and repaints it, unless an "itemactivate" handler deleted it.
template <class Row> void ActivateAndRepaint(Row& row)
{
    DeletionWatch watch(&row);
    row.Activate();
    if (!watch.Deleted())
        row.Invalidate();
}

// The mouse and Return handling that label and container rows share; false
// for an event it leaves to the caller.
template <class Row> bool HandleRowEvent(Row& row, UINT& state, CEventMsg& event)
{
    switch (event.Type) {
    case EVENT_BUTTONDOWN:
    case EVENT_RBUTTONDOWN:
        // The notify, the select and the repaint are each guarded, because any handler may delete
        // the row. A disabled row still consumes the press.
        if (row.IsEnabled()) {
            // An "itemclick" or "itemselect" handler may delete the row.
            DeletionWatch watch(&row);
            if (CPaintManagerUI* manager = row.GetManager())
                manager->SendNotify(&row, L"itemclick");
            if (!watch.Deleted())
                row.Select(true);
            if (!watch.Deleted())
                row.Invalidate();
        }
        return true;
    case EVENT_MOUSEMOVE:
    // Moves and button releases are consumed, so they do not reach the list.
    case EVENT_BUTTONUP: return true;
    case EVENT_MOUSEENTER:
        if (row.IsEnabled()) {
            state |= BUTTONSTATE_HOT;
            row.Invalidate();
        }
        return true;
    case EVENT_MOUSELEAVE:
        if (state & BUTTONSTATE_HOT) {
            state &= ~BUTTONSTATE_HOT;
            row.Invalidate();
        }
        return true;
    case EVENT_DBLCLICK:
        if (row.IsEnabled())
            ActivateAndRepaint(row);
        return true;
    case EVENT_KEYDOWN:
        // Any key other than Return is left to the caller, which passes it on to the owner for
        // navigation.
        if (event.KeyChar != VK_RETURN)
            return false;
        if (row.IsEnabled())
            ActivateAndRepaint(row);
        return true;
    default: return false;
    }
}

} // namespace

void RenumberListRows(IContainerUI& rows, int from, int to)
{
    // The range is clamped to the rows that exist: with 5 rows, from -1 and to 100 renumber rows 0
    // to 4. Rows that lack the ListItem interface keep no index and are skipped.
    to = std::min(to, rows.GetCount() - 1);
    for (int i = std::max(from, 0); i <= to; ++i) {
        CControlUI* control = rows.GetItemAt(i);
        if (auto* row = static_cast<IListItemUI*>(control->GetInterface(L"ListItem")))
            row->SetIndex(i);
    }
}

void ReleaseListRow(CControlUI* control)
{
    // Controls that are not list rows are left alone.
    if (auto* row = static_cast<IListItemUI*>(control->GetInterface(L"ListItem")))
        row->SetOwner(nullptr);
}

// ---- CListElementUI

CListElementUI::~CListElementUI() = default;

const wchar_t* CListElementUI::GetClass() const
{
    return L"ListElementUI";
}

void* CListElementUI::GetInterface(const wchar_t* name)
{
    if (wcscmp(name, L"ListItem") == 0)
        return static_cast<IListItemUI*>(this);
    if (wcscmp(name, L"ListElement") == 0)
        return this;
    return CControlUI::GetInterface(name);
}

bool CListElementUI::Activate()
{
    return ActivateRow(*this);
}

void CListElementUI::SetVisible(bool value)
{
    DeletionWatch watch(this); // hiding drops the focus, and a "killfocus" handler may delete the row
    CControlUI::SetVisible(value);
    if (watch.Deleted())
        return;
    // Only a row that was selected when it became hidden clears the list's selection, through
    // SelectItem(-1).
    if (!IsVisible() && selected) {
        selected = false;
        if (owner)
            owner->SelectItem(-1, false);
    }
}

void CListElementUI::SetEnabled(bool value)
{
    CControlUI::SetEnabled(value);
    // Dropping the hot state keeps a row disabled under the mouse from painting as hot after it is
    // enabled again.
    if (!IsEnabled())
        state = 0;
}

void CListElementUI::SetAttribute(const wchar_t* name, const wchar_t* value)
{
    // Any value selects: the skin key only ever says "this row starts selected".
    if (wcscmp(name, L"selected") == 0)
        Select(true);
    else
        CControlUI::SetAttribute(name, value);
}

void CListElementUI::OnEvent(CEventMsg& event)
{
    // Double-click and Return are handled here even when the row is disabled, and they never reach
    // the owner.
    if (event.Type == EVENT_DBLCLICK || (event.Type == EVENT_KEYDOWN && event.KeyChar == VK_RETURN)) {
        if (IsEnabled())
            ActivateAndRepaint(*this);
        return;
    }
    // Every other event goes to the list, which handles the keys and the wheel for its rows.
    if (owner)
        owner->OnEvent(event);
    else
        CControlUI::OnEvent(event);
}

void CListElementUI::SetOwner(CControlUI* control)
{
    owner = OwnerPartOf(control);
}

bool CListElementUI::Select(bool select)
{
    return SelectRow(*this, selected, owner, index, select);
}

void CListElementUI::Invalidate()
{
    InvalidateRow(*this);
}

void CListElementUI::DrawItemBk(HDC dc, const RECT& item)
{
    DrawRowBk(*this, dc, item, owner, index, selected, state);
}

// ---- CListLabelElementUI

const wchar_t* CListLabelElementUI::GetClass() const
{
    return L"ListLabelElementUI";
}

void* CListLabelElementUI::GetInterface(const wchar_t* name)
{
    if (wcscmp(name, L"ListLabelElement") == 0)
        return this;
    return CListElementUI::GetInterface(name);
}

void CListLabelElementUI::OnEvent(CEventMsg& event)
{
    if (PassMouseToOwner(*this, owner, event, [&] { CListElementUI::OnEvent(event); }))
        return;
    // Double-click and key events skip the shared handler and go to the base, which handles
    // activation and forwards the other keys; any other event the shared handler declines goes
    // there too.
    if (event.Type == EVENT_DBLCLICK || event.Type == EVENT_KEYDOWN || !HandleRowEvent(*this, state, event))
        CListElementUI::OnEvent(event);
}

SIZE CListLabelElementUI::EstimateSize(SIZE)
{
    // A row with no owner has no styling record and measures as zero. One with no manager keeps
    // its fixed size, because it has no font to measure with.
    if (!owner)
        return {0, 0};
    const CListInfo& info = *owner->GetListInfo();
    SIZE sz = fixedSize;
    if (!manager)
        return sz;
    if (sz.cy == 0) {
        const CFontInfo* font = manager->GetFontInfo(info.font);
        sz.cy = RowTextHeight(font, info.textPadding);
    }
    if (sz.cx == 0) {
        // The text is measured on one line in a 9999-pixel-wide box, with centre and right
        // alignment removed, so the measured width starts at 0; text 60 pixels wide with 4 pixels
        // of padding each side gives 68.
        RECT rc = {0, 0, 9999, sz.cy};
        const UINT style = (info.textStyle | DT_CALCRECT | DT_SINGLELINE) & ~(DT_CENTER | DT_RIGHT);
        if (info.showHtml) {
            int links = 0;
            CRenderEngine::DrawHtmlText(manager->GetPaintDC(), manager, rc, text, 0, nullptr, nullptr, links, style);
        } else {
            CRenderEngine::DrawText(manager->GetPaintDC(), manager, rc, text, 0, info.font, style);
        }
        sz.cx = SatInt(int64_t{rc.right} - rc.left + info.textPadding.left + info.textPadding.right);
    }
    return sz;
}

void CListLabelElementUI::Paint(HDC dc, const RECT& paint)
{
    // The visible overlap is stored in paintRect; a row outside the painted area draws nothing.
    if (!::IntersectRect(&paintRect, &paint, &itemRect))
        return;
    DrawItemBk(dc, itemRect);
    DrawItemText(dc, itemRect);
}

void CListLabelElementUI::DrawItemText(HDC dc, const RECT& item)
{
    if (text.IsEmpty() || !owner)
        return;
    const CListInfo& info = *owner->GetListInfo();
    const DWORD color = RowTextColor(info, *this, selected, state);
    RECT rc = DeflatedBy(item, info.textPadding);
    const UINT style = info.textStyle | DT_SINGLELINE;
    if (info.showHtml) {
        int links = 0;
        CRenderEngine::DrawHtmlText(dc, manager, rc, text, color, nullptr, nullptr, links, style);
    } else {
        CRenderEngine::DrawText(dc, manager, rc, text, color, info.font, style);
    }
}

// ---- CListTextElementUI

CListTextElementUI::~CListTextElementUI()
{
    // Each column slot owns a heap string made by SetText; empty slots hold null, which delete
    // ignores.
    for (int i = 0; i < columnTexts.GetSize(); ++i)
        delete static_cast<CUIString*>(columnTexts[i]);
}

const wchar_t* CListTextElementUI::GetClass() const
{
    return L"ListTextElementUI";
}

void* CListTextElementUI::GetInterface(const wchar_t* name)
{
    if (wcscmp(name, L"ListTextElement") == 0)
        return this;
    return CListLabelElementUI::GetInterface(name);
}

UINT CListTextElementUI::GetControlFlags() const
{
    // Cursor messages are asked for only when the last paint found links and the row is enabled.
    return IsEnabled() && linkCount > 0 ? CONTROLFLAG_SETCURSOR : 0;
}

void CListTextElementUI::SetOwner(CControlUI* control)
{
    CListElementUI::SetOwner(control);
    // The IList part is kept apart from the owner because the column rectangles and the text
    // callback come from it; a control without that part leaves the row drawing no columns.
    list = control ? static_cast<IListUI*>(control->GetInterface(L"IList")) : nullptr;
}

const wchar_t* CListTextElementUI::GetText(int column) const
{
    auto* text = static_cast<CUIString*>(columnTexts.GetAt(column));
    // A slot that SetText never filled gives nullptr.
    return text ? text->GetData() : nullptr;
}

void CListTextElementUI::SetText(int column, const wchar_t* value)
{
    // Columns outside 0 to kMaxListColumns - 1 are ignored.
    if (column < 0 || column >= kMaxListColumns)
        return;
    // Missing slots are padded with null: SetText(3, ...) on an empty row adds four slots and
    // fills only slot 3, so columns 0 to 2 still read as nullptr.
    while (columnTexts.GetSize() <= column)
        columnTexts.Add(nullptr);
    auto* stored = static_cast<CUIString*>(columnTexts[column]);
    if (!stored)
        columnTexts.GetData()[column] = new CUIString(value);
    else
        *stored = value;
    Invalidate();
}

void CListTextElementUI::OnEvent(CEventMsg& event)
{
    if (PassMouseToOwner(*this, list, event, [&] { CListLabelElementUI::OnEvent(event); }))
        return;
    // Hit-testing uses the link rectangles left by the last DrawItemText, so links can only be
    // found after the row has been painted.
    auto linkAt = [this](POINT pt) {
        for (int i = 0; i < linkCount; ++i) {
            if (::PtInRect(&linkRects[i], pt))
                return i;
        }
        return -1;
    };
    if (event.Type == EVENT_SETCURSOR && linkAt(event.MousePos) >= 0) {
        ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
        return;
    }
    // A release on a link sends "link" with the link's index and stops there, so the click is not
    // handled as a row event.
    if (event.Type == EVENT_BUTTONUP && IsEnabled()) {
        const int link = linkAt(event.MousePos);
        if (link >= 0) {
            if (manager)
                manager->SendNotify(this, L"link", static_cast<WPARAM>(link));
            return;
        }
    }
    // The hot link is tracked only so the row repaints when the mouse moves onto another link or
    // off all of them.
    if (linkCount > 0 && event.Type == EVENT_MOUSEMOVE) {
        const int hot = linkAt(event.MousePos);
        if (hot != hotLink) {
            hotLink = hot;
            Invalidate();
        }
    }
    if (linkCount > 0 && event.Type == EVENT_MOUSELEAVE && hotLink != -1) {
        Invalidate();
        hotLink = -1;
    }
    CListLabelElementUI::OnEvent(event);
}

SIZE CListTextElementUI::EstimateSize(SIZE)
{
    // The styling record is the owner's: a text row in a combo measures with
    // the combo's, and one without an owner keeps its fixed size.
    SIZE sz = fixedSize;
    // Only the height is derived; the width stays the fixed width, and the columns come from the
    // header geometry at paint time.
    if (sz.cy == 0 && owner && manager) {
        const CListInfo& info = *owner->GetListInfo();
        const CFontInfo* font = manager->GetFontInfo(info.font);
        sz.cy = RowTextHeight(font, info.textPadding);
    }
    return sz;
}

void CListTextElementUI::DrawItemText(HDC dc, const RECT& item)
{
    if (!list)
        return;
    const CListInfo& info = *list->GetListInfo();
    const DWORD color = RowTextColor(info, *this, selected, state);
    IListTextCallback* callback = list->GetTextCallback();
    const UINT style = info.textStyle | DT_SINGLELINE;
    linkCount = 0;
    // Each cell takes its horizontal extent from the list's column rectangle and its vertical
    // extent from the row, less the text padding.
    for (int i = 0; i < info.columns && i < kMaxListColumns; ++i) {
        RECT rc =
            DeflatedBy({info.columnRects[i].left, item.top, info.columnRects[i].right, item.bottom}, info.textPadding);
        // A text callback, when set, replaces the texts stored in the row, and a null cell is
        // drawn as empty.
        const wchar_t* cell = callback ? callback->GetItemText(this, index, i) : GetText(i);
        if (!cell)
            cell = L"";
        if (info.showHtml) {
            // found goes in as the number of free link slots and comes back as the number of links
            // the cell holds; the count is capped, so with 2 slots left and 3 links found only 2
            // are kept.
            int found = kMaxLinks - linkCount;
            CRenderEngine::DrawHtmlText(dc, manager, rc, cell, color, &linkRects[linkCount], &linkTexts[linkCount],
                                        found, style);
            if (found > 0)
                linkCount += found < kMaxLinks - linkCount ? found : kMaxLinks - linkCount;
        } else {
            CRenderEngine::DrawText(dc, manager, rc, cell, color, info.font, style);
        }
    }
    // Slots not filled in this paint are cleared, so links from an earlier paint cannot be
    // hit-tested.
    for (int i = linkCount; i < kMaxLinks; ++i) {
        linkRects[i] = {0, 0, 0, 0};
        linkTexts[i].Empty();
    }
}

// ---- CListContainerElementUI

const wchar_t* CListContainerElementUI::GetClass() const
{
    return L"ListContainerElementUI";
}

void* CListContainerElementUI::GetInterface(const wchar_t* name)
{
    if (wcscmp(name, L"ListItem") == 0)
        return static_cast<IListItemUI*>(this);
    if (wcscmp(name, L"ListContainerElement") == 0)
        return this;
    return CContainerUI::GetInterface(name);
}

bool CListContainerElementUI::Activate()
{
    return ActivateRow(*this);
}

void CListContainerElementUI::SetVisible(bool value)
{
    DeletionWatch watch(this); // hiding drops the focus, and a "killfocus" handler may delete the row
    CContainerUI::SetVisible(value);
    if (watch.Deleted())
        return;
    if (!IsVisible() && selected) {
        selected = false;
        if (owner)
            owner->SelectItem(-1, false);
    }
}

void CListContainerElementUI::SetEnabled(bool value)
{
    CControlUI::SetEnabled(value);
    if (!IsEnabled())
        state = 0;
}

void CListContainerElementUI::SetAttribute(const wchar_t* name, const wchar_t* value)
{
    if (wcscmp(name, L"selected") == 0)
        Select(true);
    else
        CContainerUI::SetAttribute(name, value);
}

void CListContainerElementUI::OnEvent(CEventMsg& event)
{
    if (PassMouseToOwner(*this, owner, event, [&] { CContainerUI::OnEvent(event); }))
        return;
    // Events the shared row handler declines, such as keys other than Return, go to the owner or
    // the base control.
    if (HandleRowEvent(*this, state, event))
        return;
    if (owner)
        owner->OnEvent(event);
    else
        CControlUI::OnEvent(event);
}

void CListContainerElementUI::Paint(HDC dc, const RECT& paint)
{
    if (!::IntersectRect(&paintRect, &paint, &itemRect))
        return;
    DrawItemBk(dc, itemRect);
    // The background goes under the children, which are then painted with the full paint
    // rectangle.
    CContainerUI::Paint(dc, paint);
}

void CListContainerElementUI::SetOwner(CControlUI* control)
{
    owner = OwnerPartOf(control);
}

bool CListContainerElementUI::Select(bool select)
{
    // Selection follows the same rules as the label rows, through the same helper.
    return SelectRow(*this, selected, owner, index, select);
}

void CListContainerElementUI::Invalidate()
{
    InvalidateRow(*this);
}

void CListContainerElementUI::DrawItemBk(HDC dc, const RECT& item)
{
    DrawRowBk(*this, dc, item, owner, index, selected, state);
}

} // namespace SkinUI
