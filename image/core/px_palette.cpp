// Palette entries: reading, writing, gray and standard palettes.
#include <algorithm>
#include <cstring>

#include "image/core/px_image.h"
#include "image/core/px_standard_palette.h"

RGBQUAD* PxImage::GetPalette() const
{
    if (dibBlock == nullptr || header.biClrUsed == 0)
        return nullptr;
    // The palette sits right after the BITMAPINFOHEADER at the start of the DIB block.
    return reinterpret_cast<RGBQUAD*>(dibBlock + sizeof(BITMAPINFOHEADER));
}

RGBQUAD PxImage::GetPaletteColor(uint8_t index) const
{
    const RGBQUAD* palette = GetPalette();
    // An index past the used entries reads as black with a zero reserved byte.
    if (palette == nullptr || index >= header.biClrUsed)
        return RGBQUAD{0, 0, 0, 0};
    return palette[index];
}

bool PxImage::GetPaletteRgb(int32_t index, uint8_t* red, uint8_t* green, uint8_t* blue) const
{
    const RGBQUAD* palette = GetPalette();
    // Each channel pointer may be null, and only the non-null ones are written.
    if (palette == nullptr || index < 0 || static_cast<uint32_t>(index) >= header.biClrUsed)
        return false;
    if (red != nullptr)
        *red = palette[index].rgbRed;
    if (green != nullptr)
        *green = palette[index].rgbGreen;
    if (blue != nullptr)
        *blue = palette[index].rgbBlue;
    return true;
}

void PxImage::SetPaletteEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
{
    // RGBQUAD is laid out blue, green, red, reserved.
    SetPaletteEntry(index, RGBQUAD{blue, green, red, alpha});
}

void PxImage::SetPaletteEntry(uint8_t index, RGBQUAD color)
{
    RGBQUAD* palette = GetPalette();
    if (palette == nullptr || index >= header.biClrUsed)
        return;
    palette[index] = color;
    // Any palette change makes the cached nearest-colour lookup stale.
    state.nearestValid = false;
}

void PxImage::SetPaletteEntryRef(uint8_t index, COLORREF color)
{
    SetPaletteEntry(index, RgbToQuad(color));
}

void PxImage::SetPaletteFromChannels(uint32_t count, const uint8_t* red, const uint8_t* green, const uint8_t* blue)
{
    RGBQUAD* palette = GetPalette();
    if (palette == nullptr || red == nullptr)
        return;
    // A missing green array reuses red and a missing blue reuses green, so one array alone gives a
    // gray palette. The reserved bytes are left as they were.
    if (green == nullptr)
        green = red;
    if (blue == nullptr)
        blue = green;
    // Entries past the palette's used count are ignored.
    const uint32_t n = std::min<uint32_t>(count, header.biClrUsed);
    for (uint32_t i = 0; i < n; ++i) {
        palette[i].rgbRed = red[i];
        palette[i].rgbGreen = green[i];
        palette[i].rgbBlue = blue[i];
    }
    state.nearestValid = false;
}

void PxImage::SetPaletteFromRgbTriples(const uint8_t* bytes, uint32_t count)
{
    RGBQUAD* palette = GetPalette();
    if (palette == nullptr || bytes == nullptr)
        return;
    const uint32_t n = std::min<uint32_t>(count, header.biClrUsed);
    for (uint32_t i = 0; i < n; ++i) {
        // The source triples run red, green, blue, the reverse of RGBQUAD's blue-first order.
        palette[i].rgbRed = bytes[3 * i];
        palette[i].rgbGreen = bytes[3 * i + 1];
        palette[i].rgbBlue = bytes[3 * i + 2];
    }
    state.nearestValid = false;
}

void PxImage::SetPaletteFromQuads(const RGBQUAD* quads, uint32_t count)
{
    RGBQUAD* palette = GetPalette();
    if (palette == nullptr || quads == nullptr)
        return;
    // The reserved bytes are copied as well. The 64-bit product keeps 4 * count from wrapping
    // before it is clipped to the palette size.
    memcpy(palette, quads, std::min<uint64_t>(4ull * count, GetPaletteByteSize()));
    state.nearestValid = false;
}

