/*
 * Lays out the children in a column and can add a draggable separator, sepHeight thick, that
 * resizes the layout. SetPos collects each child's size rules into LayoutItem records, lets
 * LayoutBox place them and sizes the scroll bars to the height it reports. A drag runs through
 * OnEvent in the order button down, mouse moves, button up, sharing buttonState, lastMouse, newPos
 * and itemRect. In immediate mode each move resizes at once; otherwise the paint manager calls
 * PostPaint to draw a tracking bar, and the new rect takes effect only on release.
 */
#include "ui/core/vertical_layout.h"

#include "ui/core/attribute_values.h"
#include "ui/core/paint_manager.h"
#include "ui/core/render_engine.h"
#include "ui/core/saturating_int.h"
#include "ui/core/scroll_bar.h"
#include "ui/core/skin_number_text.h"

#include <cwchar>
#include <vector>

namespace SkinUI
{

CVerticalLayoutUI::CVerticalLayoutUI() {}

const wchar_t* CVerticalLayoutUI::GetClass() const
{
    return L"VerticalLayoutUI";
}

void* CVerticalLayoutUI::GetInterface(const wchar_t* iface)
{
    if (wcscmp(iface, L"VerticalLayout") == 0)
        return this;
    return CContainerUI::GetInterface(iface);
}

UINT CVerticalLayoutUI::GetControlFlags() const
{
    // Asks for set-cursor events only while enabled and with a separator, which the
    // EVENT_SETCURSOR case then answers.
    return IsEnabled() && sepHeight != 0 ? CONTROLFLAG_SETCURSOR : 0;
}

void CVerticalLayoutUI::SetSepHeight(int height)
{
    sepHeight = height;
}
int CVerticalLayoutUI::GetSepHeight() const
{
    return sepHeight;
}

void CVerticalLayoutUI::SetSepImmediate(bool immediate)
{
    if (immediateMode == immediate)
        return;
    // A deferred drag registered for post-paint at button down; leaving that mode mid-drag drops
    // the registration.
    if (IsDragging() && !immediateMode && manager)
        manager->RemovePostPaint(this);
    immediateMode = immediate;
}

bool CVerticalLayoutUI::IsSepImmediate() const
{
    return immediateMode;
}

RECT CVerticalLayoutUI::GetSeparatorRect(bool tracking) const
{
    // While dragging, the tracking rect follows newPos; otherwise the separator sits on itemRect.
    return BoxSeparatorRect(BoxAxis::Vertical, CUIRect(tracking && IsDragging() ? newPos : itemRect), sepHeight);
}

void CVerticalLayoutUI::SetPos(RECT rc)
{
    // The base SetPos runs first so that InnerRect works from the new rect.
    CControlUI::SetPos(rc);
    const bool vbar = IsBarVisible(verticalScrollBar), hbar = IsBarVisible(horizontalScrollBar);
    RECT r = InnerRect(); // less the inset and the visible bars
    if (items.IsEmpty()) {
        ProcessScrollBar(r, 0, 0);
        return;
    }

    std::vector<LayoutItem> layoutItems(items.GetSize());
    for (int i = 0; i < items.GetSize(); ++i) {
        CControlUI* c = ChildAt(i);
        LayoutItem& it = layoutItems[i];
        it.visible = c->IsVisible();
        it.floating = c->IsFloat();
        it.padding = CUIRect(c->GetPadding());
        it.fixedWidth = c->GetFixedWidth();
        it.minWidth = c->GetMinWidth();
        it.maxWidth = c->GetMaxWidth();
        it.minHeight = c->GetMinHeight();
        it.maxHeight = c->GetMaxHeight();
    }
    LayoutInput in;
    in.area = CUIRect(r);
    // A visible horizontal bar widens the area by its range, and both scroll positions shift the
    // placements.
    in.extraWidth = hbar ? horizontalScrollBar->GetScrollRange() : 0;
    in.scrollOffset =
        CSize(hbar ? horizontalScrollBar->GetScrollPos() : 0, vbar ? verticalScrollBar->GetScrollPos() : 0);
    in.childPadding = childPadding;
    const BoxLayoutResult result = LayoutBox(BoxAxis::Vertical, in, layoutItems, [this](int index, CSize available) {
        const SIZE sz = ChildAt(index)->EstimateSize(available);
        return CSize(sz.cx, sz.cy);
    });
    // Children placed neither as floating nor in the column keep their old position.
    for (int i = 0; i < items.GetSize(); ++i) {
        const LayoutPlacement& place = result.children[i];
        if (place.kind == LayoutPlacement::Floating)
            SetFloatPos(i);
        else if (place.kind == LayoutPlacement::Placed)
            ChildAt(i)->SetPos(place.rect);
    }
    // The needed content height lets ProcessScrollBar size the vertical bar.
    ProcessScrollBar(r, 0, result.needed.cy);
}

void CVerticalLayoutUI::OnEvent(CEventMsg& event)
{
    if (sepHeight != 0) {
        switch (event.Type) {
        // A press on the separator starts the drag: newPos starts from the current rect and
        // lastMouse anchors the first move.
        case EVENT_BUTTONDOWN: {
            const RECT sep = GetSeparatorRect(false);
            if (IsEnabled() && ::PtInRect(&sep, event.MousePos)) {
                buttonState |= BUTTONSTATE_CAPTURED;
                lastMouse = event.MousePos;
                newPos = itemRect;
                if (!immediateMode && manager)
                    manager->AddPostPaint(this);
                return;
            }
            break;
        }
        case EVENT_BUTTONUP:
            if (IsDragging()) {
                buttonState &= ~BUTTONSTATE_CAPTURED;
                // Release commits newPos; in deferred mode this is the first time layout sees the
                // new rect.
                itemRect = newPos;
                if (!immediateMode && manager)
                    manager->RemovePostPaint(this);
                RequestParentUpdate();
                return;
            }
            break;
        case EVENT_MOUSEMOVE:
            if (IsDragging()) {
                // dy is measured from the previous move, not the press; from y 100 to 112 it is
                // 12, and the saturating subtraction cannot overflow.
                const int dy = SatSub(event.MousePos.y, lastMouse.y);
                lastMouse = event.MousePos;
                CUIRect moved(newPos);
                if (DragBoxSeparator(BoxAxis::Vertical, moved, sepHeight, dy, event.MousePos.y, GetMinHeight(),
                                     GetMaxHeight())) {
                    const RECT oldSep = GetSeparatorRect(true);
                    newPos = moved;
                    // The fixed height is stored so the parent's next layout keeps the dragged
                    // size.
                    fixedSize.cy = CUIRect(newPos).GetHeight();
                    if (immediateMode) {
                        itemRect = newPos;
                        RequestParentUpdate();
                    } else if (manager) {
                        // The dirty rect covers the old and new tracking bars and the resting
                        // separator, so the old bar is erased and the new one drawn.
                        RECT dirty = oldSep;
                        const RECT tracking = GetSeparatorRect(true), resting = GetSeparatorRect(false);
                        ::UnionRect(&dirty, &dirty, &tracking);
                        ::UnionRect(&dirty, &dirty, &resting);
                        manager->Invalidate(dirty);
                    }
                }
                return;
            }
            break;
        case EVENT_SETCURSOR: {
            const RECT sep = GetSeparatorRect(false);
            if (IsEnabled() && ::PtInRect(&sep, event.MousePos)) {
                ::SetCursor(::LoadCursorW(nullptr, IDC_SIZENS));
                return;
            }
            break;
        }
        default: break;
        }
    }
    // Events the separator did not consume go to the container.
    CContainerUI::OnEvent(event);
}

void CVerticalLayoutUI::SetAttribute(const wchar_t* key, const wchar_t* value)
{
    if (wcscmp(key, L"sepheight") == 0)
        SetSepHeight(ReadSkinDecimal(value));
    else if (wcscmp(key, L"sepimm") == 0)
        SetSepImmediate(IsTrueText(value));
    else
        CContainerUI::SetAttribute(key, value);
}

void CVerticalLayoutUI::PostPaint(HDC dc)
{
    if (IsDragging() && !immediateMode)
        CRenderEngine::DrawColor(dc, GetSeparatorRect(true), 0xAA000000);
}

} // namespace SkinUI
