#include "ui/controls/horizontal_layout.h"

#include "ui/core/attribute_values.h"
#include "ui/core/layout_children.h"
#include "ui/core/paint_manager.h"
#include "ui/core/render_engine.h"
#include "ui/core/skin_number_text.h"

#include <cwchar>

namespace SkinUI
{

const wchar_t* CHorizontalLayoutUI::GetClass() const
{
    return L"HorizontalLayoutUI";
}

void* CHorizontalLayoutUI::GetInterface(const wchar_t* name)
{
    if (wcscmp(name, L"HorizontalLayout") == 0)
        return this;
    return CContainerUI::GetInterface(name);
}

UINT CHorizontalLayoutUI::GetControlFlags() const
{
    return IsEnabled() && sepWidth != 0 ? CONTROLFLAG_SETCURSOR : 0;
}

void CHorizontalLayoutUI::SetSepImmediate(bool immediate)
{
    if (sepImmediate == immediate)
        return;
    // A drag under way keeps no post-paint registration it would never drop.
    if (IsDragging() && !sepImmediate && manager != nullptr)
        manager->RemovePostPaint(this);
    sepImmediate = immediate;
}

RECT CHorizontalLayoutUI::GetSepRect(bool tracking) const
{
    return BoxSeparatorRect(BoxAxis::Horizontal, CUIRect(tracking && IsDragging() ? newPos : itemRect), sepWidth);
}

void CHorizontalLayoutUI::SetPos(RECT rc)
{
    CControlUI::SetPos(rc);
    if (items.IsEmpty()) {
        // Without children only the inset comes off; the bars place themselves.
        ProcessScrollBar({itemRect.left + inset.left, itemRect.top + inset.top, itemRect.right - inset.right,
                          itemRect.bottom - inset.bottom},
                         0, 0);
        return;
    }
    const RECT r = InnerRect();
    const LayoutInput in = RowInputOf(*this, r, false);
    const BoxLayoutResult result = LayoutBox(BoxAxis::Horizontal, in, RowItemsOf(*this), EstimateOf(*this));
    ApplyPlacements(*this, result.children);
    ProcessScrollBar(r, result.needed.cx, 0);
}

void CHorizontalLayoutUI::OnEvent(CEventMsg& event)
{
    if (sepWidth != 0) {
        switch (event.Type) {
        case EVENT_BUTTONDOWN: {
            const RECT sep = GetSepRect(false);
            if (IsEnabled() && ::PtInRect(&sep, event.MousePos)) {
                buttonState |= BUTTONSTATE_CAPTURED;
                lastMouse = event.MousePos;
                newPos = itemRect;
                if (!sepImmediate && manager != nullptr)
                    manager->AddPostPaint(this);
                return;
            }
            break;
        }
        case EVENT_BUTTONUP:
            if (IsDragging()) {
                buttonState &= ~BUTTONSTATE_CAPTURED;
                itemRect = newPos;
                if (!sepImmediate && manager != nullptr)
                    manager->RemovePostPaint(this);
                RequestParentUpdate();
                return;
            }
            break;
        case EVENT_MOUSEMOVE:
            if (IsDragging()) {
                const int dx = event.MousePos.x - lastMouse.x;
                lastMouse = event.MousePos;
                CUIRect moved(newPos);
                if (DragBoxSeparator(BoxAxis::Horizontal, moved, sepWidth, dx, event.MousePos.x, GetMinWidth(),
                                     GetMaxWidth())) {
                    const RECT oldSep = GetSepRect(true);
                    newPos = moved;
                    fixedSize.cx = newPos.right - newPos.left;
                    if (sepImmediate) {
                        itemRect = newPos;
                        RequestParentUpdate();
                    } else if (manager != nullptr) {
                        RECT dirty = oldSep;
                        const RECT tracking = GetSepRect(true), resting = GetSepRect(false);
                        ::UnionRect(&dirty, &dirty, &tracking);
                        ::UnionRect(&dirty, &dirty, &resting);
                        manager->Invalidate(dirty);
                    }
                }
                return;
            }
            break;
        case EVENT_SETCURSOR: {
            const RECT sep = GetSepRect(false);
            if (IsEnabled() && ::PtInRect(&sep, event.MousePos)) {
                ::SetCursor(::LoadCursorW(nullptr, IDC_SIZEWE));
                return;
            }
            break;
        }
        default: break;
        }
    }
    CContainerUI::OnEvent(event);
}

void CHorizontalLayoutUI::SetAttribute(const wchar_t* name, const wchar_t* value)
{
    if (wcscmp(name, L"sepwidth") == 0)
        SetSepWidth(ReadSkinDecimal(value));
    else if (wcscmp(name, L"sepimm") == 0)
        SetSepImmediate(IsTrueText(value));
    else
        CContainerUI::SetAttribute(name, value);
}

void CHorizontalLayoutUI::PostPaint(HDC dc)
{
    if (IsDragging() && !sepImmediate)
        CRenderEngine::DrawColor(dc, GetSepRect(true), 0xAA000000);
}

} // namespace SkinUI
