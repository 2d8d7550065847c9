// The combo box's drop-down arrow: one fifth of a five-state strip, found in
// the strip's image description. Free of Windows calls, tested natively.
#pragma once

#include "ui/core/types/ui_string.h"
#include "ui/core/types/ui_win_types.h"

namespace SkinUI
{

// The "source='l,t,r,b'" item of an image description: the rectangle and
// where the item starts and ends (one past its closing apostrophe). False when
// the description has no such item with both apostrophes.
struct ArrowSource {
    RECT source = {0, 0, 0, 0};
    size_t begin = 0;
    size_t end = 0;
};
bool FindArrowSource(const CUIString& image, ArrowSource& out);

// The fifth of the strip for a state (0 normal, 1 hot, 2 pushed, 3 focused,
// 4 disabled); arrowWidth receives the width of one fifth.
RECT ArrowStateSource(const RECT& strip, int state, int& arrowWidth);

// The description with its source item replaced by the given source and dest.
CUIString ArrowModifier(const CUIString& image, const ArrowSource& found, const RECT& source, const RECT& dest);

} // namespace SkinUI
