// Channel rows of an image for the window filters (see px_channel_rows.h).
#include "image/processing/px_channel_rows.h"

#include <new>

#include "image/processing/px_processing.h"

// Reads without copying when the image is 8-bit gray or 24 bits, pointing at row 0 with the
// image's own stride. Any other format is converted into an owned buffer of blue, green, red
// bytes. Returns false only when that buffer cannot be allocated.
bool PxReadChannelRows(const PxImage& image, PxChannelRows& rows)
{
    rows.width = image.GetWidth();
    rows.height = image.GetHeight();
    if (PxIsGray8(image) || image.GetBitsPerPixel() == 24) {
        rows.raw = true;
        rows.bytesPerPixel = image.GetBitsPerPixel() == 24 ? 3 : 1;
        rows.base = image.GetPixelRow(0);
        rows.stride = image.GetRowStride();
        return true;
    }
    rows.raw = false;
    rows.bytesPerPixel = 3;
    rows.stride = 3 * static_cast<size_t>(rows.width);
    // Packed rows with no padding, 3 × width bytes each; for example, 10 × 4 pixels gives a stride
    // of 30 and 120 bytes in all.
    rows.owned = PxAllocate<uint8_t>(static_cast<uint64_t>(rows.stride) * static_cast<uint32_t>(rows.height));
    if (rows.owned == nullptr)
        return false;
    rows.base = rows.owned.get();
    for (int32_t y = 0; y < rows.height; ++y) {
        uint8_t* p = rows.owned.get() + static_cast<size_t>(y) * rows.stride;
        for (int32_t x = 0; x < rows.width; ++x, p += 3) {
            const RGBQUAD c = image.GetPixelColorUnchecked(x, y, false);
            p[0] = c.rgbBlue;
            p[1] = c.rgbGreen;
            p[2] = c.rgbRed;
        }
    }
    return true;
}

// Writes the pixel back in the layout it was read in, so layout must come from PxReadChannelRows
// on an image of this format.
void PxWriteChannelPixel(PxImage& target, const PxChannelRows& layout, int32_t x, int32_t y, const uint8_t* bytes)
{
    uint8_t* row = target.GetPixelRow(static_cast<uint32_t>(y));
    if (layout.raw && layout.bytesPerPixel == 1) {
        row[x] = bytes[0];
    } else if (layout.raw) {
        uint8_t* p = row + 3 * static_cast<size_t>(x);
        p[0] = bytes[0];
        p[1] = bytes[1];
        p[2] = bytes[2];
    } else {
        // The bytes keep the blue, green, red order they were read in, and the fourth member is
        // set to 0.
        target.SetPixelColorUnchecked(x, y, RGBQUAD{bytes[0], bytes[1], bytes[2], 0}, false);
    }
}
