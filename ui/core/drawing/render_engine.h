// CRenderEngine: the framework's static drawing functions (shapes, gradients
// and colours; images; plain and markup text), and CRenderClip, the scoped
// clip region with which controls keep their painting inside their rectangles.
#pragma once

#include <windows.h>

#include "ui/core/types/ui_string.h"

namespace SkinUI
{

class CPaintManagerUI;
struct CImageInfo;

// Restricts a DC's painting to a rectangle (or a rounded rectangle) for the
// life of the object and then gives the DC back exactly the clip it had, round
// corners of an outer clip included.
class CRenderClip
{
public:
    CRenderClip() = default;
    ~CRenderClip();
    CRenderClip(const CRenderClip&) = delete;
    CRenderClip& operator=(const CRenderClip&) = delete;

    // The DC's clip becomes its current clip ANDed with rc.
    static void ClipToRect(HDC dc, RECT rc, CRenderClip& clip);
    // The same with rc ANDed with the rounded rectangle over item (corner ellipse width x height).
    static void ClipToRoundRect(HDC dc, RECT rc, RECT item, int width, int height, CRenderClip& clip);
    // The clip the DC had before this one (a floating child paints outside its container).
    static void RestoreOuterClip(HDC dc, CRenderClip& clip);
    // This clip's own region again, no longer ANDed with the outer clip.
    static void ReapplyClip(HDC dc, CRenderClip& clip);

    RECT rect = {};
    HDC dc = nullptr;
    HRGN region = nullptr;
    // The exact clip the DC had before (null: the DC had no clip at all).
    HRGN previousRegion = nullptr;
};

class CRenderEngine
{
public:
    // ---- colours
    static void RgbToHsl(DWORD color, float& hue, float& saturation, float& luminance);
    static DWORD HslToRgb(float hue, float saturation, float luminance);
    static DWORD AdjustColor(DWORD color, short hue, short saturation, short luminance);

    // ---- shapes and gradients (colours are ARGB)
    // GDI+ fill; the alpha byte counts (0 draws nothing visible).
    static void DrawColor(HDC dc, const RECT& rc, DWORD color);
    // GDI+ outline with a pen of that width.
    static void DrawRect(HDC dc, const RECT& rc, int width, DWORD color);
    // GDI pen from (left, top) to (right, bottom); the alpha byte is ignored.
    static void DrawLine(HDC dc, const RECT& rc, int width, DWORD color, int style = PS_SOLID);
    // GDI inside-frame outline with round corners; the alpha byte is ignored.
    static void DrawRoundRect(HDC dc, const RECT& rc, int width, int cx, int cy, DWORD color);
    // color1 at the left (top when vertical), color2 at the right (bottom); the
    // mean of the two alphas applies to the whole gradient. Without msimg32's
    // GradientFill: steps solid bands (rounded down to a power of two, 2..64).
    static void DrawGradient(HDC dc, const RECT& rc, DWORD color1, DWORD color2, bool vertical, int steps);

    // ---- images
    // Reads an image file (resource path, then resource zip, then the name as a
    // path) or, with a type, a resource whose id is MAKEINTRESOURCEW(id), and
    // decodes it into premultiplied pixels; null when any step fails.
    static CImageInfo* LoadImage(const wchar_t* nameOrId, const wchar_t* type = nullptr, DWORD mask = 0);
    static void FreeImage(CImageInfo* image);
    // Draws the images an image description (then a modifier) names over item,
    // clipped to paint; false when the manager or DC is null or the last image
    // cannot be drawn.
    static bool DrawImageString(HDC dc, CPaintManagerUI* manager, const RECT& item, const RECT& paint,
                                const wchar_t* image, const wchar_t* modifier = nullptr);
    static bool DrawNamedImage(HDC dc, CPaintManagerUI* manager, const RECT& item, const RECT& paint,
                               const wchar_t* name, const wchar_t* type, const RECT& dest, RECT source,
                               const RECT& corner, DWORD mask, BYTE fade, bool hole, bool xtiled, bool ytiled);
    // The core blit: nine-grid corners, stretched or tiled centre, hole, constant fade.
    static void DrawImage(HDC dc, HBITMAP bitmap, const RECT& dest, const RECT& paint, const RECT& source,
                          const RECT& corners, bool alphaChannel, BYTE fade = 255, bool hole = false,
                          bool xtiled = false, bool ytiled = false);
    // Stands in for msimg32's AlphaBlend: source-over of premultiplied pixels.
    static BOOL WINAPI AlphaBlendFallback(HDC dest, int x, int y, int width, int height, HDC source, int xs, int ys,
                                          int sourceWidth, int sourceHeight, BLENDFUNCTION blend);
    static DWORD BlendPixel(DWORD c1, float a1, DWORD c2, float a2);

    // ---- text
    // Plain text through GDI+ with the manager's font; with DT_CALCRECT it only
    // measures, into rc (width and height the text needs within rc's width).
    static void DrawText(HDC dc, CPaintManagerUI* manager, RECT& rc, const wchar_t* text, DWORD color, int font,
                         UINT style);
    // Inline markup text (see docs/ui.md); links and linkTexts hold linkCount
    // entries on entry (last paint's links) and the links laid out on return.
    static void DrawHtmlText(HDC dc, CPaintManagerUI* manager, RECT& rc, const wchar_t* text, DWORD color, RECT* links,
                             CUIString* linkTexts, int& linkCount, UINT style);
};

} // namespace SkinUI
