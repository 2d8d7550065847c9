/*
 * Fills a CListInfo from row-styling skin attributes and tells the caller what to redo. A few keys
 * are tested by name; the colour and image keys are looked up in tables of member pointers, so
 * adding a key means adding a table entry. The copy constructor and assignment are the defaults,
 * member by member.
 */
#include "ui/controls/list_info.h"

#include "ui/core/skin/attribute_values.h"

#include <cwchar>

namespace SkinUI
{

CListInfo::CListInfo(const CListInfo& other) = default;
CListInfo& CListInfo::operator=(const CListInfo& other) = default;

uint32_t ApplyAlignWords(uint32_t style, const wchar_t* value)
{
    // Matching is by substring and the tests run left, then center, then right. So "left center"
    // ends up centred, and a value containing none of the words leaves the style unchanged.
    if (wcsstr(value, L"left") != nullptr)
        style &= ~(kTextCenter | kTextRight);
    if (wcsstr(value, L"center") != nullptr) {
        style &= ~kTextRight;
        style |= kTextCenter;
    }
    if (wcsstr(value, L"right") != nullptr) {
        style &= ~kTextCenter;
        style |= kTextRight;
    }
    return style;
}

namespace
{

struct ColorKey {
    const wchar_t* key;
    uint32_t CListInfo::*field;
};

const ColorKey kColorKeys[] = {
    {L"itemtextcolor", &CListInfo::textColor},
    {L"itembkcolor", &CListInfo::bkColor},
    {L"itemselectedtextcolor", &CListInfo::selectedTextColor},
    {L"itemselectedbkcolor", &CListInfo::selectedBkColor},
    {L"itemhottextcolor", &CListInfo::hotTextColor},
    {L"itemhotbkcolor", &CListInfo::hotBkColor},
    {L"itemdisabledtextcolor", &CListInfo::disabledTextColor},
    {L"itemdisabledbkcolor", &CListInfo::disabledBkColor},
    {L"itemlinecolor", &CListInfo::lineColor},
};

struct ImageKey {
    const wchar_t* key;
    CUIString CListInfo::*field;
};

const ImageKey kImageKeys[] = {
    {L"itembkimage", &CListInfo::bkImage},
    {L"itemselectedimage", &CListInfo::selectedImage},
    {L"itemhotimage", &CListInfo::hotImage},
    {L"itemdisabledimage", &CListInfo::disabledImage},
};

} // namespace

ListInfoChange ApplyListInfoAttribute(CListInfo& info, const wchar_t* name, const wchar_t* value, bool withEndEllipsis)
{
    if (wcscmp(name, L"itemfont") == 0) {
        info.font = static_cast<int>(wcstol(value, nullptr, 10));
        return ListInfoChange::Stored;
    }
    if (wcscmp(name, L"itemalign") == 0) {
        info.textStyle = ApplyAlignWords(info.textStyle, value);
        return ListInfoChange::Stored;
    }
    // Without withEndEllipsis this key matches nothing below and returns None, leaving it to the
    // caller.
    if (withEndEllipsis && wcscmp(name, L"itemendellipsis") == 0) {
        if (IsTrueText(value))
            info.textStyle |= kTextEndEllipsis;
        else
            info.textStyle &= ~kTextEndEllipsis;
        return ListInfoChange::Stored;
    }
    if (wcscmp(name, L"itemtextpadding") == 0) {
        int v[4] = {0, 0, 0, 0};
        ReadIntList(value, v, 4);
        info.textPadding = {v[0], v[1], v[2], v[3]};
        // The padding moves the text inside every row, so the owner must lay out again.
        return ListInfoChange::Relayout;
    }
    if (wcscmp(name, L"itemaltbk") == 0) {
        info.alternateBk = IsTrueText(value);
        return ListInfoChange::Repaint;
    }
    if (wcscmp(name, L"itemshowhtml") == 0) {
        const bool show = IsTrueText(value);
        // Re-setting the same value asks for no relayout.
        if (show == info.showHtml)
            return ListInfoChange::Stored;
        info.showHtml = show;
        return ListInfoChange::Relayout;
    }
    for (const ColorKey& c : kColorKeys) {
        if (wcscmp(name, c.key) == 0) {
            info.*c.field = ReadColor(value, false);
            return ListInfoChange::Repaint;
        }
    }
    for (const ImageKey& i : kImageKeys) {
        if (wcscmp(name, i.key) == 0) {
            info.*i.field = value;
            return ListInfoChange::Repaint;
        }
    }
    // None means this is not a row-styling key, and the caller must handle it itself.
    return ListInfoChange::None;
}

} // namespace SkinUI
