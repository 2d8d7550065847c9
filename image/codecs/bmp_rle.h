#pragma once

#include <cstddef>
#include <cstdint>

class PxImage;
class PxFile;

// Run-length BMP data (RLE8, RLE4) from a stream into the image's stored
// rows, from row 0 up. Runs and literals are cut at the end of their row,
// moves and rows outside the image write nothing, and reading stops at the
// end-of-bitmap code or where the stream ends.
void PxDecodeBmpRle(PxImage& image, PxFile* stream, bool fourBits);
