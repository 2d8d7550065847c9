#include "capture/selection_canvas.h"

#include "capture/dim_pixels.h"
#include "ui/core/drawing/gdi_handles.h"

#include <gdiplus.h>

#include <algorithm>
#include <cstring>

namespace capture
{

namespace
{

// A memory DC with one bitmap selected for its lifetime.
class BitmapDc
{
public:
    BitmapDc(HDC compatible, HBITMAP bitmap) : memory(compatible), selected(memory.get(), bitmap) {}
    bool ok() const { return memory.get() != nullptr && selected.ok(); }
    operator HDC() const { return memory.get(); }

private:
    SkinUI::MemoryDc memory;
    SkinUI::SelectedObject selected; // put back before the DC goes
};

SelRect unite(const SelRect& a, const SelRect& b)
{
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

SelRect intersect(const SelRect& a, const SelRect& b)
{
    SelRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
    return r.empty() ? SelRect{} : r;
}

bool copyPixels(HDC to, HDC from, const SelRect& r)
{
    return r.empty() || BitBlt(to, r.left, r.top, r.width(), r.height(), from, r.left, r.top, SRCCOPY);
}

} // namespace

bool fillArgb(HDC dc, const SelRect& rect, DWORD argb)
{
    using namespace Gdiplus;
    GpGraphics* graphics = nullptr;
    if (DllExports::GdipCreateFromHDC(dc, &graphics) != Ok)
        return false;
    GpSolidFill* brush = nullptr;
    bool filled = false;
    if (DllExports::GdipCreateSolidFill(argb, &brush) == Ok) {
        filled =
            DllExports::GdipFillRectangleI(graphics, brush, rect.left, rect.top, rect.width(), rect.height()) == Ok;
        DllExports::GdipDeleteBrush(brush);
    }
    DllExports::GdipDeleteGraphics(graphics);
    return filled;
}

SelectionCanvas::~SelectionCanvas()
{
    release();
}

void SelectionCanvas::release()
{
    giveBackScreenPicture(pristine);
    giveBackScreenPicture(display);
    picture = {};
    lastSelection = {};
    lastReadout = {};
    framed = false;
}

bool SelectionCanvas::capture(HDC source, int x, int y, int width, int height)
{
    release();
    if (width <= 0 || height <= 0)
        return false;
    pristine = takeScreenPicture({width, height});
    display = takeScreenPicture({width, height});
    bool ok = pristine.bitmap != nullptr && display.bitmap != nullptr;
    if (ok) {
        BitmapDc p(source, pristine.bitmap);
        ok = p.ok() && BitBlt(p, 0, 0, width, height, source, x, y, SRCCOPY) && GdiFlush();
    }
    if (!ok) {
        release();
        return false;
    }
    picture = {width, height};
    DimPixels(pristine.bits, display.bits, static_cast<size_t>(width) * static_cast<size_t>(height));
    return true;
}

void SelectionCanvas::restore(const SelRect& area, const SelRect& selection)
{
    const size_t stride = static_cast<size_t>(picture.cx);
    for (int y = area.top; y < area.bottom; ++y) {
        const uint32_t* from = pristine.bits + stride * static_cast<size_t>(y);
        uint32_t* to = display.bits + stride * static_cast<size_t>(y);
        int inside = area.right, after = area.right; // where the undimmed run starts and ends
        if (y >= selection.top && y < selection.bottom) {
            inside = std::min(std::max(selection.left, area.left), area.right);
            after = std::min(std::max(selection.right, inside), area.right);
        }
        DimPixels(from + area.left, to + area.left, static_cast<size_t>(inside - area.left));
        std::memcpy(to + inside, from + inside, static_cast<size_t>(after - inside) * sizeof *to);
        DimPixels(from + after, to + after, static_cast<size_t>(area.right - after));
    }
}

void SelectionCanvas::Changes::add(const SelRect& r)
{
    if (!r.empty() && count < 6)
        areas[count++] = r;
}

namespace
{

SelRect grow(const SelRect& r, int by)
{
    return {r.left - by, r.top - by, r.right + by, r.bottom + by};
}

// Inside this, the pixels of a selection's frame are those of the pristine picture:
// its border and handles reach at most kHandleSize / 2 pixels in from its edges.
SelRect untouchedInside(const SelRect& selection)
{
    const SelRect inner = grow(selection, -kHandleSize / 2);
    return inner.empty() ? SelRect{} : inner;
}

} // namespace

SelectionCanvas::Changes SelectionCanvas::compose(const SelRect& s, HFONT font, const wchar_t* const lines[3])
{
    Changes changes;
    if (!ready())
        return changes;
    const SelRect whole{0, 0, picture.cx, picture.cy};
    BitmapDc d(nullptr, display.bitmap);
    if (!d.ok())
        return changes;

    // The band that changes: around both selections' edges, except where both stay pristine.
    const SelRect reach =
        intersect(unite(framed ? grow(lastSelection, kHandleSize) : SelRect{}, grow(s, kHandleSize)), whole);
    const SelRect keep = intersect(intersect(untouchedInside(lastSelection), untouchedInside(s)), reach);
    if (keep.empty()) {
        changes.add(reach);
    } else {
        changes.add({reach.left, reach.top, reach.right, keep.top});
        changes.add({reach.left, keep.bottom, reach.right, reach.bottom});
        changes.add({reach.left, keep.top, keep.left, keep.bottom});
        changes.add({keep.right, keep.top, reach.right, keep.bottom});
    }
    changes.add(intersect(lastReadout, whole));
    // What lies under the new frame: the pristine picture inside the selection, the dimmed one around it.
    GdiFlush(); // the last frame's drawing is in the pixels before they are written here
    for (int i = 0; i < changes.count; ++i)
        restore(changes.areas[i], s);

    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0x6B, 0xAD, 0xF6));
    HGDIOBJ oldPen = SelectObject(d, pen);
    MoveToEx(d, s.left, s.top, nullptr);
    LineTo(d, s.right, s.top);
    LineTo(d, s.right, s.bottom);
    LineTo(d, s.left, s.bottom);
    LineTo(d, s.left, s.top);
    SelectObject(d, oldPen);
    DeleteObject(pen);
    SelPoint handles[8];
    handleCentres(s, handles);
    HBRUSH handleBrush = CreateSolidBrush(RGB(0x6B, 0xAD, 0xF6));
    for (const SelPoint& h : handles) {
        const RECT r{h.x - kHandleSize / 2, h.y - kHandleSize / 2, h.x + kHandleSize / 2, h.y + kHandleSize / 2};
        FillRect(d, &r, handleBrush);
    }
    DeleteObject(handleBrush);

