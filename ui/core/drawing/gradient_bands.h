// The stepped two-colour gradient drawn where msimg32's GradientFill is
// missing: a power-of-two number of solid bands between the two colours.
// Portable.
#pragma once

#include <cstdint>
#include <vector>

namespace SkinUI
{

struct GradientBand {
    int start;      // first pixel along the gradient's direction
    int end;        // one past the last
    uint32_t color; // 0x00RRGGBB
};

// The requested step count rounded down to a power of two in 2..64.
int GradientBandCount(int steps);

// The bands over [start, end) from color1 (at start) to color2 (at end), both
// ARGB; counted from the far end, so the band touching end is color2. Empty
// bands are left out.
void PlanGradientBands(int start, int end, uint32_t color1, uint32_t color2, int steps,
                       std::vector<GradientBand>& bands);

} // namespace SkinUI
