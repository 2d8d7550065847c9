#pragma once

#include "ui/core/types/ui_win_types.h"

namespace SkinUI
{

// A skin document's bytes as one terminated wide text in a malloc block,
// by the encodings of CMarkup::LoadFromMem: UTF-8 with an optional EF BB BF
// mark, the ANSI code page, or UTF-16 that must begin with an FF FE or FE FF
// mark. False for UTF-16 without a mark, or when no memory is left.
//
// Windows converts with its code-page calls (UTF-16 text, surrogate pairs
// kept); the native build decodes UTF-8 to code points and reads ANSI as
// Latin-1.
bool DecodeMarkupText(const BYTE* data, DWORD size, int encoding, wchar_t*& text);

} // namespace SkinUI
