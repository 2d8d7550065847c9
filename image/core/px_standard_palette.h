#pragma once

#include <cstdint>

#include "image/core/win_types.h"

struct PxStandardPalette {
    const RGBQUAD* entries;
    uint32_t count; // 0 for depths without a palette
};

// The fixed palette of a bit depth: 2 entries at 1 bit, the 16 system
// colours at 4 bits, 256 entries at 8 bits.
PxStandardPalette PxStandardPaletteFor(uint32_t bitsPerPixel);