void PxImage::SetGrayPalette()
{
    RGBQUAD* palette = GetPalette();
    if (palette == nullptr || header.biClrUsed < 2)
        return;
    // Integer step: 256 entries give step 1, 16 entries give 17 (the last is 15 * 17 = 255) and 2
    // entries give 255. The reserved bytes are left alone.
    const uint32_t step = 255 / (header.biClrUsed - 1);
    for (uint32_t i = 0; i < header.biClrUsed; ++i) {
        const auto v = static_cast<uint8_t>(i * step);
        palette[i].rgbBlue = v;
        palette[i].rgbGreen = v;
        palette[i].rgbRed = v;
    }
    // Every change of the palette makes the remembered nearest colour stale.
    state.nearestValid = false;
}

bool PxImage::IsGrayScale() const
{
    const RGBQUAD* palette = GetPalette();
    if (palette == nullptr)
        return false;
    for (uint32_t i = 0; i < header.biClrUsed; ++i) {
        // Only entries equal to their own index pass, so 16-entry ramps such as 0, 17, 34 return
        // false from entry 1.
        if (palette[i].rgbBlue != i || palette[i].rgbGreen != i || palette[i].rgbRed != i)
            return false;
    }
    return true;
}

void PxImage::MixPaletteWithColor(COLORREF color, uint32_t percent)
{
    RGBQUAD* palette = GetPalette();
    if (palette == nullptr)
        return;
    // percent is the share of the mixing colour. At 25, a mix channel of 200 over an entry of 100
    // gives (5000 + 7500) / 100 = 125.
    percent = std::min<uint32_t>(percent, 100);
    const RGBQUAD mix = RgbToQuad(color);
    auto blend = [percent](uint8_t colour, uint8_t channel) {
        return static_cast<uint8_t>((colour * percent + channel * (100 - percent)) / 100);
    };
    for (uint32_t i = 0; i < header.biClrUsed; ++i) {
        palette[i].rgbBlue = blend(mix.rgbBlue, palette[i].rgbBlue);
        palette[i].rgbGreen = blend(mix.rgbGreen, palette[i].rgbGreen);
        palette[i].rgbRed = blend(mix.rgbRed, palette[i].rgbRed);
    }
    state.nearestValid = false;
}

bool PxImage::PalettesEqual(const PxImage& other, bool compareReserved) const
{
    const RGBQUAD* mine = GetPalette();
    const RGBQUAD* theirs = other.GetPalette();
    // A missing palette on either side or a different entry count counts as unequal.
    if (mine == nullptr || theirs == nullptr || header.biClrUsed != other.header.biClrUsed)
        return false;
    for (uint32_t i = 0; i < header.biClrUsed; ++i) {
        if (mine[i].rgbBlue != theirs[i].rgbBlue || mine[i].rgbGreen != theirs[i].rgbGreen ||
            mine[i].rgbRed != theirs[i].rgbRed)
            return false;
        // Reserved bytes count only when compareReserved is set.
        if (compareReserved && mine[i].rgbReserved != theirs[i].rgbReserved)
            return false;
    }
    return true;
}

void PxImage::SwapPaletteIndices(uint8_t a, uint8_t b)
{
    RGBQUAD* palette = GetPalette();
    if (palette == nullptr || a >= header.biClrUsed || b >= header.biClrUsed)
        return;
    // The pixels are remapped after the swap, so every pixel keeps its colour while the two
    // indices trade places.
    std::swap(palette[a], palette[b]);
    state.nearestValid = false;
    for (int32_t y = 0; y < header.biHeight; ++y) {
        for (int32_t x = 0; x < header.biWidth; ++x) {
            const uint8_t index = GetPixelIndexUnchecked(x, y);
            if (index == a)
                SetPixelIndexUnchecked(x, y, b);
            else if (index == b)
                SetPixelIndexUnchecked(x, y, a);
        }
    }
}

void PxImage::SetStandardPalette()
{
    RGBQUAD* palette = GetPalette();
    if (palette == nullptr)
        return;
    // SetPaletteFromQuads clips the standard entries to this image's palette size.
    const PxStandardPalette standard = PxStandardPaletteFor(header.biBitCount);
    SetPaletteFromQuads(standard.entries, standard.count);
}
