// The arithmetic of the progress bar and the slider: the range repair, the
// drawn part of the fore image, the thumb's place and the value under the
// mouse. Free of Windows calls, tested natively in tables.
//
// Every product is taken in 64 bits and every sum of track, thumb and mouse
// coordinates is saturated, so ranges, tracks and thumb sizes as wide as the
// skin's numbers allow (INT_MIN..INT_MAX) neither overflow nor divide by zero.
#pragma once

#include "ui/core/types/ui_geometry.h"

namespace SkinUI
{

struct ProgressRange {
    int minValue = 0;
    int maxValue = 100;
    int value = 0;
};

// The range as painting sees it: a maximum not above the minimum becomes
// minimum + 1 (at the top of int the minimum steps down instead), then the
// value is clamped into it.
ProgressRange RepairRange(ProgressRange range);

// The drawn part of a fore image over a width x height control, relative to
// the control: from the left (horizontal) or from the bottom (vertical).
// Expects a repaired range.
CUIRect ProgressForePart(const ProgressRange& range, int width, int height, bool horizontal);

// The thumb of a slider over `track` (client coordinates). A range without
// span is taken as a span of 1, so an unpainted slider with min = max is safe;
// a negative thumb size (the skin's) counts as 0, here and in SliderValueAt.
CUIRect SliderThumbRect(const ProgressRange& range, const CUIRect& track, CSize thumb, bool horizontal);

// The value at a mouse point: the ends within half a thumb of the track's
// ends, proportionally between them.
int SliderValueAt(const ProgressRange& range, const CUIRect& track, CSize thumb, bool horizontal, CPoint point);

} // namespace SkinUI
