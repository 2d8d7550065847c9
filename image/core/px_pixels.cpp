// Reading and writing single pixels.
#include <algorithm>
#include <cstring>

#include "image/core/px_image.h"

namespace
{

bool SameRgb(RGBQUAD a, RGBQUAD b)
{
    return a.rgbBlue == b.rgbBlue && a.rgbGreen == b.rgbGreen && a.rgbRed == b.rgbRed;
}

} // namespace

uint8_t PxImage::GetPixelIndex(int32_t x, int32_t y) const
{
    if (dibBlock == nullptr || header.biClrUsed == 0)
        return 0;
    // Points outside the image read as the transparent index when one is set, otherwise as pixel
    // (0,0).
    if (!ContainsPoint(x, y)) {
        if (state.transparentIndex >= 0)
            return static_cast<uint8_t>(state.transparentIndex);
        // The first pixel's index, not the first byte: at 1 and 4 bits that
        // byte packs several pixels and would name an entry past the palette.
        return GetPixelIndexUnchecked(0, 0);
    }
    return GetPixelIndexUnchecked(x, y);
}

uint8_t PxImage::GetPixelIndexUnchecked(int32_t x, int32_t y) const
{
    // state.pixels is stored row 0 and rowStride the byte distance between rows; the x and y here
    // are not range-checked.
    const uint8_t* row = state.pixels + static_cast<size_t>(y) * state.rowStride;
    switch (header.biBitCount) {
    case 8: return row[x];
    case 4: {
        const uint8_t pair = row[x >> 1];
        // Even x is the high nibble: x = 5 reads the low nibble of byte 2.
        return (x & 1) != 0 ? pair & 0x0F : pair >> 4;
    }
    // Pixels pack most significant bit first: x = 10 is bit 5 of byte 1.
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    default: return 0;
    }
}

void PxImage::SetPixelIndex(int32_t x, int32_t y, uint8_t index)
{
    if (dibBlock == nullptr || header.biClrUsed == 0 || !ContainsPoint(x, y))
        return;
    SetPixelIndexUnchecked(x, y, index);
}

void PxImage::SetPixelIndexUnchecked(int32_t x, int32_t y, uint8_t index)
{
    uint8_t* row = state.pixels + static_cast<size_t>(y) * state.rowStride;
    switch (header.biBitCount) {
    case 8: row[x] = index; break;
    case 4: {
        uint8_t& pair = row[x >> 1];
        if ((x & 1) != 0)
            pair = static_cast<uint8_t>((pair & 0xF0) | (index & 0x0F));
        else
            pair = static_cast<uint8_t>((pair & 0x0F) | (index << 4));
        break;
    }
    case 1: {
        const auto bit = static_cast<uint8_t>(0x80 >> (x & 7));
        uint8_t& byte = row[x >> 3];
        // Only the low bit of index matters at 1 bit per pixel.
        byte = (index & 1) != 0 ? byte | bit : byte & ~bit;
        break;
    }
    default: break;
    }
}

RGBQUAD PxImage::GetPixelColor(int32_t x, int32_t y, bool withAlpha) const
{
    if (dibBlock == nullptr || !ContainsPoint(x, y)) {
        // Outside the image, or with no block, the transparent colour is returned when an index is
        // set. Otherwise pixel (0,0) is returned, or with no block the stored transparent colour.
        if (state.transparentIndex >= 0) {
            if (header.biBitCount < 24)
                return GetPaletteColor(static_cast<uint8_t>(state.transparentIndex));
            return state.transparentColor;
        }
        if (dibBlock != nullptr)
            return GetPixelColor(0, 0, true);
        return state.transparentColor;
    }

    RGBQUAD color;
    if (header.biClrUsed != 0) {
        color = GetPaletteColor(GetPixelIndexUnchecked(x, y));
    } else {
        const uint8_t* pixel = state.pixels + static_cast<size_t>(y) * state.rowStride + 3 * x;
        // A 24-bit pixel reads bytes blue, green, red; its reserved byte comes from the
        // transparent colour unless the alpha plane replaces it below.
        color = RGBQUAD{pixel[0], pixel[1], pixel[2], state.transparentColor.rgbReserved};
    }
    if (withAlpha && alphaPlane != nullptr)
        color.rgbReserved = GetAlphaAtUnchecked(x, y);
    return color;
}

