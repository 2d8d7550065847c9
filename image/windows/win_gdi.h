// Small owners of GDI objects and device contexts, so that no drawing path
// leaks a handle or leaves an object selected on an early return. They are
// the one set for every layer above (the UI framework takes them as its own):
//   GdiObject<HBRUSH> brush(CreateSolidBrush(c));   // DeleteObject at scope exit
//   SelectedObject keep(dc, brush.get());           // selects, restores the old one
//   MemoryDc memory(dc);                            // CreateCompatibleDC / DeleteDC
//   WindowDc screen(nullptr);                       // GetDC / ReleaseDC
//   CreateDibSection32(64, 32, true, &bits)         // 32-bit pixels to read and write
#pragma once

#ifdef _WIN32
#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace px_gdi
{

// Owns a pen, brush, font, bitmap or region.
template <class Handle> class GdiObject
{
public:
    explicit GdiObject(Handle handle = nullptr) : handle(handle) {}
    ~GdiObject() { reset(); }
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;

    Handle get() const { return handle; }
    explicit operator bool() const { return handle != nullptr; }
    // Gives up ownership.
    Handle release()
    {
        Handle h = handle;
        handle = nullptr;
        return h;
    }
    void reset(Handle replacement = nullptr)
    {
        if (handle != nullptr)
            DeleteObject(handle);
        handle = replacement;
    }

private:
    Handle handle;
};

// Selects an object into a DC for the life of the scope. A null object selects nothing.
class SelectedObject
{
public:
    SelectedObject(HDC dc, HGDIOBJ object) : dc(dc), previous(object != nullptr ? SelectObject(dc, object) : nullptr) {}
    ~SelectedObject()
    {
        if (previous != nullptr)
            SelectObject(dc, previous);
    }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;
    // Whether the object went in (a null object or a failed selection did not).
    bool ok() const { return previous != nullptr && previous != HGDI_ERROR; }

private:
    HDC dc;
    HGDIOBJ previous;
};

// A memory DC compatible with another DC (or the screen for null).
class MemoryDc
{
public:
    explicit MemoryDc(HDC compatibleWith) : dc(CreateCompatibleDC(compatibleWith)) {}
    ~MemoryDc()
    {
        if (dc != nullptr)
            DeleteDC(dc);
    }
    MemoryDc(const MemoryDc&) = delete;
    MemoryDc& operator=(const MemoryDc&) = delete;
    HDC get() const { return dc; }

private:
    HDC dc;
};

// The DC of a window's client area (the screen for null), released at scope exit.
class WindowDc
{
public:
    explicit WindowDc(HWND window) : window(window), dc(GetDC(window)) {}
    ~WindowDc()
    {
        if (dc != nullptr)
            ReleaseDC(window, dc);
    }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    HDC get() const { return dc; }

private:
    HWND window;
    HDC dc;
};

// BeginPaint / EndPaint of a window's WM_PAINT.
class PaintDc
{
public:
    explicit PaintDc(HWND window) : window(window) { BeginPaint(window, &ps); }
    ~PaintDc() { EndPaint(window, &ps); }
    PaintDc(const PaintDc&) = delete;
    PaintDc& operator=(const PaintDc&) = delete;
    HDC get() const { return ps.hdc; }
    const RECT& paintRect() const { return ps.rcPaint; }

private:
    HWND window;
    PAINTSTRUCT ps = {};
};

// SaveDC now, RestoreDC (clip region, brush origin, modes, objects) at scope exit.
class SavedDc
{
public:
    explicit SavedDc(HDC dc) : dc(dc), saved(SaveDC(dc)) {}
    ~SavedDc()
    {
        if (saved != 0)
            RestoreDC(dc, saved);
    }
    SavedDc(const SavedDc&) = delete;
    SavedDc& operator=(const SavedDc&) = delete;

private:
    HDC dc;
    int saved;
};

// A 32-bit BI_RGB DIB section (top-down or bottom-up) whose pixels are at
// *bits; null when it cannot be made. The caller owns it (GdiObject<HBITMAP>).
inline HBITMAP CreateDibSection32(int width, int height, bool topDown, void** bits)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = topDown ? -height : height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biSizeImage = static_cast<DWORD>(width) * static_cast<DWORD>(height) * 4;
    *bits = nullptr;
    return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

// A bottom-up 24-bit DIB section of width x height, its bits cleared to 0.
struct DibSection {
    DibSection(HDC dc, int32_t width, int32_t height);
    BITMAPINFO info{};
    uint8_t* bits = nullptr;
    uint32_t stride = 0;
    GdiObject<HBITMAP> bitmap;

    HBITMAP handle() const { return bitmap.get(); }
    uint8_t* Pixel(int32_t x, int32_t row) const { return bits + static_cast<size_t>(row) * stride + 3 * x; }
};

} // namespace px_gdi
#endif
