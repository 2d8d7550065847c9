// A bitmap straight to JPEG, for the host's capture road: a screen capture
// is compressed from the 32-bit rows GDI hands over, as a bare libjpeg call
// compresses a 32-bit picture, with no 24-bit copy of it on the way.
#pragma once

#include <windows.h>

class PxFile;
class PxImage;

enum class PxBitmapJpegResult {
    Encoded,
    NoPicture,    // the bitmap gives no pixels (not a bitmap, too large, GetDIBits failing)
    EncodeFailed, // libjpeg failed (a stream that refuses the bytes)
};

// Writes to `stream` the JPEG that `image.ImportBitmapHandle(bitmap)` followed
// by `image.Encode(stream, PXIMAGE_FORMAT_JPG)` writes, with the image's
// settings (quality, JPEG options, resolution). A 32-bit bitmap goes from
// GDI to libjpeg a band of rows at a time, while each band is in the cache,
// and leaves the image's pixels as they were; a bitmap of another depth is
// imported into the image and encoded from there. On a failure the image's
// error text says why.
PxBitmapJpegResult PxEncodeBitmapJpeg(PxImage& image, HBITMAP bitmap, PxFile* stream);
