/*
 * Finds the drop-down arrow's piece of a five-state image strip and rewrites the image description
 * around it. FindArrowSource locates the source='l,t,r,b' item and records where its text starts
 * and ends. ArrowStateSource takes one fifth of that rectangle for a state. ArrowModifier splices
 * a new source and dest item over the recorded span, so it must be given the same description text
 * that FindArrowSource searched.
 */
#include "ui/controls/combo_arrow.h"

#include "ui/core/skin/attribute_values.h"
#include "ui/core/types/saturating_int.h"

#include <cstdint>
#include <cwchar>

namespace SkinUI
{

bool FindArrowSource(const CUIString& image, ArrowSource& out)
{
    const wchar_t* text = image.GetData();
    const size_t length = wcslen(text);
    const wchar_t* word = wcsstr(text, L"source");
    // The search for the apostrophe starts 7 characters on; a description that
    // ends before that has no item (and is never read past its end).
    if (!word || static_cast<size_t>(word - text) + 7 > length)
        return false;
    const wchar_t* open = wcschr(word + 7, L'\'');
    if (!open)
        return false;
    const wchar_t* close = wcschr(open + 1, L'\'');
    if (!close)
        return false;
    int v[4] = {0, 0, 0, 0};
    // v starts zeroed, so any entry ReadIntList leaves unwritten reads as 0.
    ReadIntList(open + 1, v, 4);
    out.source = {v[0], v[1], v[2], v[3]};
    out.begin = static_cast<size_t>(word - text);
    // One past the closing apostrophe, so text + end is whatever follows the item.
    out.end = static_cast<size_t>(close - text) + 1;
    return true;
}

RECT ArrowStateSource(const RECT& strip, int state, int& arrowWidth)
{
    // In 64 bits: the strip's edges are the skin's numbers.
    arrowWidth = static_cast<int>((int64_t{strip.right} - strip.left) / 5);
    RECT rc = strip;
    // For example, a strip from 0 to 100 gives arrowWidth 20, and state 2 (pushed) gives left 40
    // and right 60. The integer division drops any remainder, so the last pixels of an uneven
    // strip are never shown.
    rc.left = SatInt(rc.left + int64_t{arrowWidth} * state);
    rc.right = SatAdd(rc.left, arrowWidth);
    return rc;
}

CUIString ArrowModifier(const CUIString& image, const ArrowSource& found, const RECT& source, const RECT& dest)
{
    wchar_t item[160];
    swprintf(item, sizeof item / sizeof item[0], L"source='%d,%d,%d,%d' dest='%d,%d,%d,%d'",
             static_cast<int>(source.left), static_cast<int>(source.top), static_cast<int>(source.right),
             static_cast<int>(source.bottom), static_cast<int>(dest.left), static_cast<int>(dest.top),
             static_cast<int>(dest.right), static_cast<int>(dest.bottom));
    const wchar_t* text = image.GetData();
    // The description up to where the item began, then the new item, then everything after the old
    // item's closing apostrophe.
    CUIString out = CUIString(text, static_cast<int>(found.begin));
    out += item;
    out += text + found.end;
    return out;
}

} // namespace SkinUI
