#pragma once

#ifdef _WIN32
#include <windows.h>

#include <cstdint>

// Small owners of GDI state for the image library's Windows code: each puts
// back or deletes what it holds when it goes out of scope, so no early
// return leaks a handle or leaves a device context changed.
namespace px_gdi
{

// The screen's device context for the calling thread.
class ScreenDc
{
public:
    ScreenDc() : dc(GetDC(nullptr)) {}
    ~ScreenDc()
    {
        if (dc != nullptr)
            ReleaseDC(nullptr, dc);
    }
    ScreenDc(const ScreenDc&) = delete;
    ScreenDc& operator=(const ScreenDc&) = delete;
    HDC get() const { return dc; }

private:
    HDC dc;
};

// SaveDC now, RestoreDC (clip region, brush origin, modes, objects) on exit.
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

// A memory device context compatible with `dc` (the screen when null).
class MemoryDc
{
public:
    explicit MemoryDc(HDC dc) : dc(CreateCompatibleDC(dc)) {}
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

// Any GDI object (bitmap, brush, font, region) deleted on exit.
class Object
{
public:
    explicit Object(HGDIOBJ object = nullptr) : object(object) {}
    ~Object()
    {
        if (object != nullptr)
            DeleteObject(object);
    }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    HGDIOBJ get() const { return object; }

private:
    HGDIOBJ object;
};

// Selects an object into a device context and puts the previous one back.
class Selection
{
public:
    Selection(HDC dc, HGDIOBJ object) : dc(dc), previous(object != nullptr ? SelectObject(dc, object) : nullptr) {}
    ~Selection()
    {
        if (previous != nullptr)
            SelectObject(dc, previous);
    }
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;

private:
    HDC dc;
    HGDIOBJ previous;
};

// A bottom-up 24-bit DIB section of width x height, its bits cleared to 0.
struct DibSection {
    DibSection(HDC dc, int32_t width, int32_t height);
    BITMAPINFO info{};
    uint8_t* bits = nullptr;
    uint32_t stride = 0;
    Object bitmap;

    HBITMAP handle() const { return static_cast<HBITMAP>(bitmap.get()); }
    uint8_t* Pixel(int32_t x, int32_t row) const { return bits + static_cast<size_t>(row) * stride + 3 * x; }
};

} // namespace px_gdi
#endif
