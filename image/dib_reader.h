#pragma once

#include <cstddef>
#include <cstdint>

class PxImage;

// Builds `image` from a packed DIB (the clipboard's CF_DIB form): a
// BITMAPCOREHEADER or BITMAPINFOHEADER (or a larger header whose first 40
// bytes are one), the bit-field masks, the palette and the pixel rows, in
// `size` bytes that may come from another program. Every read is bounded by
// `size`; data too short for what its header declares is refused.
//
// Depths 1, 4, 8 (also RLE8 and RLE4), 16, 24 and 32 (also bit fields)
// become 1-, 4-, 8- and 24-bit images; top-down rows are flipped. On failure
// the image has no pixels.
bool PxImportPackedDib(PxImage& image, const uint8_t* bytes, size_t size);
