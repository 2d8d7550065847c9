// The alpha plane: one opacity byte per pixel, 255 opaque.
#include <cstdlib>
#include <cstring>

#include "image/px_image.h"
#include "image/px_plane_rows.h"

bool PxImage::CreateAlpha()
{
    // Only the first call allocates; later calls keep the plane and its values.
    if (alphaPlane == nullptr) {
        const size_t bytes = PxPlaneBytes(header.biWidth, header.biHeight);
        // A zero byte count from PxPlaneBytes fails the call without allocating.
        if (bytes == 0)
            return false;
        alphaPlane = static_cast<uint8_t*>(malloc(bytes));
        // A new plane starts fully opaque, so creating it leaves the image's look unchanged.
        if (alphaPlane != nullptr)
            memset(alphaPlane, 255, bytes);
    }
    return alphaPlane != nullptr;
}

void PxImage::DeleteAlpha()
{
    if (IsBorrowedView())
        return; // the plane belongs to the image this one views
    // Afterwards GetAlphaAt reads 0 and SetAlphaAt does nothing.
    free(alphaPlane);
    alphaPlane = nullptr;
}

void PxImage::SetAlphaAt(int32_t x, int32_t y, uint8_t value)
{
    // Writes outside the image or without a plane are dropped; (3, 2) in a 10-wide image is byte
    // 23.
    if (alphaPlane != nullptr && ContainsPoint(x, y))
        alphaPlane[x + static_cast<size_t>(y) * header.biWidth] = value;
}

uint8_t PxImage::GetAlphaAt(int32_t x, int32_t y) const
{
    if (alphaPlane == nullptr || !ContainsPoint(x, y))
        return 0;
    return GetAlphaAtUnchecked(x, y);
}

// Unchecked: the plane must exist and (x, y) must be inside.
uint8_t PxImage::GetAlphaAtUnchecked(int32_t x, int32_t y) const
{
    return alphaPlane[x + static_cast<size_t>(y) * header.biWidth];
}

bool PxImage::CopyAlphaFrom(const PxImage& source)
{
    if (source.alphaPlane == nullptr || source.header.biWidth != header.biWidth ||
        source.header.biHeight != header.biHeight)
        return false;
    if (&source == this)
        return true;
    // Sizes are compared first, so a mismatch allocates nothing; an existing plane is overwritten.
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
    // Each stored gray row, width bytes long, becomes the matching plane row.
    for (int32_t y = 0; y < header.biHeight; ++y) {
        memcpy(alphaPlane + static_cast<size_t>(y) * header.biWidth, gray.GetPixelRow(static_cast<uint32_t>(y)),
               static_cast<size_t>(header.biWidth));
    }
    return true;
}

bool PxImage::FlipAlpha()
{
    if (alphaPlane == nullptr)
        return false;
    // Plane rows are width bytes with no padding, so width is the stride.
    return PxSwapRowsTopToBottom(alphaPlane, static_cast<size_t>(header.biWidth), header.biHeight);
}
