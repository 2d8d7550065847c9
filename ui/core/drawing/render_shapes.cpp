// Fills, outlines, lines, round rectangles, gradients and colour conversion.
// Fills and outlines that honour the alpha byte go through GDI+; lines and
// round rectangles through GDI pens.
#include <vector>

#include "ui/core/drawing/color_hsl.h"
#include "ui/core/drawing/gdi_handles.h"
#include "ui/core/drawing/gdiplus_objects.h"
#include "ui/core/drawing/gradient_bands.h"
#include "ui/core/drawing/msimg32_entries.h"
#include "ui/core/drawing/render_engine.h"
#include "ui/core/types/ui_geometry.h"

namespace SkinUI
{

// Wraps the HSL colour helpers and draws solid fills, outlines, lines, round rectangles and
// two-colour gradients on a DC. Fills and outlines go through GDI+, so the top byte of the
// 0xAARRGGBB colour acts as alpha. Lines and round rectangles use GDI pens selected into the DC
// for the call. DrawGradient averages the two alpha bytes: an opaque result is painted straight
// onto the DC by shade. A translucent result is painted into an off-screen 32-bit picture and
// alpha-blended onto the DC with that average as a constant alpha.
void CRenderEngine::RgbToHsl(DWORD color, float& hue, float& saturation, float& luminance)
{
    ColorToHsl(color, hue, saturation, luminance);
}

DWORD CRenderEngine::HslToRgb(float hue, float saturation, float luminance)
{
    return HslToColor(hue, saturation, luminance);
}

DWORD CRenderEngine::AdjustColor(DWORD color, short hue, short saturation, short luminance)
{
    return AdjustColorHsl(color, hue, saturation, luminance);
}

void CRenderEngine::DrawColor(HDC dc, const RECT& rc, DWORD color)
{
    GdipGraphics graphics;
    GdipBrush brush;
    // If either the Graphics or the brush cannot be created, nothing is drawn and the function
    // returns silently.
    if (Gdip::GdipCreateFromHDC(dc, graphics.out()) != Gdiplus::Ok ||
        Gdip::GdipCreateSolidFill(color, reinterpret_cast<Gdiplus::GpSolidFill**>(brush.out())) != Gdiplus::Ok)
        return;
    const CUIRect box(rc);
    Gdip::GdipFillRectangleI(graphics.get(), brush.get(), box.left, box.top, box.GetWidth(), box.GetHeight());
}

void CRenderEngine::DrawRect(HDC dc, const RECT& rc, int width, DWORD color)
{
    GdipGraphics graphics;
    GdipPen pen;
    if (Gdip::GdipCreateFromHDC(dc, graphics.out()) != Gdiplus::Ok ||
        Gdip::GdipCreatePen1(color, static_cast<Gdiplus::REAL>(width), Gdiplus::UnitWorld, pen.out()) != Gdiplus::Ok)
        return;
    const CUIRect box(rc);
    Gdip::GdipDrawRectangleI(graphics.get(), pen.get(), box.left, box.top, box.GetWidth(), box.GetHeight());
}

void CRenderEngine::DrawLine(HDC dc, const RECT& rc, int width, DWORD color, int style)
{
    // Only lopnWidth.x sets a cosmetic or geometric pen's width; y is ignored. style is passed
    // through as a PS_* pen style.
    LOGPEN description = {static_cast<UINT>(style), {width, 0}, ToColorRef(color)};
    GdiObject<HPEN> pen(CreatePenIndirect(&description));
    if (!pen)
        return;
    SelectedObject keep(dc, pen.get());
    // rc is read as two end points, top-left to bottom-right, not as a box. GDI's LineTo leaves
    // out the final pixel.
    MoveToEx(dc, rc.left, rc.top, nullptr);
    LineTo(dc, rc.right, rc.bottom);
}

void CRenderEngine::DrawRoundRect(HDC dc, const RECT& rc, int width, int cx, int cy, DWORD color)
{
    // PS_INSIDEFRAME keeps a wide stroke inside rc instead of centring it on the edge. cx and cy
    // give the width and height of the corner ellipse.
    GdiObject<HPEN> pen(CreatePen(PS_INSIDEFRAME, width, ToColorRef(color)));
    if (!pen)
        return;
    SelectedObject keepPen(dc, pen.get());
    // The null brush makes RoundRect draw only the outline and leave the inside untouched.
    SelectedObject keepBrush(dc, GetStockObject(NULL_BRUSH));
    RoundRect(dc, rc.left, rc.top, rc.right, rc.bottom, cx, cy);
}

namespace
{

// A 32-bit top-down DIB section selected into a memory DC: the off-screen
// picture of a translucent gradient.
struct OffscreenPicture {
    // The DC is compatible with the target DC. The bitmap is created separately and selected by
    // the caller. pixels is computed in size_t, so width*height cannot overflow int.
    OffscreenPicture(HDC compatibleWith, int width, int height) : memory(compatibleWith)
    {
        void* data = nullptr;
        bitmap.reset(CreateDibSection32(width, height, true, &data));
        bits = static_cast<DWORD*>(data);
        pixels = static_cast<size_t>(width) * height;
    }
    bool ok() const { return memory.get() != nullptr && bits != nullptr; }

