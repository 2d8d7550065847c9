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
//
// Run-length data is decoded by `decodeRle` into the image's rows; see
// PxDecodeDibRle.
using PxDibRleDecoder = void (*)(PxImage& image, const uint8_t* data, size_t size, bool fourBits);
template <typename Counter> void PxDecodeDibRle(PxImage& image, const uint8_t* data, size_t size, bool fourBits);
bool PxImportPackedDib(PxImage& image, const uint8_t* bytes, size_t size,
                       PxDibRleDecoder decodeRle = &PxDecodeDibRle<uint32_t>);

// Decodes RLE8 (or, with `fourBits`, RLE4) data into the rows of an 8-bit
// (4-bit) image, from stored row 0. The column and the row stay inside the
// picture at every step: a run past the end of its row, a delta that leaves
// the picture, a row past the top or the end of the data ends decoding, and
// what was decoded stays.
//
// `Counter` is the unsigned type of the column and row counters: the reader
// uses 32 bits. Instantiated for uint8_t too, whose wrap-around a few bytes of
// deltas reach (32-bit counters need gigabytes), so tests and the fuzzer can
// show that no step relies on a counter that cannot wrap; an image wider or
// taller than such a counter holds is left as it is.
extern template void PxDecodeDibRle<uint8_t>(PxImage&, const uint8_t*, size_t, bool);
extern template void PxDecodeDibRle<uint32_t>(PxImage&, const uint8_t*, size_t, bool);