RGBQUAD PxImage::GetPixelColorUnchecked(int32_t x, int32_t y, bool withAlpha) const
{
    RGBQUAD color;
    if (header.biClrUsed != 0) {
        color = GetPaletteColor(GetPixelIndexUnchecked(x, y));
    } else {
        const uint8_t* pixel = state.pixels + static_cast<size_t>(y) * state.rowStride + 3 * x;
        // The unchecked form puts 0 in the reserved byte instead.
        color = RGBQUAD{pixel[0], pixel[1], pixel[2], 0};
    }
    if (withAlpha && alphaPlane != nullptr)
        color.rgbReserved = GetAlphaAtUnchecked(x, y);
    return color;
}

uint8_t PxImage::GetPixelLuminance(int32_t x, int32_t y) const
{
    const RGBQUAD c = GetPixelColor(x, y, true);
    // The weights sum to 1024, the same ones CompareByLuminance uses; alpha plays no part.
    return static_cast<uint8_t>((306 * c.rgbRed + 601 * c.rgbGreen + 117 * c.rgbBlue) >> 10);
}

void PxImage::SetPixelColor(int32_t x, int32_t y, RGBQUAD color, bool setAlpha)
{
    if (dibBlock == nullptr || !ContainsPoint(x, y))
        return;
    SetPixelColorUnchecked(x, y, color, setAlpha);
}

void PxImage::SetPixelColorUnchecked(int32_t x, int32_t y, RGBQUAD color, bool setAlpha)
{
    if (header.biClrUsed != 0) {
        // Palette images store the nearest palette entry, not the exact colour.
        SetPixelIndexUnchecked(x, y, FindNearestIndex(color));
    } else {
        uint8_t* pixel = state.pixels + static_cast<size_t>(y) * state.rowStride + 3 * x;
        pixel[0] = color.rgbBlue;
        pixel[1] = color.rgbGreen;
        pixel[2] = color.rgbRed;
    }
    // The alpha written comes from the colour's reserved byte.
    if (setAlpha)
        SetAlphaAt(x, y, color.rgbReserved);
}

void PxImage::SetPixelColorRef(int32_t x, int32_t y, COLORREF color)
{
    SetPixelColor(x, y, RgbToQuad(color), false);
}

void PxImage::BlendPixelColor(int32_t x, int32_t y, RGBQUAD color, float weight, bool setAlpha)
{
    if (dibBlock == nullptr || !ContainsPoint(x, y))
        return;
    // Weights outside 0 .. 1 would push channels out of their bytes.
    const float clamped = weight > 0.0f ? std::min(weight, 1.0f) : 0.0f;
    // w runs from 0 to 256: weight 0.25 gives 64, and a new channel of 200 over 100 gives (12800 +
    // 19200) >> 8 = 125.
    const auto w = static_cast<int32_t>(clamped * 256);
    const RGBQUAD current = GetPixelColor(x, y, true);
    auto mix = [w](uint8_t added, uint8_t kept) { return static_cast<uint8_t>((w * added + (256 - w) * kept) >> 8); };
    const RGBQUAD mixed{mix(color.rgbBlue, current.rgbBlue), mix(color.rgbGreen, current.rgbGreen),
                        mix(color.rgbRed, current.rgbRed), color.rgbReserved};
    if (header.biClrUsed != 0) {
        // This early return skips the alpha step, so setAlpha has no effect on palette images.
        SetPixelIndexUnchecked(x, y, FindNearestIndex(mixed));
        return;
    }
    uint8_t* pixel = state.pixels + static_cast<size_t>(y) * state.rowStride + 3 * x;
    pixel[0] = mixed.rgbBlue;
    pixel[1] = mixed.rgbGreen;
    pixel[2] = mixed.rgbRed;
    if (setAlpha)
        SetAlphaAt(x, y, color.rgbReserved);
}

uint8_t* PxImage::GetRgbPointer(int32_t x, int32_t y) const
{
    if (dibBlock == nullptr || header.biClrUsed != 0)
        return nullptr;
    // Bounds are not checked, and palette images give null.
    return state.pixels + static_cast<size_t>(y) * state.rowStride + 3 * static_cast<size_t>(x);
}

