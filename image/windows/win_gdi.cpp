/*
 * Fills in a BITMAPINFO for a bottom-up 24-bit DIB section, creates the section, and clears its
 * pixels using a row stride padded to a multiple of four bytes.
 */
#include "image/windows/win_gdi.h"

#include <cstring>

namespace px_gdi
{

namespace
{

HBITMAP makeSection(HDC dc, BITMAPINFO& info, uint8_t** bits, int32_t width, int32_t height)
{
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    *bits = bitmap != nullptr ? static_cast<uint8_t*>(pixels) : nullptr;
    return bitmap;
}

} // namespace

DibSection::DibSection(HDC dc, int32_t width, int32_t height) : bitmap(makeSection(dc, info, &bits, width, height))
{
    // Rows are padded to four bytes: width 5 gives 15 bytes, rounded up to 16.
    stride = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    if (bits != nullptr)
        memset(bits, 0, static_cast<size_t>(stride) * static_cast<size_t>(height));
}

} // namespace px_gdi
