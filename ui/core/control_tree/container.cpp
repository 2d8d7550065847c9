/*
 * Implements a control that owns an ordered child list, an inset and optional vertical and
 * horizontal scroll bars, and relays layout, visibility, hit testing, input, painting and
 * scrolling to them. Children are placed inside the item rectangle less the inset, while floating
 * children are placed on their own through SetFloatPos. Changes to the list or geometry call
 * RequestUpdate so the manager lays out again. ProcessScrollBar shows, hides and sizes the
 * vertical bar from the height the content needs, and SetScrollPos moves the bars and shifts
 * non-floating children by the same amount. The scrollProcess flag stops the inner SetPos pass
 * from undoing the bar it has just shown.
 */
#include "ui/core/control_tree/container.h"

#include "ui/core/control_tree/scroll_bar.h"
#include "ui/core/drawing/render_engine.h"
#include "ui/core/layout/layout_math.h"
#include "ui/core/paint_manager/paint_manager.h"
#include "ui/core/skin/attribute_values.h"
#include "ui/core/skin/skin_number_text.h"
#include "ui/core/types/saturating_int.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cwchar>

namespace SkinUI
{

CContainerUI::CContainerUI() {}

CContainerUI::~CContainerUI()
{
    // Cleared before RemoveAll so that DisposeChild deletes each child at once instead of queueing
    // it with the manager while the container itself is being destroyed.
    delayedDestroy = false;
    RemoveAll();
    delete verticalScrollBar;
    delete horizontalScrollBar;
}

const wchar_t* CContainerUI::GetClass() const
{
    return L"ContainerUI";
}

void* CContainerUI::GetInterface(const wchar_t* iface)
{
    // "IContainer" returns the interface sub-object and "Container" returns the class pointer; any
    // other name falls back to the base answer, which only knows "Control".
    if (wcscmp(iface, L"IContainer") == 0)
        return static_cast<IContainerUI*>(this);
    if (wcscmp(iface, L"Container") == 0)
        return static_cast<CContainerUI*>(this);
    return CControlUI::GetInterface(iface);
}

CControlUI* CContainerUI::GetItemAt(int index) const
{
    return static_cast<CControlUI*>(items.GetAt(index));
}

int CContainerUI::GetItemIndex(CControlUI* control) const
{
    return items.Find(control);
}

bool CContainerUI::SetItemIndex(CControlUI* control, int index)
{
    // The target index refers to the list after the control has been taken out, so moving from 2
    // to 4 in a five-item list leaves it last.
    const int current = items.Find(control);
    if (current < 0)
        return false;
    RequestUpdate();
    items.Remove(current);
    return items.InsertAt(index, control);
}

int CContainerUI::GetCount() const
{
    return items.GetSize();
}

bool CContainerUI::Add(CControlUI* control)
{
    return AddAt(control, items.GetSize());
}

bool CContainerUI::AddAt(CControlUI* control, int index)
{
    // An index equal to the size is allowed and appends; a null control or an index outside
    // 0..size is refused before any state changes.
    if (!control || index < 0 || index > items.GetSize())
        return false;
    // The child is joined to the manager and to this parent before it enters the list.
    if (manager)
        manager->InitControls(control, this);
    // A hidden container marks a new child as not inherited-visible, so that child's IsVisible is
    // false until the container is shown.
    if (IsVisible())
        RequestUpdate();
    else
        control->SetInheritedVisible(false);
    return items.InsertAt(index, control);
}

void CContainerUI::DisposeChild(CControlUI* control)
{
    // Queued deletion applies only when there is a manager; otherwise the child is deleted now.
    if (delayedDestroy && manager)
        manager->QueueForDeletion(control);
    else
        delete control;
}

bool CContainerUI::Remove(CControlUI* control)
{
    const int index = items.Find(control);
    if (index < 0)
        return false;
    RequestUpdate();
    items.Remove(index);
    // When autoDestroy is off, the caller keeps ownership of the removed child.
    if (autoDestroy)
        DisposeChild(control);
    return true;
}

bool CContainerUI::RemoveAt(int index)
{
    CControlUI* control = GetItemAt(index);
    // An index out of range gives a null item, so the call returns false without touching the
    // list.
    return control && Remove(control);
}

void CContainerUI::RemoveAll()
{
    if (autoDestroy) {
        // Detach the list first: a deleted child must not find itself here.
        CStdPtrArray doomed(items);
        // The list is emptied before any child is disposed, so a child's destructor cannot find
        // itself in the list.
        items.Empty();
        for (int i = 0; i < doomed.GetSize(); ++i)
            DisposeChild(static_cast<CControlUI*>(doomed[i]));
    }
    // This also runs when autoDestroy is off, and then only the list is cleared.
    items.Empty();
    RequestUpdate();
}

void CContainerUI::SetManager(CPaintManagerUI* newManager, CControlUI* newParent, bool init)
{
    // Children and bars get the new manager before the container does, with this container as
    // their parent; a bar's own parent argument is replaced by this.
    for (int i = 0; i < items.GetSize(); ++i)
        ChildAt(i)->SetManager(newManager, this, init);
    if (verticalScrollBar)
        verticalScrollBar->SetManager(newManager, this, init);
    if (horizontalScrollBar)
        horizontalScrollBar->SetManager(newManager, this, init);
    CControlUI::SetManager(newManager, newParent, init);
}

bool CContainerUI::IsBarVisible(const CScrollBarUI* bar) const
{
    return bar && bar->IsVisible();
}

RECT CContainerUI::InnerRect() const
{
    // SatSub keeps a large bar width from wrapping the edge past the integer range.
    RECT rc = DeflatedBy(itemRect, inset);
    if (IsBarVisible(verticalScrollBar))
        rc.right = SatSub(rc.right, verticalScrollBar->GetFixedWidth());
    if (IsBarVisible(horizontalScrollBar))
        rc.bottom = SatSub(rc.bottom, horizontalScrollBar->GetFixedHeight());
    return rc;
}

void CContainerUI::SetPos(RECT rc)
{
    CControlUI::SetPos(rc);
    if (items.IsEmpty())
        return;
    // Bar widths are not taken off here; every visible non-floating child gets the whole item
    // rectangle less the inset.
    const RECT inner = DeflatedBy(itemRect, inset);
    for (int i = 0; i < items.GetSize(); ++i) {
        CControlUI* child = ChildAt(i);
        if (!child->IsVisible())
            continue;
        if (child->IsFloat())
            SetFloatPos(i);
        else
            child->SetPos(inner);
    }
}

void CContainerUI::SetFloatPos(int index)
{
    CControlUI* child = ChildAt(index);
    if (!child || !child->IsVisible() || !child->IsFloat())
        return;
    // The floating child is placed from its fixed offset and size against the container's full
    // item rectangle, not the inset one.
    const SIZE xy = child->GetFixedXY();
    CRelativePosUI rel = child->GetRelativePos();
    const CUIRect placed =
        PlaceFloating(CUIRect(itemRect), CSize(xy.cx, xy.cy), child->GetFixedWidth(), child->GetFixedHeight(), rel);
    // For a relatively positioned child, the parent size computed by PlaceFloating is stored back
    // into the child.
    if (rel.relative)
        child->SetRelativeParentSize(rel.parentSize);
    child->SetPos(placed);
}

void CContainerUI::SetVisible(bool value)
{
    // Comparing the child's own flag here skips a repeat call, so children are not told again when
    // nothing changed.
    if (visible == value)
        return;
    DeletionWatch watch(this);
    CControlUI::SetVisible(value);
    if (!watch.Deleted())
        PassVisibilityOn(watch);
}

void CContainerUI::SetInheritedVisible(bool value)
{
    DeletionWatch watch(this);
    CControlUI::SetInheritedVisible(value);
    if (!watch.Deleted())
        PassVisibilityOn(watch);
}

void CContainerUI::PassVisibilityOn(const DeletionWatch& self)
{
    // Hiding drops the focus, and a "killfocus" handler may remove or delete a
    // child, or this container: a child that left gives its place to the next.
    for (int i = 0; i < items.GetSize(); ++i) {
        CControlUI* child = ChildAt(i);
        // Each child is given the container's effective visibility, which combines its own flag
        // and the flag inherited from above.
        child->SetInheritedVisible(IsVisible());
        if (self.Deleted())
            return;
        // Example: if child 2 removed itself, the old child 3 is now at index 2; i is stepped back
        // so the loop's increment lands on index 2 again.
        if (i < items.GetSize() && items[i] != child)
            --i; // the list changed: look at this place again
    }
}

void CContainerUI::SetMouseEnabled(bool value)
{
    // The bars follow the container's mouse setting so they stop taking clicks along with it.
    if (verticalScrollBar)
        verticalScrollBar->SetMouseEnabled(value);
    if (horizontalScrollBar)
        horizontalScrollBar->SetMouseEnabled(value);
    CControlUI::SetMouseEnabled(value);
}

CControlUI* CContainerUI::FindControl(FindControlProc proc, void* data, UINT flags)
{
    if ((flags & FIND_VISIBLE) && !IsVisible())
        return nullptr;
    if ((flags & FIND_ENABLED) && !IsEnabled())
        return nullptr;
    const bool hitTest = (flags & FIND_HITTEST) != 0;
    if (hitTest) {
        // In a hit test, data is a POINT, and a point outside the item rectangle ends the search
        // for this whole subtree.
        if (!::PtInRect(&itemRect, *static_cast<POINT*>(data)))
            return nullptr;
        // With mouseChildEnabled off, children are never searched: only a bar or the container
        // itself can match.
        if (!mouseChildEnabled) {
            CControlUI* found = nullptr;
            if (verticalScrollBar)
                found = verticalScrollBar->FindControl(proc, data, flags);
            if (!found && horizontalScrollBar)
                found = horizontalScrollBar->FindControl(proc, data, flags);
            return found ? found : CControlUI::FindControl(proc, data, flags);
        }
    }
    if (verticalScrollBar) {
        if (CControlUI* found = verticalScrollBar->FindControl(proc, data, flags))
            return found;
    }
    if (horizontalScrollBar) {
        if (CControlUI* found = horizontalScrollBar->FindControl(proc, data, flags))
            return found;
    }
    if (flags & FIND_ME_FIRST) {
        if (CControlUI* found = CControlUI::FindControl(proc, data, flags))
            return found;
    }
    const RECT inner = InnerRect();
    const int count = items.GetSize();
    const bool topFirst = (flags & FIND_TOP_FIRST) != 0;
    for (int n = 0; n < count; ++n) {
        // With FIND_TOP_FIRST the last child is tried first, which is also the one painted last.
        CControlUI* child = ChildAt(topFirst ? count - 1 - n : n);
        CControlUI* found = child->FindControl(proc, data, flags);
        // In a hit test, a non-floating child counts only when the point also lies in the inner
        // rectangle, so content scrolled under the inset or a bar cannot be picked.
        if (found && (!hitTest || found->IsFloat() || ::PtInRect(&inner, *static_cast<POINT*>(data))))
            return found;
    }
    // Without FIND_ME_FIRST the container is tried only after all children; with it, it was tried
    // earlier and is not tried twice.
    if (!(flags & FIND_ME_FIRST))
        return CControlUI::FindControl(proc, data, flags);
    return nullptr;
}

void CContainerUI::OnEvent(CEventMsg& event)
{
    // When mouse input is off, mouse events go straight to the parent, or to the base handler at
    // the root.
    if (!IsMouseEnabled() && IsMouseEvent(event.Type)) {
        if (parent)
            parent->OnEvent(event);
        else
            CControlUI::OnEvent(event);
        return;
    }
    // Focus changes set the flag and stop here, so the base handler's Invalidate is not called.
    if (event.Type == EVENT_SETFOCUS) {
        focused = true;
        return;
    }
    if (event.Type == EVENT_KILLFOCUS) {
        focused = false;
        return;
    }
    const bool vertical = verticalScrollBar && verticalScrollBar->IsVisible() && verticalScrollBar->IsEnabled();
    // The vertical bar wins when both are usable; keys and the wheel scroll horizontally only when
    // it is absent, hidden or disabled.
    const bool horizontal =
        !vertical && horizontalScrollBar && horizontalScrollBar->IsVisible() && horizontalScrollBar->IsEnabled();
    if (vertical || horizontal) {
        if (event.Type == EVENT_KEYDOWN) {
            switch (event.KeyChar) {
            case VK_PRIOR: vertical ? PageUp() : PageLeft(); return;
            case VK_NEXT: vertical ? PageDown() : PageRight(); return;
            case VK_END: vertical ? EndDown() : EndRight(); return;
            case VK_HOME: vertical ? HomeUp() : HomeLeft(); return;
            case VK_UP: vertical ? LineUp() : LineLeft(); return;
            case VK_DOWN: vertical ? LineDown() : LineRight(); return;
            default: break;
            }
        } else if (event.Type == EVENT_SCROLLWHEEL) {
            // A wheel event whose low word is 0 scrolls back one line and one whose low word is 1
            // scrolls forward; any other value falls through.
            switch (LOWORD(event.WParam)) {
            case 0: vertical ? LineUp() : LineLeft(); return;
            case 1: vertical ? LineDown() : LineRight(); return;
            default: break;
            }
        }
    }
    CControlUI::OnEvent(event);
}

void CContainerUI::Paint(HDC dc, const RECT& paint)
{
    RECT area;
    // Nothing is drawn when the dirty area misses the control; otherwise output is clipped to
    // their overlap for the control and its children.
    if (!::IntersectRect(&area, &paint, &itemRect))
        return;
    CRenderClip clip;
    CRenderClip::ClipToRect(dc, area, clip);
    CControlUI::Paint(dc, paint);
    PaintChildrenAndBars(dc, paint);
}

// Children over the control itself: the others clipped to the inner
// rectangle, floating ones over the inset and the bars too; then the bars.
void CContainerUI::PaintChildrenAndBars(HDC dc, const RECT& paint)
{
    // With no children, only the bars are painted.
    if (!items.IsEmpty()) {
        const RECT inner = InnerRect();
        RECT innerPaint, meet;
        // When the dirty area misses the inner rectangle, only floating children that meet both
        // the dirty area and the item rectangle can still be painted.
        if (!::IntersectRect(&innerPaint, &paint, &inner)) {
            for (int i = 0; i < items.GetSize(); ++i) {
                CControlUI* child = ChildAt(i);
                if (!child->IsVisible() || !child->IsFloat())
                    continue;
                if (::IntersectRect(&meet, &paint, &child->GetPos()) &&
                    ::IntersectRect(&meet, &itemRect, &child->GetPos()))
                    child->Paint(dc, paint);
            }
        } else {
            CRenderClip childClip;
            CRenderClip::ClipToRect(dc, innerPaint, childClip);
            for (int i = 0; i < items.GetSize(); ++i) {
                CControlUI* child = ChildAt(i);
                if (!child->IsVisible() || !::IntersectRect(&meet, &paint, &child->GetPos()))
                    continue;
                if (child->IsFloat()) {
                    if (!::IntersectRect(&meet, &itemRect, &child->GetPos()))
                        continue;
                    // A floating child may draw over the inset and the bars.
                    CRenderClip::RestoreOuterClip(dc, childClip);
                    child->Paint(dc, paint);
                    // The inner clip is put back so later non-floating children stay clipped.
                    CRenderClip::ReapplyClip(dc, childClip);
                } else if (::IntersectRect(&meet, &inner, &child->GetPos())) {
                    child->Paint(dc, paint);
                }
            }
        }
    }
    RECT meet;
    if (IsBarVisible(verticalScrollBar) && ::IntersectRect(&meet, &paint, &verticalScrollBar->GetPos()))
        verticalScrollBar->Paint(dc, paint);
    if (IsBarVisible(horizontalScrollBar) && ::IntersectRect(&meet, &paint, &horizontalScrollBar->GetPos()))
        horizontalScrollBar->Paint(dc, paint);
}

void CContainerUI::SetAttribute(const wchar_t* key, const wchar_t* value)
{
    if (wcscmp(key, L"inset") == 0) {
        int v[4];
        // The four numbers are the left, top, right and bottom insets.
        ReadIntList(value, v, 4);
        SetInset({v[0], v[1], v[2], v[3]});
    } else if (wcscmp(key, L"mousechild") == 0) {
        SetMouseChildEnabled(IsTrueText(value));
    } else if (wcscmp(key, L"vscrollbar") == 0) {
        // Through the virtual getters: a list's bars are its body's.
        EnableScrollBar(IsTrueText(value), GetHorizontalScrollBar() != nullptr);
    } else if (wcscmp(key, L"vscrollbarstyle") == 0) {
        EnableScrollBar(true, GetHorizontalScrollBar() != nullptr);
        // The bar was just created if missing, so the getter cannot return null here unless a
        // subclass's getter does.
        GetVerticalScrollBar()->ApplyAttributeList(value);
    } else if (wcscmp(key, L"hscrollbar") == 0) {
        EnableScrollBar(GetVerticalScrollBar() != nullptr, IsTrueText(value));
    } else if (wcscmp(key, L"hscrollbarstyle") == 0) {
        EnableScrollBar(GetVerticalScrollBar() != nullptr, true);
        GetHorizontalScrollBar()->ApplyAttributeList(value);
    } else if (wcscmp(key, L"childpadding") == 0) {
        // The value is parsed as a single decimal number.
        SetChildPadding(ReadSkinDecimal(value));
    } else {
        CControlUI::SetAttribute(key, value);
    }
}

RECT CContainerUI::GetInset() const
{
    return inset;
}
void CContainerUI::SetInset(RECT value)
{
    inset = value;
    // Changing inset or padding only marks the layout dirty; children move at the next layout
    // pass.
    RequestUpdate();
}
int CContainerUI::GetChildPadding() const
{
    return childPadding;
}
void CContainerUI::SetChildPadding(int value)
{
    childPadding = value;
    RequestUpdate();
}
bool CContainerUI::IsAutoDestroy() const
{
    return autoDestroy;
}
void CContainerUI::SetAutoDestroy(bool value)
{
    // Read by Remove and RemoveAll through DisposeChild to decide whether removed children are
    // deleted.
    autoDestroy = value;
}
bool CContainerUI::IsDelayedDestroy() const
{
    return delayedDestroy;
}
void CContainerUI::SetDelayedDestroy(bool value)
{
    delayedDestroy = value;
}
bool CContainerUI::IsMouseChildEnabled() const
{
    return mouseChildEnabled;
}
void CContainerUI::SetMouseChildEnabled(bool value)
{
    mouseChildEnabled = value;
}
void CContainerUI::SetVerticalLineStep(int step)
{
    verticalLineStep = step;
}
void CContainerUI::SetHorizontalLineStep(int step)
{
    horizontalLineStep = step;
}

int CContainerUI::FindSelectable(int start, bool forward) const
{
    const int count = GetCount();
    if (count == 0)
        return -1;
    // Example: with 5 items, a start of 9 becomes 4 and a start of -3 becomes 0.
    start = ClampInt(start, 0, count - 1);
    // The check goes through the virtual GetItemAt, so a subclass can answer from its own rows;
    // only visible, enabled items that answer "ListItem" count.
    auto selectable = [this](int i) {
        CControlUI* c = GetItemAt(i);
        return c->GetInterface(L"ListItem") && c->IsVisible() && c->IsEnabled();
    };
    if (forward) {
        for (int i = start; i < count; ++i) {
            if (selectable(i))
                return i;
        }
        return -1;
    }
    for (int i = start; i >= 0; --i) {
        if (selectable(i))
            return i;
    }
    // Nothing before: the first selectable one after, searched forward so it ends.
    return FindSelectable(0, true);
}

SIZE CContainerUI::GetScrollPos() const
{
    SIZE sz = {0, 0};
    // A hidden or missing bar reports 0 on its axis.
    if (IsBarVisible(verticalScrollBar))
        sz.cy = verticalScrollBar->GetScrollPos();
    if (IsBarVisible(horizontalScrollBar))
        sz.cx = horizontalScrollBar->GetScrollPos();
    return sz;
}

SIZE CContainerUI::GetScrollRange() const
{
    SIZE sz = {0, 0};
    if (IsBarVisible(verticalScrollBar))
        sz.cy = verticalScrollBar->GetScrollRange();
    if (IsBarVisible(horizontalScrollBar))
        sz.cx = horizontalScrollBar->GetScrollRange();
    return sz;
}

SIZE CContainerUI::MoveScrollBarsTo(SIZE pos)
{
    SIZE moved = {0, 0};
    if (IsBarVisible(verticalScrollBar)) {
        const int old = verticalScrollBar->GetScrollPos();
        verticalScrollBar->SetScrollPos(pos.cy);
        // The difference is taken from what the bar reports after the call, so the result is the
        // real movement rather than the requested one.
        moved.cy = verticalScrollBar->GetScrollPos() - old;
    }
    if (IsBarVisible(horizontalScrollBar)) {
        const int old = horizontalScrollBar->GetScrollPos();
        horizontalScrollBar->SetScrollPos(pos.cx);
        moved.cx = horizontalScrollBar->GetScrollPos() - old;
    }
    return moved;
}

void CContainerUI::SetScrollPos(SIZE pos)
{
    const SIZE moved = MoveScrollBarsTo(pos);
    const int dx = moved.cx, dy = moved.cy;
    if (dx == 0 && dy == 0)
        return;
    // Example: the vertical bar moves from 0 to 30, so dy is 30 and each visible non-floating
    // child moves 30 pixels up; floating children stay in place.
    for (int i = 0; i < items.GetSize(); ++i) {
        CControlUI* child = ChildAt(i);
        if (!child->IsVisible() || child->IsFloat())
            continue;
        RECT rc = child->GetPos();
        ::OffsetRect(&rc, -dx, -dy);
        child->SetPos(rc);
    }
    Invalidate();
}

void CContainerUI::LineUp()
{
    int step = verticalLineStep;
    // The default step follows the text: one line of the default font and a gap.
    if (step == 8 && manager)
        step = manager->GetDefaultFontInfo()->metrics.tmHeight + 8;
    // Example: with a font height of 16, the step is 24 and the position goes from 100 to 76.
    const SIZE sz = GetScrollPos();
    SetScrollPos({sz.cx, SatSub(sz.cy, step)});
}

void CContainerUI::LineDown()
{
    int step = verticalLineStep;
    if (step == 8 && manager)
        step = manager->GetDefaultFontInfo()->metrics.tmHeight + 8;
    const SIZE sz = GetScrollPos();
    SetScrollPos({sz.cx, SatAdd(sz.cy, step)});
}

void CContainerUI::PageUp()
{
    const SIZE sz = GetScrollPos();
    const RECT inner = InnerRect();
    // One page equals the inner height, so the last visible line of the old view becomes the first
    // line of the new one.
    SetScrollPos({sz.cx, SatSub(sz.cy, CUIRect(inner).GetHeight())});
}

void CContainerUI::PageDown()
{
    const SIZE sz = GetScrollPos();
    const RECT inner = InnerRect();
    SetScrollPos({sz.cx, SatAdd(sz.cy, CUIRect(inner).GetHeight())});
}

void CContainerUI::HomeUp()
{
    SetScrollPos({GetScrollPos().cx, 0});
}

void CContainerUI::EndDown()
{
    // The scroll range is the largest position, so moving to it shows the end of the content.
    SetScrollPos({GetScrollPos().cx, GetScrollRange().cy});
}

void CContainerUI::LineLeft()
{
    const SIZE sz = GetScrollPos();
    SetScrollPos({SatSub(sz.cx, horizontalLineStep), sz.cy});
}

void CContainerUI::LineRight()
{
    const SIZE sz = GetScrollPos();
    SetScrollPos({SatAdd(sz.cx, horizontalLineStep), sz.cy});
}

void CContainerUI::PageLeft()
{
    const SIZE sz = GetScrollPos();
    const RECT inner = InnerRect();
    SetScrollPos({SatSub(sz.cx, CUIRect(inner).GetWidth()), sz.cy});
}

void CContainerUI::PageRight()
{
    const SIZE sz = GetScrollPos();
    const RECT inner = InnerRect();
    SetScrollPos({SatAdd(sz.cx, CUIRect(inner).GetWidth()), sz.cy});
}

void CContainerUI::HomeLeft()
{
    SetScrollPos({0, GetScrollPos().cy});
}

void CContainerUI::EndRight()
{
    SetScrollPos({GetScrollRange().cx, GetScrollPos().cy});
}

void CContainerUI::EnableScrollBar(bool vertical, bool horizontal)
{
    // Each new bar is owned by this container and styled with the manager's default attribute list
    // for its direction when one exists.
    auto make = [this](bool isHorizontal) {
        CScrollBarUI* bar = new CScrollBarUI;
        if (isHorizontal)
            bar->SetHorizontal(true);
        bar->SetOwner(this);
        bar->SetManager(manager, nullptr, false);
        if (manager) {
            if (const wchar_t* list = manager->GetDefaultAttributeList(isHorizontal ? L"HScrollBar" : L"VScrollBar"))
                bar->ApplyAttributeList(list);
        }
        return bar;
    };
    if (vertical && !verticalScrollBar) {
        verticalScrollBar = make(false);
    } else if (!vertical && verticalScrollBar) {
        // Turning a bar off deletes it and resets the pointer, so later calls see no bar at all
        // rather than a hidden one.
        delete verticalScrollBar;
        verticalScrollBar = nullptr;
    }
    if (horizontal && !horizontalScrollBar) {
        horizontalScrollBar = make(true);
    } else if (!horizontal && horizontalScrollBar) {
        delete horizontalScrollBar;
        horizontalScrollBar = nullptr;
    }
    RequestUpdate();
}

CScrollBarUI* CContainerUI::GetVerticalScrollBar() const
{
    return verticalScrollBar;
}

CScrollBarUI* CContainerUI::GetHorizontalScrollBar() const
{
    return horizontalScrollBar;
}

void CContainerUI::ProcessScrollBar(RECT rc, int, int cyRequired)
{
    if (IsBarVisible(horizontalScrollBar)) {
        // The horizontal bar sits just below rc, so rc should already exclude the bar's height.
        horizontalScrollBar->SetPos(
            {rc.left, rc.bottom, rc.right, SatAdd(rc.bottom, horizontalScrollBar->GetFixedHeight())});
    }
    CScrollBarUI* bar = verticalScrollBar;
    if (!bar)
        return;
    const int height = CUIRect(rc).GetHeight();
    // Example: content needs 500 pixels and rc is 300 tall, so the bar is shown with a range of
    // 200 at position 0.
    if (cyRequired > height && !bar->IsVisible()) {
        bar->SetVisible(true);
        bar->SetScrollRange(SatSub(cyRequired, height));
        bar->SetScrollPos(0);
        // Lay out again with room for the bar; the inner run must not hide it again.
        scrollProcess = true;
        SetPos(itemRect);
        scrollProcess = false;
        return;
    }
    if (!bar->IsVisible())
        return;
    const int d = std::max(SatSub(cyRequired, height), -INT32_MAX); // |d| is a range
    // Content that now fits hides the bar and resets it, then lays out again over the full width;
    // this does not happen during the inner pass started above.
    if (d <= 0 && !scrollProcess) {
        bar->SetVisible(false);
        bar->SetScrollPos(0);
        bar->SetScrollRange(0);
        SetPos(itemRect);
        return;
    }
    bar->SetPos({rc.right, rc.top, SatAdd(rc.right, bar->GetFixedWidth()), rc.bottom});
    // An unchanged range leaves the position alone and needs no new layout.
    if (bar->GetScrollRange() == d)
        return;
    const int oldPos = bar->GetScrollPos();
    bar->SetScrollRange(std::abs(d));
    if (bar->GetScrollRange() == 0) {
        bar->SetVisible(false);
        bar->SetScrollPos(0);
    }
    // If the position came out lower than before, as when a smaller range pulls it back, children
    // are laid out again to match.
    if (bar->GetScrollPos() < oldPos)
        SetPos(itemRect);
}

} // namespace SkinUI
