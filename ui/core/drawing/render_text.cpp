// Plain text through GDI+: the manager's font, the DT_* alignment, ellipsis
// and single-line flags; DT_CALCRECT measures without drawing.
#include <cmath>
#include <cstdint>

#include "ui/core/drawing/gdiplus_objects.h"
#include "ui/core/drawing/render_engine.h"
#include "ui/core/paint_manager/paint_manager.h"
#include "ui/core/types/saturating_int.h"

namespace SkinUI
{

namespace
{

// The HFONT's own face, size and style on this DC (built from its LOGFONTW:
// the narrow road through LOGFONTA loses CJK face names).
bool createFont(HDC dc, HFONT font, GdipFont& out)
{
    LOGFONTW description = {};
    if (font == nullptr || GetObjectW(font, sizeof(description), &description) == 0)
        return false;
    return Gdip::GdipCreateFontFromLogfontW(dc, &description, out.out()) == Gdiplus::Ok;
}

bool createFormat(UINT style, GdipStringFormat& format)
{
    if (Gdip::GdipCreateStringFormat(0, LANG_NEUTRAL, format.out()) != Gdiplus::Ok)
        return false;
    Gdiplus::StringAlignment horizontal = Gdiplus::StringAlignmentNear;
    if (style & DT_CENTER)
        horizontal = Gdiplus::StringAlignmentCenter;
    else if (style & DT_RIGHT)
        horizontal = Gdiplus::StringAlignmentFar;
    Gdiplus::StringAlignment vertical = Gdiplus::StringAlignmentNear;
    if (style & DT_VCENTER)
        vertical = Gdiplus::StringAlignmentCenter;
    else if (style & DT_BOTTOM)
        vertical = Gdiplus::StringAlignmentFar;
    Gdip::GdipSetStringFormatAlign(format.get(), horizontal);
    Gdip::GdipSetStringFormatLineAlign(format.get(), vertical);
    if (style & DT_END_ELLIPSIS)
        Gdip::GdipSetStringFormatTrimming(format.get(), Gdiplus::StringTrimmingEllipsisCharacter);
    if (style & DT_SINGLELINE)
        Gdip::GdipSetStringFormatFlags(format.get(), Gdiplus::StringFormatFlagsNoWrap);
    return true;
}

} // namespace

void CRenderEngine::DrawText(HDC dc, CPaintManagerUI* manager, RECT& rc, const wchar_t* text, DWORD color, int font,
                             UINT style)
{
    if (text == nullptr || manager == nullptr || dc == nullptr)
        return;
    SetBkMode(dc, TRANSPARENT);
    GdipGraphics graphics;
    GdipFont gdipFont;
    GdipStringFormat format;
    if (Gdip::GdipCreateFromHDC(dc, graphics.out()) != Gdiplus::Ok ||
        !createFont(dc, manager->GetFont(font), gdipFont) || !createFormat(style, format))
        return;
    // The extent in 64 bits: a skin's padding can put the edges at the ends of int.
    Gdiplus::RectF layout(static_cast<Gdiplus::REAL>(rc.left), static_cast<Gdiplus::REAL>(rc.top),
                          static_cast<Gdiplus::REAL>(int64_t{rc.right} - rc.left),
                          static_cast<Gdiplus::REAL>(int64_t{rc.bottom} - rc.top));
    if (style & DT_CALCRECT) {
        // Only the width limits the text; an extent of 0 means no limit to GDI+.
        layout.Width = std::max<Gdiplus::REAL>(layout.Width, 0);
        layout.Height = 0;
        Gdiplus::RectF bounds;
        if (Gdip::GdipMeasureString(graphics.get(), text, -1, gdipFont.get(), &layout, format.get(), &bounds, nullptr,
                                    nullptr) == Gdiplus::Ok) {
            rc.right = SatAdd(rc.left, SatFromReal(std::ceil(bounds.Width)));
            rc.bottom = SatAdd(rc.top, SatFromReal(std::ceil(bounds.Height)));
        }
        return;
    }
    GdipBrush brush;
    const DWORD argb = (color & 0xFF000000u) == 0 ? color | 0xFF000000u : color;
    if (Gdip::GdipCreateSolidFill(argb, reinterpret_cast<Gdiplus::GpSolidFill**>(brush.out())) != Gdiplus::Ok)
        return;
    Gdip::GdipDrawString(graphics.get(), text, -1, gdipFont.get(), &layout, format.get(), brush.get());
}

} // namespace SkinUI
