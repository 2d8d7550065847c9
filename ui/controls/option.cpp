/*
 * Implements option buttons: buttons that keep a selected state. Options with the same non-empty
 * group name are registered with the paint manager. Selecting one deselects the others and sends
 * "selectchanged" for the newly selected option only; an option with no group toggles on each
 * activation. Registration follows the manager: SetManager registers on the init pass, SetGroup
 * moves the option between groups, and the destructor removes it. Painting prefers the selected
 * images and colours over the button's own. CCheckBoxUI here only reports its own class name.
 */
#include "ui/controls/option.h"

#include "ui/controls/attribute_table.h"
#include "ui/core/drawing/render_engine.h"
#include "ui/core/paint_manager/paint_manager.h"
#include "ui/core/skin/attribute_values.h"

#include <cwchar>

namespace SkinUI
{

namespace
{

// Applied in this order of tests; "selected" after "group" deselects the
// members built before it.
const AttributeEntry<COptionUI> kOptionAttributes[] = {
    {L"group", [](COptionUI& o, const wchar_t* v) { o.SetGroup(v); }},
    {L"selected", [](COptionUI& o, const wchar_t* v) { o.Select(IsTrueText(v)); }},
    {L"selectedimage", [](COptionUI& o, const wchar_t* v) { o.SetSelectedImage(v); }},
    {L"selectedhotimage", [](COptionUI& o, const wchar_t* v) { o.SetSelectedHotImage(v); }},
    {L"foreimage", [](COptionUI& o, const wchar_t* v) { o.SetForeImage(v); }},
    {L"selectedbkcolor", [](COptionUI& o, const wchar_t* v) { o.SetSelectedBkColor(ReadColor(v, false)); }},
    {L"selectedtextcolor", [](COptionUI& o, const wchar_t* v) { o.SetSelectedTextColor(ReadColor(v, false)); }},
};

} // namespace

COptionUI::COptionUI() = default;

COptionUI::~COptionUI()
{
    // Leaving the group here keeps the group from holding a pointer to a destroyed option.
    if (!group.IsEmpty() && manager != nullptr)
        manager->RemoveOptionGroup(group, this);
}

const wchar_t* COptionUI::GetClass() const
{
    return L"OptionUI";
}

void* COptionUI::GetInterface(const wchar_t* name)
{
    if (wcscmp(name, L"Option") == 0)
        return this;
    return CButtonUI::GetInterface(name);
}

bool COptionUI::Activate()
{
    DeletionWatch watch(this); // a "click" handler may delete the option
    if (!CButtonUI::Activate())
        return false;
    if (watch.Deleted())
        return true;
    // Clicking an option that is already selected in a group keeps it selected; an option with no
    // group flips.
    Select(group.IsEmpty() ? !selected : true);
    return true;
}

void COptionUI::SetManager(CPaintManagerUI* newManager, CControlUI* newParent, bool init)
{
    CControlUI::SetManager(newManager, newParent, init);
    // A group set while there was no manager is registered only here, on the init pass.
    if (init && !group.IsEmpty() && manager != nullptr)
        manager->AddOptionGroup(group, this);
}

void COptionUI::SetEnabled(bool value)
{
    CControlUI::SetEnabled(value);
    if (!IsEnabled())
        buttonState = selected ? BUTTONSTATE_SELECTED : 0;
}

void COptionUI::SetGroup(const wchar_t* name)
{
    // A null name means no group.
    const wchar_t* newGroup = name != nullptr ? name : L"";
    if (group == newGroup)
        return;
    if (!group.IsEmpty() && manager != nullptr)
        manager->RemoveOptionGroup(group, this);
    group = newGroup;
    if (!group.IsEmpty() && manager != nullptr)
        manager->AddOptionGroup(group, this);
}

void COptionUI::Select(bool select)
{
    // Returning on no change sends no notification. It also ends the fan-out at once for members
    // that are already deselected.
    if (select == selected)
        return;
    selected = select;
    if (selected)
        buttonState |= BUTTONSTATE_SELECTED;
    else
        buttonState &= ~BUTTONSTATE_SELECTED;
    if (manager != nullptr) {
        DeletionWatch watch(this); // a "selectchanged" handler may delete the option
        // An option with no group notifies on both select and deselect. A grouped option notifies
        // only when selected, so members deselected by the loop below stay silent.
        if (group.IsEmpty()) {
            manager->SendNotify(this, L"selectchanged");
        } else if (selected) {
            if (CStdPtrArray* members = manager->GetOptionGroup(group)) {
                for (int i = 0; i < members->GetSize(); ++i) {
                    // Every group member is assumed to be a COptionUI.
                    auto* other = static_cast<COptionUI*>(members->GetAt(i));
                    if (other != this)
                        other->Select(false);
                }
            }
            manager->SendNotify(this, L"selectchanged");
        }
        // If a handler deleted the option, the repaint is skipped.
        if (watch.Deleted())
            return;
    }
    Invalidate();
}

void COptionUI::SetSelectedImage(const wchar_t* image)
{
    selectedImage = image;
    Invalidate();
}

void COptionUI::SetSelectedHotImage(const wchar_t* image)
{
    selectedHotImage = image;
    Invalidate();
}

void COptionUI::SetForeImage(const wchar_t* image)
{
    optionForeImage = image;
    Invalidate();
}

void COptionUI::SetAttribute(const wchar_t* name, const wchar_t* value)
{
    if (!ApplyAttribute(kOptionAttributes, *this, name, value))
        CButtonUI::SetAttribute(name, value);
}

void COptionUI::PaintStatusImage(HDC dc)
{
    // Clearing the bit means the button paint below never finds the pushed state.
    buttonState &= ~BUTTONSTATE_PUSHED; // an option never shows the pushed state
    bool asButton = true;
    // Priority: the selected-hot image when hot and selected, then the selected image, then a fill
    // in the selected background colour. A failed image draw falls back to the button's images.
    if ((buttonState & BUTTONSTATE_HOT) && selected && !selectedHotImage.IsEmpty()) {
        asButton = !DrawStateImage(dc, selectedHotImage);
    } else if (buttonState & BUTTONSTATE_SELECTED) {
        if (!selectedImage.IsEmpty()) {
            asButton = !DrawStateImage(dc, selectedImage);
        } else if (selectedBkColor != 0) {
            CRenderEngine::DrawColor(dc, paintRect, ApplyGlobalHsl(selectedBkColor));
            // This return also skips the fore image.
            return;
        }
    }
    if (asButton)
        CButtonUI::PaintStatusImage(dc);
    DrawStateImage(dc, optionForeImage);
}

void COptionUI::PaintText(HDC dc)
{
    if (!selected) {
        CButtonUI::PaintText(dc);
        return;
    }
    // The selected colour stands in for the text colour during this paint only.
    const DWORD savedTextColor = textColor;
    // The saved colour is restored at the end, but a disabled colour taken from the manager stays
    // stored.
    if (selectedTextColor != 0)
        textColor = selectedTextColor;
    if (manager != nullptr) {
        if (textColor == 0)
            textColor = manager->GetDefaultFontColor();
        if (disabledTextColor == 0)
            disabledTextColor = manager->GetDisabledFontColor();
    }
    if (!text.IsEmpty()) {
        RECT rc = TextRect();
        // A disabled option uses the disabled colour even while selected.
        const DWORD color = IsEnabled() ? textColor : disabledTextColor;
        if (showHtml) {
            int links = 0;
            CRenderEngine::DrawHtmlText(dc, manager, rc, text, color, nullptr, nullptr, links, textStyle);
        } else {
            CRenderEngine::DrawText(dc, manager, rc, text, color, font, textStyle);
        }
    }
    textColor = savedTextColor;
}

CCheckBoxUI::CCheckBoxUI() = default;
CCheckBoxUI::~CCheckBoxUI() = default;

const wchar_t* CCheckBoxUI::GetClass() const
{
    return L"CheckBoxUI";
}

} // namespace SkinUI
