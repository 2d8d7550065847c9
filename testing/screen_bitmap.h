#pragma once

#include <windows.h>

#include <cstdint>

// A bitmap compatible with the screen holding 32-bit 0x00RRGGBB pixels, top
// row first: what a screen capture leaves on the clipboard. Null when the
// system gives no bitmap; the caller deletes it.
inline HBITMAP screenBitmapOf(const uint32_t* pixels, int width, int height)
{
    BITMAPINFO info = {};
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    if (bitmap != nullptr)
        SetDIBits(screen, bitmap, 0, static_cast<UINT>(height), pixels, &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    return bitmap;
}
