// The alpha plane: one opacity byte per pixel, 255 opaque, no plane meaning
// opaque everywhere; palette alpha, where the reserved byte of each palette
// entry is the opacity of its pixels; flattening either into the pixels over
// the transparent colour.
//
// Refusals are silent (false, error text untouched): an operation that needs a
// plane finds none, sizes differ, or memory runs out. Only the extractions
// pass on the error text of an image they could not create.
#include <cstdlib>
#include <cstring>

#include "image/core/px_image.h"
#include "image/core/px_plane_rows.h"

// An existing plane is kept as it is; a new one starts fully opaque. A zero size from PxPlaneBytes
// refuses without allocating.
bool PxImage::CreateAlpha()
{
    if (alphaPlane == nullptr) {
        const size_t bytes = PxPlaneBytes(header.biWidth, header.biHeight);
        if (bytes == 0)
            return false;
        alphaPlane = static_cast<uint8_t*>(malloc(bytes));
        if (alphaPlane != nullptr)
            memset(alphaPlane, 255, bytes);
    }
    return alphaPlane != nullptr;
}

void PxImage::DeleteAlpha()
{
    if (IsBorrowedView())
        return; // the plane belongs to the image this one views
    free(alphaPlane);
    alphaPlane = nullptr;
}

void PxImage::SetAlphaAt(int32_t x, int32_t y, uint8_t value)
{
    // The plane has no row padding: index = x + y * width, so for width 10 the point (3, 2) is
    // byte 23. Writes outside the image, or with no plane, are ignored.
    if (alphaPlane != nullptr && ContainsPoint(x, y))
        alphaPlane[x + static_cast<size_t>(y) * header.biWidth] = value;
}

uint8_t PxImage::GetAlphaAt(int32_t x, int32_t y) const
{
    // Returns 0 both outside the image and when there is no plane; a caller can't tell either case
    // from a fully transparent pixel.
    if (alphaPlane == nullptr || !ContainsPoint(x, y))
        return 0;
    return GetAlphaAtUnchecked(x, y);
}

// The caller must ensure that the plane exists and that (x, y) is inside the image.
uint8_t PxImage::GetAlphaAtUnchecked(int32_t x, int32_t y) const
{
    return alphaPlane[x + static_cast<size_t>(y) * header.biWidth];
}

bool PxImage::CopyAlphaFrom(const PxImage& source)
{
    if (source.alphaPlane == nullptr || source.header.biWidth != header.biWidth ||
        source.header.biHeight != header.biHeight)
        return false;
    // The self test comes after the size and plane tests, so an image without a plane still
    // refuses a copy from itself.
    if (&source == this)
        return true;
    if (!CreateAlpha())
        return false;
    memcpy(alphaPlane, source.alphaPlane, PxPlaneBytes(header.biWidth, header.biHeight));
    state.alphaMax = source.state.alphaMax;
    return true;
}

bool PxImage::SetAlphaFromGray(const PxImage& gray)
{
    // Only 8-bit rows hold one gray byte per pixel; a 4-bit identity palette
    // would pass IsGrayScale but its rows are half as long.
    if (!gray.IsGrayScale() || gray.header.biBitCount != 8 || gray.header.biWidth != header.biWidth ||
        gray.header.biHeight != header.biHeight)
        return false;
    if (!CreateAlpha() || gray.dibBlock == nullptr)
        return false;
    for (int32_t y = 0; y < header.biHeight; ++y) {
        // Each gray row is read up to width bytes only, so its DIB padding to 4 bytes is skipped.
        memcpy(alphaPlane + static_cast<size_t>(y) * header.biWidth, gray.GetPixelRow(static_cast<uint32_t>(y)),
               static_cast<size_t>(header.biWidth));
    }
    return true;
}

bool PxImage::FlipAlpha()
{
    if (alphaPlane == nullptr)
        return false;
    // The rows are reversed in place: the top row becomes the bottom row.
    return PxSwapRowsTopToBottom(alphaPlane, static_cast<size_t>(header.biWidth), header.biHeight);
}

void PxImage::ClearAlpha()
{
    // A value of 0 makes every pixel fully transparent; the plane itself is kept.
    FillAlpha(0);
}

void PxImage::FillAlpha(uint8_t value)
{
    if (alphaPlane != nullptr)
        memset(alphaPlane, value, PxPlaneBytes(header.biWidth, header.biHeight));
}

void PxImage::InvertAlpha()
{
    if (alphaPlane == nullptr)
        return;
    const size_t bytes = PxPlaneBytes(header.biWidth, header.biHeight);
    // Each value v becomes 255 - v, so 200 becomes 55.
    for (size_t i = 0; i < bytes; ++i)
        alphaPlane[i] = static_cast<uint8_t>(255 - alphaPlane[i]);
}

bool PxImage::MirrorAlpha()
{
    if (alphaPlane == nullptr)
        return false;
    // The mirrored rows go into a new plane. If allocation fails, the old plane stays untouched.
    uint8_t* mirrored = PxMirrorPlaneRows(alphaPlane, header.biWidth, header.biHeight);
    if (mirrored == nullptr)
        return false;
    free(alphaPlane);
    alphaPlane = mirrored;
    return true;
}

uint8_t* PxImage::GetAlphaPointer(int32_t x, int32_t y) const
{
    if (alphaPlane == nullptr || !ContainsPoint(x, y))
        return nullptr;
    // The rows are contiguous, so a caller steps to the next row by adding the width.
    return alphaPlane + x + static_cast<size_t>(y) * header.biWidth;
}

