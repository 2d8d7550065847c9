// CListInfo: the styling record a list, combo or tree keeps for its rows, and
// the row-styling skin attributes that fill it. Free of Windows calls so the
// attribute rules are tested natively in tables.
#pragma once

#include "ui/core/types/ui_string.h"
#include "ui/core/types/ui_win_types.h"

#include <cstdint>

namespace SkinUI
{

// The DrawText flags the row styles use (the same values as <windows.h>).
constexpr uint32_t kTextCenter = 0x1;
constexpr uint32_t kTextRight = 0x2;
constexpr uint32_t kTextVCenter = 0x4;
constexpr uint32_t kTextSingleLine = 0x20;
constexpr uint32_t kTextEndEllipsis = 0x8000;

constexpr int kMaxListColumns = 32;

struct CListInfo {
    CListInfo() = default;
    // Member-wise, the texts copied.
    CListInfo(const CListInfo& other);
    CListInfo& operator=(const CListInfo& other);

    int columns = 0;
    RECT columnRects[kMaxListColumns] = {};
    int font = -1;
    uint32_t textStyle = kTextVCenter;
    RECT textPadding = {0, 0, 0, 0};
    uint32_t textColor = 0xFF000000;
    uint32_t bkColor = 0;
    CUIString bkImage;
    bool alternateBk = false;
    uint32_t selectedTextColor = 0xFF000000;
    uint32_t selectedBkColor = 0xFFC1E3FF;
    CUIString selectedImage;
    uint32_t hotTextColor = 0xFF000000;
    uint32_t hotBkColor = 0xFFE9F5FF;
    CUIString hotImage;
    uint32_t disabledTextColor = 0xFFCCCCCC;
    uint32_t disabledBkColor = 0xFFFFFFFF;
    CUIString disabledImage;
    uint32_t lineColor = 0;
    bool showHtml = false;
    bool multiExpandable = false;
};

// The "left" / "center" / "right" words of an alignment value applied to a
// text style in that order, so the last word found wins.
uint32_t ApplyAlignWords(uint32_t style, const wchar_t* value);

// What a matched row-styling key asks of its owner afterwards.
enum class ListInfoChange { None, Stored, Repaint, Relayout };

// Applies one row-styling key ("itemfont" ... "itemshowhtml"; "itemendellipsis"
// only when withEndEllipsis) to info. None when the key is not one of them;
// Relayout for the text padding and a changed "itemshowhtml", Repaint for the
// colours, images and "itemaltbk", Stored for the rest.
ListInfoChange ApplyListInfoAttribute(CListInfo& info, const wchar_t* name, const wchar_t* value, bool withEndEllipsis);

} // namespace SkinUI
