// Drawing an image on a device context: plain, scaled (optionally smoothed),
// with its transparent colour, alpha plane, overall opacity or palette alpha
// blended over what the device shows, masked, stretched, tiled, as a pattern
// brush, and with its layers. Every call restores the device context.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "image/core/px_image.h"
#include "image/geometry/px_sampling.h"
#include "image/windows/px_draw_math.h"
#include "image/windows/win_gdi.h"

namespace
{

// The common gate of the drawing calls: no pixels, no device context or drawing turned off make
// them return 0.
bool refuses(const PxImage& image, HDC dc)
{
    return !image.HasPixels() || dc == nullptr || !image.IsDrawEnabled();
}

// A size below 0 means the image's own.
void ownSizeFor(const PxImage& image, int32_t& cx, int32_t& cy)
{
    if (cx < 0)
        cx = image.GetWidth();
    if (cy < 0)
        cy = image.GetHeight();
}

// The image's layers, each at the corner plus its offset, then its own layers
// from there. Positions add in 64 bits, as offsets may be anything: a layer
// whose corner falls outside the 32-bit range is not drawn, its own layers
// still are where they land inside it.
bool paintLayersAt(PxImage& image, HDC dc, int64_t x, int64_t y, int32_t cx, int32_t cy, const RECT* clip, bool smooth)
{
    for (int32_t i = 0; i < image.GetLayerCount(); ++i) {
        PxImage* layer = image.GetLayer(i);
        int32_t dx = 0, dy = 0;
        layer->GetLayerOffset(&dx, &dy);
        const int64_t lx = x + dx, ly = y + dy;
        const bool placeable = lx >= INT32_MIN && lx <= INT32_MAX && ly >= INT32_MIN && ly <= INT32_MAX;
        // A Paint that returns 0 (it refuses, the size is zero or GDI objects fail) ends the whole
        // walk with false, so later layers are not drawn.
        if (placeable &&
            layer->Paint(dc, static_cast<int32_t>(lx), static_cast<int32_t>(ly), cx, cy, clip, smooth) == 0)
            return false;
        if (!paintLayersAt(*layer, dc, lx, ly, cx, cy, clip, smooth))
            return false;
    }
    return true;
}

} // namespace

int32_t PxImage::Paint(HDC dc, const RECT& rect, const RECT* clip, bool smooth)
{
    return Paint(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, clip, smooth);
}