bool PxImage::ExtractAlpha(PxImage* destination)
{
    if (alphaPlane == nullptr || destination == nullptr)
        return false;
    return ExtractPlaneAsGray(alphaPlane, *destination);
}

bool PxImage::ExtractPaletteAlpha(PxImage* destination)
{
    if (destination == nullptr || !PaletteHasAlpha())
        return false;
    // Each pixel's alpha: the plane's value where there is one, else its
    // palette entry's reserved byte.
    auto* values = static_cast<uint8_t*>(malloc(PxPlaneBytes(header.biWidth, header.biHeight)));
    if (values == nullptr)
        return false;
    for (int32_t y = 0; y < header.biHeight; ++y) {
        for (int32_t x = 0; x < header.biWidth; ++x)
            values[x + static_cast<size_t>(y) * header.biWidth] = GetPixelColorUnchecked(x, y, true).rgbReserved;
    }
    const bool extracted = ExtractPlaneAsGray(values, *destination);
    free(values);
    return extracted;
}

bool PxImage::ExtractPlaneAsGray(const uint8_t* plane, PxImage& destination)
{
    // The result is an 8-bit image with a gray palette and the same size as this one. It replaces
    // the destination's content and frames through TakeOver. A creation failure puts the error
    // text on this image, not on the destination.
    PxImage gray(header.biWidth, header.biHeight, 8, PXIMAGE_FORMAT_NONE);
    if (!gray.HasPixels()) {
        SetErrorText(gray.GetErrorText());
        return false;
    }
    gray.SetGrayPalette();
    for (int32_t y = 0; y < header.biHeight; ++y) {
        memcpy(gray.GetPixelRow(static_cast<uint32_t>(y)), plane + static_cast<size_t>(y) * header.biWidth,
               static_cast<size_t>(header.biWidth));
    }
    return destination.TakeOver(gray, true);
}

bool PxImage::AlphaFromTransparency()
{
    // A missing plane is created fully opaque. Only transparent pixels are then set to 0; every
    // other pixel keeps its existing value.
    if (dibBlock == nullptr || !HasTransparency() || !CreateAlpha())
        return false;
    for (int32_t y = 0; y < header.biHeight; ++y) {
        for (int32_t x = 0; x < header.biWidth; ++x) {
            if (IsTransparentAt(x, y))
                alphaPlane[x + static_cast<size_t>(y) * header.biWidth] = 0;
        }
    }
    return true;
}

bool PxImage::PaletteHasAlpha() const
{
    const RGBQUAD* palette = GetPalette();
    if (palette == nullptr)
        return false;
    // Only the first biClrUsed entries are checked, so a truecolor image (biClrUsed 0) never has
    // palette alpha.
    for (uint32_t i = 0; i < header.biClrUsed; ++i) {
        if (palette[i].rgbReserved != 0)
            return true;
    }
    return false;
}

void PxImage::ClearPaletteAlpha()
{
    // The cap of 256 keeps the uint8_t index from wrapping.
    for (uint32_t i = 0; i < header.biClrUsed && i < 256; ++i) {
        RGBQUAD entry = GetPaletteColor(static_cast<uint8_t>(i));
        entry.rgbReserved = 0;
        SetPaletteEntry(static_cast<uint8_t>(i), entry);
    }
}

void PxImage::FlattenAlpha()
{
    const bool paletteAlpha = PaletteHasAlpha();
    if (dibBlock == nullptr || (alphaPlane == nullptr && !paletteAlpha))
        return;

    const RGBQUAD background = state.transparentColor;
    auto blended = [&](int32_t x, int32_t y) {
        const RGBQUAD pixel = GetPixelColorUnchecked(x, y, true);
        // Example: reserved 128 with alphaMax 255 gives a = 128. A palette entry with reserved 255
        // leaves it at 128. Then a channel of 200 over a background of 0 gives (200 * 128) >> 8 =
        // 100.
        int32_t a = alphaPlane != nullptr ? pixel.rgbReserved * state.alphaMax / 255 : state.alphaMax;
        if (paletteAlpha && header.biClrUsed != 0)
            a = a * GetPaletteColor(GetPixelIndexUnchecked(x, y)).rgbReserved / 255;
        // The weights sum to 256: an opaque pixel keeps 1/256 of the background.
        auto mix = [a](uint8_t channel, uint8_t back) {
            return static_cast<uint8_t>((channel * a + back * (256 - a)) >> 8);
        };
        return RGBQUAD{mix(pixel.rgbBlue, background.rgbBlue), mix(pixel.rgbGreen, background.rgbGreen),
                       mix(pixel.rgbRed, background.rgbRed), 0};
    };

    // For truecolor, the pixels are blended in place and the plane is then dropped.
    if (header.biClrUsed == 0) {
        for (int32_t y = 0; y < header.biHeight; ++y) {
            for (int32_t x = 0; x < header.biWidth; ++x)
                SetPixelColorUnchecked(x, y, blended(x, y), false);
        }
        DeleteAlpha();
        return;
    }

    // Blended colours don't fit a palette, so a new 24-bit image takes them and then replaces this
    // one, frames included. On failure the error text is set and this image is left as it was.
    PxImage flat(header.biWidth, header.biHeight, 24, PXIMAGE_FORMAT_NONE);
    if (!flat.HasPixels()) {
        SetErrorText(flat.GetErrorText());
        return;
    }
    for (int32_t y = 0; y < header.biHeight; ++y) {
        for (int32_t x = 0; x < header.biWidth; ++x)
            flat.SetPixelColorUnchecked(x, y, blended(x, y), false);
    }
    TakeOver(flat, true);
}
