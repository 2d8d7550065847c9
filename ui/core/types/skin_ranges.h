// Ranges some skin numbers are held to before they are used. Saturating
// (saturating_int.h) keeps arithmetic defined, but a font 2^31 pixels high or a
// markup line moved 2^31 pixels right is still no font and no line: these are
// clamped to what text drawing can use. Portable.
#pragma once

#include "ui/core/types/saturating_int.h"
#include "ui/core/types/ui_win_types.h"

#include <cstdint>

namespace SkinUI
{

// Font sizes in pixels, as "<Font size>", "{f face size}" and the paint
// manager's font calls take them (negative: a cell height, as LOGFONT has it).
constexpr int kMaxFontSize = 1000;
// The numbers of the markup tags p (paragraph spacing), x (move right) and y
// (line height).
constexpr int kMaxMarkupNumber = 9999;
// Text is laid out in coordinates within +-2^27, the range GDI itself keeps;
// a rectangle beyond it is cut to it first, so a line's arithmetic (its runs,
// images, x moves and the alignment) never comes near the int32 limits.
constexpr int kMaxTextCoordinate = 1 << 27;

inline int ClampToRange(int64_t value, int limit)
{
    return static_cast<int>(value > limit ? limit : value < -limit ? -limit : value);
}

inline int ClampFontSize(int size)
{
    return ClampToRange(size, kMaxFontSize);
}

inline int ClampMarkupNumber(int value)
{
    return ClampToRange(value, kMaxMarkupNumber);
}

inline int TextCoordinate(int64_t value)
{
    return ClampToRange(value, kMaxTextCoordinate);
}

inline RECT TextLayoutRect(const RECT& rc)
{
    return {TextCoordinate(rc.left), TextCoordinate(rc.top), TextCoordinate(rc.right), TextCoordinate(rc.bottom)};
}

} // namespace SkinUI
