// Lines and the transparency mask, drawn on the pixels.
#include <cstdlib>

#include "image/core/px_image.h"

void PxImage::PlotLine(int32_t x0, int32_t x1, int32_t y0, int32_t y1, RGBQUAD color, bool setAlpha)
{
    if (dibBlock == nullptr)
        return;
    // 64 bits: the span between two far-apart 32-bit ends does not fit 32.
    const int64_t dx = std::llabs(static_cast<int64_t>(x1) - x0);
    // Both spans use 64-bit values, so the steps and the accumulator below cannot overflow either.
    const int64_t dy = std::llabs(static_cast<int64_t>(y1) - y0);
    const int64_t stepX = x1 >= x0 ? 1 : -1;
    const int64_t stepY = y1 >= y0 ? 1 : -1;
    // Stepping along the longer axis gives longer + 1 pixels. The accumulator starts at half a
    // step for rounding: (0,0) to (4,2) plots (0,0), (1,1), (2,1), (3,2), (4,2).
    const bool alongX = dx >= dy;
    const int64_t longer = alongX ? dx : dy;
    const int64_t shorter = alongX ? dy : dx;

    int64_t x = x0;
    int64_t y = y0;
    int64_t accumulator = longer / 2;
    for (int64_t i = 0; i <= longer; ++i) {
        // SetPixelColor skips points outside the image, so a line may run partly off it.
        SetPixelColor(static_cast<int32_t>(x), static_cast<int32_t>(y), color, setAlpha);
        accumulator += shorter;
        const bool stepOther = accumulator >= longer;
        if (stepOther)
            accumulator -= longer;
        if (alongX) {
            x += stepX;
            if (stepOther)
                y += stepY;
        } else {
            y += stepY;
            if (stepOther)
                x += stepX;
        }
    }
}

void PxImage::PlotLineRef(int32_t x0, int32_t x1, int32_t y0, int32_t y1, COLORREF color)
{
    // COLORREF carries no alpha, so alpha is left untouched.
    PlotLine(x0, x1, y0, y1, RgbToQuad(color), false);
}

bool PxImage::MakeTransparencyMask(PxImage* destination)
{
    if (dibBlock == nullptr)
        return false;
    PxImage mask;
    // The mask is a 1-bit image of the same size, cleared to index 0, with index 1 wherever
    // IsTransparentAt holds.
    if (mask.Create(header.biWidth, header.biHeight, 1, state.formatId) == nullptr) {
        SetErrorText(mask.GetErrorText());
        return false;
    }
    mask.SetStandardPalette();
    mask.FillPixels(0);
    for (int32_t y = 0; y < header.biHeight; ++y) {
        for (int32_t x = 0; x < header.biWidth; ++x) {
            if (IsTransparentAt(x, y))
                mask.SetPixelIndexUnchecked(x, y, 1);
        }
    }
    // The finished mask goes through TakeOver to destination, or to this image itself when
    // destination is null.
    return (destination != nullptr ? destination : this)->TakeOver(mask, true);
}
