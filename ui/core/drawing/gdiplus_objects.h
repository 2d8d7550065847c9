// GDI+ through its flat API, with owners that release each object at scope
// exit. GDI+ must have been started (GdiplusStartup) by the process; without
// it every creation fails and the drawing functions draw nothing.
#pragma once

#include <windows.h>

#include <algorithm>

#include <gdiplus.h>

namespace SkinUI
{

namespace Gdip = Gdiplus::DllExports;

template <class T, Gdiplus::GpStatus(WINGDIPAPI* Delete)(T*)> class GdipObject
{
public:
    GdipObject() = default;
    ~GdipObject()
    {
        if (object != nullptr)
            Delete(object);
    }
    GdipObject(const GdipObject&) = delete;
    GdipObject& operator=(const GdipObject&) = delete;

    T* get() const { return object; }
    T** out() { return &object; }
    explicit operator bool() const { return object != nullptr; }

private:
    T* object = nullptr;
};

using GdipGraphics = GdipObject<Gdiplus::GpGraphics, Gdip::GdipDeleteGraphics>;
using GdipBrush = GdipObject<Gdiplus::GpBrush, Gdip::GdipDeleteBrush>;
using GdipPen = GdipObject<Gdiplus::GpPen, Gdip::GdipDeletePen>;
using GdipFont = GdipObject<Gdiplus::GpFont, Gdip::GdipDeleteFont>;
using GdipStringFormat = GdipObject<Gdiplus::GpStringFormat, Gdip::GdipDeleteStringFormat>;

// An ARGB skin colour as a GDI COLORREF (the alpha byte dropped).
inline COLORREF ToColorRef(DWORD argb)
{
    return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

} // namespace SkinUI