int32_t PxImage::Paint(HDC dc, int32_t x, int32_t y, int32_t cx, int32_t cy, const RECT* clip, bool smooth)
{
    if (refuses(*this, dc))
        return 0;
    ownSizeFor(*this, cx, cy);
    if (cx == 0 || cy == 0)
        return 0;

    px_gdi::SavedDc saved(dc); // the clip region comes back with it
    if (clip != nullptr) {
        // ANDs the caller's clip with the device's current clip, so the box read next is their
        // intersection.
        px_gdi::GdiObject<HRGN> region(CreateRectRgnIndirect(clip));
        ExtSelectClipRgn(dc, static_cast<HRGN>(region.get()), RGN_AND);
    }
    RECT box;
    GetClipBox(dc, &box);
    // Example: clip box (0,0)-(800,600), x -100 and cx 300 give columns 0 to 200, so w is 200 for
    // a target that starts off the device.
    const RECT target = PxVisibleTarget(box, x, y, cx, cy);
    const int32_t w = target.right - target.left;
    const int32_t h = target.bottom - target.top;
    const int32_t width = header.biWidth;
    const int32_t height = header.biHeight;
    // Any form of transparency means the device pixels under the target must be read and blended;
    // otherwise the section is simply filled.
    const bool composited =
        state.transparentIndex >= 0 || alphaPlane != nullptr || state.paletteAlpha || state.alphaMax < 255;

    // Opaque and unscaled: the whole DIB goes to the device in one call and GDI clips it, so w and
    // h play no part.
    if (!composited && cx == width && cy == height) {
        SetStretchBltMode(dc, COLORONCOLOR);
        SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0, 0,
                          static_cast<UINT>(height), state.pixels, reinterpret_cast<BITMAPINFO*>(dibBlock),
                          DIB_RGB_COLORS);
        return 1;
    }
    // Nothing of the target is visible; this still counts as drawn.
    if (w <= 0 || h <= 0)
        return 1;

    px_gdi::MemoryDc memory(dc);
    px_gdi::DibSection section(dc, w, h);
    if (memory.get() == nullptr || section.bits == nullptr)
        return 0;
    if (composited) {
        // The device pixels under the visible target are copied in as the blend's background;
        // GdiFlush makes GDI finish writing them before the loop reads section.bits.
        px_gdi::SelectedObject selected(memory.get(), section.bitmap.get());
        BitBlt(memory.get(), 0, 0, w, h, dc, target.left, target.top, SRCCOPY);
        GdiFlush();
    }

    const bool scaled = cx != width || cy != height;
    const float fx = static_cast<float>(width) / static_cast<float>(cx);
    const float fy = static_cast<float>(height) / static_cast<float>(cy);
    // Only when the image shrinks in both directions does a device pixel average an area of source
    // pixels; otherwise it takes one bilinear sample.
    const bool areaSamples = fx > 1 && fy > 1;
    const RGBQUAD key = GetTransparentColor();
    const RGBQUAD* palette = GetPalette();
    for (int32_t r = 0; r < h; ++r) {
        // Section row r (0 at the bottom) shows device row target.bottom - 1 - r.
        const int32_t t = (target.bottom - y) - r;
        // Stored rows run bottom-up: unscaled, device row y + d maps to stored row height - 1 - d;
        // height 100, target.bottom = y + 100 and r 0 give t 100 and sy 0, the bottom row.
        const float syExact = static_cast<float>(height) - static_cast<float>(t) * fy;
        // The clamp keeps float rounding at the edges inside the image.
        const int32_t sy = std::clamp(static_cast<int32_t>(std::floor(syExact)), 0, height - 1);
        for (int32_t c = 0; c < w; ++c) {
            // Columns map left to right by fx: an image 200 wide drawn at cx 100 gives fx 2, so
            // column offset 10 reads source column 20.
            const float sxExact = static_cast<float>(target.left - x + c) * fx;
            const int32_t sx = std::clamp(static_cast<int32_t>(std::floor(sxExact)), 0, width - 1);
            RGBQUAD colour;
            // The alpha plane's value (255 without a plane) scaled by the overall opacity: 255
            // with alphaMax 127 gives 255 * 128 >> 8 = 127.
            uint32_t alpha = PxScaleAlpha(alphaPlane != nullptr ? GetAlphaAtUnchecked(sx, sy) : 255, state.alphaMax);
            bool keyed = false;
            // Paletted images are keyed by index; the others compare blue, green and red against
            // the transparent colour.
            if (IsPaletted()) {
                const uint8_t index = GetPixelIndexUnchecked(sx, sy);
                colour = palette[index];
                keyed = index == state.transparentIndex;
                // Palette alpha sits in each entry's reserved byte and scales the alpha once more.
                if (state.paletteAlpha)
                    alpha = PxScaleAlpha(alpha, colour.rgbReserved);
            } else {
                colour = GetPixelColorUnchecked(sx, sy, false);
                keyed = state.transparentIndex >= 0 && colour.rgbBlue == key.rgbBlue &&
                        colour.rgbGreen == key.rgbGreen && colour.rgbRed == key.rgbRed;
            }
            // Smoothing replaces only the colour; keyed and alpha still come from the nearest
            // source pixel.
            if (smooth && scaled) {
                colour = areaSamples
                             ? SampleAreaColor(sxExact - 0.5f, syExact - 0.5f, fx, fy, SAMPLE_BILINEAR, EDGE_REPEAT)
                             : SampleColor(sxExact - 0.5f, syExact - 0.5f, SAMPLE_BILINEAR, EDGE_REPEAT);
            }
            uint8_t* out = section.Pixel(c, r);
            // Without compositing the section was never filled from the device, so every pixel is
            // written outright.
            if (!composited) {
                out[0] = colour.rgbBlue, out[1] = colour.rgbGreen, out[2] = colour.rgbRed;
                continue;
            }
            // Keyed and fully transparent pixels keep the device colour copied in above.
            if (keyed || alpha == 0)
                continue;
            out[0] = PxBlendChannel(colour.rgbBlue, out[0], alpha);
            out[1] = PxBlendChannel(colour.rgbGreen, out[1], alpha);
            out[2] = PxBlendChannel(colour.rgbRed, out[2], alpha);
        }
    }
    // The section covers only the visible part of the target and goes there at its own size.
    SetDIBitsToDevice(dc, target.left, target.top, static_cast<DWORD>(w), static_cast<DWORD>(h), 0, 0, 0,
                      static_cast<UINT>(h), section.bits, &section.info, DIB_RGB_COLORS);
    return 1;
}

