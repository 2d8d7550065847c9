/*
 * Places a box layout's children and runs its resizing separator. SetPos sets the control's own
 * rectangle, lines the children up with LayoutBox and sizes the scroll bars from the space they
 * need. A press on the separator strip captures the mouse and copies the current rectangle into
 * newPos. Each move then shifts newPos within the minimum and maximum length and stores that
 * length in fixedSize. In immediate mode every move is applied at once; otherwise the layout
 * registers for post-paint, draws a translucent strip where the edge would go, and applies newPos
 * on release.
 */
#include "ui/core/layout/box_layout.h"

#include "ui/core/drawing/render_engine.h"
#include "ui/core/paint_manager/paint_manager.h"
#include "ui/core/skin/attribute_values.h"
#include "ui/core/skin/skin_number_text.h"
#include "ui/core/types/saturating_int.h"

#include <cwchar>

namespace SkinUI
{

UINT CBoxLayoutUI::GetControlFlags() const
{
    // The cursor flag is set only when a separator exists and the control is enabled, so the
    // manager asks it for EVENT_SETCURSOR.
    return IsEnabled() && sepSize != 0 ? CONTROLFLAG_SETCURSOR : 0;
}

void CBoxLayoutUI::SetSepImmediate(bool immediate)
{
    if (immediateMode == immediate)
        return;
    // A drag under way keeps no post-paint registration it would never drop.
    if (IsDragging() && !immediateMode && manager)
        manager->RemovePostPaint(this);
    immediateMode = immediate;
}

void CBoxLayoutUI::EndDrag()
{
    if (!IsDragging())
        return;
    // Clearing the captured bit is what IsDragging reads; the rectangle stays as it was.
    buttonState &= ~BUTTONSTATE_CAPTURED;
    if (!immediateMode && manager)
        manager->RemovePostPaint(this);
}

void CBoxLayoutUI::SetManager(CPaintManagerUI* newManager, CControlUI* newParent, bool init)
{
    // Leaving its place (removed, queued for deletion, moved to another window)
    // ends a drag: the manager would otherwise paint a separator nobody drags.
    if (newManager != manager || newParent != parent)
        EndDrag(); // without resizing
    CContainerUI::SetManager(newManager, newParent, init);
}

RECT CBoxLayoutUI::SepRect(bool tracking) const
{
    // The tracking position is used only during a drag; otherwise the strip follows itemRect.
    return BoxSeparatorRect(axis, CUIRect(tracking && IsDragging() ? newPos : itemRect), sepSize);
}

void CBoxLayoutUI::SetPos(RECT rc)
{
    CControlUI::SetPos(rc);
    const RECT r = InnerRect(); // less the inset and the visible bars
    if (items.IsEmpty()) {
        // A row without children takes only the inset off: the bars place themselves.
        ProcessScrollBar(axis == BoxAxis::Vertical ? r : RECT(DeflatedBy(itemRect, inset)), 0, 0);
        return;
    }
    const BoxLayoutResult result = LayoutBox(axis, FlowInput(r), ChildLayoutItems(), ChildEstimate());
    PlaceChildren(result.children);
    ProcessScrollBar(r, result.needed.cx, result.needed.cy);
}

void CBoxLayoutUI::OnEvent(CEventMsg& event)
{
    // Separator events are consumed here; anything the separator does not take goes on to the
    // container.
    if (sepSize != 0 && OnSeparatorEvent(event))
        return;
    CContainerUI::OnEvent(event);
}

bool CBoxLayoutUI::OnSeparatorEvent(const CEventMsg& event)
{
    const bool vertical = axis == BoxAxis::Vertical;
    switch (event.Type) {
    case EVENT_BUTTONDOWN: {
        const RECT sep = SepRect(false);
        // A press that is outside the strip, or on a disabled control, is left to the container.
        if (!IsEnabled() || !::PtInRect(&sep, event.MousePos))
            return false;
        buttonState |= BUTTONSTATE_CAPTURED;
        lastMouse = event.MousePos;
        newPos = itemRect;
        if (!immediateMode && manager)
            manager->AddPostPaint(this);
        return true;
    }
    case EVENT_BUTTONUP:
        if (!IsDragging())
            return false;
        EndDrag();
        // In deferred mode the dragged rectangle takes effect only here; in immediate mode
        // itemRect already equals newPos.
        itemRect = newPos;
        RequestParentUpdate();
        return true;
    case EVENT_MOUSEMOVE: {
        if (!IsDragging())
            return false;
        const int mouse = vertical ? event.MousePos.y : event.MousePos.x;
        // The delta runs from the previous mouse position, e.g. y from 100 to 112 gives 12.
        // Saturating subtraction keeps extreme coordinates from overflowing.
        const int delta = SatSub(mouse, vertical ? lastMouse.y : lastMouse.x);
        lastMouse = event.MousePos;
        CUIRect moved(newPos);
        const int minLength = vertical ? GetMinHeight() : GetMinWidth();
        const int maxLength = vertical ? GetMaxHeight() : GetMaxWidth();
        // DragBoxSeparator adjusts moved along the axis within minLength and maxLength. Nothing is
        // repainted or stored unless it reports a change.
        if (DragBoxSeparator(axis, moved, sepSize, delta, mouse, minLength, maxLength)) {
            const RECT oldSep = SepRect(true);
            newPos = moved;
            // The new length is stored as it stands: the parent places the layout.
            if (vertical)
                fixedSize.cy = moved.GetHeight();
            else
                fixedSize.cx = moved.GetWidth();
            if (immediateMode) {
                itemRect = newPos;
                RequestParentUpdate();
            } else if (manager) {
                // The union covers the old tracking strip to erase, the new one to draw and the
                // resting strip, so no stale translucent strip remains.
                RECT dirty = oldSep;
                const RECT tracking = SepRect(true), resting = SepRect(false);
                ::UnionRect(&dirty, &dirty, &tracking);
                ::UnionRect(&dirty, &dirty, &resting);
                manager->Invalidate(dirty);
            }
        }
        return true;
    }
    case EVENT_SETCURSOR: {
        const RECT sep = SepRect(false);
        if (!IsEnabled() || !::PtInRect(&sep, event.MousePos))
            return false;
        ::SetCursor(::LoadCursorW(nullptr, vertical ? IDC_SIZENS : IDC_SIZEWE));
        return true;
    }
    default: return false;
    }
}

void CBoxLayoutUI::SetAttribute(const wchar_t* key, const wchar_t* value)
{
    // The key follows the axis: only "sepheight" on a vertical layout and "sepwidth" on a
    // horizontal one set sepSize. The other key goes to the container.
    if (wcscmp(key, axis == BoxAxis::Vertical ? L"sepheight" : L"sepwidth") == 0)
        sepSize = ReadSkinDecimal(value);
    else if (wcscmp(key, L"sepimm") == 0)
        SetSepImmediate(IsTrueText(value));
    else
        CContainerUI::SetAttribute(key, value);
}

void CBoxLayoutUI::PostPaint(HDC dc)
{
    // 0xAA000000 is black at alpha 0xAA, drawn through GDI+ so the content under the strip shows
    // through.
    if (IsDragging() && !immediateMode)
        CRenderEngine::DrawColor(dc, SepRect(true), 0xAA000000);
}

} // namespace SkinUI