    MemoryDc memory;
    GdiObject<HBITMAP> bitmap;
    DWORD* bits = nullptr;
    size_t pixels = 0;
};

// Paints rc opaquely from c1 to c2 along one axis: with the GradientFill entry from msimg32 when
// it exists, otherwise with solid bands.
void shade(HDC dc, const RECT& rc, DWORD c1, DWORD c2, bool vertical, int steps)
{
    if (GradientFillFunction gradientFill = Msimg32GradientFill()) {
        TRIVERTEX vertices[2] = {};
        const DWORD colors[2] = {c1, c2};
        const LONG xs[2] = {rc.left, rc.right}, ys[2] = {rc.top, rc.bottom};
        for (int i = 0; i < 2; ++i) {
            vertices[i].x = xs[i];
            vertices[i].y = ys[i];
            // Each 8-bit channel of 0xAARRGGBB moves to the high byte of a 16-bit COLOR16, e.g.
            // 0x80 becomes 0x8000.
            vertices[i].Red = static_cast<COLOR16>(((colors[i] >> 16) & 0xFF) << 8);
            vertices[i].Green = static_cast<COLOR16>(((colors[i] >> 8) & 0xFF) << 8);
            vertices[i].Blue = static_cast<COLOR16>((colors[i] & 0xFF) << 8);
            vertices[i].Alpha = 0xFF00;
        }
        // Vertex 0 is the upper-left corner and vertex 1 the lower-right corner of the filled
        // rectangle.
        GRADIENT_RECT rect = {0, 1};
        gradientFill(dc, vertices, 2, &rect, 1, vertical ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H);
        return;
    }
    std::vector<GradientBand> bands;
    // The bands span only the gradient's axis; steps is handed to PlanGradientBands unchanged.
    PlanGradientBands(vertical ? rc.top : rc.left, vertical ? rc.bottom : rc.right, c1, c2, steps, bands);
    for (const GradientBand& band : bands) {
        RECT piece =
            vertical ? RECT{rc.left, band.start, rc.right, band.end} : RECT{band.start, rc.top, band.end, rc.bottom};
        GdiObject<HBRUSH> brush(CreateSolidBrush(ToColorRef(band.color)));
        if (brush)
            FillRect(dc, &piece, brush.get());
    }
}

} // namespace

void CRenderEngine::DrawGradient(HDC dc, const RECT& rc, DWORD color1, DWORD color2, bool vertical, int steps)
{
    // Averages the alpha bytes with integer division, e.g. 0xFF and 0x80 give 383/2 = 191. The
    // result is 255 only when both colours are fully opaque.
    const BYTE alpha = static_cast<BYTE>(((color1 >> 24) + (color2 >> 24)) / 2);
    if (alpha == 0)
        return;
    if (alpha == 255) {
        shade(dc, rc, color1, color2, vertical, steps);
        return;
    }
    const int width = CUIRect(rc).GetWidth(), height = CUIRect(rc).GetHeight();
    if (width <= 0 || height <= 0)
        return;
    // The picture has only the rectangle's size, so the gradient is drawn at the origin and
    // blended back at rc.left, rc.top.
    OffscreenPicture picture(dc, width, height);
    if (!picture.ok())
        return;
    SelectedObject keep(picture.memory.get(), picture.bitmap.get());
    shade(picture.memory.get(), RECT{0, 0, width, height}, color1, color2, vertical, steps);
    // Pending GDI drawing must reach the DIB bits before the CPU reads and changes them in the
    // loop below.
    GdiFlush();
    // The gradient itself is opaque (bands drawn with FillRect leave alpha 0);
    // its translucency is the constant alpha of the blend.
    for (size_t i = 0; i < picture.pixels; ++i)
        picture.bits[i] |= 0xFF000000u;
    // With AC_SRC_ALPHA, each pixel's alpha byte of 0xFF is scaled by SourceConstantAlpha. Every
    // pixel is therefore blended with the same average alpha.
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, alpha, AC_SRC_ALPHA};
    Msimg32AlphaBlend()(dc, rc.left, rc.top, width, height, picture.memory.get(), 0, 0, width, height, blend);
}

} // namespace SkinUI
