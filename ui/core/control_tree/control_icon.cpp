// A control's icon, painted in place of its background image: the largest
// standard size that fits, centred, through GDI+ so that the icon's own alpha
// and the control's icon opacity both apply.
#include "ui/core/control_tree/control.h"

#include "ui/core/drawing/gdi_handles.h"
#include "ui/core/drawing/gdiplus_objects.h"

#include <vector>

namespace SkinUI
{

namespace
{

using GdipImage = GdipObject<Gdiplus::GpImage, Gdip::GdipDisposeImage>;
using GdipAttributes = GdipObject<Gdiplus::GpImageAttributes, Gdip::GdipDisposeImageAttributes>;

// Picks the largest standard side that fits the shorter dimension. For example, 100x40 gives fit
// 40 and returns 32. Below 16 it still returns 16, so a 10x10 control gets an icon that hangs 3
// pixels over each edge.
int IconSide(int width, int height)
{
    // The list must stay in descending order, because the loop returns the first side that fits.
    static const int kSides[] = {256, 128, 64, 48, 32, 24, 16};
    const int fit = width < height ? width : height;
    for (int side : kSides) {
        if (side <= fit)
            return side;
    }
    return 16;
}

// The icon's colour pixels as ARGB when they carry an alpha channel (any
// non-zero alpha in a 32-bit colour bitmap); empty otherwise.
std::vector<DWORD> AlphaPixels(HBITMAP color, int& width, int& height)
{
    // Only 32-bit colour bitmaps can carry per-pixel alpha; a null or unreadable bitmap, or any
    // other depth, leaves the caller on the HICON path.
    BITMAP info = {};
    if (!color || ::GetObjectW(color, sizeof info, &info) == 0 || info.bmBitsPixel != 32)
        return {};
    width = info.bmWidth;
    height = info.bmHeight;
    std::vector<DWORD> pixels(static_cast<size_t>(width) * height);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = width;
    // A negative height asks for top-down rows, matching the scan0 layout that
    // GdipCreateBitmapFromScan0 reads with a stride of width*4.
    bi.bmiHeader.biHeight = -height; // top-down
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    WindowDc screen(nullptr);
    // GetDIBits answers the number of scan lines copied; any count short of the full height is
    // treated as failure.
    if (::GetDIBits(screen.get(), color, 0, height, pixels.data(), &bi, DIB_RGB_COLORS) != height)
        return {};
    // If every alpha byte is zero, the icon relies on its mask instead, so an empty result sends
    // the caller to GdipCreateBitmapFromHICON.
    for (DWORD p : pixels) {
        if (p >> 24)
            return pixels;
    }
    return {};
}

} // namespace

void CControlUI::PaintIcon(HDC dc)
{
    const int side = IconSide(GetWidth(), GetHeight());
    // Centring example: a 100x40 control gets side 32, so x = left + 34 and y = top + 4.
    const int x = itemRect.left + (GetWidth() - side) / 2;
    const int y = itemRect.top + (GetHeight() - side) / 2;

    ICONINFO info = {};
    if (!::GetIconInfo(icon, &info))
        return;
    // GetIconInfo hands back bitmaps that the caller must delete; the wrappers do that on every
    // return below. hbmColor may be null, which AlphaPixels accepts.
    GdiObject<HBITMAP> color(info.hbmColor), mask(info.hbmMask); // deleted afterwards

    int width = 0, height = 0;
    std::vector<DWORD> pixels = AlphaPixels(color.get(), width, height);
    GdipImage image;
    if (!pixels.empty()) {
        // The bitmap reads straight from the pixels buffer, so pixels has to outlive image; both
        // live until this function returns.
        Gdip::GdipCreateBitmapFromScan0(width, height, width * 4, PixelFormat32bppARGB,
                                        reinterpret_cast<BYTE*>(pixels.data()),
                                        reinterpret_cast<Gdiplus::GpBitmap**>(image.out()));
    } else {
        Gdip::GdipCreateBitmapFromHICON(icon, reinterpret_cast<Gdiplus::GpBitmap**>(image.out()));
    }
    GdipGraphics graphics;
    if (!image || Gdip::GdipCreateFromHDC(dc, graphics.out()) != Gdiplus::Ok)
        return;
    Gdip::GdipSetSmoothingMode(graphics.get(), Gdiplus::SmoothingModeHighQuality);
    Gdip::GdipSetInterpolationMode(graphics.get(), Gdiplus::InterpolationModeHighQualityBicubic);

    GdipAttributes attributes;
    // At 255 no attributes are created, and attributes.get() passes null to the draw call.
    if (iconAlpha != 255 && Gdip::GdipCreateImageAttributes(attributes.out()) == Gdiplus::Ok) {
        // Only the alpha diagonal entry differs from identity. With iconAlpha 64 the factor is
        // about 0.251, so an opaque pixel is drawn at alpha about 64.
        Gdiplus::ColorMatrix matrix = {{{1, 0, 0, 0, 0},
                                        {0, 1, 0, 0, 0},
                                        {0, 0, 1, 0, 0},
                                        {0, 0, 0, static_cast<Gdiplus::REAL>(iconAlpha) / 255, 0},
                                        {0, 0, 0, 0, 1}}};
        Gdip::GdipSetImageAttributesColorMatrix(attributes.get(), Gdiplus::ColorAdjustTypeDefault, TRUE, &matrix,
                                                nullptr, Gdiplus::ColorMatrixFlagsDefault);
    }
    UINT imageWidth = 0, imageHeight = 0;
    Gdip::GdipGetImageWidth(image.get(), &imageWidth);
    Gdip::GdipGetImageHeight(image.get(), &imageHeight);
    // The source rectangle is the whole image, scaled into side×side; for example, a 32x32 icon
    // drawn at side 48 is enlarged 1.5 times.
    Gdip::GdipDrawImageRectRectI(graphics.get(), image.get(), x, y, side, side, 0, 0, static_cast<INT>(imageWidth),
                                 static_cast<INT>(imageHeight), Gdiplus::UnitPixel, attributes.get(), nullptr, nullptr);
}

} // namespace SkinUI
