// Image descriptions of skins: a bare file name, or items key='value' separated
// by blanks, naming one or more images and how each is drawn (destination,
// source part, nine-grid corners, mask colour, fade, hole, tiling). This file
// only reads the text; the render engine draws what it yields. Portable.
//
//   file='bk.png' dest='0,0,10,10' corner='4,4,4,4' fade='128' xtiled='true'
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "ui/core/drawing/pixel_rect.h"

namespace SkinUI
{

// What has been gathered for one image when it is drawn. dest is absolute
// (already placed in the control's rectangle); a source of all zeros means the
// whole bitmap.
struct ImageDrawState {
    std::wstring name;
    std::wstring type;
    PixelRect dest;
    PixelRect source;
    PixelRect corner;
    uint32_t mask = 0;
    uint8_t fade = 255;
    bool hole = false;
    bool xtiled = false;
    bool ytiled = false;
};

// Reads the next item key='value' at text (blanks before the key and around the
// equals sign allowed). False, with text unchanged, at the end or when the text
// there is not such an item followed by a blank or the end.
bool ReadImageDescriptionItem(const wchar_t*& text, std::wstring& key, std::wstring& value);

// Four decimal numbers, each followed by one separator character ("0,0,10,10").
// Numbers missing at the end read as 0.
PixelRect ReadFourNumbers(const wchar_t* text);

// Walks the image description and then the modifier (either may be null) over
// the control's rectangle item, calling draw for every image they name; answers
// what the call for the last image answered. An item "file" (or "restype")
// first draws the image gathered so far when the same string has already named
// one; every other item changes the state that later images inherit.
bool WalkImageDescription(const PixelRect& item, const wchar_t* image, const wchar_t* modifier,
                          const std::function<bool(const ImageDrawState&)>& draw);

} // namespace SkinUI
