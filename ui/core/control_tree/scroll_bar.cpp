/*
 * Implements a scroll bar control. Each change of range, position or button visibility reruns
 * SetPos, which gets the button and thumb rects from LayoutScrollBar. A button press starts a 50
 * ms repeat timer. Each tick then applies the thumb drag offset taken from mouse moves, or repeats
 * line and page steps after a short delay. With an owner container, line, page and drag scrolling
 * go to the owner's own scroll methods, and only a free bar sends the "scroll" notification. Paint
 * picks each part's image by state and falls back to the normal image, then to an outline.
 */
#include "ui/core/control_tree/scroll_bar.h"

#include "ui/core/control_tree/container.h"
#include "ui/core/drawing/render_engine.h"
#include "ui/core/paint_manager/paint_manager.h"
#include "ui/core/skin/attribute_values.h"
#include "ui/core/skin/skin_number_text.h"
#include "ui/core/types/saturating_int.h"

#include <algorithm>
#include <cwchar>

namespace SkinUI
{

namespace
{

// Skin keys of the part images: <part><state>image.
const wchar_t* const kPartNames[CScrollBarUI::PartCount] = {L"bk", L"button1", L"button2", L"thumb", L"rail"};
const wchar_t* const kStateNames[CScrollBarUI::StateCount] = {L"normal", L"hot", L"pushed", L"disabled"};

constexpr DWORD kPartOutline = 0xFF85E4FF;

} // namespace

CScrollBarUI::CScrollBarUI()
{
    // A vertical bar is 8 wide by default; the thickness is always the cross dimension of
    // fixedSize.
    fixedSize.cx = 8;
}

const wchar_t* CScrollBarUI::GetClass() const
{
    return L"ScrollBarUI";
}

void* CScrollBarUI::GetInterface(const wchar_t* iface)
{
    if (wcscmp(iface, L"ScrollBar") == 0)
        return this;
    return CControlUI::GetInterface(iface);
}

CContainerUI* CScrollBarUI::GetOwner() const
{
    return owner;
}
void CScrollBarUI::SetOwner(CContainerUI* value)
{
    owner = value;
}
bool CScrollBarUI::IsHorizontal() const
{
    return horizontal;
}

void CScrollBarUI::SetHorizontal(bool value)
{
    if (horizontal == value)
        return;
    horizontal = value;
    // Only a zero thickness gets the default 8 on a turn. For example, a vertical {8, 0} turned
    // horizontal becomes {0, 8}.
    if (horizontal && fixedSize.cy == 0)
        fixedSize = {0, 8};
    else if (!horizontal && fixedSize.cx == 0)
        fixedSize = {8, 0};
    if (owner)
        owner->RequestUpdate();
    else
        RequestParentUpdate();
}

int CScrollBarUI::GetScrollRange() const
{
    return range;
}

void CScrollBarUI::SetScrollRange(int value)
{
    if (range == value)
        return;
    // A negative range becomes 0, and the position is pulled back inside. Setting range 50 while
    // at 80 leaves the position at 50.
    range = std::max(0, value);
    if (scrollPos > range)
        scrollPos = range;
    // Reruns the layout on the current rect so the thumb matches the new range.
    SetPos(itemRect);
}

int CScrollBarUI::GetScrollPos() const
{
    return scrollPos;
}

void CScrollBarUI::SetScrollPos(int value)
{
    if (scrollPos == value)
        return;
    // The equality check above compares the unclamped value; ClampInt bounds the stored one by 0
    // and range.
    scrollPos = ClampInt(value, 0, range);
    SetPos(itemRect);
}

int CScrollBarUI::GetLineSize() const
{
    return lineSize;
}
void CScrollBarUI::SetLineSize(int value)
{
    lineSize = value;
}
void CScrollBarUI::SetShowButton1(bool show)
{
    showButton1 = show;
    SetPos(itemRect);
}
void CScrollBarUI::SetShowButton2(bool show)
{
    showButton2 = show;
    SetPos(itemRect);
}

void CScrollBarUI::SetPartImage(Part part, ImageState state, const wchar_t* image)
{
    images[part][state] = image;
    Invalidate();
}

void CScrollBarUI::SetVisible(bool value)
{
    // The owner's layout shows and hides its bars; no layout request from here.
    if (visible == value)
        return;
    visible = value;
    // A hidden bar cannot keep focus.
    focused = false;
}

void CScrollBarUI::SetEnabled(bool value)
{
    CControlUI::SetEnabled(value);
    // Clears hot, pushed and captured bits so a disabled bar stops drawing a press or repeating on
    // the timer.
    if (!IsEnabled())
        button1State = button2State = thumbState = 0;
}

void CScrollBarUI::SetFocus()
{
    // Focus goes to the container the bar scrolls, not to the bar.
    if (owner)
        owner->SetFocus();
    else
        CControlUI::SetFocus();
}

void CScrollBarUI::SetPos(RECT rc)
{
    CControlUI::SetPos(rc);
    const int thickness = horizontal ? fixedSize.cy : fixedSize.cx;
    const ScrollBarParts parts =
        LayoutScrollBar(CUIRect(itemRect), thickness, horizontal, showButton1, showButton2, range, scrollPos);
    button1Rect = parts.button1;
    button2Rect = parts.button2;
    thumbRect = parts.thumb;
}

void CScrollBarUI::ScrollLine(bool forward)
{
    if (owner) {
        if (horizontal)
            forward ? owner->LineRight() : owner->LineLeft();
        else
            forward ? owner->LineDown() : owner->LineUp();
    } else {
        // A free bar moves itself by lineSize. From 20 with lineSize 8, a step back gives 12.
        SetScrollPos(scrollPos + (forward ? lineSize : -lineSize));
    }
}

void CScrollBarUI::ScrollPage(bool forward)
{
    if (owner) {
        if (horizontal)
            forward ? owner->PageRight() : owner->PageLeft();
        else
            forward ? owner->PageDown() : owner->PageUp();
    } else {
        // A free bar's page is its own length along the scroll axis.
        const int page = horizontal ? GetWidth() : GetHeight();
        SetScrollPos(scrollPos + (forward ? page : -page));
    }
}

void CScrollBarUI::NotifyScroll()
{
    // An owned bar leaves notification to its owner's scrolling.
    if (manager && !owner)
        manager->SendNotify(this, L"scroll");
}

void CScrollBarUI::OnEvent(CEventMsg& event)
{
    // Hands an unhandled event to the owner when there is one, otherwise to the base control.
    auto passOn = [&]() {
        if (owner)
            owner->OnEvent(event);
        else
            CControlUI::OnEvent(event);
    };
    // With the mouse disabled, mouse input is never handled here.
    if (!IsMouseEnabled() && IsMouseEvent(event.Type)) {
        passOn();
        return;
    }
    const POINT pt = event.MousePos;
    switch (event.Type) {
    case EVENT_SETFOCUS:
    case EVENT_KILLFOCUS:
    // Focus and context-menu events stop here and never reach the owner.
    case EVENT_CONTEXTMENU: return;
    case EVENT_BUTTONDOWN:
    case EVENT_DBLCLICK:
        if (!IsEnabled())
            break;
        // The timer starts on every press, whatever part was hit, so holding on any part can
        // repeat.
        lastScrollOffset = repeatCount = 0;
        if (manager)
            manager->SetTimer(this, kRepeatTimer, 50);
        // Buttons are tested before the thumb. A hit outside all three scrolls a page toward the
        // click.
        if (::PtInRect(&button1Rect, pt)) {
            button1State |= BUTTONSTATE_PUSHED;
            ScrollLine(false);
        } else if (::PtInRect(&button2Rect, pt)) {
            button2State |= BUTTONSTATE_PUSHED;
            ScrollLine(true);
        } else if (::PtInRect(&thumbRect, pt)) {
            // Captures the drag origin; mouse moves then measure against lastMouse and
            // lastScrollPos.
            thumbState |= BUTTONSTATE_CAPTURED | BUTTONSTATE_PUSHED;
            lastMouse = pt;
            lastScrollPos = scrollPos;
        } else if (horizontal ? pt.x < thumbRect.left : pt.y < thumbRect.top) {
            ScrollPage(false);
        } else if (horizontal ? pt.x > thumbRect.right : pt.y > thumbRect.bottom) {
            ScrollPage(true);
        }
        // Sent after every enabled press, even one that changed nothing.
        NotifyScroll();
        return;
    case EVENT_BUTTONUP:
        lastScrollOffset = repeatCount = 0;
        if (manager)
            manager->KillTimer(this, kRepeatTimer);
        // Only one pressed part is released per button-up. If none was pressed, nothing is
        // redrawn.
        if (thumbState & BUTTONSTATE_CAPTURED)
            thumbState &= ~(BUTTONSTATE_CAPTURED | BUTTONSTATE_PUSHED);
        else if (button1State & BUTTONSTATE_PUSHED)
            button1State &= ~BUTTONSTATE_PUSHED;
        else if (button2State & BUTTONSTATE_PUSHED)
            button2State &= ~BUTTONSTATE_PUSHED;
        else
            return;
        Invalidate();
        return;
    case EVENT_MOUSEMOVE:
        if (thumbState & BUTTONSTATE_CAPTURED) {
            // The thickness and range come from the skin: in 64 bits, saturated.
            const int64_t t = horizontal ? fixedSize.cy : fixedSize.cx;
            // The usable track is the bar length minus the thumb and two thicknesses. At height
            // 200, thumb 40 and t 8 it is 144, so a 36 px move with range 400 gives offset 100.
            // The offset is applied on the next timer tick.
            const int64_t usable = horizontal
                                       ? int64_t{GetWidth()} - (int64_t{thumbRect.right} - thumbRect.left) - 2 * t
                                       : int64_t{GetHeight()} - (int64_t{thumbRect.bottom} - thumbRect.top) - 2 * t;
            const int64_t moved = horizontal ? int64_t{pt.x} - lastMouse.x : int64_t{pt.y} - lastMouse.y;
            // A zero track keeps the previous offset and avoids dividing by zero.
            if (usable != 0)
                lastScrollOffset = SatMulDiv(moved, range, usable);
        } else {
            const UINT before = thumbState;
            if (IsEnabled() && ::PtInRect(&thumbRect, pt))
                thumbState |= BUTTONSTATE_HOT;
            else
                thumbState &= ~BUTTONSTATE_HOT;
            // Redraws only when the hot bit really changed.
            if (thumbState != before)
                Invalidate();
        }
        return;
    case EVENT_TIMER:
        // Other timers fall through to the owner or base control.
        if (event.WParam != kRepeatTimer)
            break;
        ++repeatCount;
        if (thumbState & BUTTONSTATE_CAPTURED) {
            // The owner gets a new position only on this bar's axis; the other axis keeps its
            // current value.
            const int target = lastScrollPos + lastScrollOffset;
            if (owner) {
                const SIZE current = owner->GetScrollPos();
                owner->SetScrollPos(horizontal ? SIZE{target, current.cy} : SIZE{current.cx, target});
            } else {
                SetScrollPos(target);
            }
            Invalidate();
            NotifyScroll();
        } else if (button1State & BUTTONSTATE_PUSHED) {
            // At 50 ms per tick, repeating starts after about 300 ms of holding.
            if (repeatCount >= 6) {
                ScrollLine(false);
                NotifyScroll();
            }
        } else if (button2State & BUTTONSTATE_PUSHED) {
            if (repeatCount >= 6) {
                ScrollLine(true);
                NotifyScroll();
            }
        } else if (repeatCount >= 6 && manager) {
            // The timer message has no mouse position, so the page repeat reads the cursor and
            // maps it into the paint window's client area.
            POINT cursor;
            ::GetCursorPos(&cursor);
            ::ScreenToClient(manager->GetPaintWindow(), &cursor);
            if (horizontal ? cursor.x < thumbRect.left : cursor.y < thumbRect.top)
                ScrollPage(false);
            else if (horizontal ? cursor.x > thumbRect.right : cursor.y > thumbRect.bottom)
                ScrollPage(true);
            NotifyScroll();
        }
        return;
    case EVENT_MOUSEENTER:
        if (!IsEnabled())
            break;
        // Both buttons turn hot on entry; the thumb does so only under the pointer.
        button1State |= BUTTONSTATE_HOT;
        button2State |= BUTTONSTATE_HOT;
        if (::PtInRect(&thumbRect, pt))
            thumbState |= BUTTONSTATE_HOT;
        Invalidate();
        return;
    case EVENT_MOUSELEAVE:
        if (!IsEnabled())
            break;
        button1State &= ~BUTTONSTATE_HOT;
        button2State &= ~BUTTONSTATE_HOT;
        thumbState &= ~BUTTONSTATE_HOT;
        Invalidate();
        return;
    default: break;
    }
    passOn();
}

void CScrollBarUI::SetAttribute(const wchar_t* key, const wchar_t* value)
{
    // Matches keys of the form part, state, then "image". For example, "thumbhotimage" sets the
    // Thumb part's Hot image. Keys that match no such form fall to the named attributes below.
    for (int part = 0; part < PartCount; ++part) {
        const size_t partLength = wcslen(kPartNames[part]);
        if (wcsncmp(key, kPartNames[part], partLength) != 0)
            continue;
        for (int state = 0; state < StateCount; ++state) {
            const wchar_t* rest = key + partLength;
            const size_t stateLength = wcslen(kStateNames[state]);
            if (wcsncmp(rest, kStateNames[state], stateLength) == 0 && wcscmp(rest + stateLength, L"image") == 0) {
                SetPartImage(static_cast<Part>(part), static_cast<ImageState>(state), value);
                return;
            }
        }
    }
    // Keys not known here go to the base control.
    if (wcscmp(key, L"hor") == 0)
        SetHorizontal(IsTrueText(value));
    else if (wcscmp(key, L"linesize") == 0)
        SetLineSize(ReadSkinDecimal(value));
    else if (wcscmp(key, L"range") == 0)
        SetScrollRange(ReadSkinDecimal(value));
    else if (wcscmp(key, L"value") == 0)
        SetScrollPos(ReadSkinDecimal(value));
    else if (wcscmp(key, L"showbutton1") == 0)
        SetShowButton1(IsTrueText(value));
    else if (wcscmp(key, L"showbutton2") == 0)
        SetShowButton2(IsTrueText(value));
    else
        CControlUI::SetAttribute(key, value);
}

void CScrollBarUI::PaintPart(HDC dc, Part part, UINT state, const RECT* dest, bool outline)
{
    const wchar_t* modifier = nullptr;
    if (dest) {
        // The destination is made relative to the control. With itemRect at (100, 50), a part rect
        // of (100, 50, 108, 58) becomes "dest='0,0,8,8'". The string lives in a member so the
        // pointer stays valid through DrawImage.
        imageModifier.Format(L"dest='%d,%d,%d,%d'", static_cast<int>(dest->left - itemRect.left),
                             static_cast<int>(dest->top - itemRect.top), static_cast<int>(dest->right - itemRect.left),
                             static_cast<int>(dest->bottom - itemRect.top));
        modifier = imageModifier;
    }
    // Priority is disabled, then pushed, then hot.
    ImageState chosen = Normal;
    if (state & BUTTONSTATE_DISABLED)
        chosen = Disabled;
    else if (state & BUTTONSTATE_PUSHED)
        chosen = Pushed;
    else if (state & BUTTONSTATE_HOT)
        chosen = Hot;
    // A state image that fails is dropped, then the normal one is tried (and dropped when it fails).
    if (chosen != Normal && !images[part][chosen].IsEmpty()) {
        if (DrawImage(dc, images[part][chosen], modifier))
            return;
        // Emptying the failed image stops every later paint from retrying it.
        images[part][chosen].Empty();
    }
    if (!images[part][Normal].IsEmpty()) {
        if (DrawImage(dc, images[part][Normal], modifier))
            return;
        images[part][Normal].Empty();
    }
    // The outline is drawn only when no image was drawn. Background and rail pass false and are
    // never outlined.
    if (outline && dest)
        CRenderEngine::DrawRect(dc, *dest, 2, kPartOutline);
}

void CScrollBarUI::Paint(HDC dc, const RECT& paint)
{
    // paintRect keeps the clipped area for the drawing calls.
    if (!::IntersectRect(&paintRect, &paint, &itemRect))
        return;
    // The disabled bit follows IsEnabled on every paint, whatever set it before.
    for (UINT* state : {&button1State, &button2State, &thumbState}) {
        if (IsEnabled())
            *state &= ~BUTTONSTATE_DISABLED;
        else
            *state |= BUTTONSTATE_DISABLED;
    }
    // The background takes the thumb's state, so it shows hot or pushed along with the thumb.
    PaintPart(dc, Background, thumbState, nullptr, false);
    if (showButton1)
        PaintPart(dc, Button1, button1State, &button1Rect, true);
    if (showButton2)
        PaintPart(dc, Button2, button2State, &button2Rect, true);
    // An all-zero thumb rect skips both thumb and rail.
    if (IsAllZero(thumbRect))
        return;
    PaintPart(dc, Thumb, thumbState, &thumbRect, true);
    const int t = horizontal ? fixedSize.cy : fixedSize.cx;
    RECT rail;
    if (horizontal) {
        // The rail is a band t thick, centred on the thumb along the scroll axis. A vertical thumb
        // from 40 to 80 with t 8 gives a rail from 56 to 64. The 64-bit sum and saturating steps
        // keep extreme rects from overflowing.
        const int start = SatSub((int64_t{thumbRect.left} + thumbRect.right) / 2, t / 2);
        rail = {start, thumbRect.top, SatAdd(start, t), thumbRect.bottom};
    } else {
        const int start = SatSub((int64_t{thumbRect.top} + thumbRect.bottom) / 2, t / 2);
        rail = {thumbRect.left, start, thumbRect.right, SatAdd(start, t)};
    }
    PaintPart(dc, Rail, thumbState, &rail, false);
}

} // namespace SkinUI
