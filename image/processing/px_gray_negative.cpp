// Conversion to 8-bit gray and the photographic negative.
#include <algorithm>

#include "image/core/px_image.h"
#include "image/processing/px_gray_rows.h"
#include "image/processing/px_processing.h"

namespace
{

uint8_t Luminance(RGBQUAD c)
{
    return static_cast<uint8_t>((117 * c.rgbBlue + 601 * c.rgbGreen + 306 * c.rgbRed) >> 10);
}

} // namespace

bool PxImage::ConvertToGray()
{
    if (dibBlock == nullptr)
        return false;

    const int32_t width = header.biWidth;
    const int32_t height = header.biHeight;

    // The gray level of every palette entry; the image itself changes only
    // once the conversion cannot fail any more.
    uint8_t levels[256] = {};
    for (uint32_t i = 0; i < std::min<uint32_t>(header.biClrUsed, 256); ++i)
        levels[i] = Luminance(GetPaletteColor(static_cast<uint8_t>(i)));
    const bool paletted = header.biClrUsed != 0;
    const int32_t grayTransparentIndex = paletted && state.transparentIndex >= 0 && state.transparentIndex < 256
                                             ? levels[state.transparentIndex]
                                             : state.transparentIndex;

    if (paletted && header.biBitCount == 8) {
        // The gray ramp maps every index to itself: nothing to change.
        if (IsGrayScale())
            return true;
        uint8_t* pixels = state.pixels;
        for (uint32_t i = 0; i < header.biSizeImage; ++i)
            pixels[i] = levels[pixels[i]];
        SetGrayPalette();
        state.transparentIndex = grayTransparentIndex;
        return true;
    }

    PxImage gray;
    gray.CopySettingsFrom(*this);
    if (gray.Create(width, height, 8, state.formatId) == nullptr)
        return false;
    gray.SetGrayPalette();
    gray.CopySelectionFrom(*this);
    gray.CopyAlphaFrom(*this);
    gray.state.transparentIndex = grayTransparentIndex;

    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* source = GetPixelRow(static_cast<uint32_t>(y));
        uint8_t* target = gray.GetPixelRow(static_cast<uint32_t>(y));
        if (paletted) {
            for (int32_t x = 0; x < width; ++x)
                target[x] = levels[GetPixelIndexUnchecked(x, y)];
            continue;
        }
        PxGrayRow(source, target, static_cast<uint32_t>(width));
    }
    return TakeOver(gray, true);
}

bool PxImage::InvertColors()
{
    if (dibBlock == nullptr)
        return false;

    // Only the 8-bit ramp without palette alpha inverts by index: a 1- or
    // 4-bit identity palette (entries 0, 1 or 0..15) inverted by index gave
    // 1 - i or 15 - i, not the 255 - i its expansion gives, and with palette
    // alpha each pixel took the alpha of the mirrored entry. Those invert
    // their entries instead, which keeps every entry's alpha.
    const bool paletted = header.biClrUsed != 0;
    if (paletted && !(PxIsGray8(*this) && !PaletteHasAlpha())) {
        RGBQUAD* palette = GetPalette();
        for (uint32_t i = 0; i < header.biClrUsed; ++i) {
            palette[i].rgbBlue = static_cast<uint8_t>(255 - palette[i].rgbBlue);
            palette[i].rgbGreen = static_cast<uint8_t>(255 - palette[i].rgbGreen);
            palette[i].rgbRed = static_cast<uint8_t>(255 - palette[i].rgbRed);
        }
        state.nearestValid = false;
        return true;
    }

    if (selectionPlane == nullptr) {
        for (uint32_t i = 0; i < header.biSizeImage; ++i)
            state.pixels[i] = static_cast<uint8_t>(~state.pixels[i]);
    } else {
        const RECT& box = state.selectionBox;
        const int32_t left = std::max<int32_t>(box.left, 0);
        const int32_t right = std::min<int32_t>(box.right, header.biWidth);
        const int32_t bottom = std::max<int32_t>(box.bottom, 0);
        const int32_t top = std::min<int32_t>(box.top, header.biHeight);
        for (int32_t y = bottom; y < top; ++y) {
            for (int32_t x = left; x < right; ++x) {
                if (!IsSelectedUnchecked(x, y))
                    continue;
                if (paletted) {
                    SetPixelIndexUnchecked(x, y, static_cast<uint8_t>(255 - GetPixelIndexUnchecked(x, y)));
                } else {
                    uint8_t* p = GetRgbPointer(x, y);
                    p[0] = static_cast<uint8_t>(255 - p[0]);
                    p[1] = static_cast<uint8_t>(255 - p[1]);
                    p[2] = static_cast<uint8_t>(255 - p[2]);
                }
            }
        }
    }

    if (!paletted) {
        RGBQUAD& key = state.transparentColor;
        key.rgbBlue = static_cast<uint8_t>(255 - key.rgbBlue);
        key.rgbGreen = static_cast<uint8_t>(255 - key.rgbGreen);
        key.rgbRed = static_cast<uint8_t>(255 - key.rgbRed);
    }
    return true;
}
