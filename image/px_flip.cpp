/*
 * Turns the pixel rows upside down, and the selection and alpha planes on request; only the pixel
 * flip decides the result.
 */
#include "image/px_image.h"
#include "image/px_plane_rows.h"

bool PxImage::FlipVertical(bool flipSelection, bool flipAlpha)
{
    if (dibBlock == nullptr || !PxSwapRowsTopToBottom(state.pixels, state.rowStride, header.biHeight))
        return false;
    if (flipSelection)
        FlipSelection();
    if (flipAlpha)
        FlipAlpha();
    return true;
}
