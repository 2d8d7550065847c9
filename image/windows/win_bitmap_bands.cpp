/*
 * Checks bitmap handles and reads a bitmap's rows as 32-bit pixels in bands through GetDIBits. The
 * constructor sizes one band buffer from the row width, the band byte limit, maxRows and height;
 * each read() fills that buffer with stored rows, and row() addresses them.
 */
#include "image/windows/win_bitmap_bands.h"

#include <algorithm>
#include <new>

bool PxDescribeBitmap(HBITMAP bitmap, BITMAP& description)
{
    return bitmap != nullptr && GetObjectType(bitmap) == OBJ_BITMAP &&
           GetObjectW(bitmap, sizeof(BITMAP), &description) == static_cast<int>(sizeof(BITMAP));
}

// Example: width 1920 gives rowBytes 7680 and 131072 / 7680 = 17 rows per band, fewer if maxRows
// or height is smaller; a row over 128 KiB still gets a band of 1.
PxBitmapBands::PxBitmapBands(HDC screen, HBITMAP bitmap, int32_t width, int32_t height, int32_t maxRows)
    : screen(screen), bitmap(bitmap), width(width), height(height), rowBytes(static_cast<size_t>(width) * 4),
      bandRows(static_cast<int32_t>(std::max<size_t>(
          1, std::min({kPxBitmapBandBytes / rowBytes, static_cast<size_t>(maxRows), static_cast<size_t>(height)})))),
      band(new (std::nothrow) uint8_t[rowBytes * static_cast<size_t>(bandRows)])
{
}

bool PxBitmapBands::read(int32_t first, int32_t count)
{
    // Bottom-up, as the image stores its rows: band lines are stored rows.
    BITMAPINFO request = {};
    request.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    return GetDIBits(screen, bitmap, static_cast<UINT>(first), static_cast<UINT>(count), band.get(), &request,
                     DIB_RGB_COLORS) == count;
}
