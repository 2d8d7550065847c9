/*
 * Implements a push button on top of the label control. OnEvent turns mouse and key input into the
 * pushed, captured and hot bits of buttonState. A release inside the button, or Space or Enter,
 * calls Activate, which sends the "click" notification. Painting first refreshes those bits with
 * the focus and enabled state, then picks one state image in the order disabled, pushed, hot,
 * focused, normal, overlays the fore image, and picks the text color the same way. Skin attributes
 * go through a local key table before falling back to the label.
 */
#include "ui/controls/button.h"

#include "ui/controls/button_state.h"
#include "ui/core/drawing/render_engine.h"
#include "ui/core/paint_manager/paint_manager.h"
#include "ui/core/skin/attribute_values.h"

#include <cwchar>

namespace SkinUI
{

namespace
{

struct ButtonAttribute {
    const wchar_t* key;
    void (*apply)(CButtonUI& b, const wchar_t* value);
};

// Searched in order by exact, case-sensitive key; a key not listed goes to CLabelUI::SetAttribute.
const ButtonAttribute kButtonAttributes[] = {
    {L"normalimage", [](CButtonUI& b, const wchar_t* v) { b.SetNormalImage(v); }},
    {L"hotimage", [](CButtonUI& b, const wchar_t* v) { b.SetHotImage(v); }},
    {L"pushedimage", [](CButtonUI& b, const wchar_t* v) { b.SetPushedImage(v); }},
    {L"focusedimage", [](CButtonUI& b, const wchar_t* v) { b.SetFocusedImage(v); }},
    {L"disabledimage", [](CButtonUI& b, const wchar_t* v) { b.SetDisabledImage(v); }},
    {L"foreimage", [](CButtonUI& b, const wchar_t* v) { b.SetForeImage(v); }},
    {L"hotforeimage", [](CButtonUI& b, const wchar_t* v) { b.SetHotForeImage(v); }},
    {L"hotbkcolor", [](CButtonUI& b, const wchar_t* v) { b.SetHotBkColor(ReadColor(v, false)); }},
    {L"hottextcolor", [](CButtonUI& b, const wchar_t* v) { b.SetHotTextColor(ReadColor(v, false)); }},
    {L"pushedtextcolor", [](CButtonUI& b, const wchar_t* v) { b.SetPushedTextColor(ReadColor(v, false)); }},
    {L"focusedtextcolor", [](CButtonUI& b, const wchar_t* v) { b.SetFocusedTextColor(ReadColor(v, false)); }},
};

bool Inside(const RECT& r, POINT p)
{
    return ::PtInRect(&r, p) != FALSE;
}

} // namespace

CButtonUI::CButtonUI()
{
    textStyle = DT_SINGLELINE | DT_CENTER | DT_VCENTER;
}

const wchar_t* CButtonUI::GetClass() const
{
    return L"ButtonUI";
}

void* CButtonUI::GetInterface(const wchar_t* name)
{
    if (wcscmp(name, L"Button") == 0)
        return this;
    return CLabelUI::GetInterface(name);
}

UINT CButtonUI::GetControlFlags() const
{
    // The button is a tab stop only while keyboard input is enabled, and asks for cursor events
    // only while enabled.
    return (IsKeyboardEnabled() ? CONTROLFLAG_TABSTOP : 0) | (IsEnabled() ? CONTROLFLAG_SETCURSOR : 0);
}

bool CButtonUI::Activate()
{
    // When the base refuses activation, no click is sent.
    if (!CControlUI::Activate())
        return false;
    if (manager != nullptr)
        manager->SendNotify(this, L"click");
    return true;
}

void CButtonUI::SetEnabled(bool value)
{
    CControlUI::SetEnabled(value);
    // Disabling clears every state bit, so a button disabled mid-press or while hovered does not
    // stay pushed or hot.
    if (!IsEnabled())
        buttonState = 0;
}

void CButtonUI::OnEvent(CEventMsg& event)
{
    // With mouse input off, mouse events go to the parent, or to the label when there is no
    // parent.
    if (!IsMouseEnabled() && IsMouseEvent(event.Type)) {
        if (parent != nullptr)
            parent->OnEvent(event);
        else
            CLabelUI::OnEvent(event);
        return;
    }
    switch (event.Type) {
    case EVENT_SETFOCUS:
    case EVENT_KILLFOCUS: Invalidate(); break;
    case EVENT_KEYDOWN:
        if (IsKeyboardEnabled() && (event.KeyChar == VK_SPACE || event.KeyChar == VK_RETURN)) {
            Activate();
            return;
        }
        break;
    case EVENT_BUTTONDOWN:
    case EVENT_DBLCLICK:
        // Pressing inside an enabled button both pushes and captures it, and a double click counts
        // as a press; these mouse events return here without reaching the label.
        if (Inside(itemRect, event.MousePos) && IsEnabled()) {
            buttonState |= BUTTONSTATE_PUSHED | BUTTONSTATE_CAPTURED;
            Invalidate();
        }
        return;
    case EVENT_MOUSEMOVE:
        // While captured, the pushed look follows the pointer: leaving the button releases it
        // visually, and coming back pushes it again.
        if (buttonState & BUTTONSTATE_CAPTURED) {
            if (Inside(itemRect, event.MousePos))
                buttonState |= BUTTONSTATE_PUSHED;
            else
                buttonState &= ~BUTTONSTATE_PUSHED;
            Invalidate();
        }
        return;
    case EVENT_BUTTONUP:
        if (buttonState & BUTTONSTATE_CAPTURED) {
            // A click fires only when the button is released inside; releasing outside just drops
            // the capture and the pushed look.
            if (Inside(itemRect, event.MousePos)) {
                DeletionWatch watch(this); // a "click" handler may delete the button
                Activate();
                if (watch.Deleted())
                    return;
            }
            buttonState &= ~(BUTTONSTATE_PUSHED | BUTTONSTATE_CAPTURED);
            Invalidate();
        }
        return;
    case EVENT_CONTEXTMENU:
        if (IsContextMenuEnabled() && manager != nullptr)
            manager->SendNotify(this, L"menu", event.WParam, event.LParam);
        return;
    case EVENT_MOUSEENTER:
    case EVENT_MOUSELEAVE: SetHotState(*this, buttonState, event.Type == EVENT_MOUSEENTER); break;
    // Always the hand cursor, without the label's handling.
    case EVENT_SETCURSOR: ::SetCursor(::LoadCursorW(nullptr, IDC_HAND)); return;
    default: break;
    }
    CLabelUI::OnEvent(event);
}

void CButtonUI::SetAttribute(const wchar_t* name, const wchar_t* value)
{
    for (const ButtonAttribute& a : kButtonAttributes) {
        if (wcscmp(a.key, name) == 0) {
            a.apply(*this, value);
            return;
        }
    }
    CLabelUI::SetAttribute(name, value);
}

SIZE CButtonUI::EstimateSize(SIZE)
{
    return EstimateFromFont(8);
}

void CButtonUI::SetNormalImage(const wchar_t* image)
{
    normalImage = image;
    Invalidate();
}

void CButtonUI::SetHotImage(const wchar_t* image)
{
    hotImage = image;
    Invalidate();
}

void CButtonUI::SetHotForeImage(const wchar_t* image)
{
    hotForeImage = image;
    Invalidate();
}

void CButtonUI::SetPushedImage(const wchar_t* image)
{
    pushedImage = image;
    Invalidate();
}

void CButtonUI::SetFocusedImage(const wchar_t* image)
{
    focusedImage = image;
    Invalidate();
}

void CButtonUI::SetDisabledImage(const wchar_t* image)
{
    disabledImage = image;
    Invalidate();
}

void CButtonUI::RefreshStateBits()
{
    RefreshFocusAndEnabledBits(*this, buttonState);
}

bool CButtonUI::DrawStateImage(HDC dc, CUIString& image)
{
    return DrawStateImageOnce(*this, dc, image);
}

void CButtonUI::PaintStatusImage(HDC dc)
{
    RefreshStateBits();
    bool drawNormal = true;
    // A hot button with both hot and hot-fore images draws those two and returns, skipping the
    // normal and fore images. With no hot image but a nonzero hotBkColor, it only fills the paint
    // rectangle.
    if (buttonState & BUTTONSTATE_DISABLED) {
        // A disabled or focused image that fails to draw falls back to the normal image.
        drawNormal = !DrawStateImage(dc, disabledImage);
    } else if (buttonState & BUTTONSTATE_PUSHED) {
        // An empty pushed image falls through to the normal image.
        if (!pushedImage.IsEmpty()) {
            DrawStateImage(dc, pushedImage);
            drawNormal = false;
        }
    } else if (buttonState & BUTTONSTATE_HOT) {
        if (!hotImage.IsEmpty()) {
            DrawStateImage(dc, hotImage);
            if (!hotForeImage.IsEmpty()) {
                DrawStateImage(dc, hotForeImage);
                return;
            }
            drawNormal = false;
        } else if (hotBkColor != 0) {
            CRenderEngine::DrawColor(dc, paintRect, ApplyGlobalHsl(hotBkColor));
            return;
        }
    } else if (buttonState & BUTTONSTATE_FOCUSED) {
        drawNormal = !DrawStateImage(dc, focusedImage);
    }
    if (drawNormal)
        DrawStateImage(dc, normalImage);
    DrawStateImage(dc, foreImage);
}

void CButtonUI::PaintText(HDC dc)
{
    RefreshStateBits();
    ResolveDefaultColors();
    if (text.IsEmpty())
        return;
    RECT rc = TextRect();
    DWORD color = IsEnabled() ? textColor : disabledTextColor;
    // Each state color applies only when nonzero, so 0 leaves the enabled or disabled color in
    // place; pushed outranks hot, and hot outranks focused.
    if ((buttonState & BUTTONSTATE_PUSHED) && pushedTextColor != 0)
        color = pushedTextColor;
    else if ((buttonState & BUTTONSTATE_HOT) && hotTextColor != 0)
        color = hotTextColor;
    else if ((buttonState & BUTTONSTATE_FOCUSED) && focusedTextColor != 0)
        color = focusedTextColor;
    if (showHtml) {
        // The link count that the HTML drawer reports is not used.
        int links = 0;
        CRenderEngine::DrawHtmlText(dc, manager, rc, text, color, nullptr, nullptr, links, textStyle);
    } else {
        CRenderEngine::DrawText(dc, manager, rc, text, color, font, textStyle);
    }
}

} // namespace SkinUI
