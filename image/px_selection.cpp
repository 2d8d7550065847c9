// The selection plane: one byte per pixel, non-zero where selected, and its
// bounding box in stored-row coordinates.
#include <cstdlib>
#include <cstring>

#include "image/px_image.h"
#include "image/px_plane_rows.h"

bool PxImage::IsSelectedUnchecked(int32_t x, int32_t y) const
{
    // Without a plane every pixel counts as selected.
    if (selectionPlane == nullptr)
        return true;
    // No bounds check: (x, y) must be inside the image.
    return selectionPlane[x + static_cast<size_t>(y) * header.biWidth] != 0;
}

void PxImage::GetSelectionBox(RECT* box) const
{
    if (box != nullptr)
        *box = state.selectionBox;
}

bool PxImage::CopySelectionFrom(const PxImage& source)
{
    if (source.selectionPlane == nullptr || source.header.biWidth != header.biWidth ||
        source.header.biHeight != header.biHeight)
        return false;
    if (&source == this)
        return true;
    const size_t bytes = PxPlaneBytes(header.biWidth, header.biHeight);
    // An existing plane is reused; a new one is left uninitialised because the copy below fills
    // all of it.
    if (selectionPlane == nullptr) {
        selectionPlane = static_cast<uint8_t*>(malloc(bytes));
        if (selectionPlane == nullptr)
            return false;
    }
    memcpy(selectionPlane, source.selectionPlane, bytes);
    // The box is copied with the plane so the two stay consistent.
    state.selectionBox = source.state.selectionBox;
    return true;
}

bool PxImage::FlipSelection()
{
    if (selectionPlane == nullptr ||
        !PxSwapRowsTopToBottom(selectionPlane, static_cast<size_t>(header.biWidth), header.biHeight))
        return false;
    RECT& box = state.selectionBox;
    // top is saved because it is overwritten before bottom needs it: height 100, top 10, bottom 30
    // becomes top 70, bottom 90.
    const LONG top = box.top;
    box.top = header.biHeight - box.bottom;
    box.bottom = header.biHeight - top;
    return true;
}