    // The readout: a translucent box and three lines of white text, which may run past it.
    const ReadoutPlacement readout = readoutPlacement(s, picture);
    fillArgb(d, readout.box, kReadoutColour);
    SelRect readoutArea = readout.box;
    HGDIOBJ oldFont = SelectObject(d, font);
    SetBkMode(d, TRANSPARENT);
    SetTextColor(d, RGB(255, 255, 255));
    for (int i = 0; i < 3; ++i) {
        const int length = lstrlenW(lines[i]);
        TextOutW(d, readout.lines[i].x, readout.lines[i].y, lines[i], length);
        SIZE extent{};
        GetTextExtentPoint32W(d, lines[i], length, &extent);
        // Glyph overhangs stay within a few pixels of the advance extent.
        readoutArea = unite(readoutArea, {readout.lines[i].x - 2, readout.lines[i].y,
                                          readout.lines[i].x + extent.cx + 4, readout.lines[i].y + extent.cy + 2});
    }
    SelectObject(d, oldFont);
    changes.add(intersect(readoutArea, whole));

    lastSelection = s;
    lastReadout = readoutArea;
    framed = true;
    return changes;
}

bool SelectionCanvas::paint(HDC target, const SelRect& area) const
{
    if (!ready())
        return false;
    BitmapDc d(target, display.bitmap);
    return d.ok() && copyPixels(target, d, intersect(area, {0, 0, picture.cx, picture.cy}));
}

bool SelectionCanvas::paint(HDC target, const Changes& changes) const
{
    bool ok = true;
    for (int i = 0; i < changes.count; ++i)
        ok = paint(target, changes.areas[i]) && ok;
    return ok;
}

HBITMAP SelectionCanvas::copyRegion(const SelRect& selection) const
{
    const SelRect r = intersect(selection, {0, 0, picture.cx, picture.cy});
    if (!ready() || r.empty())
        return nullptr;
    BitmapDc p(nullptr, pristine.bitmap);
    if (!p.ok())
        return nullptr;
    // Compatible with the screen, not with p (whose DIB section would make
    // the copy one too): other programs get a device-dependent bitmap on the
    // clipboard in every format they ask for (Wine offers a DIB section's
    // bitmap to X programs as image/bmp and then fails to deliver it).
    HBITMAP copy;
    {
        SkinUI::WindowDc screen(nullptr);
        copy = screen.get() != nullptr ? CreateCompatibleBitmap(screen.get(), r.width(), r.height()) : nullptr;
    }
    if (copy == nullptr)
        return nullptr;
    bool ok;
    {
        BitmapDc c(p, copy);
        ok = c.ok() && BitBlt(c, 0, 0, r.width(), r.height(), p, r.left, r.top, SRCCOPY);
    }
    if (!ok) {
        DeleteObject(copy);
        return nullptr;
    }
    return copy;
}

} // namespace capture
