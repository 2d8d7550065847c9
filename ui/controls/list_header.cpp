/*
 * Implements a list's column-header row and its column headers. The row's height is its fixed
 * height or, failing that, the tallest column header but at least the default font height plus 6;
 * its width is the sum of the column widths. Each column header keeps hot, pushed, captured and
 * focused bits in `state`. A press on the grab strip by the separator captures the mouse, and each
 * move then resizes the column through SetFixedWidth and asks the parent to lay out again. A press
 * elsewhere sends "headerclick". Painting picks a state image, falling back to the normal one,
 * then draws the separator image over the thumb strip.
 */
#include "ui/controls/list_header.h"

#include "ui/controls/attribute_table.h"
#include "ui/controls/list_info.h"
#include "ui/controls/mouse_passing.h"
#include "ui/core/drawing/render_engine.h"
#include "ui/core/layout/layout_math.h"
#include "ui/core/paint_manager/paint_manager.h"
#include "ui/core/skin/attribute_values.h"

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <cwctype>

namespace SkinUI
{

namespace
{

RECT ReadPadding(const wchar_t* value)
{
    // Entries the value does not supply stay 0, because the array starts zeroed.
    int v[4] = {0, 0, 0, 0};
    ReadIntList(value, v, 4);
    return {v[0], v[1], v[2], v[3]};
}

} // namespace

// ---- CListHeaderUI

const wchar_t* CListHeaderUI::GetClass() const
{
    return L"ListHeaderUI";
}

void* CListHeaderUI::GetInterface(const wchar_t* name)
{
    if (wcscmp(name, L"ListHeader") == 0)
        return this;
    return CHorizontalLayoutUI::GetInterface(name);
}

SIZE CListHeaderUI::EstimateSize(SIZE available)
{
    // A fixed height wins. The width starts at 0 and becomes the saturating sum of the column
    // widths, so columns of 100 and 80 give 180.
    SIZE sz = {0, fixedSize.cy};
    if (sz.cy == 0 && manager) {
        for (int i = 0; i < items.GetSize(); ++i)
            sz.cy = std::max<LONG>(sz.cy, GetItemAt(i)->EstimateSize(available).cy);
        // The floor is the default font's line plus 6, so tmHeight 16 gives at least 22 even when
        // every column is shorter.
        sz.cy = std::max<LONG>(sz.cy, manager->GetDefaultFontInfo()->metrics.tmHeight + 6);
    }
    for (int i = 0; i < items.GetSize(); ++i)
        sz.cx = SatAdd(sz.cx, GetItemAt(i)->EstimateSize(available).cx);
    return sz;
}

// ---- CListHeaderItemUI

namespace
{

const AttributeEntry<CListHeaderItemUI> kHeaderItemAttributes[] = {
    {L"dragable", [](CListHeaderItemUI& h, const wchar_t* v) { h.SetDragable(IsTrueText(v)); }},
    {L"sepwidth",
     [](CListHeaderItemUI& h, const wchar_t* v) { h.SetSepWidth(static_cast<int>(wcstol(v, nullptr, 10))); }},
};

} // namespace

CListHeaderItemUI::CListHeaderItemUI()
{
    minSize.cx = 16;
}

const wchar_t* CListHeaderItemUI::GetClass() const
{
    return L"ListHeaderItemUI";
}

void* CListHeaderItemUI::GetInterface(const wchar_t* name)
{
    if (wcscmp(name, L"ListHeaderItem") == 0)
        return this;
    return CControlUI::GetInterface(name);
}

UINT CListHeaderItemUI::GetControlFlags() const
{
    // Only an enabled column with a separator asks for SETCURSOR, which OnEvent uses to show the
    // resize cursor over the grab strip.
    return IsEnabled() && sepWidth != 0 ? CONTROLFLAG_SETCURSOR : 0;
}

void CListHeaderItemUI::SetEnabled(bool value)
{
    CControlUI::SetEnabled(value);
    // Disabling drops the hot, pushed and captured bits, so a drag or press in progress stops and
    // the column no longer paints as hot.
    if (!IsEnabled())
        state = 0;
}

void CListHeaderItemUI::SetDragable(bool value)
{
    dragable = value;
    // Turning dragging off during a drag drops the capture, so later mouse moves no longer resize.
    if (!dragable)
        state &= ~BUTTONSTATE_CAPTURED;
}

RECT CListHeaderItemUI::GetThumbRect() const
{
    return BoxSeparatorRect(BoxAxis::Horizontal, CUIRect(itemRect), sepWidth);
}

RECT CListHeaderItemUI::GrabRect() const
{
    // Widens the strip inwards: with sepWidth 4 on an item from 0 to 100, the thumb 96..100
    // becomes 92..100. A negative width widens the left strip to the right instead.
    RECT rc = GetThumbRect();
    if (sepWidth >= 0)
        rc.left = SatSub(rc.left, 4);
    else
        rc.right = SatAdd(rc.right, 4);
    return rc;
}

void CListHeaderItemUI::OnEvent(CEventMsg& event)
{
    if (PassMouseToParent(*this, event, [&] { CControlUI::OnEvent(event); }))
        return;
    switch (event.Type) {
    case EVENT_SETFOCUS:
    case EVENT_KILLFOCUS: Invalidate(); break;
    case EVENT_BUTTONDOWN:
    case EVENT_DBLCLICK: {
        // A disabled column ignores presses entirely and does not pass them to the base class.
        if (!IsEnabled())
            return;
        const RECT grab = GrabRect();
        // A press inside the grab strip never counts as a click; it starts a drag only when the
        // column is dragable.
        if (::PtInRect(&grab, event.MousePos)) {
            if (dragable) {
                state |= BUTTONSTATE_CAPTURED;
                lastMouse = event.MousePos;
            }
        } else {
            state |= BUTTONSTATE_PUSHED;
            if (manager) {
                DeletionWatch watch(this); // a "headerclick" handler may delete the item
                manager->SendNotify(this, L"headerclick");
                if (watch.Deleted())
                    return;
            }
            Invalidate();
        }
        return;
    }
    case EVENT_BUTTONUP:
        // Release ends a drag with one last relayout, or clears the pushed look. No click is sent
        // here, because "headerclick" already went out on the press.
        if (state & BUTTONSTATE_CAPTURED) {
            state &= ~BUTTONSTATE_CAPTURED;
            if (parent)
                parent->RequestParentUpdate();
        } else if (state & BUTTONSTATE_PUSHED) {
            state &= ~BUTTONSTATE_PUSHED;
            Invalidate();
        }
        return;
    case EVENT_MOUSEMOVE:
        if (state & BUTTONSTATE_CAPTURED) {
            // The difference is taken in 64 bits and SatInt clamps the sum, so extreme mouse
            // positions cannot overflow. With sepWidth 4 and width 100, a move from x 200 to 210
            // gives 110; with a negative sepWidth the same move gives 90.
            const int64_t dx = int64_t{event.MousePos.x} - lastMouse.x;
            // A left-edge separator moves the left edge: dragging right narrows.
            const int width = SatInt(GetWidth() + (sepWidth >= 0 ? dx : -dx));
            // A width at or under the minimum is refused and lastMouse stays put, so the next move
            // is measured from the last accepted point.
            if (width > GetMinWidth()) {
                SetFixedWidth(width);
                lastMouse = event.MousePos;
                if (parent)
                    parent->RequestParentUpdate();
            }
        }
        return;
    case EVENT_SETCURSOR: {
        const RECT grab = GrabRect();
        // Returning here keeps the base handler from replacing the IDC_SIZEWE cursor.
        if (IsEnabled() && dragable && ::PtInRect(&grab, event.MousePos)) {
            ::SetCursor(::LoadCursorW(nullptr, IDC_SIZEWE));
            return;
        }
        break;
    }
    case EVENT_MOUSEENTER:
        if (IsEnabled()) {
            state |= BUTTONSTATE_HOT;
            Invalidate();
        }
        return;
    case EVENT_MOUSELEAVE:
        if (IsEnabled()) {
            state &= ~BUTTONSTATE_HOT;
            Invalidate();
        }
        return;
    default: break;
    }
    CControlUI::OnEvent(event);
}

void CListHeaderItemUI::SetAttribute(const wchar_t* name, const wchar_t* value)
{
    // The table keys ("dragable", "sepwidth") are tried first, then the text and image keys, and
    // only then the base control's.
    if (ApplyAttribute(kHeaderItemAttributes, *this, name, value))
        return;
    if (wcscmp(name, L"align") == 0) {
        textStyle = ApplyAlignWords(textStyle, value);
    } else if (wcscmp(name, L"endellipsis") == 0) {
        if (IsTrueText(value))
            textStyle |= DT_END_ELLIPSIS;
        else
            textStyle &= ~DT_END_ELLIPSIS;
    } else if (wcscmp(name, L"font") == 0) {
        font = static_cast<int>(wcstol(value, nullptr, 10));
    } else if (wcscmp(name, L"globalfont") == 0) {
        // Stores the given number plus 1000 in the same font field, so globalfont="2" gives 1002.
        font = SatAdd(wcstol(value, nullptr, 10), 1000);
    } else if (wcscmp(name, L"textcolor") == 0) {
        textColor = ReadColor(value, false);
    } else if (wcscmp(name, L"textpadding") == 0) {
        textPadding = ReadPadding(value);
        Invalidate();
    } else if (wcscmp(name, L"showhtml") == 0) {
        const bool show = IsTrueText(value);
        if (show != showHtml) {
            showHtml = show;
            Invalidate();
        }
    } else {
        // Each image key maps to a member pointer; a match stores the string and repaints.
        static const struct {
            const wchar_t* key;
            CUIString CListHeaderItemUI::*image;
        } images[] = {
            {L"normalimage", &CListHeaderItemUI::normalImage}, {L"hotimage", &CListHeaderItemUI::hotImage},
            {L"pushedimage", &CListHeaderItemUI::pushedImage}, {L"focusedimage", &CListHeaderItemUI::focusedImage},
            {L"sepimage", &CListHeaderItemUI::sepImage},
        };
        for (const auto& entry : images) {
            if (wcscmp(name, entry.key) == 0) {
                this->*entry.image = value;
                Invalidate();
                return;
            }
        }
        CControlUI::SetAttribute(name, value);
    }
}

SIZE CListHeaderItemUI::EstimateSize(SIZE available)
{
    // With no fixed height, the height is the default font height plus 14 (16 gives 30) and the
    // width is the fixed width.
    if (fixedSize.cy != 0 || !manager)
        return CControlUI::EstimateSize(available);
    return {fixedSize.cx, manager->GetDefaultFontInfo()->metrics.tmHeight + 14};
}

void CListHeaderItemUI::PaintStatusImage(HDC dc)
{
    // The focus bit is recomputed on every paint, not kept up to date by the focus events.
    if (IsFocused())
        state |= BUTTONSTATE_FOCUSED;
    else
        state &= ~BUTTONSTATE_FOCUSED;

    // A state without its own image shows the normal one.
    CUIString* stateImage = nullptr;
    // Pushed beats hot, and hot beats focused.
    if (state & BUTTONSTATE_PUSHED)
        stateImage = &pushedImage;
    else if (state & BUTTONSTATE_HOT)
        stateImage = &hotImage;
    else if (state & BUTTONSTATE_FOCUSED)
        stateImage = &focusedImage;
    // A failed draw empties that image so it is not tried again. When a state's own image fails,
    // nothing else is drawn in this paint; the normal image is emptied only when no state bit
    // applies.
    if (stateImage && !stateImage->IsEmpty()) {
        if (!DrawImage(dc, *stateImage))
            stateImage->Empty();
    } else if (!normalImage.IsEmpty() && !DrawImage(dc, normalImage) && !stateImage) {
        normalImage.Empty();
    }

    if (sepImage.IsEmpty())
        return;
    // The thumb is expressed relative to the item and passed as a dest modifier. On an item 100
    // wide with sepWidth 4 it spans 96..100.
    const CUIRect thumb = RelativeTo(GetThumbRect(), itemRect);
    wchar_t modify[80];
    swprintf(modify, sizeof modify / sizeof modify[0], L"dest='%d,%d,%d,%d'", static_cast<int>(thumb.left),
             static_cast<int>(thumb.top), static_cast<int>(thumb.right), static_cast<int>(thumb.bottom));
    sepModify = modify;
    if (!DrawImage(dc, sepImage, sepModify))
        sepImage.Empty();
}

void CListHeaderItemUI::PaintText(HDC dc)
{
    // A zero colour is replaced for good by the manager's default, not just for this paint.
    if (textColor == 0 && manager)
        textColor = manager->GetDefaultFontColor();
    if (text.IsEmpty())
        return;
    // DT_SINGLELINE is always added, whatever the align attributes set.
    RECT rc = DeflatedBy(itemRect, textPadding);
    if (showHtml) {
        int links = 0;
        CRenderEngine::DrawHtmlText(dc, manager, rc, text, textColor, nullptr, nullptr, links,
                                    textStyle | DT_SINGLELINE);
    } else {
        CRenderEngine::DrawText(dc, manager, rc, text, textColor, font, textStyle | DT_SINGLELINE);
    }
}

} // namespace SkinUI
