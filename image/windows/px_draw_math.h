#pragma once

#include <cmath>
#include <cstdint>

#include "image/core/win_types.h"

// Arithmetic of the device drawing and text boxes, free of GDI so it builds
// and is tested natively.

// The part of the target rectangle (x, y, cx, cy) inside the clip box.
inline RECT PxVisibleTarget(const RECT& clip, int32_t x, int32_t y, int32_t cx, int32_t cy)
{
    auto clamp = [](int64_t v, LONG low, LONG high) {
        return static_cast<LONG>(v < low ? low : (v > high ? high : v));
    };
    RECT target;
    target.left = clamp(x, clip.left, clip.right);
    target.top = clamp(y, clip.top, clip.bottom);
    target.right = clamp(int64_t{x} + cx, clip.left, clip.right);
    target.bottom = clamp(int64_t{y} + cy, clip.top, clip.bottom);
    return target;
}

// One channel of `colour` over `background` at opacity `alpha` (0 to 255),
// rounded: 255 over 0 at 127 gives 127.
inline uint8_t PxBlendChannel(uint8_t colour, uint8_t background, uint32_t alpha)
{
    return static_cast<uint8_t>((colour * alpha + background * (255 - alpha) + 127) / 255);
}

// A weight of 0 to 255 scaled by a second one, as alpha planes, the overall
// opacity and palette alpha combine: a x (b + 1) / 256.
inline uint32_t PxScaleAlpha(uint32_t alpha, uint32_t scale)
{
    return alpha * (scale + 1) >> 8;
}

// Rows left out at the top and at the bottom of column `d` (counted from the
// nearer side) of a box whose corners are quarter circles of `radius`.
inline int32_t PxRoundedCornerInset(int32_t radius, int32_t d)
{
    if (d >= radius || radius <= 0)
        return 0;
    const double r = radius;
    const double offset = r - d;
    return static_cast<int32_t>((r + 0.5) - std::sqrt(r * r - offset * offset));
}
