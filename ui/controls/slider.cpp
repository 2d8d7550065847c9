/*
 * Builds a draggable thumb on top of the progress bar. Skin attributes reach the thumb setters
 * through a name-to-setter table. A press on the thumb captures it, moves while captured set the
 * value directly, and the release sets the value under the pointer and sends "valuechanged". Wheel
 * notches step the value by changeStep. Painting draws the progress bar first, then the thumb
 * image chosen by the captured or hot state.
 */
#include "ui/controls/slider.h"

#include "ui/controls/attribute_table.h"
#include "ui/controls/button_state.h"
#include "ui/controls/mouse_passing.h"
#include "ui/core/layout/layout_math.h"
#include "ui/core/paint_manager/paint_manager.h"
#include "ui/core/skin/attribute_values.h"
#include "ui/core/skin/skin_number_text.h"

#include <cwchar>

namespace SkinUI
{

namespace
{

const AttributeEntry<CSliderUI> kSliderAttributes[] = {
    {L"thumbimage", [](CSliderUI& s, const wchar_t* v) { s.SetThumbImage(v); }},
    {L"thumbhotimage", [](CSliderUI& s, const wchar_t* v) { s.SetThumbHotImage(v); }},
    {L"thumbpushedimage", [](CSliderUI& s, const wchar_t* v) { s.SetThumbPushedImage(v); }},
    {L"thumbsize",
     [](CSliderUI& s, const wchar_t* v) {
         int size[2] = {0, 0};
         // "thumbsize='12,20'" reads as width 12 and height 20.
         ReadIntList(v, size, 2);
         s.SetThumbSize({size[0], size[1]});
     }},
    {L"step", [](CSliderUI& s, const wchar_t* v) { s.SetChangeStep(ReadSkinDecimal(v)); }},
};

} // namespace

CSliderUI::CSliderUI()
{
    // The inherited text is drawn on one line, centred.
    textStyle = DT_SINGLELINE | DT_CENTER;
}

const wchar_t* CSliderUI::GetClass() const
{
    return L"SliderUI";
}

void* CSliderUI::GetInterface(const wchar_t* name)
{
    if (wcscmp(name, L"Slider") == 0)
        return this;
    return CProgressUI::GetInterface(name);
}

UINT CSliderUI::GetControlFlags() const
{
    // Only an enabled slider asks for SETCURSOR events, which show the hand over the thumb.
    return IsEnabled() ? CONTROLFLAG_SETCURSOR : 0;
}

void CSliderUI::SetEnabled(bool value)
{
    CControlUI::SetEnabled(value);
    // Dropping every state bit ends any drag and stops a disabled slider painting its hot or
    // pushed thumb.
    if (!IsEnabled())
        buttonState = 0;
}

RECT CSliderUI::GetThumbRect() const
{
    return SliderThumbRect(Range(), CUIRect(itemRect), CSize(thumbSize.cx, thumbSize.cy), horizontal);
}

int CSliderUI::ValueAt(POINT point) const
{
    return SliderValueAt(Range(), CUIRect(itemRect), CSize(thumbSize.cx, thumbSize.cy), horizontal,
                         CPoint(point.x, point.y));
}

void CSliderUI::SetThumbImage(const wchar_t* image)
{
    thumbImage = image;
    Invalidate();
}

void CSliderUI::SetThumbHotImage(const wchar_t* image)
{
    thumbHotImage = image;
    Invalidate();
}

void CSliderUI::SetThumbPushedImage(const wchar_t* image)
{
    thumbPushedImage = image;
    Invalidate();
}

void CSliderUI::OnEvent(CEventMsg& event)
{
    if (PassMouseToParent(*this, event, [&] { CLabelUI::OnEvent(event); }))
        return;
    switch (event.Type) {
    case EVENT_BUTTONDOWN:
    case EVENT_DBLCLICK: {
        const RECT thumb = GetThumbRect();
        // Only a press on the thumb starts a drag; a press elsewhere on the track just waits for
        // the release.
        if (IsEnabled() && ::PtInRect(&thumb, event.MousePos))
            buttonState |= BUTTONSTATE_CAPTURED;
        return;
    }
    case EVENT_BUTTONUP: {
        buttonState &= ~BUTTONSTATE_CAPTURED;
        // The manager hands clicks to disabled controls too: a disabled slider keeps its value.
        if (!IsEnabled())
            return;
        const int v = ValueAt(event.MousePos);
        // Values outside minValue and maxValue, or equal to the current value, change nothing and
        // send no notification.
        if (v != value && v >= minValue && v <= maxValue) {
            value = v;
            if (manager != nullptr) {
                DeletionWatch watch(this); // a "valuechanged" handler may delete the slider
                manager->SendNotify(this, L"valuechanged");
                if (watch.Deleted())
                    return;
            }
            // Reached only when the slider survived the notification.
            Invalidate();
        }
        return;
    }
    case EVENT_CONTEXTMENU: return;
    case EVENT_SCROLLWHEEL:
        // WParam 0 steps up and 1 steps down; other wheel codes fall through to the base handler.
        // SatAdd and SatSub keep a value near the int limits from overflowing.
        if (event.WParam == 0 || event.WParam == 1) {
            if (!IsEnabled())
                return;
            SetValue(event.WParam == 0 ? SatAdd(value, changeStep) : SatSub(value, changeStep));
            if (manager != nullptr)
                manager->SendNotify(this, L"valuechanged");
            return;
        }
        break;
    case EVENT_MOUSEMOVE:
        if (buttonState & BUTTONSTATE_CAPTURED) {
            // While dragging, the value follows the pointer and repaints, but no notification is
            // sent.
            value = ValueAt(event.MousePos);
            Invalidate();
        }
        return;
    case EVENT_SETCURSOR: {
        const RECT thumb = GetThumbRect();
        if (IsEnabled() && ::PtInRect(&thumb, event.MousePos)) {
            ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
            return;
        }
        break;
    }
    case EVENT_MOUSEENTER:
    // Entering and leaving only toggle the hot bit, which picks the hot thumb image.
    case EVENT_MOUSELEAVE: SetHotState(*this, buttonState, event.Type == EVENT_MOUSEENTER); return;
    default: break;
    }
    CControlUI::OnEvent(event);
}

void CSliderUI::SetAttribute(const wchar_t* name, const wchar_t* value)
{
    // Slider names are tried first; anything unknown goes to the progress bar's attributes.
    if (!ApplyAttribute(kSliderAttributes, *this, name, value))
        CProgressUI::SetAttribute(name, value);
}

void CSliderUI::PaintStatusImage(HDC dc)
{
    CProgressUI::PaintStatusImage(dc);
    // The thumb rectangle, relative to itemRect, becomes the dest part of the image modifier that
    // is rebuilt on every paint.
    const CUIRect thumb = RelativeTo(GetThumbRect(), itemRect);
    thumbImageModify.Empty();
    thumbImageModify.Format(L"dest='%d,%d,%d,%d'", static_cast<int>(thumb.left), static_cast<int>(thumb.top),
                            static_cast<int>(thumb.right), static_cast<int>(thumb.bottom));
    CUIString* candidate = nullptr;
    if (buttonState & BUTTONSTATE_CAPTURED)
        candidate = &thumbPushedImage;
    else if (buttonState & BUTTONSTATE_HOT)
        candidate = &thumbHotImage;
    // The pushed image wins over the hot image. An image that fails to draw is emptied so it is
    // not retried, and the plain thumb image is drawn in its place.
    if (candidate != nullptr && !candidate->IsEmpty()) {
        if (DrawImage(dc, *candidate, thumbImageModify))
            return;
        candidate->Empty();
    }
    // A failing plain thumb image is emptied too, so later paints skip it.
    if (!thumbImage.IsEmpty() && !DrawImage(dc, thumbImage, thumbImageModify))
        thumbImage.Empty();
}

} // namespace SkinUI