int32_t PxImage::PaintMasked(HDC dc, const RECT& rect)
{
    return PaintMasked(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

int32_t PxImage::PaintMasked(HDC dc, int32_t x, int32_t y, int32_t cx, int32_t cy)
{
    if (refuses(*this, dc))
        return 0;
    ownSizeFor(*this, cx, cy);
    if (cx == 0 || cy == 0)
        return 0;
    px_gdi::SavedDc saved(dc);
    const int32_t width = header.biWidth;
    const int32_t height = header.biHeight;
    auto* info = reinterpret_cast<BITMAPINFO*>(dibBlock);
    // Without a transparent colour this is a plain stretch onto the device.
    if (state.transparentIndex < 0) {
        SetStretchBltMode(dc, COLORONCOLOR);
        StretchDIBits(dc, x, y, cx, cy, 0, 0, width, height, state.pixels, info, DIB_RGB_COLORS, SRCCOPY);
        return 1;
    }
    // A target that the clip leaves invisible needs no bitmaps at all.
    const RECT target{x, y, x + cx, y + cy};
    if (!RectVisible(dc, &target))
        return 1;

    // The picture in a bitmap of its own, a one-bit mask of its transparent
    // pixels, then image XOR, mask AND, image XOR: the transparent pixels
    // leave the device as it was.
    px_gdi::MemoryDc imageDc(dc), maskDc(dc);
    px_gdi::GdiObject<HBITMAP> picture(CreateCompatibleBitmap(dc, width, height));
    px_gdi::GdiObject<HBITMAP> mask(CreateBitmap(width, height, 1, 1, nullptr));
    if (imageDc.get() == nullptr || maskDc.get() == nullptr || picture.get() == nullptr || mask.get() == nullptr)
        return 0;
    px_gdi::SelectedObject pictureSelected(imageDc.get(), picture.get());
    px_gdi::SelectedObject maskSelected(maskDc.get(), mask.get());
    // The picture goes unscaled into its own bitmap; only the three final StretchBlt calls scale,
    // so picture and mask scale alike.
    StretchDIBits(imageDc.get(), 0, 0, width, height, 0, 0, width, height, state.pixels, info, DIB_RGB_COLORS, SRCCOPY);
    const RGBQUAD key = GetTransparentColor();
    // In a blit from colour to monochrome, pixels of the background colour turn white and all
    // others black, so the key colour becomes the mask's white.
    SetBkColor(imageDc.get(), RGB(key.rgbRed, key.rgbGreen, key.rgbBlue));
    BitBlt(maskDc.get(), 0, 0, width, height, imageDc.get(), 0, 0, SRCCOPY); // white where transparent
    // In a blit from monochrome to colour, white bits take the background colour and black bits
    // the text colour, so these make the mask stay white and black.
    SetBkColor(dc, RGB(255, 255, 255));
    SetTextColor(dc, RGB(0, 0, 0));
    // Per pixel: device XOR picture, AND mask (white keeps it, black clears it), XOR picture
    // again; opaque pixels end as the picture, keyed pixels as the device was.
    StretchBlt(dc, x, y, cx, cy, imageDc.get(), 0, 0, width, height, SRCINVERT);
    StretchBlt(dc, x, y, cx, cy, maskDc.get(), 0, 0, width, height, SRCAND);
    StretchBlt(dc, x, y, cx, cy, imageDc.get(), 0, 0, width, height, SRCINVERT);
    return 1;
}

int32_t PxImage::StretchToDevice(HDC dc, const RECT& rect, DWORD rop)
{
    return StretchToDevice(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, rop);
}

int32_t PxImage::StretchToDevice(HDC dc, int32_t x, int32_t y, int32_t cx, int32_t cy, DWORD rop)
{
    // Unlike the other drawing calls, this one does not check IsDrawEnabled, and it applies the
    // caller's raster operation.
    if (!HasPixels() || dc == nullptr)
        return 0;
    ownSizeFor(*this, cx, cy);
    if (cx == 0 || cy == 0)
        return 0;
    px_gdi::SavedDc saved(dc);
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchDIBits(dc, x, y, cx, cy, 0, 0, header.biWidth, header.biHeight, state.pixels,
                  reinterpret_cast<BITMAPINFO*>(dibBlock), DIB_RGB_COLORS, rop);
    return 1;
}

int32_t PxImage::PaintTiled(HDC dc, const RECT* rect)
{
    if (refuses(*this, dc) || rect == nullptr)
        return 0;
    const int32_t width = header.biWidth;
    const int32_t height = header.biHeight;
    // Tiles start at the rectangle's corner; each tile's clip is cut at the rectangle's right and
    // bottom edges, so the last column and row show partial tiles. Each tile's Paint result is
    // ignored.
    for (int32_t top = rect->top; top < rect->bottom; top += height) {
        for (int32_t left = rect->left; left < rect->right; left += width) {
            const RECT visible{left, top, std::min<LONG>(left + width, rect->right),
                               std::min<LONG>(top + height, rect->bottom)};
            Paint(dc, left, top, width, height, &visible, false);
        }
    }
    return 1;
}

int32_t PxImage::FillWithPattern(HDC dc, int32_t x, int32_t y)
{
    if (refuses(*this, dc))
        return 0;
    // The packed DIB block (header, palette, pixels) serves as the brush's pattern.
    px_gdi::GdiObject<HBRUSH> brush(CreateDIBPatternBrushPt(dibBlock, DIB_RGB_COLORS));
    if (brush.get() == nullptr)
        return 0;
    POINT origin;
    // Anchoring the brush at (x, y) makes the pattern start at the image's corner; the old origin
    // is put back afterwards.
    SetBrushOrgEx(dc, x, y, &origin);
    {
        px_gdi::SelectedObject selected(dc, brush.get());
        // Fills only one image-sized area; the inner scope deselects the brush before the origin
        // is restored.
        PatBlt(dc, x, y, header.biWidth, header.biHeight, PATCOPY);
    }
    SetBrushOrgEx(dc, origin.x, origin.y, nullptr);
    return 1;
}

bool PxImage::PaintLayers(HDC dc, const RECT& rect, const RECT* clip, bool smooth)
{
    return PaintLayers(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, clip, smooth);
}

bool PxImage::PaintLayers(HDC dc, int32_t x, int32_t y, int32_t cx, int32_t cy, const RECT* clip, bool smooth)
{
    // Only the layers are drawn, not this image's own pixels; the corner widens to 64 bits so
    // offsets summed down the layer tree cannot overflow.
    return paintLayersAt(*this, dc, x, y, cx, cy, clip, smooth);
}
