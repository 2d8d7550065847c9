// A bitmap's rows as 32-bit pixels (blue, green, red, unused) out of GDI, a
// band of rows per GetDIBits call. GDI copies a 32-bit bitmap's rows about
// four times as fast as it converts them to 24 bits; a band of about 128 KiB
// is still in the cache when its rows are used (packed into an image's
// rows, or compressed).
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>

// The most a band holds, unless one row is larger (a band holds at least one row).
constexpr size_t kPxBitmapBandBytes = 128 * 1024;

// Fills `description` when the handle is a bitmap; false for null and for
// other objects (GetObjectW answers for brushes too).
bool PxDescribeBitmap(HBITMAP bitmap, BITMAP& description);

class PxBitmapBands
{
public:
    // Bands of the bitmap's rows (`width` pixels, `height` rows in all) read
    // through the caller's screen DC, at most `maxRows` rows per band (at
    // least 1). ok() is false when there is no memory for a band.
    PxBitmapBands(HDC screen, HBITMAP bitmap, int32_t width, int32_t height, int32_t maxRows);

    bool ok() const { return band != nullptr; }
    int32_t rowsPerBand() const { return bandRows; }

    // Reads `count` rows (at most rowsPerBand()) from stored row `first` up
    // (0 = the bottom line); false when GDI gives fewer.
    bool read(int32_t first, int32_t count);
    // Row i of the band read last: stored row first + i.
    uint8_t* row(int32_t i) const { return band.get() + rowBytes * static_cast<size_t>(i); }

private:
    HDC screen;
    HBITMAP bitmap;
    int32_t width;
    int32_t height;
    size_t rowBytes;
    int32_t bandRows;
    std::unique_ptr<uint8_t[]> band;
};
