/*
 * Draws the selection window's frame the plain way for the canvas tests to compare against, and
 * supplies the pattern bitmaps, pixel read-back, readout lines and font those tests use.
 * drawReferenceFrame restores the whole display picture from the pristine one, dims it with a GDI+
 * fill, copies the selection back undimmed, then draws the border, eight handle squares, the
 * readout box and its three text lines. The GDI+ flat calls need GDI+ started by the caller, as
 * the canvas test suite does. Every object selected into a DC is selected back before the DCs are
 * deleted.
 */
#include "reference_selection_frame.h"

#include "testing/capture_pattern.h"
#include "testing/screen_bitmap.h"

#include <gdiplus.h>

namespace capture
{

namespace
{

// A GDI+ graphics object and brush are made and deleted on each call; the alpha in argb makes the
// fill blend over the pixels already there.
void gdiplusFill(HDC dc, int x, int y, int w, int h, DWORD argb)
{
    using namespace Gdiplus;
    GpGraphics* g = nullptr;
    DllExports::GdipCreateFromHDC(dc, &g);
    GpSolidFill* brush = nullptr;
    DllExports::GdipCreateSolidFill(argb, &brush);
    DllExports::GdipFillRectangleI(g, brush, x, y, w, h);
    DllExports::GdipDeleteBrush(brush);
    DllExports::GdipDeleteGraphics(g);
}

} // namespace

void drawReferenceFrame(HBITMAP display, HBITMAP pristine, SelSize picture, const SelRect& s, HFONT font,
                        const wchar_t* const lines[3])
{
    HDC screen = GetDC(nullptr);
    HDC d = CreateCompatibleDC(screen), p = CreateCompatibleDC(screen);
    HGDIOBJ oldD = SelectObject(d, display), oldP = SelectObject(p, pristine);
    HGDIOBJ oldFont = SelectObject(d, font);
    // Source and destination sizes are equal, so this is a plain copy of the whole pristine
    // picture.
    StretchBlt(d, 0, 0, picture.cx, picture.cy, p, 0, 0, picture.cx, picture.cy, SRCCOPY);
    gdiplusFill(d, 0, 0, picture.cx, picture.cy, kDimColour);
    // Only the selection is copied back from the pristine picture, so it alone stays undimmed.
    StretchBlt(d, s.left, s.top, s.width(), s.height(), p, s.left, s.top, s.width(), s.height(), SRCCOPY);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0x6B, 0xAD, 0xF6));
    HGDIOBJ oldPen = SelectObject(d, pen);
    // LineTo leaves out its end point, so the path closes back at the start to draw every corner.
    MoveToEx(d, s.left, s.top, nullptr);
    LineTo(d, s.right, s.top);
    LineTo(d, s.right, s.bottom);
    LineTo(d, s.left, s.bottom);
    LineTo(d, s.left, s.top);
    SelectObject(d, oldPen);
    DeleteObject(pen);
    const int midX = (s.left + s.right) / 2, midY = (s.top + s.bottom) / 2;
    // The order is corners (top-left, bottom-left, top-right, bottom-right) then the middles of
    // the top, left, bottom and right edges; integer halves put the middle of 10..31 at 20.
    const POINT handles[8] = {{s.left, s.top}, {s.left, s.bottom}, {s.right, s.top}, {s.right, s.bottom},
                              {midX, s.top},   {s.left, midY},     {midX, s.bottom}, {s.right, midY}};
    for (const POINT& h : handles)
        gdiplusFill(d, h.x - 3, h.y - 3, 6, 6, kHandleColour);
    // The readout box's rules as the window states them.
    int y = s.bottom < picture.cy - 50 ? s.bottom : (s.top < 56 ? s.top + 1 : s.top - 55);
    // The 96 px box is pulled left to fit: with a 640 px picture and left 600, x becomes 544.
    int x = s.left > picture.cx - 96 ? picture.cx - 96 : s.left;
    if (x < 0)
        x = 0;
    gdiplusFill(d, x, y + 2, 96, 50, kReadoutColour);
    SetBkMode(d, TRANSPARENT);
    SetTextColor(d, RGB(255, 255, 255));
    // The three lines start 5 px below y and are 15 px apart.
    for (int i = 0; i < 3; ++i)
        TextOutW(d, x + 5, y + 5 + 15 * i, lines[i], lstrlenW(lines[i]));
    SelectObject(d, oldFont);
    SelectObject(d, oldD);
    SelectObject(p, oldP);
    DeleteDC(d);
    DeleteDC(p);
    ReleaseDC(nullptr, screen);
}

// ptr points into this object's own text arrays, so the object must outlive any use of ptr.
ReadoutLines::ReadoutLines(const SelRect& s)
{
    wsprintfW(text[0], L"\u8D77\u70B9\uFF1A%d, %d", s.left, s.top);
    wsprintfW(text[1], L"\u7EC8\u70B9\uFF1A%d, %d", s.right, s.bottom);
    wsprintfW(text[2], L"\u5927\u5C0F\uFF1A%d * %d", s.width(), s.height());
    for (int i = 0; i < 3; ++i)
        ptr[i] = text[i];
}

HBITMAP makePatternBitmap(int width, int height)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const PatternRgb c = capturePatternAt(x, y, width, height);
            // Fine detail too, so a shifted copy could not pass for the right one.
            const uint32_t grain = static_cast<uint32_t>((x * 7 + y * 13) & 15);
            pixels[static_cast<size_t>(y) * width + x] = uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | (c.b ^ grain);
        }
    return screenBitmapOf(pixels.data(), width, height);
}

std::vector<uint32_t> bitmapPixels(HBITMAP bitmap, int width, int height)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    BITMAPINFO info = {};
    // A negative height asks for rows top first, and 32 bits per pixel with BI_RGB gives one
    // uint32_t per pixel.
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    HDC screen = GetDC(nullptr);
    GetDIBits(screen, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    for (uint32_t& p : pixels)
        p &= 0xFFFFFF;
    return pixels;
}

HFONT makeReadoutFont()
{
    return CreateFontW(16, 6, 0, 0, 300, FALSE, FALSE, FALSE, 0, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                       DEFAULT_QUALITY, 0x20, L"\u5FAE\u8F6F\u96C5\u9ED1");
}

} // namespace capture