bool PxImage::IsTransparentAt(int32_t x, int32_t y) const
{
    if (dibBlock == nullptr)
        return false;
    if (state.transparentIndex >= 0) {
        // Only when a transparent index is set: palette images compare the index, and 24-bit
        // images compare red, green and blue against the transparent colour.
        if (header.biClrUsed != 0) {
            if (GetPixelIndex(x, y) == state.transparentIndex)
                return true;
        } else if (SameRgb(GetPixelColor(x, y, false), state.transparentColor)) {
            return true;
        }
    }
    return alphaPlane != nullptr && ContainsPoint(x, y) && GetAlphaAtUnchecked(x, y) == 0;
}

uint8_t PxImage::FindNearestIndex(RGBQUAD color)
{
    const RGBQUAD* palette = GetPalette();
    if (palette == nullptr)
        return 0;
    // A cache hit needs all four bytes equal, the reserved byte included.
    if (state.nearestValid && memcmp(&state.nearestColor, &color, sizeof(color)) == 0)
        return state.nearestIndex;

    uint32_t searched = header.biClrUsed;
    // A non-zero important count limits the search to the first entries.
    if (header.biClrImportant != 0)
        searched = std::min<uint32_t>(header.biClrImportant, searched);
    // 200000 exceeds the largest distance 3 * 255 * 255 = 195075, so entry 0 is always taken at
    // least. Ties keep the lowest index, and an exact match stops the search.
    int32_t best = 200000;
    uint8_t bestIndex = 0;
    for (uint32_t i = 0; i < searched; ++i) {
        const int32_t db = palette[i].rgbBlue - color.rgbBlue;
        const int32_t dg = palette[i].rgbGreen - color.rgbGreen;
        const int32_t dr = palette[i].rgbRed - color.rgbRed;
        const int32_t distance = db * db + dg * dg + dr * dr;
        if (distance < best) {
            best = distance;
            bestIndex = static_cast<uint8_t>(i);
            if (distance == 0)
                break;
        }
    }
    state.nearestColor = color;
    state.nearestIndex = bestIndex;
    state.nearestValid = true;
    return bestIndex;
}

void PxImage::SwapRedBlue(uint8_t* bytes, uint32_t length) const
{
    if (bytes == nullptr || header.biClrUsed != 0)
        return;
    // The length is clipped to one row's pixel bytes, and only whole triples are swapped.
    const uint64_t n = std::min<uint64_t>({length, state.rowStride, 3ull * static_cast<uint32_t>(header.biWidth)});
    for (uint64_t i = 0; i + 3 <= n; i += 3)
        std::swap(bytes[i], bytes[i + 2]);
}

void PxImage::SwapRedBlueEverywhere()
{
    if (dibBlock == nullptr)
        return;
    // Palette images swap the channels of their palette entries only, and the pixels stay as they
    // are.
    if (RGBQUAD* palette = GetPalette()) {
        for (uint32_t i = 0; i < header.biClrUsed; ++i)
            std::swap(palette[i].rgbBlue, palette[i].rgbRed);
        state.nearestValid = false;
        return;
    }
    for (int32_t y = 0; y < header.biHeight; ++y)
        SwapRedBlue(GetPixelRow(static_cast<uint32_t>(y)), 3 * header.biWidth);
}

RGBQUAD PxImage::RgbToQuad(COLORREF color)
{
    // Red is the low byte and blue is bits 16 to 23: 0x00FF8040 gives red 0x40, green 0x80 and
    // blue 0xFF.
    return RGBQUAD{static_cast<BYTE>(color >> 16), static_cast<BYTE>(color >> 8), static_cast<BYTE>(color), 0};
}

COLORREF PxImage::QuadToRgb(RGBQUAD color)
{
    // This is the reverse of RgbToQuad, and the reserved byte is dropped.
    return static_cast<COLORREF>(color.rgbRed) | (static_cast<COLORREF>(color.rgbGreen) << 8) |
           (static_cast<COLORREF>(color.rgbBlue) << 16);
}
