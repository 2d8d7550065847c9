/*
 * CProgressUI keeps a minimum, a maximum and a value, and paints the slice of its fore image that
 * the value covers on top of the label's own painting. Skin attributes are matched against a local
 * table first and otherwise go to CLabelUI. Setters only store the value and invalidate.
 * PaintStatusImage repairs the range through the progress math, writes the repaired numbers back
 * into the fields, and builds a "dest" (and, when not stretching, "source") modifier for the draw.
 */
#include "ui/controls/progress.h"

#include "ui/controls/attribute_table.h"
#include "ui/core/skin/attribute_values.h"
#include "ui/core/skin/skin_number_text.h"

#include <cwchar>

namespace SkinUI
{

namespace
{

// "value" after the range, so a skin sets the range first.
const AttributeEntry<CProgressUI> kProgressAttributes[] = {
    {L"foreimage", [](CProgressUI& p, const wchar_t* v) { p.SetForeImage(v); }},
    {L"hor", [](CProgressUI& p, const wchar_t* v) { p.SetHorizontal(IsTrueText(v)); }},
    {L"min", [](CProgressUI& p, const wchar_t* v) { p.SetMinValue(ReadSkinDecimal(v)); }},
    {L"max", [](CProgressUI& p, const wchar_t* v) { p.SetMaxValue(ReadSkinDecimal(v)); }},
    {L"value", [](CProgressUI& p, const wchar_t* v) { p.SetValue(ReadSkinDecimal(v)); }},
    {L"isstretchfore", [](CProgressUI& p, const wchar_t* v) { p.SetStretchForeImage(IsTrueText(v)); }},
};

} // namespace

CProgressUI::CProgressUI()
{
    // Text is drawn on one line, centred over the bar; the default height is 12 pixels until a
    // skin or caller changes it.
    textStyle = DT_SINGLELINE | DT_CENTER;
    SetFixedHeight(12);
}

const wchar_t* CProgressUI::GetClass() const
{
    return L"ProgressUI";
}

void* CProgressUI::GetInterface(const wchar_t* name)
{
    if (wcscmp(name, L"Progress") == 0)
        return this;
    return CLabelUI::GetInterface(name);
}

void CProgressUI::SetHorizontal(bool value)
{
    if (horizontal == value)
        return;
    horizontal = value;
    Invalidate();
}

void CProgressUI::SetStretchForeImage(bool value)
{
    if (stretchForeImage == value)
        return;
    stretchForeImage = value;
    Invalidate();
}

void CProgressUI::SetMinValue(int v)
{
    minValue = v;
    Invalidate();
}

void CProgressUI::SetMaxValue(int v)
{
    maxValue = v;
    Invalidate();
}

void CProgressUI::SetValue(int v)
{
    // Bounds are the current ones: with min 0 and max 100, SetValue(150) leaves the value alone
    // even if the max is raised to 200 afterwards.
    if (v == value || v < minValue || v > maxValue)
        return;
    value = v;
    Invalidate();
}

void CProgressUI::SetForeImage(const wchar_t* image)
{
    if (foreImage == image)
        return;
    foreImage = image;
    Invalidate();
}

void CProgressUI::SetAttribute(const wchar_t* name, const wchar_t* value)
{
    if (!ApplyAttribute(kProgressAttributes, *this, name, value))
        CLabelUI::SetAttribute(name, value);
}

void CProgressUI::PaintStatusImage(HDC dc)
{
    // Painting normalises the fields: min 10, max 5, value 3 becomes max 11, value 10, and the
    // getters report these from then on.
    const ProgressRange repaired = RepairRange(Range());
    minValue = repaired.minValue;
    maxValue = repaired.maxValue;
    value = repaired.value;
    // Horizontal, min 0, max 100, value 25, width 200 gives right = 25 * 200 / 100 = 50; vertical,
    // height 80, gives top = 75 * 80 / 100 = 60, so the bottom 20 pixels are drawn.
    const CUIRect part =
        ProgressForePart(repaired, CUIRect(itemRect).GetWidth(), CUIRect(itemRect).GetHeight(), horizontal);
    if (foreImage.IsEmpty())
        return;
    const int l = part.left, t = part.top, r = part.right, b = part.bottom;
    foreImageModify.Empty();
    if (stretchForeImage)
        foreImageModify.Format(L"dest='%d,%d,%d,%d'", l, t, r, b);
    else
        foreImageModify.Format(L"dest='%d,%d,%d,%d' source='%d,%d,%d,%d'", l, t, r, b, l, t, r, b); // cut, not scaled
    // A draw that fails empties the image name, so later paints return early until a new fore
    // image is set.
    if (!DrawImage(dc, foreImage, foreImageModify))
        foreImage.Empty();
}

} // namespace SkinUI
