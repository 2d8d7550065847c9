// Raising an image to true colour for an operation and lowering the result
// back onto the saved palette (see px_processing.h).
#include "image/processing/px_processing.h"

bool PxRaiseToTrueColor(PxImage& image, PxSavedPalette& saved)
{
    saved.saved = false;
    if (image.GetBitsPerPixel() == 24 || PxIsGray8(image))
        return true;
    saved.bitsPerPixel = image.GetBitsPerPixel();
    const RGBQUAD* palette = image.GetPalette();
    for (uint32_t i = 0; i < std::min<uint32_t>(image.GetPaletteEntryCount(), 256); ++i)
        saved.entries[i] = palette[i];
    if (!image.IncreaseBpp(24))
        return false;
    saved.saved = true;
    return true;
}

bool PxLowerToSavedPalette(PxImage& target, const PxSavedPalette& saved, bool errorDiffusion)
{
    if (!saved.saved || !target.HasPixels())
        return true;
    const int32_t cancel = target.GetCancelRequest();
    target.SetCancelRequest(0);
    const bool lowered = target.DecreaseBpp(saved.bitsPerPixel, errorDiffusion, saved.entries, 0);
    target.SetCancelRequest(cancel);
    return lowered;
}
